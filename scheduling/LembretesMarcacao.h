#pragma once
// SMS reminders of a professional's day: one message per booked appointment
// not yet reminded, to the first mobile number among the appointment's and
// the patient's, through the SMS gateway client (the whole text encoded,
// sent only on a 2xx answer). A sent reminder marks the appointment's SMS
// flag; a failure is counted and said; an appointment without a mobile
// number is passed over and said.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtCore/QVector>
#include <functional>

namespace lembrete {

struct Linha {
    int numero = 0;
    QString paciente;
    QString telefoneAux, telefone;          // the appointment's
    QString celularPaciente, telefonePaciente;
    QDate data;
    QTime hora;
    bool jaAvisado = false;                 // SMS "S"
};

// The booked appointments of the professional's day, by time.
QVector<Linha> linhasDoDia(int medico, const QDate& dia);

// The first candidate number that is a mobile one (without its first
// blank), or empty.
QString celularDe(const Linha& l, const QString& telefoneEmpresa);

// The reminder: the clinic's short name, the patient's abbreviated name,
// the day and the hour.
QString textoSms(const QString& apelido, const Linha& l);

// Why the day's reminders may not go: the user's switch, a past day.
// Empty when they may; `pergunta` is set when the day is not one of the
// next three and the user is to be asked.
QString recusaSms(bool usuarioSemSms, const QDate& dia, const QDate& hoje, bool* pergunta);

struct Relatorio {
    int enviados = 0;
    int falhas = 0;
    int semCelular = 0;
    QStringList memo;   // one line per appointment tried or passed over
};
// Sends the reminders of the rows to the gateway at `servidor`;
// `entreLinhas` runs between rows (the window lets its events through).
Relatorio enviaSms(const QString& servidor, const QVector<Linha>& linhas, const QString& apelido, const QString& telefoneEmpresa,
                   int tempoLimiteMs = 30000, const std::function<void()>& entreLinhas = {});

// The installation's own SMS gateway (installation switch
// "MensagemMarcPersonalizada"): its address, its user and password and the
// page where the patient types the appointment's code, all from the company
// parameters "gatewaysmsproprio", "usuariosms", "senhasms" and
// "linkcodigomarcacao".
struct GatewayProprio {
    QString endereco, usuario, senha, link;
};
GatewayProprio gatewayProprio();
// Why nothing may go through it (empty: it may): no address, an address
// that is not https (the user and password travel in it), no user or password.
QString recusaGateway(const GatewayProprio& g);
// The day list's text with the appointment's code and the confirmation page.
QString textoSmsCodigo(const Linha& l, const QString& link);
// The single appointment's reminder.
QString textoSmsLembrete(const QString& apelido, const Linha& l);
// The gateway's address of one message; every value percent-encoded.
QString enderecoProprio(const GatewayProprio& g, const QString& numero, const QString& chaveTexto, const QString& texto);
// Sends through the own gateway: the code text to each row of a day list,
// or (`lembreteUnico`) the single appointment's reminder. Marks, counts
// and says as `enviaSms` does.
Relatorio enviaSmsProprio(const GatewayProprio& g, const QVector<Linha>& linhas, const QString& apelido, const QString& telefoneEmpresa,
                          bool lembreteUnico, int tempoLimiteMs = 30000, const std::function<void()>& entreLinhas = {});
// The clinic's name and the "Local: " line of the WhatsApp day reminder of an
// installation with its own texts (parameters "clinicamarcacao" and
// "localmarcacao"); the company's short name and legal name otherwise.
QString clinicaMarcacao(const QString& apelido);
QString localMarcacao(const QString& razaoSocial);

// E-mail to the patient of an appointment, through the SMTP sender (TLS from
// the first byte, login): the company's or the user's account.
struct ContaEmail {
    QString host, usuario, senha, email;
    int porta = 465;
};
struct DadosEmail {
    QString paciente, profissional, procedimento, usuario, razaoSocial, telefoneEmpresa;
    QDate data;
    QTime hora;
};
// The sender's account: the company's (`daEmpresa`, by its code) or the
// user's own; the user's port when he set one.
ContaEmail contaRemetente(bool daEmpresa, const QVariant& empresa, int usuario);
QStringList corpoEmail(const DadosEmail& d);
// Empty when the server took the message; else the text to show.
QString enviaEmail(const ContaEmail& conta, const QString& para, const DadosEmail& d);
extern const char* const SemHostEmail;
extern const char* const SemEmailPaciente;

extern const char* const SemServidor;
extern const char* const UsuarioSemSms;
extern const char* const DataRetroativa;
extern const char* const SoDiaSeguinte;

}  // namespace lembrete
