#pragma once
// Tolerant field access for the dataset rules: a missing field or dataset
// reads as empty, so a rule can run over any select line of its dataset.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include "platform/ui/Messages.h"

namespace db {
class Field;
class Query;
}

namespace regra {

db::Field* campo(db::Query* q, const char* nome);
QString tx(db::Query* q, const char* nome);
// The same, but empty unless the dataset is open: a closed one may still
// hold the rows it had.
QString txAberto(db::Query* q, const char* nome);
double num(db::Query* q, const char* nome);
int inteiro(db::Query* q, const char* nome);
bool nulo(db::Query* q, const char* nome);
QDateTime data(db::Query* q, const char* nome);
// Writes a field that must exist.
void poe(db::Query* q, const char* nome, const QVariant& v);
// A date-time column that holds a time of day (A_HORA, HORASAIDA, HORA):
// shown and typed as "hh:mm"; a typed time keeps the day the value had (today
// when it had none), a full date and time is taken as it is.
void soHora(db::Query* q, const char* nome);
// Shows the refusal and stops the action silently (db::Abort).
[[noreturn]] void recusa(ui::MsgKind tipo, const QString& texto);

}  // namespace regra
