// Product orders raced between workstations (tests/support/Race.h): new
// orders saved at the same moment, the print that confirms an order and the
// signature that authorises it, each station on an attachment of its own.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <algorithm>
#include <vector>

#include "pharmacy/PedidoProdutos.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/TestDatabase.h"

namespace {

// Runs one statement on the station's own connection and transaction. It does not commit.
void corridaPedidoExecuta(tav::test::RaceTurn& t, const QString& sql)
{
    db::Query q(&t.db, &t.tr);
    q.setSql(sql);
    q.execSQL();
}

// In each round three stations save a new order through the dataset the window uses. The round
// then checks that all saves succeeded, that the numbers differ, and that each number leads back
// to the order of the station that received it.
TEST(CorridaPedido, NovosPedidosNoMesmoSegundoCadaUmComSeuNumero)
{
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("stock"));
    constexpr int estacoes = 3;
    // One slot per station, indexed by t.station, so stations never write to the same element. The
    // slots are overwritten in every round.
    std::vector<int> numeros(estacoes), mostrados(estacoes);
    // Date and time are the same for all stations, so the orders cannot be told apart by their
    // moment, only by CODIGO and A_CODIGO1.
    const QDateTime agora(QDate::currentDate(), QTime(10, 30));
    tav::test::race(
        arquivo, estacoes, 100, nullptr,
        [&](tav::test::RaceTurn& t) {
            // The window's own dataset: the number drawn by the save, the row its insert made shown.
            db::DataSet pv1(&t.db, &t.tr);
            pedido::defineCabecalho(pv1);
            // Asks for number 0 so that existing orders stay out of the dataset and the appended
            // row is the one being worked on.
            pv1.setSqlLine(1, QStringLiteral("WHERE NUMERO = 0"));
            pv1.open();
            pv1.append();
            pv1.fieldByName(QStringLiteral("CCUSTO"))->setValue(2);
            pv1.fieldByName(QStringLiteral("DATA"))->setValue(QDateTime(agora.date(), QTime(0, 0)));
            pv1.fieldByName(QStringLiteral("HORA"))->setValue(QDateTime(QDate(1899, 12, 30), agora.time()));
            // Marks the order with its station, 1 to 3, which lets the check recognise whose row
            // it is.
            pv1.fieldByName(QStringLiteral("CODIGO"))->setValue(t.station + 1);
            pv1.fieldByName(QStringLiteral("A_CODIGO1"))->setValue(t.station + 1);
            pv1.fieldByName(QStringLiteral("ESTOQUE"))->setValue(1);
            pv1.fieldByName(QStringLiteral("TIPOSOLPROD"))->setValue(1);
            pv1.post();
            // NUMERO is not set above, so it can be read only after post(). CODIGO is read back as
            // well, to show that the dataset stands on its own row and not on another station's.
            numeros[static_cast<size_t>(t.station)] = pv1.fieldByName(QStringLiteral("NUMERO"))->asInteger();
            mostrados[static_cast<size_t>(t.station)] = pv1.fieldByName(QStringLiteral("CODIGO"))->asInteger();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            // Stops the round's check if any save failed, since numeros could then still hold a
            // number from an earlier round.
            ASSERT_EQ(tav::test::raceWinners(o), estacoes) << o[0].text.toStdString();
            // Sorts a copy, because numeros must stay in station order for the loop below. Sorting
            // brings equal numbers together: 4, 2, 4 becomes 2, 4, 4 and adjacent_find reports the
            // pair.
            std::vector<int> vistos = numeros;
            std::sort(vistos.begin(), vistos.end());
            EXPECT_TRUE(std::adjacent_find(vistos.begin(), vistos.end()) == vistos.end());
            for (int e = 0; e < estacoes; ++e) {
                // Each window shows its own order, and the order stored is that station's.
                EXPECT_EQ(mostrados[static_cast<size_t>(e)], e + 1);
                db::Query q(&r.db, &r.tr);
                q.setSql(QStringLiteral("SELECT CODIGO FROM PV1 WHERE NUMERO = :N"));
                q.setParam(QStringLiteral("N"), numeros[static_cast<size_t>(e)]);
                q.open();
                ASSERT_FALSE(q.isEmpty());
                EXPECT_EQ(q.field(0)->asInteger(), e + 1);
            }
        });
}

// Three stations try the same step on the same order, and exactly one may be told that it did it.
TEST(CorridaPedido, ImpressoUmaVezEAssinadoUmaVez)
{
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("stock"));
    constexpr int estacoes = 3;
    // Even rounds: the print's confirmation; odd rounds: the signature.
    tav::test::race(
        arquivo, estacoes, 100,
        [&](tav::test::RaceTurn& r) {
            // Each round has its own order, numbered round + 1. Round 0 creates order 1 with
            // IMPRESSO 'N', ready to be confirmed; round 1 creates order 2 with 'S', already
            // printed and ready to be signed.
            corridaPedidoExecuta(r, QStringLiteral("INSERT INTO PV1 (NUMERO, CCUSTO, DATA, CODIGO, A_CODIGO1, IMPRESSO, NOTASAIDA, ESTOQUE, TIPOSOLPROD) "
                                                   "VALUES (%1, 2, CURRENT_DATE, 7, 7, '%2', 0, 1, 1)")
                                        .arg(r.round + 1)
                                        .arg(r.round % 2 ? QStringLiteral("S") : QStringLiteral("N")));
        },
        [&](tav::test::RaceTurn& t) {
            // The signer is 10 + station, so the stored signature tells who won. An empty text
            // counts as success, and a station that comes too late returns a text instead.
            const bool feito = t.round % 2 ? pedido::assina(t.db, t.tr, t.round + 1, 10 + t.station) : pedido::marcaImpresso(t.db, t.tr, t.round + 1);
            return feito ? QString() : QStringLiteral("já feito");
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), 1);
            int vencedor = -1;
            for (int e = 0; e < estacoes; ++e)
                if (o[static_cast<size_t>(e)].ok) vencedor = e;
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT IMPRESSO, COALESCE(ASS_GERENTE, 0) FROM PV1 WHERE NUMERO = :N"));
            q.setParam(QStringLiteral("N"), r.round + 1);
            q.open();
            // Holds in both kinds of round: the confirmation turned 'N' into 'S', while the
            // signature must leave the 'S' it found.
            EXPECT_EQ(q.field(0)->asString(), QStringLiteral("S"));
            // If station 2 wins round 1, the signature must be 12. In even rounds it must still be
            // 0, as confirming the print signs nothing. Without a winner, vencedor stays −1 and
            // the expected 9 matches no station.
            EXPECT_EQ(q.field(1)->asInteger(), r.round % 2 ? 10 + vencedor : 0);
        });
}

}  // namespace
