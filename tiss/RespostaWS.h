#pragma once
// The answer of an insurer's TISS web service, read as XML: elements by their
// local name (with or without the "ans:" prefix), values compared whole. The
// answer comes from outside: its size is bounded and anything that is not a
// well-formed answer is a failure with its reason, never an empty success.
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QString>

namespace tiss {

struct RespostaWS {
    bool ok = false;
    // Why the answer could not be used (malformed, too long, a SOAP fault, empty).
    QString erro;
    // First text of each element by local name ("statusCancelamento", "senha"...).
    QHash<QString, QString> valores;
    bool tem(const QString& nome) const { return valores.contains(nome); }
    QString valor(const QString& nome) const { return valores.value(nome); }
};

// The largest answer read; anything beyond is refused whole.
inline constexpr qsizetype kRespostaWSMaxima = 1024 * 1024;

// Reads the answer's text. A SOAP fault gives its faultstring as the error.
RespostaWS LeRespostaWS(const QByteArray& texto, qsizetype maximo = kRespostaWSMaxima);

}  // namespace tiss
