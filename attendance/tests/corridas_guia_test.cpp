// One guide number per guide, raced: stations on attachments of their own
// draw the next number of one insurer's range at the same moment, round
// after round (tests/support/Race.h), through TomaNumeroGuia and, writing the
// attendance's guide with it, TomaNumeroEGravaGuia; and the first-print stamp
// of one attendance printed by two stations at once; on one file and on a
// server.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <algorithm>
#include <atomic>
#include <vector>

#include "attendance/NumeraTiss.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;

namespace {

// The range row 9901 of insurer 99901, its consultations numbered from 5000.
QString corridasFaixa()
{
    const QString arquivo = tav::test::freshDatabaseFile();
    db::Database d;
    d.setDatabaseName(arquivo);
    d.setUserName(QStringLiteral("SYSDBA"));
    d.executeImmediate(QStringLiteral("INSERT INTO NUMERAGUIA (INDICE, CONVENIO, CONSULTA, FIM_CONSULTA) VALUES (9901, 99901, 5000, 999999)"));
    d.defaultTransaction()->commit();
    d.disconnect();
    return arquivo;
}

// Three stations draw a consultation number at once: each its own, the
// next ones of the range, every round; none is refused.
void corridasUmNumeroPorGuia(const tav::test::RaceDatabase& banco)
{
    constexpr int estacoes = 3;
    std::vector<qlonglong> numeros(estacoes);
    qlonglong anterior = 5000;
    int vistas = 0;
    tav::test::race(
        banco, estacoes, 200, nullptr,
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

TEST(CorridaGuia, UmNumeroDeGuiaPorGuia) { corridasUmNumeroPorGuia({corridasFaixa(), QString()}); }

TEST(CorridaGuia, NoServidorUmNumeroDeGuiaPorGuia)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    corridasUmNumeroPorGuia({servidor.place(corridasFaixa()), servidor.password()});
}

// Two attendances of insurer 99901 (99901 and 99902) and its range row 9901.
QString corridasBanco()
{
    const QString arquivo = tav::test::freshDatabaseFile();
    db::Database d;
    d.setDatabaseName(arquivo);
    d.setUserName(QStringLiteral("SYSDBA"));
    for (const char* sql : {"INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (99901, 'CORRIDA')",
                            "INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (99901, 'PACIENTE CORRIDA')",
                            "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, IMPRESSO) VALUES (99901, 99901, 99901, 1, 'N')",
                            "INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, IMPRESSO) VALUES (99902, 99901, 99901, 1, 'N')",
                            "INSERT INTO NUMERAGUIA (INDICE, CONVENIO, SADT, FIM_SADT) VALUES (9901, 99901, 7000, 999999)"})
        d.executeImmediate(QString::fromLatin1(sql));
    d.defaultTransaction()->commit();
    d.disconnect();
    return arquivo;
}

// Two stations number the guides of two attendances of one insurer at
// once: the next two numbers of the range, each written on its attendance.
void corridasDuasGuias(const tav::test::RaceDatabase& banco)
{
    std::vector<qlonglong> numeros(2);
    qlonglong anterior = 7000;
    tav::test::race(
        banco, 2, 100,
        [](tav::test::RaceTurn& r) {
            db::Query u(&r.db, &r.tr);
            u.setSql(QStringLiteral("UPDATE CPS1 SET A_GUIA = NULL WHERE CODIGOCPS IN (99901, 99902)"));
            u.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            numeros[static_cast<size_t>(t.station)] = TomaNumeroEGravaGuia(t.db, 9901, QStringLiteral("SADT"), 99901 + t.station,
                                                                           [](qlonglong n) { return QString::number(n); });
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 2);
            // Two numbers, the next two of the range, each on its own attendance.
            EXPECT_NE(numeros[0], numeros[1]);
            EXPECT_EQ(std::min(numeros[0], numeros[1]), anterior + 1);
            EXPECT_EQ(std::max(numeros[0], numeros[1]), anterior + 2);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT SADT, (SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 99901), (SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = "
                                    "99902) FROM NUMERAGUIA WHERE INDICE = 9901"));
            q.open();
            EXPECT_EQ(q.field(0)->asLargeInt(), anterior + 2) << "the counter advanced by exactly two";
            EXPECT_EQ(q.field(1)->asString().trimmed(), QString::number(numeros[0]));
            EXPECT_EQ(q.field(2)->asString().trimmed(), QString::number(numeros[1]));
            anterior += 2;
        });
}

TEST(CorridaGuia, DuasEstacoesNumeramGuiasDeDoisAtendimentosDoMesmoConvenio) { corridasDuasGuias({corridasBanco(), QString()}); }

TEST(CorridaGuia, NoServidorDuasEstacoesNumeramGuiasDeDoisAtendimentos)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    corridasDuasGuias({servidor.place(corridasBanco()), servidor.password()});
}

TEST(CorridaGuia, OCarimboDaPrimeiraImpressaoFicaComUmaSoEstacao)
{
    const QString arquivo = corridasBanco();
    std::vector<int> marcou(3);
    tav::test::race(
        arquivo, 3, 100,
        [](tav::test::RaceTurn& r) {
            db::Query u(&r.db, &r.tr);
            u.setSql(QStringLiteral("UPDATE CPS1 SET IMPRESSO = 'N' WHERE CODIGOCPS = 99901"));
            u.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            marcou[static_cast<size_t>(t.station)] = MarcaGuiaImpressa(t.db, t.tr, 99901, 100 + t.station, false) ? 1 : 0;
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            // No station fails: the later ones give way.
            EXPECT_EQ(tav::test::raceWinners(o), 3);
            int quem = -1, quantos = 0;
            for (int i = 0; i < 3; ++i)
                if (marcou[static_cast<size_t>(i)]) {
                    quem = i;
                    ++quantos;
                }
            ASSERT_EQ(quantos, 1);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT IMPRESSO FROM CPS1 WHERE CODIGOCPS = 99901"));
            q.open();
            EXPECT_EQ(q.field(0)->asString().trimmed(), QString::number(100 + quem));
        });
}

}  // namespace
