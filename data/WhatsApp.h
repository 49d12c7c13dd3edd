#pragma once
// The WhatsApp gateway sender of the shared data module (TDados::SendToWhatsapp
// and SendToWhatsappEnquete): one HTTP GET per message.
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

}  // namespace whatsapp
