/*
 * Checks ages, age bands, period limits and time stamps against fixed dates. The reference day is
 * passed to the functions, so the results do not move with the day the tests run; CarimboDataHora
 * without an argument is the exception, and there just the length is checked. The tables pick days
 * next to a limit, where an error of one day changes the answer.
 */
#include "core/Datas.h"

#include <gtest/gtest.h>

#include <QtCore/QTime>

namespace {

using namespace core;

const QDate kRef(2026, 12, 14);

TEST(Datas, IdadeEmAnosInteiros)
{
    EXPECT_EQ(CalculaIdade(QDate(2000, 12, 14), kRef), 26);  // birthday today counts
    EXPECT_EQ(CalculaIdade(QDate(2000, 12, 15), kRef), 25);  // tomorrow does not
    EXPECT_EQ(CalculaIdade(QDate(2000, 11, 30), kRef), 26);
    EXPECT_EQ(CalculaIdade(QDate(2001, 1, 1), kRef), 25);
    // The two functions part ways on an unknown birth: CalculaIdade gives 0 for a null date and
    // for DataZero, CalculaIdadeAnos gives 126 for both.
    EXPECT_EQ(CalculaIdade(QDate(), kRef), 0);
    EXPECT_EQ(CalculaIdade(DataZero(), kRef), 0);
    EXPECT_EQ(CalculaIdadeAnos(DataZero(), kRef), 126);
    EXPECT_EQ(CalculaIdadeAnos(QDate(), kRef), 126);
}

TEST(Datas, IdadePorExtensoEAbreviada)
{
    // Each part of the text brings its own trailing blank, so the expected texts end in one. A
    // birth on the reference day has no part to write and gives an empty text, unlike a null date.
    // In the row of 20/12/2025, 11 months reach 20/11/2026 and 24 days more reach 14/12/2026.
    const struct {
        QDate nascimento;
        const char* extenso;
        const char* abreviada;
    } casos[] = {
        {QDate(2024, 12, 25), "1 Ano 11 Meses ", "1A 11M "},  // 1 year 11 months 20 days: no days
        {QDate(2020, 10, 14), "6 Anos ", "6A "},              // months dropped above 5 years
        {QDate(2024, 9, 14), "2 Anos 3 Meses ", "2A 3M "},
        {QDate(2026, 12, 11), "3 Dias ", "3D "},
        {QDate(2026, 11, 13), "1 Mês 1 Dia ", "1M 1D "},
        {QDate(2026, 11, 24), "20 Dias ", "20D "},  // day of the month before the birth day
        {QDate(2025, 12, 20), "11 Meses 24 Dias ", "11M 24D "},  // same month, before the birth day
        {kRef, "", ""},
        {QDate(), "Não Informada", "Não Informada"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(IdadeExtenso(c.nascimento, kRef), QString::fromUtf8(c.extenso)) << c.nascimento.toString().toStdString();
        EXPECT_EQ(IdadeAbreviada(c.nascimento, kRef), QString::fromUtf8(c.abreviada))
            << c.nascimento.toString().toStdString();
    }
}

TEST(Datas, FaixaEtaria)
{
    // The early rows sit on limits counted in days: 6 days still belong to "1 a 5 dias" and 7 are
    // "1 semana", 730 days close "0,5 a 2 anos" and 731 open the next band. In the 1977 row 2026 -
    // 1977 is 49, although the person is 48. An empty sex gets the men's band.
    const struct {
        const char* sexo;
        QDate nascimento;
        QDate referencia;
        const char* faixa;
    } casos[] = {
        {"M", QDate(), kRef, "Não Informada"},
        {"M", kRef, kRef, "Nascimento"},
        {"M", kRef.addDays(-1), kRef, "1 a 5 dias"},
        {"M", kRef.addDays(-6), kRef, "1 a 5 dias"},
        {"M", kRef.addDays(-7), kRef, "1 semana"},
        {"M", kRef.addDays(-15), kRef, "2 semanas"},
        {"M", kRef.addDays(-31), kRef, "1 mês"},
        {"M", kRef.addDays(-90), kRef, "2 meses"},
        {"M", kRef.addDays(-182), kRef, "3 a 6 meses"},
        {"M", kRef.addDays(-730), kRef, "0,5 a 2 anos"},
        {"M", QDate(2024, 12, 14), QDate(2026, 12, 15), "2 a 6 anos"},  // 731 days
        {"F", QDate(2018, 1, 1), kRef, "6 a 12 anos"},
        {"F", QDate(2011, 5, 1), kRef, "12 a 18 anos Mulheres"},
        {"M", QDate(2011, 5, 1), kRef, "12 a 18 anos Homens"},
        {"F", QDate(1990, 5, 1), kRef, "18 a 49 anos Mulheres"},
        {"", QDate(1990, 5, 1), kRef, "18 a 49 anos Homens"},
        {"F", QDate(1977, 12, 31), QDate(2026, 1, 1), "acima de 49"},  // calendar years, not the age
        {"F", kRef.addDays(1), kRef, ""},  // reference before the birth: no band
        {"M", QDate(2030, 1, 1), kRef, ""},
    };
    for (const auto& c : casos)
        EXPECT_EQ(FaixaEtaria(QString::fromUtf8(c.sexo), c.nascimento, c.referencia), QString::fromUtf8(c.faixa))
            << c.nascimento.toString(Qt::ISODate).toStdString() << " " << c.referencia.toString(Qt::ISODate).toStdString();
}

TEST(Datas, PeriodosPassados)
{
    const QDate hoje(2026, 3, 31);
    // The index picks the period: 0 today, 1 yesterday, 2 from seven days back, 4 the whole
    // previous month. Thirty days before 31 March is 1 March, also the first of the month, so rows
    // 3 and 5 expect the same dates. An index outside 0 to 5 gives DataZero at both ends.
    const struct {
        int indice;
        QDate inicio, fim;
    } casos[] = {
        {0, hoje, hoje},
        {1, QDate(2026, 3, 30), QDate(2026, 3, 30)},
        {2, QDate(2026, 3, 24), hoje},
        {3, QDate(2026, 3, 1), hoje},
        {4, QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {5, QDate(2026, 3, 1), hoje},
        {-1, DataZero(), DataZero()},
        {6, DataZero(), DataZero()},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DataInicialPeriodo(c.indice, hoje), c.inicio) << c.indice;
        EXPECT_EQ(DataFinalPeriodo(c.indice, hoje), c.fim) << c.indice;
    }
    // From January the previous month lies in the year before.
    EXPECT_EQ(DataInicialPeriodo(4, QDate(2026, 1, 15)), QDate(2025, 12, 1));
    EXPECT_EQ(DataFinalPeriodo(4, QDate(2026, 1, 15)), QDate(2025, 12, 31));
}

TEST(Datas, PeriodosFuturos)
{
    const QDate hoje(2026, 1, 31);
    // The start on 31 January matters for row 4, since February has no such day and the period
    // must still end on the 28th. Row 5 is 30 days on, 2 March. Here index -1 gives today, not
    // DataZero.
    const struct {
        int indice;
        QDate inicio, fim;
    } casos[] = {
        {0, hoje, hoje},
        {1, QDate(2026, 2, 1), QDate(2026, 2, 1)},
        {2, hoje, QDate(2026, 2, 7)},
        {3, QDate(2026, 1, 1), hoje},
        {4, QDate(2026, 2, 1), QDate(2026, 2, 28)},
        {5, hoje, QDate(2026, 3, 2)},
        {-1, hoje, hoje},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(DataInicialPeriodoFuturo(c.indice, hoje), c.inicio) << c.indice;
        EXPECT_EQ(DataFinalPeriodoFuturo(c.indice, hoje), c.fim) << c.indice;
    }
    EXPECT_EQ(DataFinalPeriodoFuturo(4, QDate(2026, 11, 10)), QDate(2026, 12, 31));
    EXPECT_EQ(DataInicialPeriodoFuturo(4, QDate(2026, 12, 10)), QDate(2027, 1, 1));
    EXPECT_EQ(DataFinalPeriodoFuturo(4, QDate(2026, 12, 10)), QDate(2027, 1, 31));
    EXPECT_EQ(DataFinalPeriodoFuturo(4, QDate(2024, 1, 10)), QDate(2024, 2, 29));
}

TEST(Datas, HorasDecorridasECarimbo)
{
    const QDate dia(2026, 5, 10);
    const auto em = [](QDate d, int h, int m) { return QDateTime(d, QTime(h, m)); };
    // Whole hours are counted across midnight and beyond 24, and the remainder is cut, not
    // rounded: 59 minutes give 0 and 2 h 59 min give 2.
    EXPECT_EQ(HorasDecorridas(em(dia, 22, 0), em(dia.addDays(1), 2, 0)), 4);
    EXPECT_EQ(HorasDecorridas(em(dia, 10, 0), em(dia.addDays(1), 12, 0)), 26);
    EXPECT_EQ(HorasDecorridas(em(dia, 10, 0), em(dia, 10, 0)), 0);
    EXPECT_EQ(HorasDecorridas(em(dia, 10, 0), em(dia, 10, 59)), 0);
    EXPECT_EQ(HorasDecorridas(em(dia, 10, 0), em(dia, 12, 59)), 2);
    // Day, month, year, hour, minute and second, zero-padded to 14 digits; without the padding the
    // fields could not be told apart.
    EXPECT_EQ(CarimboDataHora(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))), QStringLiteral("05032026070809"));
    EXPECT_EQ(CarimboDataHora().size(), 14);
}

}  // namespace
