// One number per exam order, raced: stations on attachments of their own
// save a new order at the same moment, round after round
// (tests/support/Race.h), through the order window's header dataset; each
// number is drawn by the save and each station then stands on its own order.
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <algorithm>
#include <vector>

#include "exams/RegrasNotaExame.h"
#include "exams/SaidasNotaExame.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/TestDatabase.h"

namespace {

TEST(CorridaNotaExame, UmNumeroPorPedido)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    constexpr int estacoes = 3;
    std::vector<qint64> numeros(estacoes), vistos(estacoes);
    int rodadas = 0;
    tav::test::race(
        arquivo, estacoes, 100,
        [&](tav::test::RaceTurn& r) {
            if (r.round > 0) return;
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (9001, 'DRA. CORRIDA', 'S')"));
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            db::DataSet ds(&t.db, &t.tr);
            notaexame::preparaPedidos(ds);
            ds.open();
            ds.append();
            ds.fieldByName(QStringLiteral("CODIGOCPS"))->setValue(1);
            ds.fieldByName(QStringLiteral("A_MEDICOS"))->setValue(9001);
            ds.fieldByName(QStringLiteral("DATAHORA"))->setValue(QDateTime::currentDateTime());
            ds.fieldByName(QStringLiteral("CODIGO"))->setValue(t.station);
            ds.fieldByName(QStringLiteral("A_CODIGO1"))->setValue(t.station);
            ds.post();
            numeros[static_cast<size_t>(t.station)] = ds.insertedKey().value(0).toLongLong();
            // The dataset opened again shows the order this station made.
            ds.close();
            ds.open();
            vistos[static_cast<size_t>(t.station)] = ds.isEmpty() ? -1 : ds.fieldByName(QStringLiteral("CODIGO"))->asInteger();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++rodadas;
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), estacoes) << o.front().text.toStdString();
            std::vector<qint64> ordenados = numeros;
            std::sort(ordenados.begin(), ordenados.end());
            EXPECT_TRUE(std::adjacent_find(ordenados.begin(), ordenados.end()) == ordenados.end());
            for (int e = 0; e < estacoes; ++e) {
                EXPECT_GT(numeros[static_cast<size_t>(e)], 0);
                EXPECT_EQ(vistos[static_cast<size_t>(e)], e);
                db::Query q(&r.db, &r.tr);
                q.setSql(QStringLiteral("SELECT CODIGO FROM EXAMES1 WHERE A_NOTAMED = :N"));
                q.setParam(QStringLiteral("N"), numeros[static_cast<size_t>(e)]);
                q.open();
                ASSERT_FALSE(q.isEmpty());
                EXPECT_EQ(q.field(0)->asInteger(), e);
            }
        });
    EXPECT_EQ(rodadas, 100);
}

}  // namespace

namespace {

// One stock request per order, raced: two stations press "+" on the same
// order at the same moment, round after round; each round one request
// header is written and the order points to it, and both stations are
// given that one. Both tables are on the station's one attachment here (a
// stock database with the order's table beside it).
TEST(CorridaNotaExame, UmaSolicitacaoDeEstoquePorPedido)
{
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("stock"));
    constexpr int estacoes = 2;
    std::vector<qint64> dados(estacoes);
    std::vector<bool> criou(estacoes);
    int rodadas = 0;
    tav::test::race(
        arquivo, estacoes, 60,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            if (r.round == 0) {
                q.setSql(QStringLiteral("CREATE TABLE EXAMES1 (A_NOTAMED INTEGER NOT NULL PRIMARY KEY, PV INTEGER)"));
                q.execSQL();
                r.tr.commit();
            }
            q.setSql(QStringLiteral("INSERT INTO EXAMES1 (A_NOTAMED) VALUES (:N)"));
            q.setParam(QStringLiteral("N"), 1000 + r.round);
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            notaexame::NovoPedidoEstoque n;
            n.nota = 1000 + t.round;
            n.ccusto = 3;
            n.usuario = 7;
            n.atendimento = 1;
            bool c = false;
            dados[static_cast<size_t>(t.station)] = notaexame::criaPedidoEstoque(t.db, t.db, n, &c);
            criou[static_cast<size_t>(t.station)] = c;
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++rodadas;
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), estacoes) << o.front().text.toStdString() << o.back().text.toStdString();
            EXPECT_EQ(std::count(criou.begin(), criou.end(), true), 1);
            EXPECT_GT(dados[0], 0);
            EXPECT_EQ(dados[0], dados[1]);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT (SELECT COUNT(*) FROM PV1 WHERE CODIGOINT = 1), (SELECT PV FROM EXAMES1 WHERE A_NOTAMED = :N) "
                                    "FROM RDB$DATABASE"));
            q.setParam(QStringLiteral("N"), 1000 + r.round);
            q.open();
            EXPECT_EQ(q.field(0)->asInteger(), r.round + 1);
            EXPECT_EQ(q.field(1)->asLargeInt(), dados[0]);
        });
    EXPECT_EQ(rodadas, 60);
}

}  // namespace
