#pragma once
// Sending e-mail: a plain sender, a sender with login and TLS choices, and
// a file mailed from the logged-in user's own account. Failures reach the
// caller as net::SendError (its status tells refusal, bad answer, silence
// and no connection apart) with the text the user sees.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace net {
struct SmtpSettings;
struct SmtpResult;
}  // namespace net

// Checks host, subject and addresses (none may hold a line break or another
// control character), then sends. STARTTLS is used whenever the server
// offers it; with a password the connection must be encrypted before the
// login. An attachment name that is given must name an existing file. A
// failure is one error whose text is "Erro no Envio do Email" and, beneath,
// its cause (the server closed or absent, no STARTTLS for the login, TLS
// refused, the server's refusal).
void EnviaEmail(const QString& host, const QString& usuario, int porta, const QString& assunto,
                const QStringList& corpo, const QString& remetente, const QString& destinatarios,
                const QString& senha, const QString& anexo);

// The user's words for a failed send: the step that failed (the server
// closed or absent, no STARTTLS for the login, TLS refused) or the server's
// refusal with its code, never the server's own text.
QString MotivoFalhaEmail(const net::SmtpSettings& conta, const net::SmtpResult& resultado);

// Port 0 or less: 25. autentica "S": log in. usaTLS "S": TLS from the first
// byte (port 465), or STARTTLS required on the submission ports 25 and 587;
// otherwise STARTTLS when offered. A missing attachment file is left out.
// Success shows "Email enviado com sucesso!".
void EnviaEmailSSL(const QString& host, const QString& usuario, int porta, const QString& assunto,
                   const QStringList& corpo, const QString& remetente, const QString& destinatarios,
                   const QString& senha, const QString& anexo, const QString& autentica, const QString& usaTLS);

// Asks, then mails the file from the logged-in user's account (USUARIOS:
// SMTP, PORTAEMAIL or 25, SMTPUSERID, SMTPSENHA, EMAIL) through EnviaEmail.
void EnviaArquivoEmail(const QString& anexo, const QString& descricao, const QString& assunto,
                       const QString& destinatario);

// The mail module every sender of the users' and rights' e-mails goes
// through. Host and subject are required (std::runtime_error "O host não
// foi informado" / "O assunto da mensagem não foi informado", nothing sent).
// Port 0 or less: 465. autentica "S" (exactly): log in. usaTLS "S": TLS
// from the first byte, or STARTTLS required on the ports 25 and 587;
// otherwise STARTTLS when offered (credentials never go out unencrypted).
// anexo: empty, one file path, or "@" and paths each ended by ";" (at most
// ten; empty ones skipped; text after the last ";" ignored); a file that
// cannot be read fails the send. Returns "Email enviado com sucesso!" when
// the server took the message, empty otherwise; every failure is told to
// the user: "Erro na conexão ou autenticação: " and the reason when the
// server could not be reached or refused the login, "Erro no envio do
// e-mail: " and the reason otherwise.
QString EnviarPorEMailSSL(const QString& host, const QString& loginUsuario, int porta, const QString& assunto,
                          const QStringList& mensagem, const QString& doendereco, const QString& paraendereco,
                          const QString& senha, const QString& anexo, const QString& autentic, const QString& ssl);
// The files of an attachment text as EnviarPorEMailSSL reads it.
QStringList AnexosDoEmail(const QString& anexo);

namespace email {
// Time limit of a whole send in ms (60 s unless changed; tests shorten it).
void defineTempoLimite(int ms);
int tempoLimite();
}  // namespace email
