/*
 * Reminds patients of their appointments by e-mail or SMS. The e-mail path picks the sender's
 * account from the company or the user, builds the body and sends it, answering an empty text on
 * success. The SMS path loads a professional's day, finds a mobile for each row and passes the
 * rows to one shared loop, which takes the sending step as a function; the SMS service and the
 * clinic's own gateway differ only in that step. The SMS column of MARCACAO is the memory between
 * runs: it is read with the day's rows and set to 'S' after a send. The refusal functions return
 * the message to show, empty meaning that sending may go on.
 */
#include "scheduling/LembretesMarcacao.h"

#include <QtCore/QUrl>
#include <QtCore/QVariant>

#include "core/Documentos.h"
#include "core/Formatacao.h"
#include "data/Parametros.h"
#include "data/U_SGBD.h"
#include "integrations/Sms.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/net/Smtp.h"
#include "scheduling/OperacoesMarcacao.h"

namespace lembrete {

const char* const SemServidor = "Endereço do Servidor de SMS não informado no cadastro da empresa (enderecosms).";
const char* const UsuarioSemSms = "Atenção Usuário não pode utilizar o Sistema de SMS\nControle de Acesso do cadastro do usuário o limita";
const char* const DataRetroativa = "Impossivel envio com data retroativa";
const char* const SoDiaSeguinte = "Só deve enviar SMS de agendamentos para o dia seguinte\nenviar assim mesmo?";

const char* const SemHostEmail = "Host(Provedor) não informado tanto no Cadastro de \nEmpresa como no Cadastro do usuário";
// The tail of a sentence: enviaEmail puts "O paciente", the name and a line break before it, so it
// cannot be shown alone.
const char* const SemEmailPaciente = "não tem e-mail cadastrado";

// Gives the body as one list entry per line; the empty entry sets the closing apart from the
// appointment's details.
QStringList corpoEmail(const DadosEmail& d)
{
    return {QStringLiteral("Prezado Sr(s). "),
            d.paciente.trimmed().toUpper(),
            QStringLiteral("Marcação para o dia ") + d.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ás ") +
                d.hora.toString(QStringLiteral("hh:mm")),
            QStringLiteral("Com o profissional Dr°(ª) ") + d.profissional.trimmed(),
            QStringLiteral("Procedimento marcado: ") + d.procedimento.trimmed(),
            QString(),
            QStringLiteral("Atenciosamente,"),
            d.usuario.trimmed(),
            d.razaoSocial.trimmed(),
            QStringLiteral("Tel.: ") + d.telefoneEmpresa.trimmed()};
}

// Both queries alias their columns to the same names (IDSMTP, SENHASMTP), so one reading step
// serves the company's and the user's account. A new column must keep that pairing. Without a
// matching row the default account comes back, whose empty host enviaEmail then refuses.
ContaEmail contaRemetente(bool daEmpresa, const QVariant& empresa, int usuario)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    if (daEmpresa) {
        q.setSql(QStringLiteral("SELECT SMTP, USERID IDSMTP, SENHASMTP, EMAIL FROM EMPRESAS WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), empresa);
    } else {
        q.setSql(QStringLiteral("SELECT SMTP, SMTPUSERID IDSMTP, SMTPSENHA SENHASMTP, EMAIL, PORTAEMAIL FROM USUARIOS WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("CODIGO"), usuario);
    }
    q.open();
    ContaEmail c;
    if (q.isEmpty()) return c;
    const auto tx = [&q](const char* nome) {
        // findField is used because the two queries do not return the same columns; a missing
        // field and a null one both become an empty text.
        const db::Field* f = q.findField(QLatin1String(nome));
        return f && !f->isNull() ? f->asString().trimmed() : QString();
    };
    c = {tx("SMTP"), tx("IDSMTP"), tx("SENHASMTP"), tx("EMAIL")};
    // The port is set after the assignment above, which replaces the whole struct and would undo
    // it. Only the user's query reads PORTAEMAIL; when it is empty, zero or not a number, the
    // struct's default port stays.
    if (!daEmpresa && tx("PORTAEMAIL").toInt() > 0) c.porta = tx("PORTAEMAIL").toInt();
    return c;
}

// The result is the error text, so an empty string means the message went out. The account is
// checked before the patient's address, so with both missing the user reads about the host first.
QString enviaEmail(const ContaEmail& conta, const QString& para, const DadosEmail& d)
{
    if (conta.host.trimmed().isEmpty()) return QString::fromUtf8(SemHostEmail);
    if (para.trimmed().isEmpty()) return QStringLiteral("O paciente ") + d.paciente.trimmed() + QLatin1Char('\n') + QString::fromUtf8(SemEmailPaciente);
    net::SmtpSettings s;
    s.host = conta.host.trimmed();
    s.port = conta.porta;
    // TLS starts with the connection itself, whatever the port, so the configured port must be one
    // where the server expects that rather than a later STARTTLS.
    s.security = net::SmtpSecurity::ImplicitTls;
    // Without a user name the message is sent with no login, for servers that accept that.
    s.authenticate = !conta.usuario.trimmed().isEmpty();
    s.user = conta.usuario.trimmed();
    s.password = conta.senha;
    net::SmtpMessage m;
    m.from = conta.email.trimmed();
    m.to = QStringList{para.trimmed()};
    m.subject = QStringLiteral("Marcação de Consulta - ") + d.razaoSocial.trimmed();
    m.body = corpoEmail(d);
    const net::SmtpResult r = net::sendMail(s, m);
    if (r.ok()) return QString();
    return QStringLiteral("Erro no envio do e-mail: ") + r.error;
}

// The left join keeps appointments whose patient has no record in PACIENTE; those have only the
// phones typed on the appointment. NUMERO breaks ties between equal times, so the order is the
// same on each load.
QVector<Linha> linhasDoDia(int medico, const QDate& dia)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringList{QStringLiteral("SELECT M.NUMERO, M.PACIENTE, M.TELEFONEAUX, M.TELEFONE, M.DATA, M.HORA, M.SMS, "
                                        "P.CELULAR, P.TELEFONE AS TELEFONEPAC FROM MARCACAO M"),
                         QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = M.CODIGOPAC)"),
                         QStringLiteral("WHERE M.A_MEDICOS = :MEDICO AND M.DATA = :DIA ORDER BY M.HORA, M.NUMERO")});
    q.setParam(QStringLiteral("MEDICO"), medico);
    q.setParam(QStringLiteral("DIA"), dia);
    q.open();
    QVector<Linha> r;
    for (; !q.eof(); q.next()) {
        Linha l;
        l.numero = q.fieldByName(QStringLiteral("NUMERO"))->asInteger();
        l.paciente = q.fieldByName(QStringLiteral("PACIENTE"))->asString().trimmed();
        l.telefoneAux = q.fieldByName(QStringLiteral("TELEFONEAUX"))->asString().trimmed();
        l.telefone = q.fieldByName(QStringLiteral("TELEFONE"))->asString().trimmed();
        l.celularPaciente = q.fieldByName(QStringLiteral("CELULAR"))->asString().trimmed();
        l.telefonePaciente = q.fieldByName(QStringLiteral("TELEFONEPAC"))->asString().trimmed();
        l.data = q.fieldByName(QStringLiteral("DATA"))->asDateTime().date();
        l.hora = q.fieldByName(QStringLiteral("HORA"))->asDateTime().time();
        // Only an exact "S" counts as reminded; null or another value leaves the row to be sent.
        l.jaAvisado = q.fieldByName(QStringLiteral("SMS"))->asString() == QLatin1String("S");
        r << l;
    }
    q.close();
    return r;
}

// Tries the appointment's own phones before those of the patient's record and takes the first that
// FiltraCelular accepts; "00" is its answer for a number that will not do. With telefoneAux giving
// "00" and telefone a valid mobile, telefone wins and the record is not looked at. An empty result
// means no mobile was found.
QString celularDe(const Linha& l, const QString& telefoneEmpresa)
{
    for (const QString& candidato : {l.telefoneAux, l.telefone, l.celularPaciente, l.telefonePaciente}) {
        const QString n = core::FiltraCelular(candidato, telefoneEmpresa);
        if (n == QLatin1String("00")) continue;
        QString semBranco = n;
        // Only the first blank is taken out; the rest of the number stays as FiltraCelular
        // formatted it.
        const int branco = semBranco.indexOf(QLatin1Char(' '));
        if (branco >= 0) semBranco.remove(branco, 1);
        return semBranco;
    }
    return QString();
}

QString textoSms(const QString& apelido, const Linha& l)
{
    return apelido.trimmed() + QStringLiteral(" informa Sr(a) ") + core::AbreviaNome(l.paciente) +
           QStringLiteral(" sua consulta foi agendada para ") + l.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" as ") +
           l.hora.toString(QStringLiteral("hh")) + QStringLiteral(" horas.");
}

// A returned text is a refusal; with an empty one the caller must still look at pergunta, which
// says whether the user has to confirm. It is cleared first, so a refusal never also asks for
// confirmation.
QString recusaSms(bool usuarioSemSms, const QDate& dia, const QDate& hoje, bool* pergunta)
{
    if (pergunta) *pergunta = false;
    if (usuarioSemSms) return QString::fromUtf8(UsuarioSemSms);
    if (dia < hoje) return QString::fromUtf8(DataRetroativa);
    const qint64 dias = hoje.daysTo(dia);
    // One to three days ahead goes without a question: from a Friday, Monday is 3 and passes,
    // while Tuesday is 4 and asks. The same day is 0 and asks too; past days were refused above.
    if (pergunta) *pergunta = dias < 1 || dias > 3;
    return QString();
}

namespace {

// Rows of a day list through one sender: rows without a name or already
// reminded are passed over, a row without a mobile is said, a sent one is
// marked at once (a later run does not remind the patient twice).
Relatorio lembreteEnviaLinhas(const QVector<Linha>& linhas, const QString& telefoneEmpresa, const std::function<void()>& entreLinhas,
                              const std::function<bool(const Linha&, const QString&)>& envia)
{
    Relatorio r;
    for (const Linha& l : linhas) {
        if (l.paciente.isEmpty() || l.jaAvisado) continue;
        // Runs before each row that will be tried, the first included, but not for rows passed
        // over.
        if (entreLinhas) entreLinhas();
        const QString numero = celularDe(l, telefoneEmpresa);
        if (numero.isEmpty()) {
            ++r.semCelular;
            r.memo << QStringLiteral("Sem número de celular: ") + l.paciente;
            continue;
        }
        // The send comes before the mark, so a failed row stays unmarked and a later run tries it
        // again.
        if (!envia(l, numero)) {
            ++r.falhas;
            r.memo << QStringLiteral("Erro na transmisão mensagem para ") + l.paciente + QStringLiteral(" - ") + numero;
            continue;
        }
        // The slot is marked as told only while it holds the patient told:
        // another station may have given it to someone else meanwhile.
        db::TransactionUnit unidade(SGBD()->TransFatura);
        // An empty answer means the slot still holds this patient. Otherwise store() is not
        // reached and the row is left unmarked, yet it still counts as sent below, since the
        // message did go out.
        if (opmarc::confereExibido(opmarc::bancoPrincipal(), l.numero, opmarc::exibidoPaciente(l.paciente)).isEmpty()) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("UPDATE MARCACAO SET SMS = 'S' WHERE NUMERO = :NUMERO"));
            q.setParam(QStringLiteral("NUMERO"), l.numero);
            q.execSQL();
            unidade.store();
        } else {
            r.memo << QStringLiteral("O horário de ") + l.paciente + QStringLiteral(" mudou em outra estação: não ficou marcado como avisado");
        }
        ++r.enviados;
        r.memo << numero.mid(1, 10) + QStringLiteral(" -> Ok");
    }
    return r;
}

QString lembreteParametro(const char* nome) { return LeParametro(QLatin1String(nome)).trimmed(); }

}  // namespace

Relatorio enviaSms(const QString& servidor, const QVector<Linha>& linhas, const QString& apelido, const QString& telefoneEmpresa,
                   int tempoLimiteMs, const std::function<void()>& entreLinhas)
{
    return lembreteEnviaLinhas(linhas, telefoneEmpresa, entreLinhas, [&](const Linha& l, const QString& numero) {
        return sms::enviaSms(servidor, numero, textoSms(apelido, l), tempoLimiteMs).enviado;
    });
}

GatewayProprio gatewayProprio()
{
    // The password is read without trimming, unlike the other three, because blanks at its ends
    // may belong to it.
    return {lembreteParametro("gatewaysmsproprio"), lembreteParametro("usuariosms"), LeParametro(QStringLiteral("senhasms")),
            lembreteParametro("linkcodigomarcacao")};
}

QString recusaGateway(const GatewayProprio& g)
{
    if (g.endereco.isEmpty()) return QStringLiteral("Endereço do gateway de SMS próprio não informado no cadastro da empresa (gatewaysmsproprio).");
    const QUrl url(g.endereco);
    if (!url.isValid() || url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || url.host().isEmpty())
        return QStringLiteral("O endereço do gateway de SMS próprio precisa começar com https://.\rNenhuma mensagem foi enviada.");
    if (g.usuario.isEmpty() || g.senha.isEmpty())
        return QStringLiteral("Usuário ou senha do gateway de SMS próprio não informados (usuariosms, senhasms).");
    return QString();
}

// The code the patient types is the appointment's number: for NUMERO 1234 the text reads "SEU
// CODIGO:1234".
QString textoSmsCodigo(const Linha& l, const QString& link)
{
    return QStringLiteral("Sr(a) ") + core::AbreviaNome(l.paciente) + QStringLiteral(" sua consulta foi agendada para ") +
           l.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" as ") + l.hora.toString(QStringLiteral("hh")) +
           QStringLiteral(" horas. Click no link abaixo e digite o codigo para confirmar a sua agenda SEU CODIGO:") + QString::number(l.numero) +
           QStringLiteral(". \"") + link + QLatin1Char('"');
}

QString textoSmsLembrete(const QString& apelido, const Linha& l)
{
    return apelido.trimmed() + QStringLiteral(" Lembrete. Sr(a) ") + core::AbreviaNome(l.paciente) + QStringLiteral(" marcacao confirmada para o dia ") +
           l.data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" as ") + l.hora.toString(QStringLiteral("hh")) + QStringLiteral(" horas");
}

QString enderecoProprio(const GatewayProprio& g, const QString& numero, const QString& chaveTexto, const QString& texto)
{
    // Encodes each value so that its own characters cannot be taken for separators: a password
    // "a&b" goes as "a%26b" and does not start a new field.
    const auto cod = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    // Trailing slashes are dropped because the path added below begins with one.
    QString base = g.endereco;
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    // The gateway takes its fields in the path, as it was built to.
    return base + QStringLiteral("/SendSms/User=") + cod(g.usuario) + QStringLiteral("&password=") + cod(g.senha) + QStringLiteral("&phoneNumber=") +
           cod(numero) + QLatin1Char('&') + chaveTexto + QLatin1Char('=') + cod(texto);
}

Relatorio enviaSmsProprio(const GatewayProprio& g, const QVector<Linha>& linhas, const QString& apelido, const QString& telefoneEmpresa,
                          bool lembreteUnico, int tempoLimiteMs, const std::function<void()>& entreLinhas)
{
    // A refused gateway gives an empty report with no memo line, so the caller needs recusaGateway
    // to get the reason.
    if (!recusaGateway(g).isEmpty()) return {};
    return lembreteEnviaLinhas(linhas, telefoneEmpresa, entreLinhas, [&](const Linha& l, const QString& numero) {
        // The flag chooses the text and the field name together: "smsbody" carries the plain
        // reminder, "msg" the one with code and link.
        const QString endereco = lembreteUnico ? enderecoProprio(g, numero, QStringLiteral("smsbody"), textoSmsLembrete(apelido, l))
                                               : enderecoProprio(g, numero, QStringLiteral("msg"), textoSmsCodigo(l, g.link));
        // Only a 2xx answer is a message sent; the address (with the
        // gateway's password) is never written anywhere.
        return net::Http::get(endereco, {{QByteArrayLiteral("Accept"), QByteArrayLiteral("text/html, */*")}}, tempoLimiteMs).ok();
    });
}

QString clinicaMarcacao(const QString& apelido)
{
    const QString c = lembreteParametro("clinicamarcacao");
    // The parameter wins when filled; the company's short name is the fallback.
    return c.isEmpty() ? apelido : c;
}

QString localMarcacao(const QString& razaoSocial)
{
    const QString c = lembreteParametro("localmarcacao");
    // The "Local: " prefix is always there; only what follows it switches between the parameter
    // and the company's name.
    return QStringLiteral("Local: ") + (c.isEmpty() ? razaoSocial : c);
}

}  // namespace lembrete
