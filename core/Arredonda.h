#pragma once
// The one rounding of amounts: arithmetic is done in double and rounded here,
// exact halves to the even neighbour (0.125 -> 0.12, 0.135 -> 0.14).
//
// A double holds a decimal amount only approximately (2.675 is stored a hair
// below), so the scaled value is first read back at 15 significant digits,
// the precision a double keeps exactly: what was written as a half is
// rounded as a half, not as whatever side of it the binary value fell.
#include <charconv>
#include <cmath>
#include <system_error>

namespace core {

inline double Arredonda(double valor, int casas = 2)
{
    if (!std::isfinite(valor)) return valor;
    const double escala = std::pow(10.0, casas);
    const double escalado = valor * escala;
    // Past 15 digits there is no fraction left to round.
    if (!std::isfinite(escalado) || std::fabs(escalado) >= 1e15) return valor;
    char texto[32];
    const auto escrito = std::to_chars(texto, texto + sizeof texto, escalado, std::chars_format::general, 15);
    double decimal = escalado;
    if (escrito.ec == std::errc()) std::from_chars(texto, escrito.ptr, decimal);
    // Halves to even, independent of the floating-point rounding mode.
    double inteiro = std::floor(decimal);
    const double resto = decimal - inteiro;
    if (resto > 0.5 || (resto == 0.5 && std::fmod(inteiro, 2.0) != 0.0)) inteiro += 1.0;
    return inteiro / escala;
}

}  // namespace core
