// A web service's answer of any bytes read as the answer of one operation,
// under a success and a failure HTTP status.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

#include "platform/net/Soap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const net::soap::Interface iface = [] {
        net::soap::Interface i;
        i.name = QStringLiteral("ITeste");
        i.ns = QStringLiteral("urn:teste");
        i.operations << net::soap::Operation{QStringLiteral("Consulta"), {QStringLiteral("codigo")}};
        return i;
    }();
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    net::soap::readReply(iface, QStringLiteral("Consulta"), 200, body);
    net::soap::readReply(iface, QStringLiteral("Consulta"), 500, body);
    return 0;
}
