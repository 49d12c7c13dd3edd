// One admission per patient: two stations admitting one patient at once,
// released together round after round, leave exactly one open admission;
// the other station is refused with the patient's open admission or the
// notice that another station is saving it.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

#include "data/InternacaoAberta.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

int internacaoAbertaConta(tav::test::RaceTurn& r, const QString& sql, qint64 paciente)
{
    db::Query q(&r.db, &r.tr);
    q.setSql(sql);
    q.setParam(QStringLiteral("PAC"), paciente);
    q.open();
    return q.field(0)->asInteger();
}

TEST(InternacaoAberta, TwoStationsAdmittingOnePatientAtOnceGiveOneAdmission)
{
    constexpr int rodadas = 120;
    const auto paciente = [](int rodada) { return qint64(700000 + rodada); };
    int recusasPorGravacao = 0, recusasPorInternacao = 0;
    tav::test::race(
        tav::test::freshDatabaseFile(), 2, rodadas,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO) VALUES (:PAC, 'PACIENTE DA CORRIDA', 'F')"));
            q.setParam(QStringLiteral("PAC"), paciente(r.round));
            q.execSQL();
        },
        [&](tav::test::RaceTurn& st) {
            // What the attendance save does in its transaction: the claim,
            // then the header of the new admission.
            if (const std::optional<internacoes::Aberta> aberta = internacoes::reservaPaciente(&st.tr, paciente(st.round), 0))
                return internacoes::textoInternado(*aberta);
            db::Query q(&st.db, &st.tr);
            q.setSql(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, "
                                    "CODIGO, A_CODIGO1, FATURA, EMPRESA) VALUES (GEN_ID(GEN_CPS1, 1), :PAC, 1, :TIPO, 51, "
                                    "CURRENT_DATE, CURRENT_TIMESTAMP, CURRENT_DATE, 1, 1, 0, 1)"));
            q.setParam(QStringLiteral("PAC"), paciente(st.round));
            // Each inpatient type against each other.
            q.setParam(QStringLiteral("TIPO"), QStringList{QStringLiteral("3"), QStringLiteral("7"), QStringLiteral("9")}.at((st.round + st.station * (1 + st.round / 3)) % 3));
            q.execSQL();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), 1);
            EXPECT_EQ(internacaoAbertaConta(r, QStringLiteral("SELECT COUNT(*) FROM CPS1 WHERE CODIGOPAC = :PAC AND DATASAIDA IS NULL"),
                                            paciente(r.round)),
                      1);
            for (const tav::test::RaceOutcome& x : o) {
                if (x.ok) continue;
                EXPECT_TRUE(x.text.startsWith(QStringLiteral("Paciente já está Internado\r"))) << s(x.text);
                if (x.text.contains(QStringLiteral("Outra estação"))) ++recusasPorGravacao;
                else if (x.text.contains(QStringLiteral("CPS: "))) ++recusasPorInternacao;
            }
        });
    // Every round's loser was told one way or the other: at the same time
    // (another station is saving) or just after (the open admission).
    EXPECT_EQ(recusasPorGravacao + recusasPorInternacao, rodadas);
}

// The refusal names the open admission and its bed; the inpatient types.
TEST(InternacaoAberta, TheOpenAdmissionIsNamedWithItsBed)
{
    EXPECT_EQ(s(internacoes::textoInternado({73, 103, QStringLiteral("LEITO 103"), false})),
              "Paciente já está Internado\rCPS: 73\rLeito: LEITO 103\rDeseja ir para a CPS ");
    EXPECT_EQ(s(internacoes::textoInternado({74, 0, QString(), false})), "Paciente já está Internado\rCPS: 74\rDeseja ir para a CPS ");
    EXPECT_TRUE(internacoes::tipoInternacao(3) && internacoes::tipoInternacao(7) && internacoes::tipoInternacao(9));
    EXPECT_FALSE(internacoes::tipoInternacao(1) || internacoes::tipoInternacao(2) || internacoes::tipoInternacao(4));
}

}  // namespace
