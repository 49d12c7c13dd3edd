/*
 * Reads one row again by its key, under lock in the caller's transaction, and sets its stored
 * values against the shown ones. Names are checked first because they become part of the SQL text,
 * while the key travels as a parameter. Each column then passes through the comparison helpers,
 * and the result keeps what was read for lookup by name.
 */
#include "platform/db/ShownRow.h"

#include <QtCore/QMetaType>
#include <QtCore/QStringList>

#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"

namespace db {

namespace {

bool shownRowText(const QVariant& v) { return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray; }

bool shownRowNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Float: case QMetaType::Short: case QMetaType::UShort: return true;
    default: return false;
    }
}

bool shownRowSame(const QVariant& shown, const QVariant& stored)
{
    // One text side is enough: a shown "12 " equals a stored integer 12.
    if (shownRowText(shown) || shownRowText(stored)) {
        const QString a = shown.isNull() ? QString() : shown.toString().trimmed();
        const QString b = stored.isNull() ? QString() : stored.toString().trimmed();
        return a == b;
    }
    // Must precede the numeric test, where a null would convert to 0 and match a stored 0.
    if (shown.isNull() || stored.isNull()) return shown.isNull() && stored.isNull();
    if (shownRowNumber(shown) && shownRowNumber(stored)) return shown.toDouble() == stored.toDouble();
    return shown == stored;
}

}  // namespace

QVariant ShownRowCheck::storedValue(const QString& column) const
{
    for (const auto& c : stored)
        if (c.first.compare(column, Qt::CaseInsensitive) == 0) return c.second;
    // A column that was not read also answers true to isNull(), like a stored null.
    return QVariant();
}

ShownRowCheck checkShownRow(Database* db, Transaction* tr, const ShownRow& shown)
{
    QStringList names;
    for (const auto& c : shown.columns) names << c.first;
    for (const QString& n : names + QStringList{shown.table, shown.keyColumn})
        if (!isIdentifier(n)) throw Error(QStringLiteral("Nome inválido na releitura da linha: %1").arg(n));
    ShownRowCheck r;
    Query q(db, tr);
    // With no columns to compare, selecting the key still locks the row and shows whether it
    // exists.
    q.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :CHAVE_MOSTRADA WITH LOCK")
                 .arg(names.isEmpty() ? shown.keyColumn : names.join(QStringLiteral(", ")), shown.table, shown.keyColumn));
    q.setParam(QStringLiteral("CHAVE_MOSTRADA"), shown.key);
    q.open();
    if (q.isEmpty()) {
        r.gone = true;
        return r;
    }
    for (int i = 0; i < shown.columns.size(); ++i) {
        // Fields are taken by position, since the select list follows the order of shown.columns.
        const QVariant v = q.field(i)->value();
        r.stored.append({shown.columns.at(i).first, v});
        if (!shownRowSame(shown.columns.at(i).second, v)) r.changed.append({shown.columns.at(i).first, v});
    }
    return r;
}

}  // namespace db
