#pragma once
// HTTP(S) requests on libcurl: blocking, with time limits, TLS 1.2 or newer
// and certificate verification always on.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>

#include "platform/net/Net.h"

namespace net {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest {
    QByteArray method = "GET";
    // Already encoded (see Http::query); only http and https are allowed.
    QString url;
    HttpHeaders headers;
    QByteArray body;   // sent when not empty or when the method is POST
    int connectTimeoutMs = 10000;
    int timeoutMs = 30000;
    bool followRedirects = true;
    QByteArray userAgent = "Tavrolin";
    QString caFile;    // empty: trustedCaFile(), else the system's store
    // An HTTP proxy ("host:port" or an http address) and its login; empty:
    // libcurl's default.
    QString proxy;
    QString proxyUser;
    QString proxyPassword;   // never logged
    // Encodings offered for the answer ("gzip"); the body comes back decoded.
    QByteArray acceptEncoding;
};

struct HttpResponse {
    // Ok for a 2xx status, Refused for any other status; the transport's
    // failures as Net.h tells them.
    Status status = Status::Unreachable;
    int httpStatus = 0;
    QByteArray body;
    QByteArray contentType;
    // What went wrong, in libcurl's words (for logs, never with the address:
    // it may carry a key).
    QString error;
    bool ok() const { return status == Status::Ok; }
};

namespace Http {

HttpResponse perform(const HttpRequest& request);
HttpResponse get(const QString& url, const HttpHeaders& headers = {}, int timeoutMs = 30000);
HttpResponse post(const QString& url, const QByteArray& body, const HttpHeaders& headers = {},
                  int timeoutMs = 30000);

// "k1=v1&k2=v2" with every key and value percent-encoded as UTF-8 (RFC 3986
// unreserved characters stay), in the order given.
QString query(const QList<QPair<QString, QString>>& items);

}  // namespace Http

}  // namespace net
