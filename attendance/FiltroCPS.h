#pragma once
// "Filtrar Atendimento": the criteria that restrict the attendance window's
// record navigation. They are written into the shared search query
// TDados.CPSPesquisa (its lines 2 and 3) as conditions whose values are
// bound as parameters, and the query is opened.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class FiltroCPS;
}

class TFiltroCPS : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroCPS(QWidget* parent = nullptr);
    ~TFiltroCPS() override;

    // What the attendance window's "Filtrar Atendimento" does around the
    // dialog on the shared datasets: fills the insurer from the attendance
    // when empty, shows the dialog, and on OK stands CPS1 on the last
    // attendance of the filter. On any error it restores CPS1's statement,
    // reopens it and shows the error message. True when the filter is on.
    bool Executa();

    void FormActivate();
    // "&Filtrar": builds and opens the search; accepts when it finds rows.
    void BitBtn1Click();
    // "Cancelar Filtro": the search holds every attendance again.
    void BitBtn3Click();

    // Moves CPS1 to the attendance of the search's current row.
    static void MostraAtendimentoPesquisa();

    std::unique_ptr<Ui::FiltroCPS> ui;

protected:
    void showEvent(QShowEvent* evento) override;
    // F1 in the professional's or the insurer's code box opens its lookup.
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void monta();
    void ligaControles();
    void mascaraProcedimento();
    void preencheListas();
    bool m_erro = false;
};
