#pragma once
// The check of names the program splices into statement text (generators,
// tables, columns): a plain SQL identifier and nothing else, so that no text
// that reached a name by mistake can change the statement.
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include "platform/db/Error.h"

namespace db {

inline bool isIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    return re.match(name).hasMatch();
}

// Throws db::Error when the generator name is not a plain identifier.
inline void checkGeneratorName(const QString& name)
{
    if (!isIdentifier(name)) throw Error(QStringLiteral("Nome de gerador inválido: %1").arg(name));
}

}  // namespace db
