#include "data/CamposRegra.h"

#include <QtCore/QLatin1String>

#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace regra {

db::Field* campo(db::Query* q, const char* nome) { return q ? q->findField(QLatin1String(nome)) : nullptr; }

QString tx(db::Query* q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f ? f->asString() : QString();
}

QString txAberto(db::Query* q, const char* nome) { return q && q->active() ? tx(q, nome) : QString(); }

double num(db::Query* q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f ? f->asFloat() : 0.0;
}

int inteiro(db::Query* q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f ? f->asInteger() : 0;
}

bool nulo(db::Query* q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return !f || f->isNull();
}

QDateTime data(db::Query* q, const char* nome)
{
    db::Field* f = campo(q, nome);
    return f && !f->isNull() ? f->asDateTime() : QDateTime();
}

void poe(db::Query* q, const char* nome, const QVariant& v) { q->fieldByName(QLatin1String(nome))->setValue(v); }

void recusa(ui::MsgKind tipo, const QString& texto)
{
    ui::showMessage(tipo, texto);
    db::abort();
}

}  // namespace regra
