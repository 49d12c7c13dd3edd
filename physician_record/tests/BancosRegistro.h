#pragma once
// The other databases of the record window's tests: stock (substances) and images.
#include <QtCore/QString>

#include "tests/support/TestDatabase.h"

inline QString BancosEstoqueImagens()
{
    return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\nimagens=") +
           tav::test::freshDatabaseFile(QStringLiteral("images")) + QStringLiteral("\n");
}
