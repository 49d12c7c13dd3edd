#pragma once
// Shared set-up of the libcurl handles of platform/net (not for other code).
#include <curl/curl.h>
#include <QtCore/QByteArray>

#include "platform/net/Net.h"

namespace net::detail {

// curl_global_init once per process.
void curlInit();

// TLS 1.2 or newer with the peer's certificate and name verified; a CA file
// given (or the process-wide one) replaces the system's store.
void curlSecure(CURL* c, const QString& caFile, QByteArray& keep);

// Time limits in milliseconds; 0 leaves libcurl's default (none for the total).
void curlTimeouts(CURL* c, int connectMs, int totalMs);

// The Status of a failed transfer: whether a connection had been made tells a
// time-out while connecting (Unreachable) from one while waiting (NoAnswer).
Status curlStatus(CURL* c, CURLcode rc);

// One easy handle, cleaned up at scope end.
struct CurlHandle {
    CURL* h;
    CurlHandle();
    ~CurlHandle();
    CurlHandle(const CurlHandle&) = delete;
    CurlHandle& operator=(const CurlHandle&) = delete;
};

// A string list, freed at scope end.
struct CurlList {
    curl_slist* l = nullptr;
    void add(const QByteArray& s);
    ~CurlList();
};

}  // namespace net::detail
