#pragma once
// The calculations of the specialty pages, free of windows and databases:
// body-mass index, expected date of delivery, weeks of pregnancy and the
// dates a physiotherapy session is repeated on.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <optional>

namespace especialidades {

// Weight in kilograms over the square of the height in metres, unrounded;
// none for a height of 0 or below (no index can be taken from it).
std::optional<double> IndiceMassaCorporal(double peso, double altura);

// The last menstruation's first day plus 7 days, advanced by 9 calendar
// months; a day the target month lacks becomes its last day.
QDate DataProvavelParto(const QDate& dum);

// Complete weeks between the last menstruation's first day (at midnight)
// and `agora`, fractions dropped; 0 before it.
int SemanasGestacao(const QDate& dum, const QDateTime& agora);

// The day offsets (k x interval from `base`) of the `quantidade` repeats of
// a session: Saturdays, Sundays and holidays are skipped and do not count.
QList<int> DeslocamentosSessoes(const QDate& base, int intervalo, int quantidade, const std::function<bool(const QDate&)>& feriado);

// A physiotherapy session as the session sheet lists it.
struct SessaoFisio {
    QDateTime data, entrada, saida;
    QString modalidade, intensidade;
};
// The session lines of the sheet: the heading, an empty line, then one line
// per session numbered 001, 002...
QStringList LinhasSessoesFisio(const QList<SessaoFisio>& sessoes);

}  // namespace especialidades
