// The answers of two outside services, of any bytes: the triage service's
// SOAP result (its patient hand-over) and the satisfaction survey's reply.
#include <QtCore/QByteArray>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "integrations/IntegracaoWS.h"
#include "integrations/PesquisaSatisfacao.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    pesquisa::leIdentificador(bytes);
    try {
        if (const auto r = integracoes::leRetornoDTO(bytes)) integracoes::escreveRetornoDTO(*r);
    } catch (const std::exception&) {
        // Text that is no XML is refused with the sender's error.
    }
    return 0;
}
