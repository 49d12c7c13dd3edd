#pragma once
// What every sender of platform/net reports, and the trust settings they share.
#include <QtCore/QString>
#include <stdexcept>

namespace net {

// How an exchange with an outside service ended.
enum class Status {
    Ok,           // the service took the request
    Unreachable,  // no connection (unknown host, refused, TLS handshake or certificate failed)
    Refused,      // the service answered and said no (error status, SOAP fault, SMTP 4xx/5xx, HL7 AE/AR)
    Malformed,    // the service answered something the protocol does not allow
    NoAnswer,     // connected, but no (complete) answer came within the time limit
};

const char* statusName(Status s);

// A failed exchange raised to a caller that reports failures by exception;
// the text is the one the user sees.
class SendError : public std::runtime_error {
public:
    SendError(Status status, const QString& message);
    Status status() const { return m_status; }

private:
    Status m_status;
};

// PEM file of the certificate authorities the TLS connections trust besides
// the system's own; empty (the default) trusts the system's store only. Tests
// point it at their self-signed server certificate.
void setTrustedCaFile(const QString& pemFile);
QString trustedCaFile();

}  // namespace net
