#pragma once
// What the nursing prints share: how they read a column and their page foot.
#include <QtCore/QString>

namespace db {
class Query;
}
namespace report {
class Report;
}

namespace impressoenf {

// A column of the current row, trimmed, a phone through the phone mask;
// empty without a row or a value.
QString campo(db::Query* ds, const char* nome);
// The page foot: a rule, page number, date, time, the logged-in user and the form's name.
void rodape(report::Report& r, const QString& formulario);

}  // namespace impressoenf
