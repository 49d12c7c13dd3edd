// The tests' race helper (tests/support/Race.h) on a table of its own: a
// key held by the database leaves one winner per round, and without it the
// helper sees every station win, so a race test through it can fail.
#include <QtCore/QString>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/TestDatabase.h"

namespace {

QString raceTestFile(bool comChave)
{
    std::unique_ptr<db::Database> d = tav::test::scratchDatabase(
        comChave ? QStringLiteral("CREATE TABLE VAGA_CORRIDA (CHAVE INTEGER NOT NULL PRIMARY KEY, DONO INTEGER);")
                 : QStringLiteral("CREATE TABLE VAGA_CORRIDA_SOLTA (CHAVE INTEGER NOT NULL, DONO INTEGER);"));
    const QString arquivo = d->databaseName();
    d->disconnect();
    return arquivo;
}

void raceTestRun(const QString& arquivo, const QString& tabela, int estacoes, int rodadas, std::vector<int>& vencedores,
                 std::vector<std::vector<tav::test::RaceOutcome>>& resultados)
{
    tav::test::race(
        arquivo, estacoes, rodadas,
        [&](tav::test::RaceTurn& r) { r.db.executeImmediate(QStringLiteral("DELETE FROM ") + tabela, &r.tr); },
        [&](tav::test::RaceTurn& s) {
            db::Query q(&s.db, &s.tr);
            q.setSql(QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (CHAVE, DONO) VALUES (1, :DONO)"));
            q.setParam(QStringLiteral("DONO"), s.station);
            q.execSQL();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COUNT(*), MIN(DONO) FROM ") + tabela);
            q.open();
            vencedores.push_back(q.field(0)->asInteger());
            resultados.push_back(o);
            // The stored row is the winner's.
            for (size_t i = 0; i < o.size(); ++i)
                if (o[i].ok && q.field(0)->asInteger() == 1) EXPECT_EQ(q.field(1)->asInteger(), static_cast<int>(i));
        });
}

TEST(Corrida, UmaChaveDeixaUmVencedorPorRodadaEOPerdedorComOErroDoServidor)
{
    std::vector<int> linhas;
    std::vector<std::vector<tav::test::RaceOutcome>> resultados;
    raceTestRun(raceTestFile(true), QStringLiteral("VAGA_CORRIDA"), 3, 200, linhas, resultados);
    ASSERT_EQ(resultados.size(), 200u);
    // Never two. Two stations that write the key at the same instant may both
    // meet the other's pending entry and both be refused: a round without a
    // winner stores nothing, which the key allows.
    int comVencedor = 0;
    for (size_t r = 0; r < resultados.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_LE(linhas[r], 1);
        EXPECT_EQ(tav::test::raceWinners(resultados[r]), linhas[r]);
        comVencedor += linhas[r];
        for (const tav::test::RaceOutcome& o : resultados[r]) {
            if (o.ok) continue;
            // A duplicate key, committed or still pending in the winner's transaction.
            EXPECT_TRUE(o.status == 335544665 || o.status == 335544349 || o.status == 335544345 || o.status == 335544336)
                << o.status << " " << o.text.toStdString();
            EXPECT_FALSE(o.text.isEmpty());
        }
    }
    EXPECT_GT(comVencedor, 100);
}

TEST(Corrida, SemAChaveTodasAsEstacoesVencem)
{
    std::vector<int> linhas;
    std::vector<std::vector<tav::test::RaceOutcome>> resultados;
    raceTestRun(raceTestFile(false), QStringLiteral("VAGA_CORRIDA_SOLTA"), 3, 20, linhas, resultados);
    ASSERT_EQ(resultados.size(), 20u);
    for (size_t r = 0; r < resultados.size(); ++r) {
        EXPECT_EQ(linhas[r], 3);
        EXPECT_EQ(tav::test::raceWinners(resultados[r]), 3);
    }
}

TEST(Corrida, ARecusaDevolvidaEOErroDoPreparoChegamAoTeste)
{
    const QString arquivo = raceTestFile(true);
    int vistas = 0;
    tav::test::race(
        arquivo, 2, 3, nullptr,
        [](tav::test::RaceTurn& s) { return s.station == 0 ? QString() : QStringLiteral("Recusado pela regra"); },
        [&](tav::test::RaceTurn&, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            ASSERT_EQ(o.size(), 2u);
            EXPECT_TRUE(o[0].ok);
            EXPECT_FALSE(o[1].ok);
            EXPECT_EQ(o[1].text, QStringLiteral("Recusado pela regra"));
            EXPECT_EQ(o[1].status, 0);
        });
    EXPECT_EQ(vistas, 3);
    // A failing prepare stops the race and reaches the test, the stations released.
    int rodadas = 0;
    EXPECT_THROW(tav::test::race(
                     arquivo, 2, 5,
                     [&](tav::test::RaceTurn& r) {
                         if (r.round == 2) throw std::runtime_error("preparo falhou");
                     },
                     [](tav::test::RaceTurn&) { return QString(); },
                     [&](tav::test::RaceTurn&, const std::vector<tav::test::RaceOutcome>&) { ++rodadas; }),
                 std::runtime_error);
    EXPECT_EQ(rodadas, 2);
}

}  // namespace
