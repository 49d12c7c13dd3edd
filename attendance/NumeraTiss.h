#pragma once
// TISS guide numbers drawn from the insurer's ranges (table NUMERAGUIA):
// the next number of the range of a guide kind goes into the attendance's
// guide (CPS1.A_GUIA) or, for some insurers, into the guide of every
// account part of the admission (INTER2.A_GUIA).
#include <QtCore/QString>

namespace db {
class Database;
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
