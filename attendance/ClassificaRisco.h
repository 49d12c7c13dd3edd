#pragma once
// "Classificação de Risco": the triage professional's window. It finds the
// attendance to classify and shows its classification questionnaire in the
// questionnaire frame (classification mode).
#include <QtWidgets/QWidget>
#include <memory>

class QLabel;
class QPushButton;
class TFrProntuarios;
namespace Ui {
class ClassificaRisco;
}

class TClassificaRisco : public QWidget {
    Q_OBJECT
public:
    explicit TClassificaRisco(QWidget* parent = nullptr);
    ~TClassificaRisco() override;

    TFrProntuarios* FrProntuarios1;
    QLabel* w_NomePaciente;
    QLabel* w_CodigoCPS;
    QPushButton* BuscaCodigo;
    QPushButton* BuscaPaciente;
    double Cps = 0;

    // The questionnaire group of the classification protocol.
    int grupoQuestionario() const;
    // "Busca pelo Codigo do Atendimento (CPS)".
    void BuscaCodigoClick();
    // "Busca Paciente": an attendance picked among the patient's.
    void BuscaPacienteClick();
    // Shows attendance `codigo` when it exists; false (after the warning) otherwise.
    bool CarregaAtendimento(int codigo);

private:
    std::unique_ptr<Ui::ClassificaRisco> m_ui;
};
