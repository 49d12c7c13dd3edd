// One admission per bed, raced: stations on attachments of their own take
// one free bed for admissions of their own at the same moment, round after
// round (tests/support/Race.h), through the one rule that takes beds.
#include <gtest/gtest.h>

#include <QtCore/QString>
#include <QtCore/QVariant>
#include <optional>
#include <vector>

#include "data/OcupacaoLeito.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

// Runs one statement in the turn's own transaction. The values are bound by position, the first to
// P0 and the second to P1, so the SQL has to number its parameters from zero without gaps. No
// commit is issued here.
void corridaLeitoExecuta(tav::test::RaceTurn& t, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&t.db, &t.tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.execSQL();
}

// Binds like corridaLeitoExecuta and gives the first column of the first row, or a null QVariant
// when no row comes back. Read with toInt, that null is 0, which cannot pass for an admission
// number, as those start at 700000.
QVariant corridaLeitoValor(tav::test::RaceTurn& t, const QString& sql, const QVariantList& valores = {})
{
    db::Query q(&t.db, &t.tr);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores.at(i));
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

TEST(CorridaLeito, UmInternamentoPorLeito)
{
    const QString arquivo = tav::test::freshDatabaseFile();
    {
        db::Database d;
        d.setDatabaseName(arquivo);
        d.setUserName(QStringLiteral("SYSDBA"));
        d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (97001, 'PACIENTE UM')"));
        d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (97002, 'PACIENTE DOIS')"));
        d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (97003, 'PACIENTE TRES')"));
        d.executeImmediate(QStringLiteral("INSERT INTO LEITOS (LEITO, A_NOME, A_ATIVO, CODIGOINT) VALUES (9901, 'LEITO DA CORRIDA', 'S', 0)"));
        // Stations come in on attachments of their own and see only committed rows.
        d.defaultTransaction()->commit();
        d.disconnect();
    }
    // Round 12, station 2 gives 700122. Numbers stay distinct between rounds as long as there are
    // no more than ten stations.
    const auto internamento = [](int rodada, int estacao) { return 700000 + rodada * 10 + estacao; };
    int vistas = 0;
    tav::test::race(
        arquivo, 3, 200,
        [&](tav::test::RaceTurn& r) {
            // Three open admissions of the round; the bed free again.
            for (int e = 0; e < 3; ++e)
                corridaLeitoExecuta(r, QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CODIGOPLA, MEDRESP) VALUES (:P0, :P1, 3, 1)"),
                                    {internamento(r.round, e), 97001 + e});
            corridaLeitoExecuta(r, QStringLiteral("UPDATE LEITOS SET CODIGOINT = 0 WHERE LEITO = 9901"));
        },
        [&](tav::test::RaceTurn& t) {
            // An empty optional means the bed was taken for this station, otherwise it holds the
            // occupant in the way, whose text the check below compares.
            const std::optional<leitos::Ocupante> outro = leitos::ocupa(&t.tr, 9901, internamento(t.round, t.station));
            return outro ? leitos::textoOcupado(*outro) : QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            // Counted before the assertion, which on failure leaves only this lambda. The total at
            // the end shows that the check ran for all 200 rounds.
            ++vistas;
            SCOPED_TRACE(r.round);
            // Has to be fatal: the search below has no bound and would run past the end of the
            // outcomes if nobody had won.
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            int vencedor = 0;
            while (!o[static_cast<size_t>(vencedor)].ok) ++vencedor;
            EXPECT_EQ(corridaLeitoValor(r, QStringLiteral("SELECT CODIGOINT FROM LEITOS WHERE LEITO = 9901")).toInt(),
                      internamento(r.round, vencedor));
            // The loser is told who holds the bed, or that its holder is saving right now.
            leitos::Ocupante dono;
            // Station e was given patient 97001 + e, so when station 1 wins the expected holder is
            // patient 97002.
            dono.atendimento = internamento(r.round, vencedor);
            dono.paciente = 97001 + vencedor;
            dono.nome = corridaLeitoValor(r, QStringLiteral("SELECT A_NOME FROM PACIENTE WHERE CODIGOPAC = :P0"), {97001 + vencedor}).toString();
            leitos::Ocupante gravando;
            gravando.emGravacao = true;
            for (const tav::test::RaceOutcome& perdeu : o)
                if (!perdeu.ok)
                    EXPECT_TRUE(perdeu.text == leitos::textoOcupado(dono) || perdeu.text == leitos::textoOcupado(gravando)) << s(perdeu.text);
        });
    EXPECT_EQ(vistas, 200);
}

}  // namespace
