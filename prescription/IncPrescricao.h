#pragma once
// "Gera Prescrição Medica baseado no Modelo": the attendance a model's new
// prescription is made for. "Criar do Modelo" closes it with OK once the
// attendance is known; the opener makes the prescription.
#include <QtWidgets/QDialog>
#include <functional>
#include <memory>

namespace Ui {
class TIncPrescricao;
}
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

class TIncPrescricao : public QDialog {
    Q_OBJECT
public:
    explicit TIncPrescricao(QWidget* parent = nullptr);
    ~TIncPrescricao() override;

    QLabel *w_Prescricao = nullptr, *w_Modelo = nullptr, *w_NomePac = nullptr;
    QLineEdit* w_Paciente = nullptr;
    QPushButton* BitBtn1 = nullptr;
    // The attendance chosen (0 while none is accepted).
    int atendimento() const { return m_atendimento; }
    // Looks the typed attendance up: emergency and inpatient ones (and
    // outpatient ones where the company's state is RJ). False, with
    // "Prontuário não encontrado", when there is none.
    bool w_PacienteExit();
    // The attendance lookup (tests replace it): the chosen attendance or 0.
    std::function<int()> consultaAtendimento;
    // The bed map (tests replace it): the inpatient's attendance picked or 0.
    // A pick makes the prescription at once.
    std::function<int()> consultaMapa;

protected:
    // An attendance already filled in is looked up as the dialog shows, so
    // its patient's name is read before anything is created.
    void showEvent(QShowEvent* e) override;

private:
    std::unique_ptr<Ui::TIncPrescricao> m_ui;
    int m_atendimento = 0;
};
