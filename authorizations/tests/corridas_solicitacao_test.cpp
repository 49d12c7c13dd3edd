// One authorisation request number per request, raced: stations on
// attachments of their own store a new request at the same moment, round
// after round (tests/support/Race.h), the number drawn by the table's insert
// trigger and returned as the request window's dataset takes it.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <algorithm>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(CorridaSolicitacao, UmNumeroPorSolicitacao)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    constexpr int estacoes = 3;
    std::vector<int> numeros(estacoes);
    int vistas = 0;
    tav::test::race(
        arquivo, estacoes, 200, nullptr,
        [&](tav::test::RaceTurn& t) {
            db::Query q(&t.db, &t.tr);
            q.setSql(QStringLiteral("INSERT INTO SOLICITAGUIA (CODIGOPAC, CONVENIO, DATA, USER1) VALUES (1, 10, CURRENT_DATE, :ESTACAO) "
                                    "RETURNING NUMERO"));
            q.setParam(QStringLiteral("ESTACAO"), t.station);
            q.open();
            numeros[static_cast<size_t>(t.station)] = q.field(0)->asInteger();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), estacoes);
            std::vector<int> vistos = numeros;
            std::sort(vistos.begin(), vistos.end());
            EXPECT_TRUE(std::adjacent_find(vistos.begin(), vistos.end()) == vistos.end());
            // Each number is the request its station stored.
            for (int e = 0; e < estacoes; ++e) {
                db::Query q(&r.db, &r.tr);
                q.setSql(QStringLiteral("SELECT USER1 FROM SOLICITAGUIA WHERE NUMERO = :NUMERO"));
                q.setParam(QStringLiteral("NUMERO"), numeros[static_cast<size_t>(e)]);
                q.open();
                ASSERT_FALSE(q.isEmpty());
                EXPECT_EQ(q.field(0)->asInteger(), e);
            }
        });
    EXPECT_EQ(vistas, 200);
}

}  // namespace
