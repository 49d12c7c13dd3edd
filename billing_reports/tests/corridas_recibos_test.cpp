// One receivable per posting of an account's receipts, raced: stations on
// attachments of their own close the same account at the same moment,
// round after round (tests/support/Race.h), launching its header through
// LANCACPRFIN under the register's origin; on one file and on a server.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QThread>
#include <QtCore/QVariant>
#include <vector>

#include "billing_reports/ControleRecibos.h"
#include "data/ChavesUnicas.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;

namespace {

// Two stations close one account's receipts at once: one receivable.
void corridaUmLancamento(const tav::test::RaceDatabase& banco)
{
    constexpr int estacoes = 2;
    std::vector<int> codigos(estacoes);
    const auto documento = [](int rodada) { return QStringLiteral("CPS%1").arg(60000 + rodada); };
    int vistas = 0, perdedores = 0;
    tav::test::race(
        banco, estacoes, 200, nullptr,
        [&](tav::test::RaceTurn& t) {
            db::Query q(&t.db, &t.tr);
            q.setSql(QStringLiteral("EXECUTE PROCEDURE LANCACPRFIN(1, 1, 1, 'R', :VENCIMENTO, 150.00, 0, 0, 0, 0, 0, 0, 0, "
                                    ":DOCUMENTO, :HISTORICO, :USUARIO, 'RECIBO', NULL, 0, :REFERENCIA, NULL)"));
            q.setParam(QStringLiteral("VENCIMENTO"), QDate(2030, 1, 10));
            q.setParam(QStringLiteral("DOCUMENTO"), documento(t.round));
            // The payer named in the history may differ between closings.
            q.setParam(QStringLiteral("HISTORICO"), QStringLiteral("RECEBIDO DE ESTACAO %1").arg(t.station));
            q.setParam(QStringLiteral("REFERENCIA"), 60000 + t.round);
            // Each station's clerk: user 11 at the first, 12 at the second.
            q.setParam(QStringLiteral("USUARIO"), 11 + t.station);
            try {
                q.open();
            } catch (const db::Error& e) {
                const QString regra = chaves::mensagem(e, &t.db, &t.tr);
                if (regra.isEmpty()) throw;
                return regra;
            }
            codigos[static_cast<size_t>(t.station)] = q.field(0)->asInteger();
            // A clerk's closing is not committed the instant its launch is
            // stored: held a moment, the other station's closing meets it
            // even when a loaded machine runs the two one after the other.
            QThread::msleep(3);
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
            // other's launch still being stored is told so, naming the
            // clerk who launched it (the other station's).
            q.close();
            q.setSql(QStringLiteral("SELECT USUARIO FROM CPR WHERE CODIGO = :CODIGO"));
            q.setParam(QStringLiteral("CODIGO"), lancado);
            q.open();
            const int lancou = q.field(0)->asInteger();
            for (size_t e = 0; e < o.size(); ++e) {
                if (o[e].ok) {
                    EXPECT_EQ(codigos[e], lancado);
                } else {
                    ++perdedores;
                    EXPECT_NE(lancou, 11 + static_cast<int>(e));
                    EXPECT_EQ(s(o[e].text), s(chaves::lancamentoEmCurso(QStringLiteral("usuário %1").arg(lancou)))) << o[e].status;
                }
            }
        });
    EXPECT_EQ(vistas, 200);
    // Nearly every round has a loser (199 of 200 seen): the rule was met.
    EXPECT_GT(perdedores, 0);
}

TEST(CorridaRecibos, UmLancamentoPorFechamentoDosRecibos) { corridaUmLancamento({tav::test::freshDatabaseFile(QStringLiteral("financial")), QString()}); }

TEST(CorridaRecibos, NoServidorUmLancamentoPorFechamentoDosRecibos)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    corridaUmLancamento({servidor.place(tav::test::freshDatabaseFile(QStringLiteral("financial"))), servidor.password()});
}

// The insurer and patient of the accounts.
QString corridaContas()
{
    const QString arquivo = tav::test::freshDatabaseFile();
    db::Database d;
    d.setDatabaseName(arquivo);
    d.setUserName(QStringLiteral("SYSDBA"));
    d.executeImmediate(QStringLiteral("INSERT INTO CONVENIO (CONVENIO, A_NOME) VALUES (99901, 'CORRIDA')"));
    d.executeImmediate(QStringLiteral("INSERT INTO PACIENTE (CODIGOPAC, A_NOME) VALUES (99901, 'PACIENTE CORRIDA')"));
    d.defaultTransaction()->commit();
    d.disconnect();
    return arquivo;
}

// Two stations add a receipt of 60 to one account of 100 at the same
// moment, each checking the balance as the register does before it stores:
// the account's claim makes one wait for the other and count what it
// stored, so the receipts never pass the net value and the second is told
// the register's own refusal.
void corridaDoisRecibos(const tav::test::RaceDatabase& banco)
{
    const QString recusa = QStringLiteral("Valor total da(s) forma(s) de pagamento(s) está maior que o Total do CPS");
    const auto conta = [](int rodada) { return 80000 + rodada; };
    int vistas = 0;
    tav::test::race(
        banco, 2, 100,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, VALORTOTAL) VALUES (:CPS, 99901, 99901, 1, 100)"));
            q.setParam(QStringLiteral("CPS"), conta(r.round));
            q.execSQL();
        },
        [&](tav::test::RaceTurn& t) {
            const recibos::SomaConta soma = recibos::SomaRecibosSobTrava(&t.tr, conta(t.round), 99901);
            if (soma.emGravacao) return QString::fromUtf8(recibos::ContaEmGravacao);
            if (!recibos::ValorDentroDoTotal(60, soma.total, 0, 100, 1)) return recusa;
            db::Query q(&t.db, &t.tr);
            q.setSql(QStringLiteral("INSERT INTO RECIBO (CPS, CODIGOPAC, VALOR, FORMAP, EXCLUIDO) VALUES (:CPS, 99901, 60, '1 - Dinheiro', 'N')"));
            q.setParam(QStringLiteral("CPS"), conta(t.round));
            q.execSQL();
            return QString();
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            ++vistas;
            SCOPED_TRACE(r.round);
            EXPECT_EQ(tav::test::raceWinners(o), 1);
            for (const tav::test::RaceOutcome& e : o)
                if (!e.ok) EXPECT_EQ(s(e.text), s(recusa)) << e.status;
            db::Query q(&r.db, &r.tr);
            q.setSql(QStringLiteral("SELECT COALESCE(SUM(VALOR), 0) FROM RECIBO WHERE CPS = :CPS"));
            q.setParam(QStringLiteral("CPS"), conta(r.round));
            q.open();
            EXPECT_DOUBLE_EQ(q.field(0)->asFloat(), 60);
        });
    EXPECT_EQ(vistas, 100);
}

TEST(CorridaRecibos, DoisRecibosAoMesmoTempoNaoPassamDoTotal) { corridaDoisRecibos({corridaContas(), QString()}); }

TEST(CorridaRecibos, NoServidorDoisRecibosAoMesmoTempoNaoPassamDoTotal)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    corridaDoisRecibos({servidor.place(corridaContas()), servidor.password()});
}

}  // namespace
