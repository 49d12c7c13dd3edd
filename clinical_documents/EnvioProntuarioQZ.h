#pragma once
// Upload of an attendance's QZ record to the digital-record service: the
// composite is laid out with the signing pages being recorded, exported to a
// PDF in a private temporary folder, and posted as a JSON document (the PDF
// in Base64 and the signing positions of this record) with the company's
// bearer token to the address of the company parameter WEBSERVICEPD.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>

namespace report {
struct Document;
}

namespace prontuarioqz {

// Lays out the record composite of the attendance.
using Compositor = std::function<report::Document()>;

struct Envio {
    bool ok = false;
    QString erro;  // what the user was told, empty on success
};

// The request body (JSON, UTF-8) for the attendance `codigocps` with its PDF.
QByteArray DocumentoEnvio(int codigocps, const QByteArray& pdf);

// Runs the whole upload; failures are shown to the user and returned. Success
// only when the service answers with a 2xx status and does not reject it.
Envio EnviaProntuario(int codigocps, const Compositor& compor);

void setTempoLimite(int ms);

}  // namespace prontuarioqz
