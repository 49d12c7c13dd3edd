#pragma once
// Advanced electronic signature of a record document: the document is
// posted as JSON to the signing service of the company parameter
// WEBSERVICEPD ("/envio/store") with the company's record token as bearer.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace assinatura {

// The company's token for the signing service (EMPRESAS.TOKENPRONTUARIO);
// "Erro" when it cannot be read.
QString LeTokenProntuario();

// Posts the document and shows the service's outcome. Unless `semResposta`,
// reads the code of the answer; on acceptance `hash` receives the hash the
// service keeps for the register (empty otherwise). True when the service
// accepted the document.
bool EnviaAssinaturaAvancada(const QByteArray& documento, const QString& token, bool semResposta, QString& hash);

// Time limit of each request to the service (tests shorten it).
void setTempoLimite(int ms);

}  // namespace assinatura
