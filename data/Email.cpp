/*
 * Turns an account, a subject, body lines and addresses into the settings and message that
 * net::sendMail takes, and turns a failed result into Portuguese text for the user. The three
 * senders check host, subject and addresses before connecting, and differ in how they report.
 * EnviaEmail and EnviaEmailSSL throw, while EnviarPorEMailSSL throws only for a missing host or
 * subject and otherwise warns the user itself and returns an empty string. EnviaArquivoEmail reads
 * the account from the database and goes on through EnviaEmail. The time limit is the one piece of
 * state kept here, read anew for each send.
 */
#include "data/Email.h"

#include <QtCore/QFileInfo>
#include <QtCore/QVariant>
#include <atomic>
#include <stdexcept>

#include "data/Dados.h"
#include "data/DadosEmpresa.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/Smtp.h"
#include "platform/os/Log.h"
#include "platform/ui/Messages.h"

namespace {

// Milliseconds. Atomic, so one thread may set it while another builds a send; a send already under
// way keeps the value copied into its settings.
std::atomic<int> emailTempoLimite{60000};

// Throws before anything is sent. toStdString yields UTF-8, so whoever reads what() has to decode
// it with fromUtf8 to keep the accents.
void emailConfere(const QString& host, const QString& assunto)
{
    // Tested trimmed because the senders store the host trimmed: a host of two blanks would
    // otherwise reach the connection as an empty name.
    if (host.trimmed().isEmpty()) throw std::runtime_error(QStringLiteral("O host não foi informado").toStdString());
    if (assunto.isEmpty())
        throw std::runtime_error(QStringLiteral("O assunto da mensagem não foi informado").toStdString());
}

// A line break inside an address would become an SMTP command of its own
// (another recipient, say): such an address is refused before connecting.
void emailConfereEnderecos(const QString& remetente, const QString& destinatarios)
{
    // The recipients are checked as one text, just as they are later put in the message; the first
    // text refused ends the check.
    for (const QString& endereco : {remetente, destinatarios}) {
        if (net::smtpAddressAllowed(endereco)) continue;
        QString visivel;
        for (const QChar c : endereco) visivel += net::smtpAddressAllowed(QString(c)) ? c : QChar(u'?');
        throw std::runtime_error(QStringLiteral("Endereço de e-mail inválido: \"%1\" contém quebra de linha ou outro "
                                                "caractere de controle.")
                                     .arg(visivel.trimmed())
                                     .toStdString());
    }
}

// The user's text for a failed send, naming the step that failed; libcurl's
// own words (which never hold the password) go to the log only.
net::SendError emailErro(const net::SmtpSettings& st, const net::SmtpResult& r)
{
    qCWarning(lcTav) << "e-mail to" << st.host << st.port << "failed:" << net::statusName(r.status) << r.replyCode
                     << r.error;
    const QString onde = QStringLiteral("%1:%2").arg(st.host.trimmed()).arg(st.port);
    // The step that failed says more than the status, so it is looked at first. Connect and Tls
    // give the error the status Unreachable whatever r.status held; StartTlsMissing keeps
    // r.status.
    switch (r.failure) {
    case net::SmtpFailure::StartTlsMissing:
        return net::SendError(r.status, QStringLiteral("O servidor de e-mail %1 não oferece conexão segura (STARTTLS), e a senha "
                                                       "não é enviada sem ela.\rUse a porta segura do servidor (465, com SSL) ou "
                                                       "peça ao administrador do servidor que ative o STARTTLS.")
                                            .arg(onde));
    case net::SmtpFailure::Connect:
        return net::SendError(net::Status::Unreachable, QStringLiteral("Não foi possível conectar ao servidor de e-mail %1: o "
                                                                       "servidor não foi encontrado ou a porta está fechada.")
                                                            .arg(onde));
    case net::SmtpFailure::Tls:
        return net::SendError(net::Status::Unreachable, QStringLiteral("Não foi possível estabelecer conexão segura com o servidor "
                                                                       "de e-mail %1 (TLS ou certificado do servidor recusado).")
                                                            .arg(onde));
    // With no more precise step known, the wording is left to the status below.
    case net::SmtpFailure::None:
    case net::SmtpFailure::Other:
        break;
    }
    switch (r.status) {
    case net::Status::Refused:
        // SMTP error replies start at 400, so only those are quoted: 550 adds "(código 550)",
        // while a refusal without such a code gets the shorter text.
        return net::SendError(r.status, r.replyCode >= 400 ? QStringLiteral("O servidor de e-mail %1 recusou a mensagem (código %2).")
                                                                 .arg(onde)
                                                                 .arg(r.replyCode)
                                                           : QStringLiteral("O servidor de e-mail %1 recusou a mensagem.").arg(onde));
    case net::Status::Malformed:
        return net::SendError(r.status, QStringLiteral("Resposta inválida do servidor de e-mail %1.").arg(onde));
    case net::Status::NoAnswer:
        return net::SendError(r.status, QStringLiteral("O servidor de e-mail %1 não respondeu.").arg(onde));
    // Both leave the switch for the general text below, so every path returns an error. The
    // function is meant for failed results: given Ok, it would still speak of a failed connection.
    case net::Status::Ok:
    case net::Status::Unreachable:
        break;
    }
    return net::SendError(net::Status::Unreachable, QStringLiteral("Não foi possível conectar ao servidor de e-mail %1.").arg(onde));
}

// Does no checking of its own: the addresses must have passed emailConfereEnderecos first. The
// trimmed sender serves both as address and as display name.
net::SmtpMessage emailMensagem(const QString& assunto, const QStringList& corpo, const QString& remetente,
                               const QString& destinatarios)
{
    net::SmtpMessage m;
    m.from = remetente.trimmed();
    m.fromName = remetente.trimmed();
    // The whole recipient text becomes one entry of the list; it is neither split nor trimmed
    // here.
    m.to = {destinatarios};
    m.subject = assunto;
    m.body = corpo;
    return m;
}

// The server of a send over TLS: "S" in `usaTLS` asks for an encrypted
// connection. Servers on the relay and submission ports (25, 587) greet in
// plain text and offer STARTTLS; TLS from the first byte there would never
// connect. STARTTLS is then required (no plain fallback, certificate
// checked before the login), which protects as much as implicit TLS.
net::SmtpSettings emailServidorTLS(const QString& host, int porta, int portaPadrao, const QString& usuario,
                                   const QString& senha, const QString& autentica, const QString& usaTLS)
{
    net::SmtpSettings st;
    st.host = host.trimmed();
    // EnviaEmailSSL passes 25 as the default and EnviarPorEMailSSL 465. With porta 0 and usaTLS
    // "S", the first therefore ends up with STARTTLS and the second with TLS from the first byte.
    st.port = porta > 0 ? porta : portaPadrao;
    st.authenticate = autentica == QLatin1String("S");
    st.user = usuario;
    st.password = senha;
    // Decided on st.port, not on porta, so the default has to be filled in before this test.
    if (usaTLS == QLatin1String("S"))
        st.security = st.port == 25 || st.port == 587 ? net::SmtpSecurity::StartTls : net::SmtpSecurity::ImplicitTls;
    else
        st.security = net::SmtpSecurity::StartTlsIfOffered;
    // Two seconds to connect, set apart from the limit of the whole send. EnviaEmail does not set
    // this field and keeps the default of SmtpSettings.
    st.connectTimeoutMs = 2000;
    st.timeoutMs = email::tempoLimite();
    return st;
}

// A column missing from the result reads as empty text instead of failing. EnviaArquivoEmail
// relies on what follows from that: an empty SMTP is stopped by emailConfere, and an empty
// PORTAEMAIL becomes port 25.
QString emailCampo(db::Query& q, const char* nome)
{
    const db::Field* f = q.findField(QLatin1String(nome));
    return f ? f->asString() : QString();
}

}  // namespace

// Gives callers that use net::sendMail themselves the same wording as the senders here. It also
// writes the failure to the log, so call it once for each failure.
QString MotivoFalhaEmail(const net::SmtpSettings& conta, const net::SmtpResult& resultado)
{
    return QString::fromUtf8(emailErro(conta, resultado).what());
}

namespace email {
void defineTempoLimite(int ms) { emailTempoLimite = ms; }
int tempoLimite() { return emailTempoLimite; }
}  // namespace email

void EnviaEmail(const QString& host, const QString& usuario, int porta, const QString& assunto,
                const QStringList& corpo, const QString& remetente, const QString& destinatarios,
                const QString& senha, const QString& anexo)
{
    emailConfere(host, assunto);
    emailConfereEnderecos(remetente, destinatarios);
    net::SmtpSettings st;
    st.host = host.trimmed();
    // Taken as it comes, with no default: the caller supplies a usable port, as EnviaArquivoEmail
    // does with 25.
    st.port = porta;
    st.security = net::SmtpSecurity::StartTlsIfOffered;
    st.user = usuario;
    st.password = senha;
    // There is no login switch here as in EnviaEmailSSL: login is asked for only when both user
    // and password are filled in, and with either one empty the message goes without it.
    st.authenticate = !usuario.isEmpty() && !senha.isEmpty();
    st.timeoutMs = email::tempoLimite();
    net::SmtpMessage m = emailMensagem(assunto, corpo, remetente, destinatarios);
    // A failure is told once, in the one message the caller's handler shows:
    // "Erro no Envio do Email" and its cause beneath.
    const QString erro = QStringLiteral("Erro no Envio do Email\r");
    // Looked at before sending, so a wrong path costs no connection.
    if (!anexo.isEmpty()) {
        if (!QFileInfo(anexo).isFile())
            throw std::runtime_error((erro + QStringLiteral("Arquivo anexo não encontrado: %1").arg(anexo)).toStdString());
        m.attachments << anexo;
    }
    const net::SmtpResult r = net::sendMail(st, m);
    if (r.ok()) return;
    const net::SendError causa = emailErro(st, r);
    // The status is carried over, so a caller can still tell a refusal from silence after the
    // heading has been put before the text.
    throw net::SendError(causa.status(), erro + QString::fromUtf8(causa.what()));
}

void EnviaEmailSSL(const QString& host, const QString& usuario, int porta, const QString& assunto,
                   const QStringList& corpo, const QString& remetente, const QString& destinatarios,
                   const QString& senha, const QString& anexo, const QString& autentica, const QString& usaTLS)
{
    emailConfere(host, assunto);
    emailConfereEnderecos(remetente, destinatarios);
    const net::SmtpSettings st = emailServidorTLS(host, porta, 25, usuario, senha, autentica, usaTLS);
    net::SmtpMessage m = emailMensagem(assunto, corpo, remetente, destinatarios);
    if (!anexo.isEmpty() && QFileInfo(anexo).isFile()) m.attachments << anexo;
    const net::SmtpResult r = net::sendMail(st, m);
    // Thrown as emailErro words it, without the heading that EnviaEmail adds. Leaving here also
    // keeps the success message from showing after a failure.
    if (!r.ok()) throw emailErro(st, r);
    ui::information(QStringLiteral("Email enviado com sucesso!"));
}

// Example: "@a.pdf; ;b.pdf;c.pdf" gives a.pdf and b.pdf. The blank piece is skipped, and c.pdf is
// dropped because no ";" ends it.
QStringList AnexosDoEmail(const QString& anexo)
{
    const QString texto = anexo.trimmed();
    if (texto.isEmpty()) return {};
    // Without the "@" the text is a single path, and a ";" in it belongs to the file name.
    if (!texto.startsWith(QLatin1Char('@'))) return {texto};
    QStringList arquivos;
    QString resto = texto.mid(1);
    // Counts the pieces read, blank ones included: two blanks among the first ten leave eight
    // files, and an eleventh piece is not read.
    for (int lidos = 0; lidos < 10; ++lidos) {
        const qsizetype fim = resto.indexOf(QLatin1Char(';'));
        if (fim < 0) break;
        const QString caminho = resto.left(fim).trimmed();
        resto = resto.mid(fim + 1);
        if (!caminho.isEmpty()) arquivos << caminho;
    }
    return arquivos;
}

QString EnviarPorEMailSSL(const QString& host, const QString& loginUsuario, int porta, const QString& assunto,
                          const QStringList& mensagem, const QString& doendereco, const QString& paraendereco,
                          const QString& senha, const QString& anexo, const QString& autentic, const QString& ssl)
{
    // Stands outside the try below, so a missing host or subject reaches the caller as an
    // exception, unlike the failures that follow.
    emailConfere(host, assunto);
    const net::SmtpSettings st = emailServidorTLS(host, porta, 465, loginUsuario, senha, autentic, ssl);
    // Warns and hands back the empty string that means failure, so a failing exit is a single
    // return.
    const auto falha = [](const QString& texto) {
        ui::warning(QStringLiteral("Erro no envio do e-mail: ") + texto);
        return QString();
    };
    // The address check is shared with the senders that throw; here its exception has to become a
    // warning and an empty result.
    try {
        emailConfereEnderecos(doendereco, paraendereco);
    } catch (const std::exception& e) {
        return falha(QString::fromUtf8(e.what()));
    }
    net::SmtpMessage m = emailMensagem(assunto, mensagem, doendereco, paraendereco);
    // The first file that is missing or unreadable ends the send, before any connection, so no
    // message leaves with part of its attachments.
    for (const QString& arquivo : AnexosDoEmail(anexo)) {
        if (!QFileInfo(arquivo).isFile() || !QFileInfo(arquivo).isReadable())
            return falha(QStringLiteral("Arquivo anexo não encontrado: %1").arg(arquivo));
        m.attachments << arquivo;
    }
    const net::SmtpResult r = net::sendMail(st, m);
    if (r.ok()) return QStringLiteral("Email enviado com sucesso!");
    const net::SendError erro = emailErro(st, r);
    // 530/534/535: the server refused the login.
    const bool login = r.status == net::Status::Refused && r.replyCode >= 530 && r.replyCode <= 535;
    // Tests the status of the result itself, not the one emailErro may have put in its place. A
    // refusal with 535 is told as a login problem; one with 550 goes on to falha.
    if (r.status == net::Status::Unreachable || r.status == net::Status::NoAnswer || login) {
        ui::warning(QStringLiteral("Erro na conexão ou autenticação: ") + QString::fromUtf8(erro.what()));
        return {};
    }
    return falha(QString::fromUtf8(erro.what()));
}

void EnviaArquivoEmail(const QString& anexo, const QString& descricao, const QString& assunto,
                       const QString& destinatario)
{
    TDados* d = Dados();
    QVariant usuario;
    // With no current user, usuario stays an unset QVariant. The query still runs, and what it
    // finds decides whether EnviaEmail gets a host.
    if (d && DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active() && !DadosUsuarios()->Vendedor->isEmpty())
        usuario = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("CODIGO"))->value();
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT A_NOME, SMTP, SMTPUSERID, SMTPSENHA, EMAIL, PORTAEMAIL FROM USUARIOS\n"
                            "WHERE CODIGO = :CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), usuario);
    q.open();

    // Answering no leaves without an error, so the caller cannot tell it from a completed send.
    if (!ui::confirm(QStringLiteral("Deseja Enviar e-mail ") + descricao + QStringLiteral(" para o e-mail: ") +
                     destinatario))
        return;
    const QString nome = emailCampo(q, "A_NOME");
    const QStringList corpo{QStringLiteral("Prezado Sr(s). "), QString(), QString(), QStringLiteral("Segue anexo ") + assunto,
                            QString(), QString(), QStringLiteral("Atenciosamente,"), QString(), nome, QString()};
    QString empresa;
    // Without a current company the name stays empty and the subject begins with " - ".
    if (d && DadosEmpresa()->Empresas && DadosEmpresa()->Empresas->active() && !DadosEmpresa()->Empresas->isEmpty())
        empresa = DadosEmpresa()->Empresas->fieldByName(QStringLiteral("RAZAOSOCIAL"))->asString();
    // toInt gives 0 for empty or non-numeric text, which the call below turns into port 25.
    const int porta = emailCampo(q, "PORTAEMAIL").toInt();
    EnviaEmail(emailCampo(q, "SMTP"), emailCampo(q, "SMTPUSERID"), porta > 0 ? porta : 25,
               empresa + QStringLiteral(" - ") + assunto, corpo, emailCampo(q, "EMAIL"), destinatario,
               emailCampo(q, "SMTPSENHA"), anexo);
}
