#pragma once
// Sending one e-mail message over SMTP on libcurl: plain, STARTTLS or
// implicit TLS; TLS 1.2 or newer with certificate verification. Credentials
// never travel over an unencrypted connection, and nothing here logs them.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/net/Net.h"

namespace net {

enum class SmtpSecurity {
    StartTlsIfOffered,  // STARTTLS when the server offers it, else plain (without credentials)
    StartTls,           // STARTTLS required
    ImplicitTls,        // TLS from the moment of connection (port 465)
};

struct SmtpSettings {
    QString host;
    int port = 25;
    SmtpSecurity security = SmtpSecurity::StartTlsIfOffered;
    // Log in with user and password when the server offers to; a login turns
    // StartTlsIfOffered into StartTls.
    bool authenticate = false;
    QString user;
    QString password;
    int connectTimeoutMs = 10000;
    int timeoutMs = 60000;
    QString caFile;   // empty: trustedCaFile(), else the system's store
};

struct SmtpMessage {
    QString from;
    QString fromName;
    // Each entry may hold several addresses separated by commas or semicolons.
    QStringList to;
    QString subject;
    QStringList body;          // lines
    QStringList attachments;   // file paths; each must exist
};

// The step a failed send stopped at, for a message that names the cause.
enum class SmtpFailure {
    None,
    Connect,           // no server at the address, or the port is closed
    Tls,               // the TLS handshake or the server's certificate failed
    StartTlsMissing,   // an encrypted session was required and the server offers no STARTTLS
    Other,             // the server said no, or answered badly, or went silent
};

struct SmtpResult {
    Status status = Status::Unreachable;
    SmtpFailure failure = SmtpFailure::None;
    long replyCode = 0;   // the server's last reply code
    QString error;        // libcurl's words (which never hold the password)
    bool ok() const { return status == Status::Ok; }
};

// The recipients of an address-list text, trimmed, empty entries dropped.
QStringList smtpAddresses(const QStringList& lists);

// Whether a sender or recipient text may go into the SMTP commands: no
// control character (CR and LF above all, which would start a command of
// their own) and no Unicode line or paragraph separator.
bool smtpAddressAllowed(const QString& text);

// Sends one message. A sender or recipient text that smtpAddressAllowed
// refuses stops it before any connection (Refused, reply code 0).

SmtpResult sendMail(const SmtpSettings& settings, const SmtpMessage& message);

}  // namespace net
