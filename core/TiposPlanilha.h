#pragma once
// What a spreadsheet cell's text is taken for when a sheet is copied into a
// table: the type guessed per column, the day count of spreadsheet dates and
// the cleaners of procedure codes and names.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <optional>

namespace planilha {

// Each of the first 14 characters (all, when shorter) is a digit or a comma.
bool enumero(const QString& texto);
// 8 to 11 characters with exactly two "/".
bool eData(const QString& texto);
// "INTEGER", "DOUBLE PRECISION" (a number with a comma when `binario`, else
// "VARCHAR"), "TIMESTAMP" or "VARCHAR".
QString tipovariavel(const QString& texto, bool binario);
// The column type once a cell of class `classe` joins a column of type `tipo`.
QString combinaTipo(const QString& tipo, const QString& classe);

// The date `dias` days after 30/12/1899 (the spreadsheet's day count, the
// fraction the time of day); nullopt outside the dates a database keeps.
std::optional<QDateTime> dataSerial(double dias);
// A dd/mm/yyyy text (with an optional time) as a date; nullopt when it is none.
std::optional<QDateTime> dataDoTexto(const QString& texto);

// A final line feed dropped.
QString limpaTexto(const QString& texto);
// Every "." and "-" removed, then a final line feed (1.01.01.01-2 is 10101012).
QString removePonto_TracCODIGOAMB(const QString& texto);
// Cut before the first blank.
QString TiraEspacoFinal(const QString& texto);

}  // namespace planilha
