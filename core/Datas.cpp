/*
 * Date arithmetic for ages, periods and counts of days, in free functions that keep no state and
 * take the reference day as a parameter. The long and short age texts share one path: the two
 * dates are split into years, months and days, then the units worth showing are joined. Past and
 * future periods are resolved in pairs, one function for the first day and one for the last, so
 * both calls need the same index and the same hoje.
 */
#include "core/Datas.h"

namespace core {

namespace {

// Day zero itself counts as missing: 30/12/1899 is refused and 31/12/1899 is the first birth date
// taken.
bool datasFalta(const QDate& d)
{
    return !d.isValid() || d <= DataZero();
}

struct DatasPartes {
    int anos, meses, dias;
};

// Borrows from months and days as in a subtraction by hand. Born 20/01/2023 and seen on
// 05/03/2023, day 5 comes before 20, so the months are 3 - 1 - 1 = 1 and the days are the 28 from
// 05/02 to 05/03 less 15, that is 13.
DatasPartes datasPartes(const QDate& nasc, const QDate& ref)
{
    const bool antesDoDia = ref.day() < nasc.day();
    int anos = ref.year() - nasc.year();
    if (anos > 0 && (ref.month() < nasc.month() || (ref.month() == nasc.month() && antesDoDia))) --anos;
    int meses;
    if (ref.month() < nasc.month())
        meses = ref.month() - nasc.month() + 12 - (antesDoDia ? 1 : 0);
    else if (ref.month() == nasc.month())
        meses = antesDoDia ? 11 : 0;
    else
        meses = ref.month() - nasc.month() - (antesDoDia ? 1 : 0);
    int dias = 0;
    if (ref.day() > nasc.day())
        dias = ref.day() - nasc.day();
    else if (antesDoDia)
        dias = static_cast<int>(ref.addMonths(-1).daysTo(ref)) - (nasc.day() - ref.day());
    return {anos, meses, dias};
}

// Each unit carries its own trailing space and a unit of zero is left out, so a birth on the
// reference day itself gives an empty text.
QString datasIdadeTexto(const QDate& nasc, const QDate& ref, bool abreviada)
{
    if (datasFalta(nasc)) return QStringLiteral("Não Informada");
    const DatasPartes p = datasPartes(nasc, ref);
    QString texto;
    if (p.anos >= 1)
        texto += QString::number(p.anos) +
                 (abreviada ? QStringLiteral("A ") : p.anos == 1 ? QStringLiteral(" Ano ") : QStringLiteral(" Anos "));
    // Months go from the sixth birthday on: 5 years and 3 months shows both units, 6 years and 3
    // months only the years.
    if (p.anos <= 5 && p.meses >= 1)
        texto += QString::number(p.meses) + (abreviada              ? QStringLiteral("M ")
                                             : p.meses == 1 ? QStringLiteral(" Mês ")
                                                            : QStringLiteral(" Meses "));
    if (p.anos < 1 && p.dias >= 1)
        texto += QString::number(p.dias) +
                 (abreviada ? QStringLiteral("D ") : p.dias == 1 ? QStringLiteral(" Dia ") : QStringLiteral(" Dias "));
    return texto;
}

QDate datasPrimeiroDia(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

QDate datasUltimoDia(const QDate& d)
{
    return QDate(d.year(), d.month(), d.daysInMonth());
}

}  // namespace

QDate DataZero()
{
    return QDate(1899, 12, 30);
}

// The year difference loses one while the birthday is still ahead: 20/05/2000 to 19/05/2020 gives
// 19. Someone born on 29/02 completes the year on 01/03 when the reference year has no such day.
int CalculaIdadeAnos(const QDate& nascimento, const QDate& referencia)
{
    const QDate nasc = nascimento.isValid() ? nascimento : DataZero();
    int anos = referencia.year() - nasc.year();
    if (referencia.month() < nasc.month() || (referencia.month() == nasc.month() && referencia.day() < nasc.day()))
        --anos;
    return anos;
}

int CalculaIdade(const QDate& nascimento, const QDate& referencia)
{
    if (datasFalta(nascimento)) return 0;
    return CalculaIdadeAnos(nascimento, referencia);
}

QString IdadeExtenso(const QDate& nascimento, const QDate& referencia)
{
    return datasIdadeTexto(nascimento, referencia, false);
}

QString IdadeAbreviada(const QDate& nascimento, const QDate& referencia)
{
    return datasIdadeTexto(nascimento, referencia, true);
}

// The limits are tested in ascending order and the first match wins, so a new band must go in at
// its place. The sex matters only from 12 to 49 years, where whatever is not exactly "F" gets the
// text for men.
QString FaixaEtaria(const QString& sexo, const QDate& nascimento, const QDate& referencia)
{
    if (datasFalta(nascimento)) return QStringLiteral("Não Informada");
    if (nascimento == referencia) return QStringLiteral("Nascimento");
    const qint64 d = nascimento.daysTo(referencia);
    // A reference before the birth is no age at all, not the oldest band.
    if (d < 0) return {};
    // Counts calendar years without looking at month or day, unlike CalculaIdadeAnos.
    const int y = referencia.year() - nascimento.year();
    const bool mulher = sexo == QLatin1String("F");
    if (d <= 6) return QStringLiteral("1 a 5 dias");
    if (d <= 14) return QStringLiteral("1 semana");
    if (d <= 30) return QStringLiteral("2 semanas");
    if (d <= 60) return QStringLiteral("1 mês");
    if (d <= 90) return QStringLiteral("2 meses");
    if (d <= 182) return QStringLiteral("3 a 6 meses");
    if (d <= 730) return QStringLiteral("0,5 a 2 anos");
    if (y < 6) return QStringLiteral("2 a 6 anos");
    if (y < 12) return QStringLiteral("6 a 12 anos");
    if (y < 18) return mulher ? QStringLiteral("12 a 18 anos Mulheres") : QStringLiteral("12 a 18 anos Homens");
    if (y < 49) return mulher ? QStringLiteral("18 a 49 anos Mulheres") : QStringLiteral("18 a 49 anos Homens");
    return QStringLiteral("acima de 49");
}

QDate DataInicialPeriodo(int indice, const QDate& hoje)
{
    switch (indice) {
    case 0: return hoje;
    case 1: return hoje.addDays(-1);
    case 2: return hoje.addDays(-7);
    case 3: return datasPrimeiroDia(hoje);
    // addMonths cuts the day to the month's length (31/03 becomes 28/02 or 29/02), which does no
    // harm because the day is then set to 1.
    case 4: return datasPrimeiroDia(hoje.addMonths(-1));
    case 5: return hoje.addDays(-30);
    default: return DataZero();
    }
}

QDate DataFinalPeriodo(int indice, const QDate& hoje)
{
    switch (indice) {
    case 0: case 2: case 3: case 5: return hoje;
    case 1: return hoje.addDays(-1);
    case 4: return datasUltimoDia(datasPrimeiroDia(hoje).addMonths(-1));
    default: return DataZero();
    }
}

// Indexes 0, 2 and 5 begin today and fall to the default; index 3 begins on the 1st, so it takes
// in the days of the month already gone.
QDate DataInicialPeriodoFuturo(int indice, const QDate& hoje)
{
    switch (indice) {
    case 1: return hoje.addDays(1);
    case 3: return datasPrimeiroDia(hoje);
    case 4: return datasPrimeiroDia(datasPrimeiroDia(hoje).addMonths(1));
    default: return hoje;
    }
}

QDate DataFinalPeriodoFuturo(int indice, const QDate& hoje)
{
    switch (indice) {
    case 1: return hoje.addDays(1);
    case 2: return hoje.addDays(7);
    case 3: return datasUltimoDia(hoje);
    case 4: return datasUltimoDia(datasPrimeiroDia(hoje).addMonths(1));
    case 5: return hoje.addDays(30);
    default: return hoje;
    }
}

// The time part may be negative and the day part makes up for it: from 22:30 to 01:15 of the next
// day is 86400 - 76500 = 9900 seconds, which gives 2 hours.
int HorasDecorridas(const QDateTime& inicio, const QDateTime& fim)
{
    // Wall-clock difference, as the charges are counted: no time-zone shift in between.
    const qint64 segundos = inicio.date().daysTo(fim.date()) * 86400 + inicio.time().secsTo(fim.time());
    return static_cast<int>(segundos / 3600);
}

// In the format MM is the month and mm the minutes, with hours from 00 to 23: 05/03/2024 14:07:09
// gives 05032024140709. With the day in front, the stamps do not sort by time as text.
QString CarimboDataHora(const QDateTime& agora)
{
    return agora.toString(QStringLiteral("ddMMyyyyhhmmss"));
}

// Walks back one day at a time while the day before is in the list, so order and duplicates do not
// matter. For 10/05 with 09/05, 08/05 and 06/05 it stops at 08/05 on day 2; an empty list gives
// day 0 on dia itself.
DiaDeUso DiaDeUsoNoDia(const QDate& dia, const QList<QDate>& anteriores)
{
    DiaDeUso r{0, dia};
    while (anteriores.contains(r.inicio.addDays(-1))) {
        r.inicio = r.inicio.addDays(-1);
        ++r.dia;
    }
    return r;
}

}  // namespace core
