/*
 * Turns a message and its server settings into one SMTP transfer run by libcurl. sendMail screens
 * the sender and recipient texts, splits the recipients, then sets up the session, the envelope
 * addresses, the headers and a MIME body before it starts the transfer, which blocks until it
 * ends. The envelope and the visible To header come from the same recipient list. After a failed
 * transfer, libcurl's code and the last SMTP reply code together decide the status and the
 * SmtpFailure step. The header and recipient lists and the MIME tree are locals that must outlive
 * the transfer.
 */
#include "platform/net/Smtp.h"

#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QRegularExpression>
#include <QtCore/QUuid>
#include <curl/curl.h>
#include <new>

#include "platform/net/Curl.h"

namespace net {

namespace {

// RFC 2047 encoded word when the text is not plain ASCII.
QByteArray smtpHeaderText(const QString& text)
{
    // One character outside 32 to 126 is enough to have the whole text sent as base64 of its
    // UTF-8: "é" becomes =?UTF-8?B?w6k=?=, while "Report" goes out unchanged.
    bool ascii = true;
    for (QChar ch : text)
        if (ch.unicode() > 126 || ch.unicode() < 32) ascii = false;
    if (ascii) return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray smtpMailbox(const QString& name, const QString& address)
{
    // Without a name, or with one that only repeats the address, the header shows just the address
    // in angle brackets.
    if (name.isEmpty() || name == address) return '<' + address.toUtf8() + '>';
    return smtpHeaderText(name) + " <" + address.toUtf8() + '>';
}

// Header values must not carry line breaks of their own.
QString smtpOneLine(const QString& text)
{
    QString t = text;
    // CR and LF are replaced one by one, so a CR LF pair leaves two spaces.
    t.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return t;
}

// Owns the MIME tree, so the early return for an unreadable attachment frees it too. It must not
// be copied: both copies would free the same tree.
struct SmtpMime {
    curl_mime* m;
    explicit SmtpMime(CURL* c) : m(curl_mime_init(c))
    {
        if (!m) throw std::bad_alloc();
    }
    ~SmtpMime() { curl_mime_free(m); }
};

}  // namespace

QStringList smtpAddresses(const QStringList& lists)
{
    // Order and duplicates are kept; "a; b,," gives the two entries a and b. Entries must be bare
    // addresses, because sendMail puts angle brackets around each one as it stands.
    QStringList out;
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    for (const QString& list : lists)
        for (const QString& a : list.split(separators, Qt::SkipEmptyParts))
            if (!a.trimmed().isEmpty()) out << a.trimmed();
    return out;
}

bool smtpAddressAllowed(const QString& text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // Refuses 0x00 to 0x1F (tab included), 0x7F, the C1 range 0x80 to 0x9F and the two Unicode
        // separators. 0xA0 and above otherwise pass, so addresses with non-ASCII letters are
        // accepted.
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            return false;
    }
    return true;
}

namespace {

// The type a mail reader needs to open an attachment by itself.
const char* smtpAttachmentType(const QString& file)
{
    // Only the last suffix counts, in any case: "Report.PDF" is found as pdf, while "a.tar.gz" is
    // looked up as gz and falls through to the generic binary type.
    const QString suffix = QFileInfo(file).suffix().toLower();
    static const struct {
        const char* suffix;
        const char* type;
    } types[] = {
        {"pdf", "application/pdf"}, {"png", "image/png"},  {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
        {"txt", "text/plain"},      {"xml", "application/xml"}, {"csv", "text/csv"},    {"html", "text/html"},
        {"zip", "application/zip"}, {"xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
    };
    for (const auto& t : types)
        if (suffix == QLatin1String(t.suffix)) return t.type;
    return "application/octet-stream";
}

SmtpFailure smtpFailure(CURL* c, CURLcode rc, long replyCode)
{
    switch (rc) {
    case CURLE_OK:
        return SmtpFailure::None;
    case CURLE_USE_SSL_FAILED:
        return SmtpFailure::StartTlsMissing;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        return SmtpFailure::Connect;
    case CURLE_OPERATION_TIMEDOUT: {
        // The connect time stays 0 until the TCP connection is up. A timeout with 0 therefore
        // means the server was not reached, and a timeout with more than 0 means it went silent
        // later.
        curl_off_t connected = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
        return connected > 0 ? SmtpFailure::Other : SmtpFailure::Connect;
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        // A handshake the server broke off after saying no in SMTP is its no.
        return replyCode >= 400 ? SmtpFailure::Other : SmtpFailure::Tls;
    default:
        return SmtpFailure::Other;
    }
}

}  // namespace

SmtpResult sendMail(const SmtpSettings& s, const SmtpMessage& msg)
{
    SmtpResult r;
    // The raw texts are checked before they are split and trimmed, since trimming would strip a
    // line break at either end before the check could see it.
    bool allowed = smtpAddressAllowed(msg.from);
    for (const QString& list : msg.to)
        allowed = allowed && smtpAddressAllowed(list);
    if (!allowed) {
        r.status = Status::Refused;
        r.error = QStringLiteral("sender or recipient holds a control character");
        return r;
    }
    const QStringList rcpts = smtpAddresses(msg.to);
    if (s.host.trimmed().isEmpty() || rcpts.isEmpty() || msg.from.trimmed().isEmpty()) {
        r.status = Status::Unreachable;
        r.error = QStringLiteral("host, sender or recipient missing");
        return r;
    }
    detail::CurlHandle curl;
    CURL* c = curl.h;
    const bool implicit = s.security == SmtpSecurity::ImplicitTls;
    const QByteArray url = QStringLiteral("%1://%2:%3")
                               .arg(implicit ? QStringLiteral("smtps") : QStringLiteral("smtp"),
                                    s.host.trimmed().contains(QLatin1Char(':')) ? QLatin1Char('[') + s.host.trimmed() + QLatin1Char(']')
                                                                                : s.host.trimmed())
                               .arg(s.port)
                               .toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    // Encryption is required unless the caller chose StartTlsIfOffered and does not log in. With a
    // login, a server without STARTTLS ends the transfer instead of receiving the password in
    // plain text.
    long useSsl = CURLUSESSL_ALL;
    if (s.security == SmtpSecurity::StartTlsIfOffered && !s.authenticate) useSsl = CURLUSESSL_TRY;
    curl_easy_setopt(c, CURLOPT_USE_SSL, useSsl);
    QByteArray caKeep;
    detail::curlSecure(c, s.caFile, caKeep);
    detail::curlTimeouts(c, s.connectTimeoutMs, s.timeoutMs);

    const QByteArray user = s.user.toUtf8();
    QByteArray password = s.password.toUtf8();
    if (s.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }

    const QByteArray from = '<' + msg.from.trimmed().toUtf8() + '>';
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    detail::CurlList rcptList;
    for (const QString& a : rcpts) rcptList.add('<' + a.toUtf8() + '>');
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcptList.l);

    detail::CurlList headers;
    headers.add("From: " + smtpMailbox(smtpOneLine(msg.fromName), msg.from.trimmed()));
    QByteArray to;
    for (const QString& a : rcpts) to += (to.isEmpty() ? "" : ", ") + ('<' + a.toUtf8() + '>');
    headers.add("To: " + to);
    headers.add("Subject: " + smtpHeaderText(smtpOneLine(msg.subject)));
    headers.add("Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1());
    headers.add("Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + '@' +
                s.host.trimmed().toUtf8() + '>');
    // libcurl keeps the pointer to this list rather than a copy, so the list must live until the
    // transfer has ended. The same holds for rcptList.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.l);

    SmtpMime mime(c);
    curl_mimepart* text = curl_mime_addpart(mime.m);
    // Every line ends in CRLF, the last one too: the lines a and b become "a\r\nb\r\n", and an
    // empty body is a single CRLF.
    const QByteArray bodyText = msg.body.join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    curl_mime_data(text, bodyText.constData(), size_t(bodyText.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    QList<QByteArray> keep;
    for (const QString& file : msg.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.m);
        // Two entries are added per file: the path in the file system's encoding, used to open it,
        // then the bare file name in UTF-8, shown to the recipient.
        keep << QFile::encodeName(file) << QFileInfo(file).fileName().toUtf8();
        if (curl_mime_filedata(part, keep[keep.size() - 2].constData()) != CURLE_OK) {
            r.status = Status::Unreachable;
            r.error = QStringLiteral("attachment cannot be read");
            return r;
        }
        // Must follow curl_mime_filedata, which sets the part's file name itself from the path;
        // this call replaces it with the UTF-8 name.
        curl_mime_filename(part, keep.last().constData());
        curl_mime_type(part, smtpAttachmentType(file));
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.m);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);

    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);
    const CURLcode rc = curl_easy_perform(c);
    password.fill('\0');
    // Read after failures as well, because the code feeds the status and the failure step below.
    // It stays 0 when no reply arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &r.replyCode);
    if (rc == CURLE_OK) {
        r.status = Status::Ok;
        return r;
    }
    r.status = detail::curlStatus(c, rc);
    // A reply of 4xx or 5xx is the server saying no, whatever libcurl calls it.
    if (r.replyCode >= 400 && r.status != Status::NoAnswer) r.status = Status::Refused;
    // The last reply before this failure may well be a success such as 250, so the test for 400
    // and above would not catch it.
    if (rc == CURLE_USE_SSL_FAILED) r.status = Status::Refused;
    r.failure = smtpFailure(c, rc, r.replyCode);
    // libcurl's words name the step that failed, never the credentials;
    // replacing the password inside them would only show it (a password
    // "o" turns "connect" into "c***nnect").
    r.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
    return r;
}

}  // namespace net

