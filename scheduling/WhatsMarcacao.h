#pragma once
// WhatsApp reminders and confirmation requests of appointments: the texts
// the patient reads, the confirmation request with its two link buttons
// sent to the gateway's JSON route (https, the key in a header), and the
// reminder of a day's list through the gateway sender of the shared data
// module, counting only the messages the gateway took.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <functional>

namespace whatsmarc {

// What a message says of one appointment.
struct Dados {
    QString clinica, local;            // the clinic's name and "Local: ..." line
    QString paciente, sexoPaciente;
    QString profissional, sexoProfissional;
    QString telefoneEmpresa;           // as stored: 11 characters, area code first
    QString link;                      // linkconfirmamarcacao
    int numero = 0;
    QDate data;
    QTime hora;
};

// "Dra "/"Dr " of a professional, "Sra "/"Sr " of a patient.
QString tratamento(const QString& sexo, bool profissional);
// "(71) 3333-4444" cut by position from the company's telephone.
QString callCenter(const QString& telefone);
// The reminder of the day's list: pieces joined by "¿¿" (line breaks for the sender).
QString textoLista(const Dados& d);
// The confirmation request: lines joined by the two characters backslash and n.
QString textoConfirmacao(const Dados& d);
// The JSON of the gateway's route with the "Confirmar" and "Cancelar" buttons.
QByteArray corpoConfirmacao(const QString& numeroEmpresa, const QString& contato, const QString& texto, const QString& link,
                            int numero);

struct Resposta {
    bool enviado = false;
    QString mensagem;   // what the user is told
};
// POSTs the request to `base` + "/api/WhatsGw/Send" over https with the
// key in the `apikey` header.
Resposta enviaConfirmacao(const QString& base, const QString& chave, const QByteArray& corpo, int tempoLimiteMs = 30000);

// The confirmation request of the WhatsApp instance service: the lines
// joined by blanks and CR LF, with the confirm and cancel links in the text.
QString textoInstancia(const Dados& d);
// {"number": "55" + the number without blanks, "message": the text}, in that order.
QByteArray corpoInstancia(const QString& contato, const QString& texto);
// POSTs the request to `base` + "/api/instances/" + instance + "/send" over
// https; sent only on a 200 answer, and the user is told what the service said.
Resposta enviaInstancia(const QString& base, const QString& instancia, const QByteArray& corpo, int tempoLimiteMs = 30000);
// Company parameter with the instance service's base address.
inline constexpr const char* ParametroEnderecoInstancia = "enderecowpp_bv";

extern const char* const SemToken;
extern const char* const SemNumeroPaciente;
extern const char* const EnderecoInseguro;
extern const char* const InstanciaInsegura;

}  // namespace whatsmarc
