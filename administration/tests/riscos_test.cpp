// Risk-management statistics: events of a period counted by kind and, for
// the kind chosen, by month in calendar order; the period list's dates.
#include <gtest/gtest.h>

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <QtCore/QDate>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDateEdit>
#include <memory>

#include "administration/Riscos.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

class RiscosJanela : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        executa("DELETE FROM EVENTOS");
        executa("INSERT INTO EVENTOS (INDICE, NOME) VALUES (1, 'QUEDA')");
        executa("INSERT INTO EVENTOS (INDICE, NOME) VALUES (2, 'FLEBITE')");
    }
    void evento(int codigo, const QString& momento) { executa("INSERT INTO EVENTOSPRONTUARIO (INDICE, EVENTO, CODIGOCPS, DATAHORA) VALUES (GEN_ID(GEN_EVENTOSPRONT, 1), :P0, 1, :P1)", {codigo, momento}); }
    // "NOME:QUANTIDADE" or "ANO_MES:QUANTIDADE" of every row.
    static QStringList linhas(db::DataSet* ds, const char* rotulo)
    {
        QStringList r;
        if (!ds->active()) return r;
        for (ds->first(); !ds->eof(); ds->next())
            r << ds->fieldByName(QLatin1String(rotulo))->asString().trimmed() + QLatin1Char(':') + ds->fieldByName("QUANTIDADE")->asString();
        ds->first();
        return r;
    }
};

TEST_F(RiscosJanela, EventsAreCountedByKindAndByMonthInCalendarOrder)
{
    // October 2025 to February 2026: months of five and six digits mixed.
    for (const char* m : {"2025-10-05 10:00:00", "2025-11-20 08:00:00", "2025-12-31 23:59:59", "2026-01-01 00:00:00", "2026-01-15 12:00:00",
                          "2026-02-28 23:00:00"})
        evento(1, QLatin1String(m));
    evento(2, QStringLiteral("2025-12-01 09:00:00"));
    // An event code that left the catalogue is not counted.
    evento(9, QStringLiteral("2025-12-02 09:00:00"));
    // Outside the period.
    evento(2, QStringLiteral("2026-03-01 00:00:00"));
    TRiscos j;
    j.De->setDate(QDate(2025, 10, 1));
    j.Ate->setDate(QDate(2026, 2, 28));
    j.Filtrar();
    EXPECT_EQ(linhas(j.PorEvento, "NOME"), (QStringList{"QUEDA:6", "FLEBITE:1"}));
    EXPECT_EQ(linhas(j.PorMes, "ANO_MES"), (QStringList{"202510:1", "202511:1", "202512:1", "20261:2", "20262:1"}));
    ASSERT_EQ(j.GraficoEventos->chart()->series().size(), 1);
    EXPECT_EQ(static_cast<QPieSeries*>(j.GraficoEventos->chart()->series().at(0))->count(), 2);
    // Choosing another kind counts its months.
    ASSERT_TRUE(j.PorEvento->locate("EVENTO", {2}));
    EXPECT_EQ(linhas(j.PorMes, "ANO_MES"), (QStringList{"202512:1"}));
    EXPECT_EQ(riscos::anoMes(2026, 3), 20263);
    EXPECT_EQ(riscos::anoMes(2026, 11), 202611);
}

TEST_F(RiscosJanela, TodayCountsTheWholeDayAndAnEmptyPeriodDrawsNothing)
{
    const QDate hoje = QDate::currentDate();
    evento(1, hoje.toString(Qt::ISODate) + QStringLiteral(" 00:00:01"));
    evento(1, hoje.toString(Qt::ISODate) + QStringLiteral(" 23:59:58"));
    evento(1, hoje.addDays(-1).toString(Qt::ISODate) + QStringLiteral(" 23:59:59"));
    TRiscos j;
    j.EscolheIntervalo(0);
    EXPECT_EQ(j.De->date(), hoje);
    EXPECT_EQ(j.Ate->date(), hoje);
    j.Filtrar();
    EXPECT_EQ(linhas(j.PorEvento, "NOME"), (QStringList{"QUEDA:2"}));

    j.De->setDate(QDate(2001, 1, 1));
    j.Ate->setDate(QDate(2001, 1, 31));
    j.Filtrar();
    EXPECT_TRUE(linhas(j.PorEvento, "NOME").isEmpty());
    EXPECT_TRUE(linhas(j.PorMes, "ANO_MES").isEmpty());
    EXPECT_TRUE(j.GraficoEventos->chart()->series().isEmpty());
    EXPECT_TRUE(j.GraficoMeses->chart()->series().isEmpty());

    // "Ultimo Mês" is the first to the last day of last month.
    j.EscolheIntervalo(4);
    const QDate primeiro(hoje.year(), hoje.month(), 1);
    EXPECT_EQ(j.De->date(), primeiro.addMonths(-1));
    EXPECT_EQ(j.Ate->date(), primeiro.addDays(-1));
}

}  // namespace
