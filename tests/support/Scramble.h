#pragma once
// The inverse of core::Descriptografa, for tests and set-up scripts that need
// scrambled connection settings.
#include <QtCore/QString>

namespace core {

struct NumerosCripto;

// Scrambles plain text (every character below 256) so that Descriptografa with
// the same key and numbers gives it back, and appends the terminator. Throws
// std::invalid_argument when the key is empty, the text is too long, or a
// character cannot be stored at its position (out of reach of one byte, or it
// would land on the terminator).
QString Criptografa(const QString& plano, const QString& chave, const NumerosCripto& n);

} // namespace core
