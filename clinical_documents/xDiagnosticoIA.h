#pragma once
// A small dialog that talks to a chat-completion service. The service's
// address, model and key are company parameters, empty until someone sets
// them; without all three the dialog says so and sends nothing. The dialog
// keeps one conversation for as long as it exists; other windows write
// their own AI answers into its answer area and show it.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace diagnosticoia {

inline constexpr const char* ParametroEndereco = "ia_endereco";
inline constexpr const char* ParametroModelo = "ia_modelo";
inline constexpr const char* ParametroChave = "ia_chave";

struct ConfiguracaoIA {
    QString endereco;   // full address of the chat-completion call
    QString modelo;
    QString chave;
    bool completa() const { return !endereco.isEmpty() && !modelo.isEmpty() && !chave.isEmpty(); }
};

// The three company parameters, trimmed.
ConfiguracaoIA LeConfiguracaoIA();

// Time limit of each request to the service (tests shorten it).
void setTempoLimite(int ms);

// The test request of the physician's record: posts one fixed question
// with the configured model and gives the service's raw answer text. False,
// after telling the user why, when the service is not configured, not
// reached over https, or answers with an error.
bool PedidoTeste(QString* resposta);
inline constexpr const char* PerguntaTeste = "Teste de conexão: responda apenas OK.";

struct MensagemIA {
    QString role;      // "user" or "assistant"
    QString content;
};

}  // namespace diagnosticoia

class TDiagnosticoIA : public QDialog {
    Q_OBJECT
public:
    explicit TDiagnosticoIA(QWidget* owner = nullptr);

    // "Enviar": sends the question with the conversation so far. True when
    // the service answered.
    bool EnviarClick();
    const QList<diagnosticoia::MensagemIA>& XFMessages() const { return m_mensagens; }

    QLineEdit* Pergunta = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* btnEnviar = nullptr;
    QPushButton* btnFechar = nullptr;

private:
    QList<diagnosticoia::MensagemIA> m_mensagens;
    // The answer-area text that is already part of the conversation: only
    // what was written after it goes into the next "assistant" message, so
    // earlier answers are never sent again as new ones.
    QString m_textoConversado;
};
