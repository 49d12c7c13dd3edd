#pragma once
#include <QtCore/QDateTime>
#include <QtCore/QLatin1StringView>
#include <QtCore/QString>

namespace db {

class Field;
class Query;

// Reading one column of the current row where the dataset may be closed or
// empty, or the column absent or null (prints and sheets read many optional
// columns so): the field, or null in any of those cases.
Field* currentField(Query* q, QLatin1StringView name);
Field* currentField(Query* q, const QString& name);
inline Field* currentField(Query* q, const char* name) { return currentField(q, QLatin1StringView(name)); }

enum class Trim { Yes, No };
// Its text, trimmed unless told otherwise; empty in those cases.
QString columnText(Query* q, const char* name, Trim trim = Trim::Yes);
QString columnText(Query* q, const QString& name, Trim trim = Trim::Yes);
// Its date and time; null in those cases.
QDateTime columnDateTime(Query* q, const char* name);

}  // namespace db
