#pragma once
// Values of a dataset's current row as the print forms show them.
#include <QtCore/QString>

#include "lookups/ImprimeSQL.h"

namespace db {
class Query;
}

namespace impressao {

// The column trimmed, a phone column through the phone mask; empty when the
// dataset is closed or empty, the column missing or null.
QString texto(db::Query* q, const char* nome);
// A date column as "dd/MM/yyyy"; empty as above.
QString data(db::Query* q, const char* nome);
// The company of the shared Empresas row, the one the opener made the header company.
relsql::Empresa empresaAtual();
// The company heading an attendance's prints: its insurer's own company when
// the insurer names one, else the header company above.
relsql::Empresa empresaDoAtendimento(qint64 codigocps);

}  // namespace impressao
