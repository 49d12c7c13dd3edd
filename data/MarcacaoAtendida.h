#pragma once
// The one rule that keeps one attendance per appointment (an admission may
// share the appointment of another attendance). The appointment's row is the
// claim: it is read under lock in the transaction that stores the
// attendance, and the attendance it already has is read after the lock, so
// two stations making the attendance of one appointment at once store one.
#include <QtCore/QString>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace marcacoes {

// Holds appointment `numero` inside the caller's transaction on `db`: its
// row is read under lock (a station that holds it meanwhile is waited for
// until its transaction ends, for a few seconds at most; then its lock
// conflict goes up) and then the attendance it already has, as stored: its
// CODIGOCPS, or an attendance other than an admission pointing to it.
// Answers that attendance, 0 when there is none, -1 when the appointment is gone.
int reserva(db::Database* db, db::Transaction* tr, int numero);

// "Esta marcação já tem o atendimento nº …": the refusal of a second attendance.
QString jaRegistrada(int cps);

}  // namespace marcacoes
