#pragma once
// "Resultado de Exames": a patient's notebook of free-text exam results,
// newest first, each with its date, title and text, who wrote it and who
// changed it last. Every entry is committed when stored; the key comes
// from GEN_RESULTEXAMES at that moment.
#include <QtWidgets/QDialog>
#include <memory>

namespace Ui {
class TxResultados;
}
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class RecordWindow;
}

class TxResultados : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int codigopac MEMBER codigopac)
public:
    explicit TxResultados(QWidget* parent = nullptr);
    ~TxResultados() override;

    Ui::TxResultados* form() const { return m_ui.get(); }

    // The patient; the opener sets it before showing the window.
    int codigopac = 0;
    db::DataSet* ResultExames = nullptr;
    ui::RecordWindow* estado = nullptr;

    // The entries of the patient read again.
    void FormActivate();
    // In time over the newest-first list: the oldest, older, newer, newest.
    void PrimeiroClick();
    void AnteriorClick();
    void ProximoClick();
    void UltimoClick();
    void ConfirmarClick();
    void NaoConfirmarClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void estadoMudou();
    void mostraAutores();

    std::unique_ptr<Ui::TxResultados> m_ui;
    db::DataSource* m_fonte = nullptr;
};
