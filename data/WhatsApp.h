#pragma once
// The WhatsApp gateway sender of the shared data module (TDados::SendToWhatsapp
// and SendToWhatsappEnquete, one HTTP GET per text) and of the appointment's
// poll (one POST of a JSON body): one routine sends them all, only over
// https, with the key in a header, and reads the gateway's result.
#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QString>

#include "platform/net/Net.h"

// How a message to the gateway ended. `configurado` false: the key or the
// address parameter is empty, or the address is not https, and nothing was sent.
struct ResultadoWhatsapp {
    bool configurado = true;
    net::Status status = net::Status::Unreachable;
    int httpStatus = 0;
    QString resposta;   // the gateway's answer as it came
    bool enviado() const { return configurado && status == net::Status::Ok; }
};

namespace whatsapp {

// Company parameter with the gateway's base address (scheme, host, port).
inline constexpr const char* ParametroEndereco = "urlwhatappgw";
// Time limit of one request in ms (30 s unless changed; tests shorten it).
void defineTempoLimite(int ms);
int tempoLimite();

// The gateway's answer names the outcome: {"result":"success", ...} is a
// sent message, any other result a refusal (Refused); an answer without a
// result, or not a JSON object, confirms nothing (Malformed). `motivo` gets
// the answer's "message" when it has one.
net::Status leResultado(const QByteArray& corpo, QString* motivo);

// Posts a poll (the JSON body of the gateway's send path, without the key:
// the key goes in the header and as the body's member "apikey") through the
// same sender as the texts, with the key and the address of the company's
// parameters. `enviado` (the body as sent, the key left out) is filled
// before the request goes; `contato` names the patient's number in the
// messages; a success is told only when `alerta` is "S".
// A text that must not show in any address (a password): the same items
// as TDados::SendToWhatsapp, POSTed as the JSON body of the send path
// instead of the address, through the same sender.
ResultadoWhatsapp enviaTextoNoCorpo(const QString& sSend, const QString& sContact, const QString& sID, const QString& sBody,
                                    const QString& alerta);

ResultadoWhatsapp enviaEnquete(const QJsonObject& corpo, const QString& contato, const QString& alerta,
                               QByteArray* enviado = nullptr);

}  // namespace whatsapp
