#pragma once
// "Seleção de Lançamentos": restricts the procedure and material/medicine
// lines of the inpatient account (Dados()->Inter3 and Inter32) to the items
// of a date range, and lifts the restriction.
#include <QtCore/QDate>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QPushButton;
namespace Ui {
class FiltroLanc;
}

class TFiltroLanc : public QDialog {
    Q_OBJECT
public:
    explicit TFiltroLanc(QWidget* parent = nullptr);
    ~TFiltroLanc() override;

    QDateEdit* w_Data1;
    QDateEdit* w_Data2;
    QComboBox* w_Intervalo;
    QPushButton* BitBtn1;   // "&Ativar"
    QPushButton* BitBtn2;   // "&Cancelar"
    QPushButton* BitBtn3;   // "&Fechar"

    void FormActivate();
    void w_IntervaloChange();
    void AtivarClick();
    void CancelarClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::FiltroLanc> m_ui;
};

// The item lists of the account page: their own key condition, or that
// condition and the items' dates from `de` to `ate` (both inclusive).
void FiltraLancamentosInternacao(const QDate& de, const QDate& ate);
void LiberaLancamentosInternacao();
