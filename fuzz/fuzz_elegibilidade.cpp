// An insurer's eligibility answer (or fault) of any bytes read through the
// SOAP type registry into the eligibility service's classes, and what was
// read written back.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

#include "core/RegistrosSoap.h"
#include "platform/net/Remotable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registrado = [] {
        RegistraTiposElegibilidade();
        return true;
    }();
    (void)registrado;
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    net::soap::ObjectReply r = net::soap::readObject(body);
    if (r.object) (void)net::soap::writeObject(*r.object, r.object->xmlType());
    return 0;
}
