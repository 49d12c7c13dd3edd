/*
 * Prepares libcurl easy handles and turns their results into the module's Status. CurlHandle's
 * constructor runs the process-wide initialisation before it creates a handle. The caller then
 * applies the TLS and time settings, performs the transfer and passes the result code to
 * curlStatus while the handle still exists.
 */
#include "platform/net/Curl.h"

#include <QtCore/QFile>
#include <mutex>
#include <new>

namespace net::detail {

void curlInit()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void curlSecure(CURL* c, const QString& caFile, QByteArray& keep)
{
    curl_easy_setopt(c, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    // The request's own file wins over the process-wide one; with both empty, CAINFO stays unset
    // and libcurl's default applies.
    const QString file = caFile.isEmpty() ? trustedCaFile() : caFile;
    if (!file.isEmpty()) {
        keep = QFile::encodeName(file);
        curl_easy_setopt(c, CURLOPT_CAINFO, keep.constData());
    }
}

void curlTimeouts(CURL* c, int connectMs, int totalMs)
{
    if (connectMs > 0) curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    if (totalMs > 0) curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(totalMs));
}

Status curlStatus(CURL* c, CURLcode rc)
{
    switch (rc) {
    case CURLE_OK:
        return Status::Ok;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_TOO_MANY_REDIRECTS:
        return Status::Malformed;
    case CURLE_LOGIN_DENIED:
    case CURLE_HTTP_RETURNED_ERROR:
    case CURLE_REMOTE_ACCESS_DENIED:
        return Status::Refused;
    case CURLE_OPERATION_TIMEDOUT: {
        // Microseconds, and still 0 if no connection was made: 35000 gives NoAnswer, 0 gives
        // Unreachable.
        curl_off_t connected = 0;
        curl_easy_getinfo(c, CURLINFO_CONNECT_TIME_T, &connected);
        return connected > 0 ? Status::NoAnswer : Status::Unreachable;
    }
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return Status::NoAnswer;
    default:
        return Status::Unreachable;
    }
}

CurlHandle::CurlHandle()
{
    curlInit();
    h = curl_easy_init();
    if (!h) throw std::bad_alloc();
    // Keeps libcurl from using signals for time-outs, which would disturb a program with several
    // threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
}

CurlHandle::~CurlHandle() { curl_easy_cleanup(h); }

void CurlList::add(const QByteArray& s)
{
    // On failure the old list is untouched, so l still owns it and the destructor frees it.
    curl_slist* n = curl_slist_append(l, s.constData());
    if (!n) throw std::bad_alloc();
    l = n;
}

CurlList::~CurlList() { curl_slist_free_all(l); }

}  // namespace net::detail
