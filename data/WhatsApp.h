#pragma once
// The WhatsApp gateway sender of the shared data module (TDados::SendToWhatsapp
// and SendToWhatsappEnquete): one HTTP GET per message.
#include <QtCore/QByteArray>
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

}  // namespace whatsapp
