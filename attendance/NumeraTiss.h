#pragma once
// TISS guide numbers drawn from the insurer's ranges (table NUMERAGUIA):
// the next number of the range of a guide kind goes into the attendance's
// guide (CPS1.A_GUIA) or, for some insurers, into the guide of every
// account part of the admission (INTER2.A_GUIA).
#include <QtCore/QString>
#include <functional>

namespace db {
class Database;
class Transaction;
}

// Guide kinds: 1 consultation, 2 SP/SADT, 3 admission, 4 admission request,
// 5 individual fee. Works on the attendance and insurer the shared data
// module stands on; a range that has run out (with the company's warnings
// on) is refused after its message with db::Abort.
void numeratiss(unsigned tipo);

// What numeratiss would do with the current attendance before anything is
// drawn: true when it would refuse for an exhausted range. The save asks it
// before storing a new admission so that the refusal never comes after the
// header was stored.
bool numeratissRecusaria(unsigned tipo);

// Takes the next number of one counter of a NUMERAGUIA row on its own
// transaction of the attachment and commits it at once: the increment is a
// single update of that column, so two workstations never get the same
// number and the row's other counters are never written. Null counter: -1.
qlonglong TomaNumeroGuia(db::Database& bd, int indice, const QString& coluna);

// Takes the next number of one counter and writes the attendance's guide
// (CPS1.A_GUIA, the number as `texto` makes it) in one transaction of the
// attachment, committed at once: when the attendance's row cannot be
// written (another workstation holds it) nothing is committed and no number
// is spent. Retries while another workstation holds the counter; a conflict
// that lasts is thrown. Null counter: -1, nothing written. Without `texto`
// only the number is taken (TomaNumeroGuia).
qlonglong TomaNumeroEGravaGuia(db::Database& bd, int indice, const QString& coluna, qlonglong atendimento,
                               const std::function<QString(qlonglong)>& texto);

// The first guide printed stamps the attendance with the user who printed it
// (CPS1.IMPRESSO "N", or also empty with `vazioConta`); the condition lives
// in the update, so of two workstations printing at once the first stamp
// stays (the later one, meeting the other's uncommitted stamp, gives way
// without an error). True when this call stamped it.
bool MarcaGuiaImpressa(db::Database& bd, db::Transaction& tr, qlonglong atendimento, int usuario, bool vazioConta);
