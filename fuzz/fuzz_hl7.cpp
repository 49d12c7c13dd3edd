// What the image archive sends back: the bytes taken out of their MLLP
// frame, and the acknowledgement read, framed or not.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

#include "data/HL7.h"
#include "platform/net/TcpClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString codigo, texto;
    const QString controle = QString::fromLatin1(hl7::ControleMensagem);
    if (const auto dentro = net::mllp::unframe(bytes)) hl7::leAck(*dentro, controle, &codigo, &texto);
    hl7::leAck(bytes, controle, &codigo, &texto);
    return 0;
}
