// The WhatsApp gateway messages of the shared data module.
#include "data/WhatsApp.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonValue>
#include <QtCore/QJsonParseError>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QUrl>
#include <atomic>

#include "data/DadosAgenda.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/net/Http.h"
#include "platform/ui/Messages.h"

namespace {

std::atomic<int> whatsTempoLimite{30000};

using WhatsItens = QList<QPair<QString, QString>>;

// Reads a parameter that must be set; shows the configuration box when empty.
bool whatsParametro(const QString& nome, QString& valor)
{
    valor = LeParametro(nome).trimmed();
    if (!valor.isEmpty()) return true;
    ui::information(QStringLiteral("Precisa configurar o parametro \"") + nome +
                    QStringLiteral("\"\rParametro esta vazio"));
    return false;
}

// The request carries the gateway key and the patient's data in its address:
// it only goes over an encrypted connection.
bool whatsEnderecoSeguro(const QString& base)
{
    const QUrl url(base.trimmed());
    if (url.isValid() && url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 && !url.host().isEmpty())
        return true;
    ui::warning(QStringLiteral("O endereço do gateway do Whatsapp (parâmetro \"%1\") precisa começar com https://.\r"
                               "A mensagem leva a chave do gateway e dados do paciente e só é enviada por conexão segura.\r"
                               "Nenhuma mensagem foi enviada.")
                    .arg(QLatin1String(whatsapp::ParametroEndereco)));
    return false;
}

// The gateway turns the two characters backslash and n into a line break;
// the callers write line breaks as "¿".
QString whatsCorpo(const QString& corpo)
{
    QString t = corpo;
    t.replace(QChar(0x00BF), QLatin1String("\\n"));
    return t;
}

// The gateway's words without the key, however it echoed it: as sent
// (percent-encoded, in either case of the hex digits), plainly, or escaped
// in JSON (which the reading of the message field has undone). When the
// key still shows once the text is percent-decoded, nothing of it is shown.
QString whatsSemChave(QString texto, const QString& chave)
{
    if (chave.isEmpty()) return texto;
    const QString codificada = QString::fromLatin1(QUrl::toPercentEncoding(chave));
    QString formulario = codificada;
    formulario.replace(QLatin1String("%20"), QLatin1String("+"));
    const QString oculta = QStringLiteral("***");
    texto.replace(chave, oculta);
    texto.replace(codificada, oculta, Qt::CaseInsensitive);
    texto.replace(formulario, oculta, Qt::CaseInsensitive);
    texto.replace(chave.toHtmlEscaped(), oculta);
    if (QUrl::fromPercentEncoding(texto.toUtf8()).contains(chave)) return QString();
    return texto;
}

// One message to the gateway's send path. A text goes by GET with its items
// in the address; a poll (`corpo` not empty) is POSTed as JSON, the key added
// to it as the gateway's format asks. Every value is percent-encoded, so a
// body with "&", "#", accents or emoji reaches the gateway unchanged. The key
// goes in the `apikey` header, never in the address (addresses end up in
// server and proxy logs), and the caller sends only to an https address.
ResultadoWhatsapp whatsEnvia(const QString& chave, const QString& base, const WhatsItens& itens, const QJsonObject& corpo,
                             const QString& contato, const QString& alerta)
{
    QString raiz = base;
    while (raiz.endsWith(QLatin1Char('/'))) raiz.chop(1);
    net::HttpRequest req;
    if (corpo.isEmpty()) {
        req.url = raiz + QStringLiteral("/api/WhatsGw/Send?") + net::Http::query(itens);
        req.headers << qMakePair(QByteArray("Accept"), QByteArray("text/plain; text/html;q=0.8,"));
    } else {
        QJsonObject comChave = corpo;
        comChave.insert(QStringLiteral("apikey"), chave);
        req.method = "POST";
        req.url = raiz + QStringLiteral("/api/WhatsGw/Send");
        req.body = QJsonDocument(comChave).toJson(QJsonDocument::Compact);
        req.headers << qMakePair(QByteArray("Content-Type"), QByteArray("application/json"));
        req.headers << qMakePair(QByteArray("Accept"), QByteArray("application/json, text/plain; q=0.9, text/html;q=0.8,"));
    }
    req.headers << qMakePair(QByteArray("apikey"), chave.toUtf8());
    req.userAgent = "Mozilla/5.0 (X11; Linux x86_64)";
    req.timeoutMs = whatsapp::tempoLimite();
    const net::HttpResponse http = net::Http::perform(req);

    ResultadoWhatsapp r;
    r.status = http.status;
    r.httpStatus = http.httpStatus;
    r.resposta = QString::fromUtf8(http.body);
    QString motivo;
    const net::Status resultado = whatsapp::leResultado(http.body, &motivo);
    if (r.status == net::Status::Ok) r.status = resultado;
    if (motivo.isEmpty()) motivo = r.resposta;
    switch (r.status) {
    case net::Status::Ok:
        if (alerta == QLatin1String("S"))
            ui::information(QStringLiteral("Whatsapp enviado com sucesso para nº ") + contato);
        break;
    case net::Status::Refused: {
        // The gateway's own words, without the key should it echo the request.
        const QString palavras = whatsSemChave(motivo.left(300), chave);
        const QString codigo = r.httpStatus >= 200 && r.httpStatus < 300
                                   ? QString()
                                   : QStringLiteral(" (código %1)").arg(r.httpStatus);
        ui::error(QStringLiteral("Whatsapp não enviado para nº %1: o gateway recusou a mensagem%2.\r%3")
                      .arg(contato, codigo, palavras));
        break;
    }
    case net::Status::Malformed:
        ui::error(QStringLiteral("Resposta inválida do gateway do Whatsapp: não há confirmação do envio para nº ") +
                  contato);
        break;
    case net::Status::Unreachable:
    case net::Status::NoAnswer:
        ui::error(QStringLiteral("Sem Comunicação com Whatsapp"));
        break;
    }
    return r;
}

}  // namespace

namespace whatsapp {

net::Status leResultado(const QByteArray& corpo, QString* motivo)
{
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) return net::Status::Malformed;
    const QJsonObject o = doc.object();
    const QJsonValue mensagem = o.value(QLatin1String("message"));
    if (mensagem.isString()) *motivo = mensagem.toString();
    const QJsonValue resultado = o.value(QLatin1String("result"));
    if (!resultado.isString()) return net::Status::Malformed;
    return resultado.toString().trimmed().compare(QLatin1String("success"), Qt::CaseInsensitive) == 0
               ? net::Status::Ok
               : net::Status::Refused;
}

ResultadoWhatsapp enviaTextoNoCorpo(const QString& sSend, const QString& sContact, const QString& sID, const QString& sBody,
                                    const QString& alerta)
{
    ResultadoWhatsapp naoConfigurado;
    naoConfigurado.configurado = false;
    QString chave, base;
    if (!whatsParametro(QStringLiteral("tokenwhatappgw"), chave)) return naoConfigurado;
    if (!whatsParametro(QLatin1String(ParametroEndereco), base)) return naoConfigurado;
    if (!whatsEnderecoSeguro(base)) return naoConfigurado;
    const QJsonObject corpo{{QStringLiteral("phone_number"), sSend},
                            {QStringLiteral("contact_phone_number"), sContact},
                            {QStringLiteral("message_custom_id"), sID},
                            {QStringLiteral("message_type"), QStringLiteral("text")},
                            {QStringLiteral("message_to_group"), QStringLiteral("0")},
                            {QStringLiteral("message_body"), whatsCorpo(sBody)}};
    return whatsEnvia(chave, base, {}, corpo, sContact, alerta);
}

ResultadoWhatsapp enviaEnquete(const QJsonObject& corpo, const QString& contato, const QString& alerta, QByteArray* enviado)
{
    ResultadoWhatsapp naoConfigurado;
    naoConfigurado.configurado = false;
    QString chave, base;
    if (!whatsParametro(QStringLiteral("tokenwhatappgw"), chave)) return naoConfigurado;
    if (!whatsParametro(QLatin1String(ParametroEndereco), base)) return naoConfigurado;
    if (!whatsEnderecoSeguro(base)) return naoConfigurado;
    if (enviado) *enviado = QJsonDocument(corpo).toJson(QJsonDocument::Indented);
    return whatsEnvia(chave, base, {}, corpo, contato, alerta);
}

void defineTempoLimite(int ms) { whatsTempoLimite = ms; }
int tempoLimite() { return whatsTempoLimite; }
}  // namespace whatsapp

ResultadoWhatsapp TDados::SendToWhatsapp(const QString& sSend, const QString& sContact, const QString& sID,
                                         const QString& sType, const QString& sBody, const QString& alerta)
{
    ResultadoWhatsapp naoConfigurado;
    naoConfigurado.configurado = false;
    QString chave, base;
    if (!whatsParametro(QStringLiteral("tokenwhatappgw"), chave)) return naoConfigurado;
    if (!whatsParametro(QLatin1String(whatsapp::ParametroEndereco), base)) return naoConfigurado;
    if (!whatsEnderecoSeguro(base)) return naoConfigurado;
    return whatsEnvia(chave, base,
                      {{QStringLiteral("phone_number"), sSend},
                       {QStringLiteral("contact_phone_number"), sContact},
                       {QStringLiteral("message_custom_id"), sID},
                       {QStringLiteral("message_type"), sType},
                       {QStringLiteral("message_to_group"), QStringLiteral("0")},
                       {QStringLiteral("message_body"), whatsCorpo(sBody)}},
                      {}, sContact, alerta);
}

ResultadoWhatsapp TDados::SendToWhatsappEnquete(const QString& sSend, const QString& sContact, const QString& sID,
                                                const QString& sType, const QString& sBody, const QString& alerta)
{
    ResultadoWhatsapp naoConfigurado;
    naoConfigurado.configurado = false;
    QString chave, base;
    if (!whatsParametro(QStringLiteral("tokenwhatappgw"), chave)) return naoConfigurado;
    if (!whatsParametro(QLatin1String(whatsapp::ParametroEndereco), base)) return naoConfigurado;
    if (!whatsEnderecoSeguro(base)) return naoConfigurado;
    const QString numero = DadosAgenda()->Marcacao && DadosAgenda()->Marcacao->active() && !DadosAgenda()->Marcacao->isEmpty()
                               ? DadosAgenda()->Marcacao->fieldByName(QStringLiteral("NUMERO"))->asString()
                               : QString();
    const QString corpo = whatsCorpo(sBody) + QStringLiteral("click no link a seguir para confirmar: ") +
                          LeParametro(QStringLiteral("linkconfirmamarcacao")) + QStringLiteral("id=") + numero;
    return whatsEnvia(chave, base,
                      {{QStringLiteral("phone_number"), sSend},
                       {QStringLiteral("contact_phone_number"), sContact},
                       {QStringLiteral("message_custom_id"), sID},
                       {QStringLiteral("message_type"), QStringLiteral("text")},
                       {QStringLiteral("message_body"), corpo}},
                      {}, sContact, alerta);
}
