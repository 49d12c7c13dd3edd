#pragma once
// Ages, age bands, the dates of the period combo boxes, elapsed hours and a
// date-time stamp for file names. A date that is null or not after the
// platform's day zero (30/12/1899) stands for a missing date.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>

namespace core {

// The platform's day zero.
QDate DataZero();

// Whole years; 0 for a missing birth date.
int CalculaIdade(const QDate& nascimento, const QDate& referencia);
// Whole years, computed with whatever date it gets (a null date counts as day zero).
int CalculaIdadeAnos(const QDate& nascimento, const QDate& referencia);
// "1 Ano 11 Meses ", "3 Dias "; months only up to 5 years, days only under 1 year.
QString IdadeExtenso(const QDate& nascimento, const QDate& referencia);
// The same with one-letter units: "2A 3M ".
QString IdadeAbreviada(const QDate& nascimento, const QDate& referencia);
// The reference age band of exam reports; empty when the reference is before the birth.
QString FaixaEtaria(const QString& sexo, const QDate& nascimento, const QDate& referencia);

// Past periods: 0 Hoje, 1 Ontem, 2 Ultimos 7 dias, 3 Mês atual, 4 Ultimo Mês,
// 5 Ultimos 30 dias; any other index gives the day zero.
QDate DataInicialPeriodo(int indice, const QDate& hoje = QDate::currentDate());
QDate DataFinalPeriodo(int indice, const QDate& hoje = QDate::currentDate());
// Future periods: 0 Hoje, 1 Amanhã, 2 Próximos 7 dias, 3 Mês atual,
// 4 Próximo Mês, 5 Próximos 30 dias; any other index gives today.
QDate DataInicialPeriodoFuturo(int indice, const QDate& hoje = QDate::currentDate());
QDate DataFinalPeriodoFuturo(int indice, const QDate& hoje = QDate::currentDate());

// Whole hours from start to end, the remainder dropped.
int HorasDecorridas(const QDateTime& inicio, const QDateTime& fim);
// ddmmyyyyhhnnss of the moment given (now by default).
QString CarimboDataHora(const QDateTime& agora = QDateTime::currentDateTime());

// The day of use of a medicine prescribed day after day: day 0 is the first
// of the days in a row that end on `dia` (the prescription's own date), so
// the third prescription in a row is on day 2. `anteriores` are the dates
// before `dia` on which the attendance had it, in any order; a day missed
// starts the count again. `inicio` is that day 0.
struct DiaDeUso {
    int dia = 0;
    QDate inicio;
};
DiaDeUso DiaDeUsoNoDia(const QDate& dia, const QList<QDate>& anteriores);

}  // namespace core
