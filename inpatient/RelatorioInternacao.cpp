/*
 * Gives the inpatient lists a query on the main database and turns date fields into text; a
 * missing or null field becomes an invalid QDateTime, which dia prints as an empty string.
 */
#include "inpatient/RelatorioInternacao.h"

#include <QtCore/QLatin1String>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace internacao {

std::unique_ptr<db::Query> consulta()
{
    TSGBD* s = SGBD();
    return std::make_unique<db::Query>(s ? s->Fatura : nullptr, s ? s->TransFatura : nullptr);
}

QDateTime dataDe(db::Query* q, const char* nome)
{
    const db::Field* f = q ? q->findField(QLatin1String(nome)) : nullptr;
    return f && !f->isNull() ? f->asDateTime() : QDateTime();
}

QString dia(const QDateTime& d, const char* formato) { return d.isValid() ? d.toString(QLatin1String(formato)) : QString(); }

}  // namespace internacao
