#pragma once
// "Colocação de Paciente em Leito": places the admission of the shared
// attendance in a bed of a ward with its professional, reason and start. The
// bed is claimed when the placement is stored (inpatient/PeriodosLeito.h):
// one another station holds by then is refused naming its holder, and the
// dialog stays open.
#include <QtCore/QtGlobal>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimeEdit;

namespace Ui {
class TInsTransLeito;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TInsTransLeito : public QDialog {
    Q_OBJECT
public:
    explicit TInsTransLeito(QWidget* parent = nullptr);
    ~TInsTransLeito() override;

    // The bed of the admission's newest period, 0 when it has none; the
    // opener sets it. The placement frees it (when the admission holds it).
    int w_Ultimoleito = 0;

    // The admission to place; the opener sets it. Left at 0, the admission
    // of the shared attendance, for an opener that positions that one.
    qint64 w_Atendimento = 0;

    // Loads the lists and the defaults for the admission.
    void FormActivate();
    // The beds of the chosen ward that may receive a patient.
    void w_AlaChange();
    // A professional's code typed: checked and named.
    bool w_MedRespExit();
    void w_NomeMedicoChange();
    // A start date before today is refused.
    bool w_DataExit();
    void ConfirmarClick();
    void NaoConfirmarClick();

    // The bed chosen in the list, 0 when none.
    int LeitoEscolhido() const;

    db::Query* Leitos = nullptr;
    db::DataSource* xLeitos = nullptr;
    QLineEdit* w_Paciente = nullptr;
    QLineEdit* w_MedResp = nullptr;
    QComboBox* w_NomeMedico = nullptr;
    QComboBox* w_Ala = nullptr;
    ui::DBGrid* w_leito = nullptr;
    QLineEdit* JUSTIFICATIVA = nullptr;
    QDateEdit* w_Data = nullptr;
    QTimeEdit* w_Hora = nullptr;
    QPushButton* Confirmar = nullptr;
    QPushButton* NaoConfirmar = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TInsTransLeito> m_ui;
    qint64 m_atendimento = 0;
};
