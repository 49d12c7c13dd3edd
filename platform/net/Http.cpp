/*
 * Runs one blocking HTTP exchange per call and reports its outcome in an HttpResponse instead of
 * throwing for a failed transfer. get and post only fill in an HttpRequest; perform checks the
 * address, sets up a new handle, sends the request and sorts the result into a Status. Since each
 * call has its own handle, no connection or cookie is carried from one request to the next.
 */
#include "platform/net/Http.h"

#include <QtCore/QUrl>
#include <curl/curl.h>

#include "platform/net/Curl.h"

namespace net {

namespace {

size_t httpWriteBody(char* data, size_t size, size_t count, void* target)
{
    // libcurl calls this once per piece of the body, so pieces are appended; returning any other
    // count would make it abort the transfer.
    static_cast<QByteArray*>(target)->append(data, qsizetype(size * count));
    return size * count;
}

}  // namespace

HttpResponse Http::perform(const HttpRequest& request)
{
    HttpResponse r;
    const QUrl url(request.url, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        r.status = Status::Unreachable;
        r.error = QStringLiteral("invalid address");
        return r;
    }
    detail::CurlHandle curl;
    CURL* c = curl.h;
    const QByteArray urlText = request.url.toUtf8();
    curl_easy_setopt(c, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    // A request made over https is never repeated over plain http.
    curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, scheme == QLatin1String("https") ? "https" : "http,https");
    curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, request.followRedirects ? 1L : 0L);
    // A sixth redirect ends the transfer with CURLE_TOO_MANY_REDIRECTS, which curlStatus reports
    // as Malformed.
    curl_easy_setopt(c, CURLOPT_MAXREDIRS, 5L);
    QByteArray caKeep;
    detail::curlSecure(c, request.caFile, caKeep);
    detail::curlTimeouts(c, request.connectTimeoutMs, request.timeoutMs);
    curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.constData());
    const QByteArray proxy = request.proxy.toUtf8();
    const QByteArray proxyUser = request.proxyUser.toUtf8();
    const QByteArray proxyPassword = request.proxyPassword.toUtf8();
    if (!proxy.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_PROXY, proxy.constData());
        if (!proxyUser.isEmpty()) {
            curl_easy_setopt(c, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            curl_easy_setopt(c, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    }
    if (!request.acceptEncoding.isEmpty())
        curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, request.acceptEncoding.constData());

    const QByteArray method = request.method.toUpper();
    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else if (method == "POST") {
        curl_easy_setopt(c, CURLOPT_POST, 1L);
    } else {
        // Replaces only the verb in the request line; whether a body goes out is decided by the
        // fields set below.
        curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    }
    if (method == "POST" || !request.body.isEmpty()) {
        // libcurl keeps this pointer without copying, so request.body must stay unchanged until
        // the transfer ends. The explicit size lets a body contain zero bytes, and an empty POST
        // sends length 0 instead of waiting for a read callback.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
    }
    detail::CurlList headers;
    for (const auto& h : request.headers) headers.add(h.first + ": " + h.second);
    // libcurl would otherwise wait for "100 Continue" before a larger body.
    headers.add("Expect:");
    // The list is not copied either; headers has to live past curl_easy_perform.
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.l);

    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, httpWriteBody);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, &r.body);
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

    const CURLcode rc = curl_easy_perform(c);
    long code = 0;
    // Read even after a failure: a body cut short can leave httpStatus 200 beside the status
    // NoAnswer. It stays 0 when no response line arrived.
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &code);
    r.httpStatus = int(code);
    char* type = nullptr;
    // The text belongs to the handle, so it is copied before curl is cleaned up.
    if (curl_easy_getinfo(c, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    if (rc != CURLE_OK) {
        r.status = detail::curlStatus(c, rc);
        r.error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
    } else if (code >= 200 && code < 300) {
        r.status = Status::Ok;
    } else {
        r.status = Status::Refused;
        r.error = QStringLiteral("HTTP status %1").arg(code);
    }
    return r;
}

HttpResponse Http::get(const QString& url, const HttpHeaders& headers, int timeoutMs)
{
    HttpRequest r;
    r.url = url;
    r.headers = headers;
    r.timeoutMs = timeoutMs;
    return perform(r);
}

HttpResponse Http::post(const QString& url, const QByteArray& body, const HttpHeaders& headers, int timeoutMs)
{
    HttpRequest r;
    r.method = "POST";
    r.url = url;
    r.body = body;
    r.headers = headers;
    r.timeoutMs = timeoutMs;
    return perform(r);
}

QString Http::query(const QList<QPair<QString, QString>>& items)
{
    QByteArray out;
    for (const auto& [key, value] : items) {
        if (!out.isEmpty()) out += '&';
        // Key and value are encoded apart from the separators: ("a b", "1&2") becomes
        // "a%20b=1%262".
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return QString::fromLatin1(out);
}

}  // namespace net
