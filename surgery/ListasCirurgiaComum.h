#pragma once
// What the printed surgery lists and maps share: the columns of the row
// being printed, the header with the company and the period, the coloured
// footer, the headings and the patient's age.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtGui/QColor>

namespace db {
class Field;
class Query;
}
namespace report {
class Band;
class Report;
}

namespace listcir {

// A column of the current row, trimmed; empty when null.
QString texto(db::Query* q, const char* nome);
// A time column (stored as a time or a date-time) in `formato`; empty when null.
QString hora(db::Query* q, const char* nome, const char* formato);
QString data(db::Query* q, const char* nome, const char* formato);
// The same of a column found before (null: absent), on a row of an open query.
QString texto(const db::Field* f);
QString hora(const db::Field* f, const char* formato);
QString data(const db::Field* f, const char* formato);
// The company, the title, "Data:" "de" `de` "até" `ate` and, when given, the type caption.
void cabecalho(report::Band& b, double largura, const QString& titulo, const QString* de, const QString* ate, const QString* tipos);
constexpr double kAlturaCabecalho = 36.0;
// "Data: ", "Horário: ", "Página:", the logged user's name when asked and the form's name, on the colour.
void rodape(report::Report& r, double largura, const QString& nomeForm, bool comUsuario, const QColor& cor);
// A heading cell of a coloured column header.
void titulo(report::Band& b, double x, double w, const QString& t, const QColor& cor, double altura);
// The patient's birth date (null without one) and age in years, months and days.
QDate nascimento(int codigopac);
QString idadeExtenso(int codigopac);

}  // namespace listcir
