#pragma once
// "Relatório Rota sepse": the period of the sepsis route report. The report
// itself is not made yet; both outputs say so.
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QDateEdit;

namespace Ui {
class TFiltroRotaSepse;
}

class TFiltroRotaSepse : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroRotaSepse(QWidget* parent = nullptr);
    ~TFiltroRotaSepse() override;

    // An interval chosen: both dates by the shared period routines.
    void w_IntervaloChange();
    // "&Tela" (tag 0) and "&Impressora" (tag 1).
    void BotaoRelatorioClick(int tag);

    QDateEdit* w_Data1 = nullptr;
    QDateEdit* w_Data2 = nullptr;
    QComboBox* w_Intervalo = nullptr;

private:
    std::unique_ptr<Ui::TFiltroRotaSepse> m_ui;
};
