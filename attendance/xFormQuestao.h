#pragma once
// "Questionário": one question of a patient-satisfaction survey (ENQUETE),
// answered by the patient of an attendance and stored as a row of
// QUESTIONARIO. The attendance window asks, before its account menu opens,
// each valid survey the patient has not answered yet.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtWidgets/QDialog>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class TFormQuestao : public QDialog {
    Q_OBJECT
public:
    explicit TFormQuestao(QWidget* parent = nullptr);
    ~TFormQuestao() override;

    // Set by the opener before showing.
    int Enquete = 0;
    int Usuario = 0;          // the patient
    QString DataOpi;          // the attendance date, as text
    // The question and its answers (one per answer level).
    void Prepara(const QString& pergunta, const QStringList& respostas);

    // "&OK": stores the answer and closes with OK.
    void OKClick();
    // The answer chosen, -1 while none.
    int resposta() const;

    QLabel* Banner = nullptr;
    QLabel* Pergunta = nullptr;
    QGroupBox* rgResposta = nullptr;
    QCheckBox* Identificacao = nullptr;
    QGroupBox* PainelIdentificacao = nullptr;
    QLineEdit *w_Nome = nullptr, *w_Email = nullptr;
    QPlainTextEdit* w_Complemento = nullptr;
    QPlainTextEdit* w_Comentario = nullptr;
    QPushButton *BotaoOK = nullptr, *BotaoVoltar = nullptr, *BotaoCancelar = nullptr;
    QList<QRadioButton*> Respostas;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void respostaEscolhida();
    QButtonGroup* m_grupo = nullptr;
    QVBoxLayout* m_linhas = nullptr;
};

namespace questionario {

// A survey to ask: its key, question and answers.
struct Enquete {
    int indice = 0;
    QString titulo;
    QStringList respostas;
};

// The surveys still to ask the patient of an attendance of that date:
// valid now (VALIDADE not past), meant for "Paciente", dated on or before
// the attendance, and not answered by the patient within the last
// FREQUENCIA days (ever, when FREQUENCIA is not above zero).
QList<Enquete> Pendentes(int paciente, const QDate& dataAtendimento);

// Asks each pending survey in turn (the dialog kept per owner). False,
// after "É Obrigatório o Preenchimento do Questionário...", when one was
// cancelled: the caller does not go on.
bool PerguntaEnquetes(QWidget* dono, int paciente, const QDate& dataAtendimento);

// What shows the dialog (exec by default); tests answer it.
void setExecutaDialogo(std::function<int(TFormQuestao*)> executa);

}  // namespace questionario
