// A file of the authorising software's AIHs of any bytes: its lines and the
// fields of each, as the AIH frame's import reads them.
#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "sus/ArquivoAutorizador.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const QString& linha : autorizador::linhas(bytes)) {
        // No line keeps its end: the fields are counted from the line's start.
        if (linha.contains(QLatin1Char('\n'))) std::abort();
        const autorizador::Linha l = autorizador::le(linha);
        // Nothing is read from beyond a field's width.
        if (l.paciente.size() > 15 || l.numeroAih.size() > 13) std::abort();
        for (const autorizador::Campo& c : l.campos) {
            if (c.texto.size() > 60) std::abort();
            if (c.data) {
                if (c.texto.size() > 8) std::abort();
                (void)QDate::fromString(c.texto, QStringLiteral("yyyyMMdd"));
            }
        }
    }
    return 0;
}
