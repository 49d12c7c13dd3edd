// The plan of a launch over a time range: the days of the per-day lines and
// the quantity of a single line, over midnight, a month end and the 30-day limit.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QTime>
#include <optional>

#include "attendance/LancamentoHorario.h"

namespace {

QDateTime lancHorarioEm(int mes, int dia, int hora) { return QDateTime(QDate(2026, mes, dia), QTime(hora, 0)); }

}  // namespace

TEST(LancamentoHorario, LinesPerDay)
{
    struct Caso {
        QDateTime inicio, fim;
        int linhas;
    };
    const Caso casos[] = {
        {lancHorarioEm(3, 1, 8), lancHorarioEm(3, 3, 13), 3},   // 53 hours
        {lancHorarioEm(3, 1, 8), lancHorarioEm(3, 2, 8), 2},    // exactly 24 hours
        {lancHorarioEm(3, 1, 8), lancHorarioEm(3, 2, 7), 1},    // 23 hours
        {lancHorarioEm(3, 1, 0), lancHorarioEm(3, 31, 23), 31}, // 30 days and 23 hours
        {lancHorarioEm(3, 1, 8), lancHorarioEm(3, 1, 8), 0},    // no whole hour
    };
    for (const Caso& c : casos) {
        const containt::PlanoHorario p = containt::PlanejaHorario(c.inicio, c.fim, true, 4);
        EXPECT_FALSE(p.recusado);
        EXPECT_EQ(p.dias.size(), c.linhas) << c.fim.toString().toStdString();
        for (int k = 0; k < p.dias.size(); ++k) EXPECT_EQ(p.dias.at(k), c.inicio.date().addDays(k));
    }
    // Over midnight and a month end the days run on into the next month.
    const containt::PlanoHorario virada = containt::PlanejaHorario(lancHorarioEm(1, 30, 22), lancHorarioEm(2, 2, 1), true, 4);
    EXPECT_EQ(virada.dias, (QList<QDate>{QDate(2026, 1, 30), QDate(2026, 1, 31), QDate(2026, 2, 1)}));
    // 31 whole days pass the limit.
    EXPECT_TRUE(containt::PlanejaHorario(lancHorarioEm(3, 1, 0), lancHorarioEm(4, 1, 0), true, 4).recusado);
}

TEST(LancamentoHorario, QuantityByChargeType)
{
    struct Caso {
        int tipo, horas;
        std::optional<int> quantidade;
    };
    const Caso casos[] = {
        {1, 20, 20}, {2, 20, 3}, {3, 20, 1}, {4, 20, 0}, {4, 50, 2}, {7, 50, 2},
        {0, 20, std::nullopt},   // no charge type: the quantity stays
        {1, 0, std::nullopt},    // the end not after the start: nothing changes
        {2, -5, std::nullopt},
    };
    const QDateTime inicio = lancHorarioEm(2, 28, 22);
    for (const Caso& c : casos) {
        const containt::PlanoHorario p = containt::PlanejaHorario(inicio, inicio.addSecs(c.horas * 3600), false, c.tipo);
        EXPECT_FALSE(p.recusado);
        EXPECT_TRUE(p.dias.isEmpty());
        EXPECT_EQ(p.quantidade, c.quantidade) << c.tipo << " " << c.horas;
    }
    // Without "per day" there is no maximum.
    EXPECT_EQ(containt::PlanejaHorario(lancHorarioEm(1, 1, 0), lancHorarioEm(3, 1, 0), false, 4).quantidade, 59);
}
