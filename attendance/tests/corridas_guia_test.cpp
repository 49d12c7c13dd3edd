// One guide number per guide, raced: stations on attachments of their own
// draw the next number of one insurer's range at the same moment, round
// after round (tests/support/Race.h), through TomaNumeroGuia.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <algorithm>
#include <vector>

#include "attendance/NumeraTiss.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(CorridaGuia, UmNumeroDeGuiaPorGuia)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO NUMERAGUIA (INDICE, CONVENIO, CONSULTA, FIM_CONSULTA) VALUES (9901, 99901, 5000, 999999)"));
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    constexpr int estacoes = 3;
    std::vector<qlonglong> numeros(estacoes);
    qlonglong anterior = 5000;
    int vistas = 0;
    tav::test::race(
        arquivo, estacoes, 200, nullptr,
        [&](tav::test::RaceTurn& t) {
            numeros[static_cast<size_t>(t.station)] = TomaNumeroGuia(t.db, 9901, QStringLiteral("CONSULTA"));
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), estacoes);
            // Each station its own number, the next ones of the range, none skipped.
            std::vector<qlonglong> vistos = numeros;
            std::sort(vistos.begin(), vistos.end());
            for (int i = 0; i < estacoes; ++i) EXPECT_EQ(vistos[static_cast<size_t>(i)], anterior + 1 + i);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT CONSULTA FROM NUMERAGUIA WHERE INDICE = 9901"));
            q.open();
            EXPECT_EQ(q.field(0)->asLargeInt(), anterior + estacoes);
            anterior += estacoes;
        });
    EXPECT_EQ(vistas, 200);
}

}  // namespace
