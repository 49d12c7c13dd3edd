#include "core/xCripto.h"

namespace core {

QString Descriptografa(const QString& texto, const QString& chave, const NumerosCripto& n)
{
    if (chave.isEmpty())
        return texto;

    // All sums are 16-bit and wrap, as in the stored format.
    const quint16 tamanho = quint16(chave.size());
    const quint16 k1 = chave.at(0).unicode() & 0xFF;
    const quint16 k2 = chave.size() > 1 ? chave.at(1).unicode() & 0xFF : 0;
    const quint16 terminador = quint16(n.base - k1 - k2);

    QString plano;
    plano.reserve(texto.size());
    int contador = 0;
    for (const QChar ch : texto) {
        contador = contador >= n.ciclo ? 0 : contador + 1;
        // The terminator is compared in full, high byte included.
        if (ch.unicode() == terminador)
            break;
        const quint16 codigo = quint16((ch.unicode() & 0xFF) + tamanho + k2 - k1 - quint16(contador) - n.deslocamento);
        plano.append(QChar(codigo));
    }
    return plano;
}

} // namespace core
