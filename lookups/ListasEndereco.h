#pragma once
// The state and town lists of the address searches on the postal-code base,
// each standing first on the company's own state and town.
#include <QtCore/QString>

class QComboBox;
namespace db {
class Query;
}

namespace listasendereco {

// Whether a postal-code base is configured for the searches; without one
// the user is told so (once per call) and false is answered.
bool temBancoCEP(const db::Query* consulta);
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
