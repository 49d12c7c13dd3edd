#pragma once
// "Seleção de Exames de Intercorrência": the period, insurers, wards and
// procedure codes of the ward's list of requested exams. Made once and
// kept: the user's last choices stay between openings.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

#include "exams/ListaExames.h"

namespace Ui {
class TFiltroExames;
}
namespace report {
struct Document;
}

class TFiltroExames : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroExames(QWidget* parent = nullptr);
    ~TFiltroExames() override;

    Ui::TFiltroExames* form() const { return m_ui.get(); }

    // "&Tela" (imprimir false) and "&Impressora" (true): the list of the choices.
    void BitBtn1Click(bool imprimir);
    void w_IntervaloChange(int indice);
    void cb10DigitosClick();
    void GrupoClick(int grupo);
    // Leaving an insurer code: its insurer chosen in the list beside it.
    void edConvenioExit(int qual);
    listaexames::Selecao selecao() const;

    // Where a finished list goes (preview, or printer when `imprimir`); the
    // system's viewer by default.
    std::function<void(const report::Document&, bool imprimir)> saida;
    // The insurer lookup (F1 on a code); the code chosen, 0 for none.
    std::function<int()> escolheConvenio;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void leListas();

    std::unique_ptr<Ui::TFiltroExames> m_ui;
};
