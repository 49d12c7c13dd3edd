// A web service's JSON answer of any bytes, read for its result.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <cstddef>
#include <cstdint>

#include "data/WhatsApp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString motivo;
    whatsapp::leResultado(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), &motivo);
    return 0;
}
