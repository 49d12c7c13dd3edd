#pragma once
// What the inpatient lists share to read their rows: a query on the main
// database, a date field that may be empty, a date as the lists print it.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <memory>

namespace db {
class Query;
}

namespace internacao {

std::unique_ptr<db::Query> consulta();
// The field's date and time; invalid when the field is missing or empty.
QDateTime dataDe(db::Query* q, const char* nome);
// The date in the format given; empty for an invalid date.
QString dia(const QDateTime& d, const char* formato = "dd/MM/yyyy");

}  // namespace internacao
