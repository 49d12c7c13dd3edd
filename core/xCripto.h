#pragma once
// Unscrambling of the texts kept in the connection settings (user, password).
#include <QtCore/QString>
#include <QtCore/QtGlobal>

namespace core {

// The three numbers of the scrambler. They come from the settings, never from
// the code, so that each installation can have its own.
struct NumerosCripto
{
    quint16 base;         // the end-of-text character is derived from it
    quint16 deslocamento; // subtracted from every character
    int ciclo;            // highest value of the position counter
};

// Turns a scrambled text back into plain text. Only the low byte of each
// scrambled character counts; the text ends at the terminator derived from the
// key. An empty key returns the text as it is.
QString Descriptografa(const QString& texto, const QString& chave, const NumerosCripto& n);

} // namespace core
