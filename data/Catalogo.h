#pragma once
// What the catalogue of the shared data module says about its datasets.
#include <QtCore/QString>

// The table an editable dataset of the shared data module reads and writes,
// as its definition names it ("Acesso" gives "ACESSOSM"); empty for a name
// the catalogue does not hold or a dataset with no table of its own.
QString TabelaDoCatalogo(const QString& dataSet);
