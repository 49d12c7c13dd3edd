#pragma once
// The state and town lists of the address searches on the postal-code base,
// each standing first on the company's own state and town.
#include <QtCore/QString>

class QComboBox;
namespace db {
class Query;
}

namespace listasendereco {

// A column of the company's row ("UF", "CIDADE"), trimmed; empty without it.
QString daEmpresa(const char* campo);
// The states of `uf` (its column UFE_SG) into `combo`, without signalling,
// the company's state chosen.
void preencheUFs(QComboBox* combo, db::Query* uf);
// The towns of state `estado` (query `cidade`, parameter UFE_SG, column
// LOC_NO) into `combo` after an empty first item, which searches every
// town; the company's town chosen.
void preencheCidades(QComboBox* combo, db::Query* cidade, const QString& estado);

}  // namespace listasendereco
