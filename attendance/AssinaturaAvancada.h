#pragma once
// Advanced electronic signature of a record document: the document is
// posted as JSON to the signing service of the company parameter
// WEBSERVICEPD ("/envio/store") with the company's record token as bearer.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>

namespace assinatura {

// The company's token for the signing service (EMPRESAS.TOKENPRONTUARIO);
// "Erro" when it cannot be read.
QString LeTokenProntuario();

// Posts the document and shows the service's outcome. Unless `semResposta`,
// reads the code of the answer; on acceptance shows the signing page and,
// once the professional has signed there, `hash` receives the hash the
// service keeps for the register (empty otherwise). True when the document
// was signed.
bool EnviaAssinaturaAvancada(const QByteArray& documento, const QString& token, bool semResposta, QString& hash);

// Time limit of each request to the service (tests shorten it).
void setTempoLimite(int ms);

// Shows the service's signing page to the professional; true when he says
// the document is signed. Empty (the default): the window "Assinatura de
// Documentos". Tests put their own answer here.
using MostraPagina = std::function<bool(const QString& pagina)>;
void setMostraPagina(MostraPagina mostra);

}  // namespace assinatura
