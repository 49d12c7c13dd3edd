/*
 * Writes the surgery reminder texts and sends a text as an SMS through a web gateway. The
 * functions do not call one another: the caller takes a text, a number from celular and a base
 * address from enderecoGateway and hands them to enviaSms. An empty result from celular or
 * enderecoGateway means there is nothing to send to.
 */
#include "surgery/LembreteCirurgia.h"

#include <QtCore/QByteArray>

#include "core/Documentos.h"
#include "platform/net/Http.h"

namespace lembrete {

QString textoWhatsapp(const QString& apelido, const QString& paciente, const QString& profissional, const QDate& data,
                      const QTime& hora, const QString& razaoSocial)
{
    return QString::fromUtf8("\xF0\x9F\x98\x84") + apelido.trimmed() + QStringLiteral("¿Bom dia!¿") + QStringLiteral("Sr(a) ") +
           paciente.trimmed() + QStringLiteral(". Podemos confirmar seu agendamento cirurgico com ") + profissional.trimmed() +
           QStringLiteral(" em ") + data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" às ") +
           hora.toString(QStringLiteral("hh:mm")) + QStringLiteral(" no ") + razaoSocial.trimmed();
}

// The patient's name goes in exactly as given, so the caller shortens and trims it; only apelido
// is trimmed here.
QString textoPaciente(const QString& apelido, const QString& pacienteAbreviado, const QDate& data, const QTime& hora)
{
    return QStringLiteral("Lembrete ") + apelido.trimmed() + QLatin1Char('.') + QLatin1Char('\r') + QStringLiteral("Sr(a) ") + pacienteAbreviado +
           QStringLiteral(" marcacao cirurgica agendada para o dia ") + data.toString(QStringLiteral("dd/MM/yyyy")) +
           QStringLiteral(" a partir das ") + hora.toString(QStringLiteral("hh:mm")) + QStringLiteral(". Em jejum");
}

QString textoProfissional(const QString& apelido, const QString& pacienteAbreviado, const QDate& data, const QTime& hora)
{
    return QStringLiteral("Dr(a)") + QStringLiteral(". Lembrete ") + apelido.trimmed() + QLatin1Char('.') + QLatin1Char('\r') +
           QStringLiteral("Cirurgia marcada para o Sr(a). ") + pacienteAbreviado + QStringLiteral(" agendada para o dia ") +
           data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a partir das ") + hora.toString(QStringLiteral("hh:mm")) +
           QLatin1Char('.');
}

QString celular(const QStringList& numeros, const QString& telefoneEmpresa)
{
    // The order of the list is the priority: the first number that FiltraCelular does not answer
    // with "00" wins, and the later ones are not tried.
    for (const QString& n : numeros) {
        const QString c = core::FiltraCelular(n.trimmed(), telefoneEmpresa);
        if (c != QLatin1String("00")) return c;
    }
    return {};
}

QString enderecoGateway(const QString& configurado)
{
    QString e = configurado.trimmed();
    if (e.isEmpty()) return {};
    if (!e.contains(QLatin1String("://"))) e = QStringLiteral("https://") + e;
    if (!e.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) return {};
    while (e.endsWith(QLatin1Char('/'))) e.chop(1);
    return e;
}

bool enviaSms(const QString& base, const QString& senha, const QString& numero, const QString& texto, int tempoLimiteMs)
{
    const QString corpo = net::Http::query({{QStringLiteral("password"), senha}, {QStringLiteral("phone_number"), numero},
                                            {QStringLiteral("sms"), texto}});
    const net::HttpResponse r =
        net::Http::post(base + QStringLiteral("/send_sms.cgi"), corpo.toUtf8(),
                        {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")}}, tempoLimiteMs);
    // Reports only the outcome of the HTTP request; the text of the gateway's answer is not read.
    return r.ok();
}

}  // namespace lembrete
