// The outside triage's SOAP result element of any bytes: its message, the
// patient's fields, and the text the attendance keeps of them.
#include <QtCore/QByteArray>
#include <cstddef>
#include <cstdint>

#include "physician_record/TriagemResposta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const RespostaToLife r = LeRespostaToLife(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!r.paciente.isEmpty()) TextoToLife(r.paciente);
    return 0;
}
