#pragma once
// The password of the exam-results site, given to the patient by WhatsApp.
// A new strong password is made each time one is given; the patient row
// keeps only its salted hash (core/SenhaHash.h), written once the gateway
// took the message, so the password is sent once and never kept in clear.
#include <QtCore/QString>
#include <functional>

namespace senhaweb {

// The message: login (the CPF) and password of the site.
QString corpo(const QString& razaoSocial, const QString& nome, const QString& site, const QString& cpf, const QString& senha);

enum class Envio { Enviada, SemCelular, SemCpf, NaoEnviada };

// The sender of the message (sending number, contact, body): true when the
// gateway took it.
using Enviador = std::function<bool(const QString& remetente, const QString& contato, const QString& corpo)>;

// Gives the patient a new password and sends it. A patient without mobile
// number or CPF is told so and keeps what he had; a message the gateway did
// not take changes nothing. An empty sender: TDados::SendToWhatsapp, which
// tells the user the outcome.
Envio enviaNovaSenha(int codigoPac, const Enviador& enviador = {});

// What may be printed of a stored password: nothing once it is a hash.
QString imprimivel(const QString& guardada);

// The work factor of the hash (tests lower it).
void setIteracoes(int n);

}  // namespace senhaweb
