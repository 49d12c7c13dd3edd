#pragma once
// A birth date on another day and month than today's: the patient rules
// announce a birthday today with a message that a test would otherwise
// meet only on that day of the year.
#include <QtCore/QDate>

namespace tav::test {

inline QDate nascimentoForaDeHoje(int anos) { return QDate::currentDate().addDays(-1).addYears(-anos); }

}  // namespace tav::test
