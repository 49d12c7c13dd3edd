// One receivable per posting of an account's receipts, raced: stations on
// attachments of their own close the same account at the same moment,
// round after round (tests/support/Race.h), launching its header through
// LANCACPRFIN under the register's origin.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <vector>

#include "data/ChavesUnicas.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

TEST(CorridaRecibos, UmLancamentoPorFechamentoDosRecibos)
{
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("financial"));
    constexpr int estacoes = 2;
    std::vector<int> codigos(estacoes);
    const auto documento = [](int rodada) { return QStringLiteral("CPS%1").arg(60000 + rodada); };
    int vistas = 0;
    tav::test::race(
        arquivo, estacoes, 200, nullptr,
        [&](tav::test::RaceTurn& t) {
            db::Query q(&t.db, &t.tr);
            q.setSql(QStringLiteral("EXECUTE PROCEDURE LANCACPRFIN(1, 1, 1, 'R', :VENCIMENTO, 150.00, 0, 0, 0, 0, 0, 0, 0, "
                                    ":DOCUMENTO, :HISTORICO, 1, 'RECIBO', NULL, 0, :REFERENCIA, NULL)"));
            q.setParam(QStringLiteral("VENCIMENTO"), QDate(2030, 1, 10));
            q.setParam(QStringLiteral("DOCUMENTO"), documento(t.round));
            // The payer named in the history may differ between closings.
            q.setParam(QStringLiteral("HISTORICO"), QStringLiteral("RECEBIDO DE ESTACAO %1").arg(t.station));
            q.setParam(QStringLiteral("REFERENCIA"), 60000 + t.round);
            try {
                q.open();
            } catch (const db::Error& e) {
                const QString regra = chaves::mensagem(e, &t.db, &t.tr);
                if (regra.isEmpty()) throw;
                return regra;
            }
            codigos[static_cast<size_t>(t.station)] = q.field(0)->asInteger();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COUNT(*), MIN(CODIGO) FROM CPR WHERE DOCUMENTO = :DOCUMENTO AND ORIGEM = 'RECIBO'"));
            q.setParam(QStringLiteral("DOCUMENTO"), documento(r.round));
            q.open();
            ASSERT_EQ(q.field(0)->asInteger(), 1);
            const int lancado = q.field(1)->asInteger();
            EXPECT_GE(tav::test::raceWinners(o), 1);
            // A station that closed finds the one header; one that met the
            // other's launch still being stored is told so.
            for (size_t e = 0; e < o.size(); ++e) {
                if (o[e].ok) EXPECT_EQ(codigos[e], lancado);
                else EXPECT_EQ(s(o[e].text), s(QString::fromUtf8(chaves::LancamentoEmCurso))) << o[e].status;
            }
        });
    EXPECT_EQ(vistas, 200);
}

}  // namespace
