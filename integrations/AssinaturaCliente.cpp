/*
 * Sends a document to the signature service and, in a second call, fetches the hash stored under
 * its register number. Both calls answer with a struct whose message explains a failure, and both
 * check in the same order: the address, the transport, the HTTP answer, then the JSON body. The
 * register number is taken from the signing page address returned by the first call, and the
 * second call needs it. Nothing is kept between calls, so the caller holds the number while the
 * professional signs.
 */
#include "integrations/AssinaturaCliente.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonParseError>
#include <QtCore/QJsonValue>
#include <QtCore/QUrl>
#include <QtCore/QUrlQuery>

#include "platform/net/Http.h"
#include "platform/net/Net.h"

namespace integracoes {

namespace {

const char* const assinaturaMalformada = "Resposta inválida do serviço de assinatura";
const char* const assinaturaSemHttps = "Endereço do serviço de assinatura (WEBSERVICEPD) ausente ou sem https";

// The text of a member that may come as a string or as a number.
QString assinaturaTexto(const QJsonValue& v)
{
    if (v.isString()) return v.toString().trimmed();
    // The number is cut to an integer, so a code sent as 202 gives "202" and can be compared with
    // the text codes below. Any other JSON type, and a missing member, gives empty text.
    if (v.isDouble()) return QString::number(static_cast<qint64>(v.toDouble()));
    return {};
}

// The service's refusals, by the code it answers with (in its body, or the
// HTTP status when the body has none).
QString assinaturaRecusa(const QString& codigo)
{
    // 202 is a success status in HTTP but a refusal here. That is why the sender looks the code up
    // in this function before it considers whether the answer succeeded.
    if (codigo == QLatin1String("202")) return QStringLiteral("FALHA! Prontuário já foi assinado anteriormente");
    if (codigo == QLatin1String("500")) return QStringLiteral("Erro interno no WebService");
    if (codigo == QLatin1String("404")) return QStringLiteral("end point não encontrado");
    if (codigo == QLatin1String("400"))
        return QStringLiteral("Profissional não cadastrado para liberação de assinatura avançada");
    return {};
}

// The transport's failures in the user's words; empty when an answer came.
QString assinaturaTransporte(const net::HttpResponse& r)
{
    switch (r.status) {
    case net::Status::Unreachable:
        return QStringLiteral("Não foi possível conectar ao serviço de assinatura");
    case net::Status::NoAnswer:
        return QStringLiteral("O serviço de assinatura não respondeu no tempo limite");
    case net::Status::Malformed:
        return QString::fromUtf8(assinaturaMalformada);
    default:
        return {};
    }
}

// The token goes in a header of each request, so this check has to pass before a request is built.
// The scheme may be in any letter case, and an address without a host is refused.
bool assinaturaBaseSegura(const QString& base)
{
    const QUrl url(base);
    return url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
           !url.host().isEmpty();
}

net::HttpHeaders assinaturaCabecalhos(const QString& token)
{
    return {{"Authorization", "Bearer " + token.toUtf8()}, {"Accept", "application/json"}};
}

}  // namespace

// Gives empty text for an invalid address or one without "reg", which the sender uses to tell the
// signing page from the other members. The number stays text, so its leading zeros survive.
QString registroDaPagina(const QString& pagina)
{
    const QUrl url(pagina.trimmed());
    if (!url.isValid()) return {};
    return QUrlQuery(url).queryItemValue(QStringLiteral("reg"), QUrl::FullyDecoded).trimmed();
}

EnvioAssinatura enviaDocumentoAssinatura(const QString& base, const QString& token, const QByteArray& corpo,
                                         int tempoLimiteMs)
{
    EnvioAssinatura e;
    const QString raiz = base.trimmed();
    if (!assinaturaBaseSegura(raiz)) {
        e.mensagem = QString::fromUtf8(assinaturaSemHttps);
        return e;
    }
    net::HttpHeaders cabecalhos = assinaturaCabecalhos(token);
    cabecalhos.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json; charset=utf-8")));
    const net::HttpResponse r = net::Http::post(raiz + QStringLiteral("/envio/store"), corpo, cabecalhos, tempoLimiteMs);
    e.mensagem = assinaturaTransporte(r);
    if (!e.mensagem.isEmpty()) return e;

    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &erro);
    const QJsonObject o = doc.object();
    QString codigo = erro.error == QJsonParseError::NoError ? assinaturaTexto(o.value(QStringLiteral("code"))) : QString();
    // The HTTP status stands in just for a failed answer without a code in its body. A success
    // without a code leaves this empty, matches no refusal and goes on.
    if (codigo.isEmpty() && !r.ok()) codigo = QString::number(r.httpStatus);
    const QString recusa = assinaturaRecusa(codigo);
    if (!recusa.isEmpty()) {
        e.mensagem = recusa;
        // Set for the listed codes alone. Failures of transport, format or other codes leave it
        // false, so the caller can tell them apart.
        e.recusado = true;
        return e;
    }
    // A failure outside the list, for example 503, is reported with its number.
    if (!r.ok()) {
        e.mensagem = QStringLiteral("O serviço de assinatura recusou o documento (código %1)").arg(codigo);
        return e;
    }
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
        e.mensagem = QString::fromUtf8(assinaturaMalformada);
        return e;
    }
    // The signing page is the member that carries the register number.
    for (auto it = o.begin(); it != o.end(); ++it) {
        // The members are tried in turn and the first text with a register number wins, so the
        // name of the member does not matter.
        if (!it.value().isString()) continue;
        const QString reg = registroDaPagina(it.value().toString());
        if (!reg.isEmpty()) {
            e.pagina = it.value().toString().trimmed();
            e.registro = reg;
            break;
        }
    }
    if (e.registro.isEmpty()) {
        e.mensagem = QString::fromUtf8(assinaturaMalformada);
        return e;
    }
    // Set last, once page and register are both filled.
    e.aceito = true;
    return e;
}

ConsultaAssinatura consultaHashAssinatura(const QString& base, const QString& token, const QString& registro,
                                          int tempoLimiteMs)
{
    ConsultaAssinatura c;
    const QString raiz = base.trimmed();
    if (!assinaturaBaseSegura(raiz)) {
        c.mensagem = QString::fromUtf8(assinaturaSemHttps);
        return c;
    }
    // An empty register would ask for the bare path, so it stops before any request.
    if (registro.trimmed().isEmpty()) {
        c.mensagem = QString::fromUtf8(assinaturaMalformada);
        return c;
    }
    // The register is percent-encoded, so a slash or a question mark in it stays part of the last
    // path segment.
    const net::HttpResponse r = net::Http::get(
        raiz + QStringLiteral("/prontuario/consultRegister/") +
            QString::fromLatin1(QUrl::toPercentEncoding(registro.trimmed())),
        assinaturaCabecalhos(token), tempoLimiteMs);
    c.mensagem = assinaturaTransporte(r);
    if (!c.mensagem.isEmpty()) return c;
    if (!r.ok()) {
        c.mensagem = QStringLiteral("O serviço de assinatura não informou o hash do documento (código %1)")
                         .arg(r.httpStatus);
        return c;
    }
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &erro);
    // Reading before the error check is harmless: a failed parse leaves an empty document, and the
    // hash comes out empty.
    const QString hash = assinaturaTexto(doc.object().value(QStringLiteral("hash")));
    if (erro.error != QJsonParseError::NoError || !doc.isObject() || hash.isEmpty()) {
        c.mensagem = QString::fromUtf8(assinaturaMalformada);
        return c;
    }
    c.ok = true;
    c.hash = hash;
    return c;
}

}  // namespace integracoes
