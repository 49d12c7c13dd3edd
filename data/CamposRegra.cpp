/*
 * Reads, writes and formats dataset fields by column name for rule code. The readers go through
 * campo, which answers null for a null query, and each turns a null field into its own neutral
 * value: an empty string, zero, true from nulo or an invalid date. poe and soHora use the query
 * directly, so it must exist, and soHora leaves handlers already on the field in place.
 */
#include "data/CamposRegra.h"

#include <QtCore/QDate>
#include <QtCore/QLatin1String>
#include <QtCore/QTime>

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

void soHora(db::Query* q, const char* nome)
{
    db::Field* f = q->addField(QLatin1String(nome));
    f->displayFormat = QStringLiteral("hh:mm");
    if (!f->onGetText)
        f->onGetText = [](const db::Field& c, bool) { return c.isNull() ? QString() : c.asDateTime().toString(QStringLiteral("hh:mm")); };
    if (f->onSetText) return;
    f->onSetText = [](db::Field& c, const QString& texto) {
        const QString t = texto.trimmed();
        // A time whose digits were all erased can leave a lone colon; it is stored as null, like
        // blank text.
        if (t.isEmpty() || t == QLatin1String(":")) {
            c.setValue(QVariant());
            return;
        }
        // The first format that parses wins; 0830 has no colon, so it falls through to hhmm and
        // becomes 08:30.
        for (const char* formato : {"hh:mm", "h:mm", "hh:mm:ss", "hhmm"}) {
            const QTime hora = QTime::fromString(t, QLatin1String(formato));
            if (!hora.isValid()) continue;
            const QDateTime antes = c.isNull() ? QDateTime() : c.asDateTime();
            const QDate dia = antes.isValid() ? antes.date() : QDate::currentDate();
            c.setValue(QDateTime(dia, hora));
            return;
        }
        c.setValue(t);   // a whole date and time, or the field's own refusal of the text
    };
}

}  // namespace regra
