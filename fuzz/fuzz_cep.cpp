// The public postal-code service's answer of any bytes, as the users' and
// the professionals' windows read it.
#include <QtCore/QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/RespostaCep.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    core::LeRespostaCep(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
