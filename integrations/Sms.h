#pragma once
// Short messages to patients: "Envio de SMS" (TSMS) sends a typed or
// standard text to a mobile number through the WhatsApp gateway when the
// installation has one, else through the SMS gateway's HTTP GET; the
// WhatsApp poll (TFromWebService2) asks the patient of an appointment to
// confirm it.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QJsonObject>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtWidgets/QDialog>
#include <optional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace sms {

// The first check an SMS fails, with its text and whether it is an error
// (else a warning); nothing when it may go.
struct Recusa {
    QString texto;
    bool erro = false;
};
std::optional<Recusa> valida(bool usuarioBloqueado, const QString& remetente, const QString& digitos, const QString& mensagem);
// What the patient is told about answering.
QString linhaResposta(const QString& celularUsuario, const QString& telefoneEmpresa);
// The text sent: the company's short name, the sender, the message and the reply line.
QString texto(const QString& apelido, const QString& remetente, const QString& mensagem, const QString& resposta);
// The gateway's address for the message, every value percent-encoded.
QString endereco(const QString& base, const QString& digitos, const QString& texto);

struct Envio {
    bool enviado = false;
    QString mensagem;   // what the user is told
    QString resposta;   // the gateway's answer as it came
};
// Sends by GET; sent only when the gateway answered with a 2xx status.
Envio enviaSms(const QString& base, const QString& digitos, const QString& texto, int tempoLimiteMs = 30000);

// The WhatsApp poll of an appointment.
QString perguntaEnquete(const QString& razaoSocial, const QString& paciente, const QString& profissional, const QDate& data,
                        const QTime& hora);
// The poll's body for the gateway; the sender adds the key
// (whatsapp::enviaEnquete, the one sender of the WhatsApp messages).
QJsonObject corpoEnquete(const QString& numeroEnvio, const QString& telefoneAux, const QString& numeroMarcacao, const QString& pergunta);

}  // namespace sms

class TSMS : public QDialog {
    Q_OBJECT
public:
    explicit TSMS(QWidget* parent = nullptr);
    ~TSMS() override;
    // "Enviar SMS/Whatsapp".
    void Envia();
    // The eleven digits typed (area code and number), without the mask.
    QString digitos() const;

    QLineEdit* enviadopor = nullptr;
    QLineEdit* telefone = nullptr;
    QPlainTextEdit* mensagem = nullptr;
    QListWidget* ListBox1 = nullptr;
    QTabWidget* Paginas = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* SpeedButton2 = nullptr;
    QString cgi;

protected:
    void showEvent(QShowEvent* e) override;
};

// "Whatsapp": sends the poll of the appointment current in the scheduling
// data and shows the request and the answer.
class TFromWebService2 : public QDialog {
    Q_OBJECT
public:
    explicit TFromWebService2(QWidget* parent = nullptr);
    ~TFromWebService2() override;
    // The professional chosen in the scheduling window, named in the question.
    QString profissional;
    void Envia();

    QPushButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPlainTextEdit* Memo2 = nullptr;
};
