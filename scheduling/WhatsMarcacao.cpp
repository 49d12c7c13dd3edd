/*
 * Turns one appointment into the Portuguese WhatsApp texts, wraps a text in the JSON body a
 * service takes, and posts that body over https. Two routes run side by side: textoConfirmacao,
 * corpoConfirmacao and enviaConfirmacao serve the gateway, while textoInstancia, corpoInstancia
 * and enviaInstancia serve the instance service. The caller chains the three steps, passing the
 * result of one to the next; textoLista only makes a text. No state is kept between calls. Both
 * senders answer with a Resposta whose enviado stays false on every path but success and whose
 * mensagem is filled on every path.
 */
#include "scheduling/WhatsMarcacao.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include "platform/net/Http.h"

namespace whatsmarc {

// These are UTF-8 bytes, so a reader has to decode them with QString::fromUtf8, as the two senders
// do; read as Latin-1 the accents would be garbled. A const at namespace scope is private to its
// source file by default, and the extern declarations in the header are what let other files link
// to them.
const char* const SemToken = "Não é possivel continuar, por favor informe o token";
const char* const SemNumeroPaciente = "Não é possivel continuar, por favor informe o número do paciente";
const char* const EnderecoInseguro =
    "O endereço do gateway do Whatsapp precisa começar com https://.\rNenhuma mensagem foi enviada.";
const char* const InstanciaInsegura =
    "O endereço do serviço de instâncias do Whatsapp (enderecowpp_bv) precisa começar com https://.\rNenhuma mensagem foi enviada.";

// The match is exact after trimming: " F " is feminine, while "f", an empty text or any other
// value takes the masculine form. The trailing blank is part of the result, because callers append
// the name directly.
QString tratamento(const QString& sexo, bool profissional)
{
    const bool feminino = sexo.trimmed() == QLatin1String("F");
    if (profissional) return feminino ? QStringLiteral("Dra ") : QStringLiteral("Dr ");
    return feminino ? QStringLiteral("Sra ") : QStringLiteral("Sr ");
}

// Cuts by position without checking length or content. The character at index 2 is left out: "71
// 33334444" gives "71" from 0-1, "3333" from 3-6 and "4444" from 7-10. mid() past the end returns
// an empty text, so an empty telephone gives "() -".
QString callCenter(const QString& telefone)
{
    return QLatin1Char('(') + telefone.mid(0, 2) + QStringLiteral(") ") + telefone.mid(3, 4) + QLatin1Char('-') + telefone.mid(7, 4);
}

namespace {

// In Qt's formats MM is the month and mm the minutes, so the case matters here and in the next
// line. An invalid date or time gives an empty text, and the message is built without it.
QString whmData(const Dados& d) { return d.data.toString(QStringLiteral("dd/MM/yyyy")); }
QString whmHora(const Dados& d) { return d.hora.toString(QStringLiteral("hh:mm")); }

}  // namespace

// The link travels inside this text, where textoConfirmacao leaves it to the buttons. join() puts
// its separator only between neighbours, so the ten pieces get nine.
QString textoLista(const Dados& d)
{
    const QStringList pecas = {
        QStringLiteral("🏥 Atendimento ") + d.clinica,
        QStringLiteral("Olá ") + tratamento(d.sexoPaciente, false) + d.paciente.trimmed(),
        QStringLiteral("Gostaríamos de confirmar o seu atendimento para o dia ") + whmData(d),
        QStringLiteral("Cosnulta com ") + tratamento(d.sexoProfissional, true) + d.profissional + QStringLiteral(" às ") + whmHora(d),
        QStringLiteral("Lembre-se de trazer documentos com foto e solicitação médica "),
        QStringLiteral("Qualuer dúvida entre em contato com nosso Call-center ") + callCenter(d.telefoneEmpresa) + QLatin1Char(' '),
        QStringLiteral("📍") + d.local,
        QStringLiteral("Para confirmar sua presença, basta clicar no link abaixo:"),
        d.link + QStringLiteral("id=") + QString::number(d.numero) + QLatin1Char(' '),
        QStringLiteral("⚠IMPORTANTE: Para o Link ficar disponível, deve adicionar esse número a sua agenda telefonica"),
    };
    return pecas.join(QStringLiteral("¿¿"));
}

QString textoConfirmacao(const Dados& d)
{
    const QStringList linhas = {
        QStringLiteral("🏥 Atendimento ") + d.clinica,
        QStringLiteral("Olá ") + tratamento(d.sexoPaciente, false) + d.paciente.trimmed(),
        QStringLiteral("Gostaríamos de confirmar o seu atendimento para o dia ") + whmData(d),
        QStringLiteral("Consulta com ") + tratamento(d.sexoProfissional, true) + d.profissional + QStringLiteral(" às ") + whmHora(d),
        QStringLiteral("Lembre-se de trazer documentos com foto e solicitação médica "),
        QStringLiteral("Qualquer dúvida entre em contato com nosso Call-center ") + callCenter(d.telefoneEmpresa) + QLatin1Char(' '),
        QStringLiteral("📍") + d.local,
        QStringLiteral("⚠IMPORTANTE: Para o Link ficar disponível, deve adicionar esse número a sua agenda telefonica"),
    };
    // The literal is a backslash followed by the letter n, not a line feed. The JSON writer in
    // corpoConfirmacao escapes that backslash, so whoever parses the body gets the same two
    // characters back.
    return linhas.join(QStringLiteral("\\n"));
}

// Both numbers get the "55" prefix here, so they have to arrive without it. trimmed() drops the
// outer blanks only.
QByteArray corpoConfirmacao(const QString& numeroEmpresa, const QString& contato, const QString& texto, const QString& link, int numero)
{
    // Builds one button. With link L, number 7 and type 2 its value is "L?ID=7&TIPO=2", so the
    // link has to come without a query of its own. The label is read as Latin-1, which suits the
    // plain ASCII labels passed below.
    const auto botao = [&](const char* rotulo, int tipo) {
        QJsonObject b;
        b.insert(QStringLiteral("buttonType"), QStringLiteral("urlButton"));
        QJsonObject t;
        t.insert(QStringLiteral("displayText"), QLatin1String(rotulo));
        b.insert(QStringLiteral("buttonText"), t);
        b.insert(QStringLiteral("value"), link + QStringLiteral("?ID=") + QString::number(numero) + QStringLiteral("&TIPO=") + QString::number(tipo));
        return b;
    };
    // QJsonObject keeps its keys sorted, so the order of the inserts does not decide the order in
    // the output.
    QJsonObject o;
    o.insert(QStringLiteral("phone_number"), QStringLiteral("55") + numeroEmpresa.trimmed());
    o.insert(QStringLiteral("contact_phone_number"), QStringLiteral("55") + contato.trimmed());
    o.insert(QStringLiteral("message_custom_id"), QStringLiteral("korvantelo"));
    o.insert(QStringLiteral("message_type"), QStringLiteral("text"));
    o.insert(QStringLiteral("message_body"), texto);
    o.insert(QStringLiteral("check_status"), 0);
    o.insert(QStringLiteral("simule_typing"), 0);
    // The type tells the patient's two answers apart: 1 confirms and 2 cancels, the same values
    // textoInstancia writes into its links.
    o.insert(QStringLiteral("buttons"), QJsonArray{botao("Confirmar", 1), botao("Cancelar", 2)});
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

Resposta enviaConfirmacao(const QString& base, const QString& chave, const QByteArray& corpo, int tempoLimiteMs)
{
    Resposta r;
    // The check runs on the same trimmed text the request address is built from. An address
    // without a scheme is refused too, since its scheme reads as empty.
    const QUrl url(base.trimmed());
    // The key and the patient's number travel only over an encrypted connection.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        r.mensagem = QString::fromUtf8(EnderecoInseguro);
        return r;
    }
    // Trailing slashes go before the route is appended, so a base ending in one or several still
    // gives a single slash before "api".
    QString raiz = base.trimmed();
    while (raiz.endsWith(QLatin1Char('/'))) raiz.chop(1);
    const net::HttpResponse h = net::Http::post(raiz + QStringLiteral("/api/WhatsGw/Send"), corpo,
                                                {qMakePair(QByteArray("Content-Type"), QByteArray("application/json")),
                                                 qMakePair(QByteArray("apikey"), chave.toUtf8())},
                                                tempoLimiteMs);
    // Returns before parsing: with no answer there is no JSON to read, and the user should hear of
    // the connection instead.
    if (h.status == net::Status::Unreachable || h.status == net::Status::NoAnswer) {
        r.mensagem = QStringLiteral("Sem Comunicação com Whatsapp");
        return r;
    }
    // The body is parsed before the HTTP result is looked at, so an error page that is not JSON
    // ends in this message whatever its status. A JSON array is refused as well, because the
    // fields are read from an object.
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(h.body, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject()) {
        r.mensagem = QStringLiteral("JSON inválido.");
        return r;
    }
    const QJsonObject o = doc.object();
    // The HTTP result and the body's own "result" both have to report success. A missing field
    // reads as an empty text and therefore counts as a failure.
    if (h.ok() && o.value(QLatin1String("result")).toString() == QLatin1String("success")) {
        r.enviado = true;
        r.mensagem = QStringLiteral("Mensagem enviada com sucesso");
        return r;
    }
    // The number shown comes from the answer, not from the request; if the answer lacks it, the
    // message ends at the colon.
    r.mensagem = QStringLiteral("Não foi possivel enviar a mensagem para o número:") + o.value(QLatin1String("contact_phone_number")).toString();
    return r;
}

QString textoInstancia(const Dados& d)
{
    const QString crlf = QStringLiteral("\r\n");
    const QString sep = QLatin1Char(' ') + crlf + QLatin1Char(' ');
    // Stops at the equals sign, so the two links below differ only in the digit appended. For link
    // L and number 7 they are "L?ID=7&TIPO=1" and "L?ID=7&TIPO=2".
    const QString links = d.link + QStringLiteral("?ID=") + QString::number(d.numero) + QStringLiteral("&TIPO=");
    return QStringLiteral("🏥 Atendimento ") + d.clinica + sep + QStringLiteral("Olá ") + tratamento(d.sexoPaciente, false) + d.paciente.trimmed() +
           sep + QStringLiteral("Gostaríamos de confirmar o seu atendimento para o dia ") + whmData(d) + sep + QStringLiteral("Consulta com ") +
           tratamento(d.sexoProfissional, true) + d.profissional + QStringLiteral(" às ") + whmHora(d) + sep + QLatin1Char(' ') +
           QStringLiteral("Lembre-se de trazer documentos com foto e solicitação médica ") + sep +
           QStringLiteral("Qualquer dúvida entre em contato com nosso Call-center ") + callCenter(d.telefoneEmpresa) + sep + QStringLiteral("📍") +
           d.local + QLatin1Char(' ') + crlf + QLatin1Char(' ') + crlf + QLatin1Char(' ') + crlf + QLatin1Char(' ') +
           QStringLiteral("Confirme o agendamento em:  ") + links + QLatin1Char('1') + crlf + QLatin1Char(' ') + crlf + QLatin1Char(' ') + crlf +
           QStringLiteral("⚠ Cancele o agendamento em:  ") + links + QLatin1Char('2') + crlf + crlf + crlf +
           QStringLiteral("⚠IMPORTANTE: Para o Link ficar disponível, deve adicionar esse número a sua agenda telefonica");
}

namespace {

// A JSON string (quotes included), escaped as the JSON writer does.
QByteArray whmJsonTexto(const QString& t)
{
    // The text goes through a one-element array and the brackets are cut off again: ["a"] is 5
    // bytes, and mid(1, 3) leaves "a" with its quotes.
    const QByteArray a = QJsonDocument(QJsonArray{t}).toJson(QJsonDocument::Compact);
    return a.mid(1, a.size() - 2);
}

}  // namespace

QByteArray corpoInstancia(const QString& contato, const QString& texto)
{
    // Blanks inside the number go too: "71 3333 4444" is sent as "557133334444". Other characters,
    // such as hyphens, stay.
    QString numero = contato;
    numero.remove(QLatin1Char(' '));
    // Written by hand: the service reads the members in this order.
    return QByteArrayLiteral("{\"number\":") + whmJsonTexto(QStringLiteral("55") + numero) + QByteArrayLiteral(",\"message\":") +
           whmJsonTexto(texto) + QByteArrayLiteral("}");
}

Resposta enviaInstancia(const QString& base, const QString& instancia, const QByteArray& corpo, int tempoLimiteMs)
{
    Resposta r;
    const QUrl url(base.trimmed());
    // The patient's name, number and appointment travel only encrypted.
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()) {
        r.mensagem = QString::fromUtf8(InstanciaInsegura);
        return r;
    }
    QString raiz = base.trimmed();
    while (raiz.endsWith(QLatin1Char('/'))) raiz.chop(1);
    // The instance name is percent-encoded so that a slash or blank in it stays within one path
    // segment. The encoded form is plain ASCII, so fromLatin1 loses nothing.
    const QString caminho = raiz + QStringLiteral("/api/instances/") +
                            QString::fromLatin1(QUrl::toPercentEncoding(instancia.trimmed())) + QStringLiteral("/send");
    const net::HttpResponse h =
        net::Http::post(caminho, corpo, {qMakePair(QByteArray("Content-Type"), QByteArray("application/json"))}, tempoLimiteMs);
    // Only the status decides; the body is not parsed as JSON here. Any other status, 201
    // included, is a failure that shows the body to the user, and no status at all falls to the
    // connection error or a fixed text when that is empty.
    if (h.httpStatus == 200) {
        r.enviado = true;
        r.mensagem = QStringLiteral("Mensagem enviada com sucesso!");
    } else if (h.httpStatus > 0) {
        r.mensagem = QStringLiteral("Erro ao enviar mensagem: ") + QString::fromUtf8(h.body);
    } else {
        r.mensagem = QStringLiteral("Erro ao conectar na API: ") + (h.error.isEmpty() ? QStringLiteral("sem resposta do servidor") : h.error);
    }
    return r;
}

}  // namespace whatsmarc
