/*
 * Shifts each character by an amount made from the key's length, its first two characters and a
 * counter that cycles with the position, then appends a terminator that depends on the key.
 */
#include "tests/support/Scramble.h"

#include "core/xCripto.h"

#include <stdexcept>
#include <string>

namespace core {

QString Criptografa(const QString& plano, const QString& chave, const NumerosCripto& n)
{
    if (chave.isEmpty())
        throw std::invalid_argument("Criptografa: empty key");
    // The stored text holds at most 255 characters, terminator included.
    if (plano.size() > 254)
        throw std::invalid_argument("Criptografa: text longer than 254 characters");

    const quint16 tamanho = quint16(chave.size());
    const quint16 k1 = chave.at(0).unicode() & 0xFF;
    const quint16 k2 = chave.size() > 1 ? chave.at(1).unicode() & 0xFF : 0;
    const quint16 terminador = quint16(n.base - k1 - k2);

    QString texto;
    texto.reserve(plano.size() + 1);
    int contador = 0;
    for (qsizetype j = 0; j < plano.size(); ++j) {
        // Counts from 1 up to n.ciclo, then restarts at 0: with a ciclo of 3, the characters get
        // 1, 2, 3, 0, 1.
        contador = contador >= n.ciclo ? 0 : contador + 1;
        const quint16 alvo = plano.at(j).unicode();
        // A result below zero wraps in 16 bits, -1 to 65535, so the one comparison with 0xFF
        // catches both ends.
        const quint16 codigo = quint16(alvo - tamanho - k2 + k1 + quint16(contador) + n.deslocamento);
        if (alvo > 0xFF || codigo > 0xFF || codigo == terminador)
            throw std::invalid_argument("Criptografa: character at position " + std::to_string(j + 1)
                                        + " cannot be stored with this key");
        texto.append(QChar(codigo));
    }
    texto.append(QChar(terminador));
    return texto;
}

} // namespace core
