// The pharmacy orders raised from the schedule, on a main and a stock
// database: one order per scheduled hour counted from the prescription's own
// start hour, the kits due then, each prescription ordered once (also when
// two stations raise it together), the cost centre and the as-needed order.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QStringList>
#include <QtCore/QTime>

#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/PedidoProdutos.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "prescription/AprazamentoRegras.h"
#include "prescription/PedidoAprazamento.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;

namespace {

// Prescription 600 of attendance 1, written on the fixture's day at 08:00 by
// user 51, start hour 8. Medicines: 601 kit 45 x2 scheduled at slots 1 and
// 4; 602 without kit at slot 7; 603 kit 46 x1 at slot 4, given at slot 1;
// 604 as-needed kit 47. A control scheduled at slot 10 orders nothing.
class PedidoAprazamentoTeste : public AtendimentoFixture {
protected:
    // Adds a stock database under the name almoxa, in a file made fresh for it, so the orders
    // counted in PV1 are those the running test raised.
    QString outrosBancos() const override { return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n"); }
    // The base SetUp comes first because everything after it writes through the databases it
    // opens. The prescription header goes in before the items that refer to it by number 600.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, CODIGO, IMPRESSO, HORAINICIO) VALUES (600, 1, :P0, 51, 'S', 8)",
                {QDateTime(dia, QTime(8, 0))});
        // Together the three medicines ask for slots 1, 4 and 7, so three orders are due. Slot 4
        // is shared by 601 and 603, which must end up in one order with both kits.
        medicamento(601, 45, 2, {1, 4}, {});
        medicamento(602, 0, 1, {7}, {});
        medicamento(603, 46, 1, {4}, {1});
        // No slot is set on this item, so it adds nothing to the hourly orders. Its quantity of 3
        // differs from the single unit an as-needed order asks for, which lets the test tell the
        // two apart.
        executa("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, QUANTIDADE, SENECESSARIO) VALUES (604, 600, 4, 47, 3, 'S')");
        // If controls counted, slot 10 would add a fourth order at 02:00 of the next day (8 + 9 x
        // 2 = 26).
        executa("INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE, OK10) VALUES (605, 600, 'Sinais Vitais', 'H')");
        d.atendimento = 1;
        d.prescricao = 600;
        d.dataPrescricao = QDateTime(dia, QTime(8, 0));
        // The prescriber (51) and the user raising the order (7) differ on purpose of the checks:
        // PV1 keeps them in separate columns, and equal values would hide a swap.
        d.prescritor = 51;
        d.tratamento = 10;
        d.inicio = 8;
        d.usuario = 7;
        d.estoque = 1;
        d.agora = QDateTime(dia, QTime(9, 30));
    }
    // Writes 'H' in the OKn column of each slot in h and 'S' in those of dados, the doses already
    // given. The two lists must not share a slot, or the INSERT would name the same column twice.
    // The sequence number also serves as ORDEM, and kit 0 stands for a medicine without kit.
    void medicamento(int seq, int kit, int qtd, QList<int> h, QList<int> dados)
    {
        QString cols = QStringLiteral("SEQUENCIA, A_NOTAMED, ORDEM, A_KITS, QUANTIDADE");
        QString vals = QStringLiteral("%1, 600, %1, %2, %3").arg(seq).arg(kit).arg(qtd);
        // The comma operator keeps both appends in the one loop statement, so each column gets its
        // value at the same position.
        for (int n : h) cols += QStringLiteral(", OK%1").arg(n), vals += QStringLiteral(", 'H'");
        for (int n : dados) cols += QStringLiteral(", OK%1").arg(n), vals += QStringLiteral(", 'S'");
        executa(QStringLiteral("INSERT INTO NOTAMED2 (%1) VALUES (%2)").arg(cols, vals));
    }
    // Writes a row straight into the stock database and commits it, so that the code under test
    // can see it from another transaction.
    void estoque(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    }
    // Each order as "date hh:mm|kit x qty,..." in the order of its number.
    QStringList pedidos()
    {
        sgbd->TransAlmoxa->commitRetaining();
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        // The inner ORDER BY fixes the order in which LIST joins the kits. For an order without
        // PV3 rows LIST gives null, so the text ends at the bar, as in "10/03 20:00|".
        q.setSql(QStringLiteral("SELECT P.NUMERO, P.DATA, P.HORA, (SELECT LIST(K.KIT || 'x' || K.QUANTIDADE, ',') FROM "
                                "(SELECT KIT, QUANTIDADE FROM PV3 WHERE NUMERO = P.NUMERO ORDER BY SEQUENCIA) K) FROM PV1 P ORDER BY P.NUMERO"));
        q.open();
        QStringList r;
        for (; !q.eof(); q.next())
            r << q.field(1)->asDateTime().toString(QStringLiteral("dd/MM")) + QLatin1Char(' ') + q.field(2)->asDateTime().toString(QStringLiteral("hh:mm")) +
                     QLatin1Char('|') + q.field(3)->asString();
        return r;
    }
    // Joins the first column of a stock query with commas. With SELECT DISTINCT, a result holding
    // a single value proves that all the orders share it.
    QString coluna(const QString& sql)
    {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0)->asString();
        return r.join(QLatin1Char(','));
    }

    // Filled by SetUp and then altered by the tests between calls. A changed field stays changed
    // for the later calls of the same test, so the order of the steps matters.
    aprazamento::DadosPedido d;
};

// Slot n falls 2 x (n - 1) hours after the start. From 9, slot 8 is 9 + 14 = 23:00 of the same day
// and slot 9 is 25, so 01:00 of the next. Exactly 24 already belongs to the next day, as "00:00".
TEST(HoraDoPedido, HoursFromTheStartPastMidnightTheNextDay)
{
    const QDate dia(2026, 3, 10);
    struct Caso {
        int inicio, n;
        QDate data;
        const char* hora;
    };
    const Caso casos[] = {
        {10, 1, dia, "10:00"}, {10, 4, dia, "16:00"}, {10, 7, dia, "22:00"}, {10, 8, dia.addDays(1), "00:00"}, {10, 9, dia.addDays(1), "02:00"},
        {8, 1, dia, "08:00"},  {8, 12, dia.addDays(1), "06:00"},         {9, 8, dia, "23:00"},                 {9, 9, dia.addDays(1), "01:00"},
        {0, 12, dia, "22:00"},
    };
    for (const Caso& c : casos) {
        const auto [data, hora] = aprazamento::horaDoPedido(dia, c.inicio, c.n);
        EXPECT_EQ(data, c.data) << c.inicio << " " << c.n;
        EXPECT_EQ(s(hora), c.hora) << c.inicio << " " << c.n;
    }
}

TEST_F(PedidoAprazamentoTeste, OneOrderPerScheduledHourWithItsKitsOnce)
{
    const aprazamento::ResultadoPedido r = aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d);
    EXPECT_EQ(s(r.erro), "");
    EXPECT_EQ(s(r.aviso), "");
    // Slot 1 is 08:00, slot 4 is 14:00 and slot 7 is 20:00, one order each. Kit 46 is missing from
    // the 08:00 order because that dose is marked 'S'.
    EXPECT_EQ(r.criados, 3);
    EXPECT_EQ(s(r.sucesso), "Pedido gerado com sucesso\rForam criados 3 pedido para farmácia");
    // Hours from the prescription's start 8, not the installation's 10; the
    // medicine without kit still has its order; the given dose is not ordered.
    EXPECT_EQ(s(pedidos().join(QLatin1Char(';'))), "10/03 08:00|45x2;10/03 14:00|45x2,46x1;10/03 20:00|");
    EXPECT_EQ(s(coluna(QStringLiteral("SELECT DISTINCT CAST(CODIGOINT AS INTEGER) || '/' || PM || '/' || CAST(PMDATA AS DATE) || '/' || "
                                      "EXTRACT(HOUR FROM PMHORA) || '/' || PMUSUARIO || '/' || TRATAMENTO || '/' || CCUSTO || '/' || IMPRESSO "
                                      "|| '/' || CODIGO || '/' || URGENCIA FROM PV1"))),
              "1/600/2026-03-10/8/51/10/0/S/7/N");

    // Raised again, whatever day: refused, nothing more.
    d.agora = d.agora.addDays(2);
    // This refusal comes back in erro, whereas the cost centre and treatment refusals come back in
    // aviso, so a caller has to look at both texts.
    const aprazamento::ResultadoPedido outra = aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d);
    EXPECT_EQ(s(outra.erro), "Prescrição já agendada para farmácia");
    EXPECT_EQ(outra.criados, 0);
    EXPECT_EQ(pedidos().size(), 3);
}

// The lock is held in this same thread, so the call has to come back with a refusal by itself:
// waiting for the lock to be released would hang the test.
TEST_F(PedidoAprazamentoTeste, AStationRaisingThePrescriptionMeanwhileMakesTheOtherWait)
{
    // Another station is writing the orders of the same prescription.
    db::Transaction outra(sgbd->Fatura);
    outra.start();
    db::Query t(sgbd->Fatura, &outra);
    // WITH LOCK takes the row's write lock when the row is read, without changing it, and keeps it
    // until the transaction outra ends.
    t.setSql(QStringLiteral("SELECT A_NOTAMED FROM NOTAMED WHERE A_NOTAMED = 600 WITH LOCK"));
    t.open();
    const aprazamento::ResultadoPedido r = aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d);
    EXPECT_EQ(s(r.erro), "Prescrição já agendada para farmácia");
    EXPECT_TRUE(pedidos().isEmpty());
    t.close();
    outra.rollback();
    // With the lock gone the same request raises all three orders, so the refused attempt left no
    // mark on the prescription.
    EXPECT_EQ(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).criados, 3);
}

TEST_F(PedidoAprazamentoTeste, CostCentreAndRefusalsWriteNothing)
{
    // Centre 5 is never inserted, 6 is inactive and 7 is active, which gives one centre for each
    // outcome: not found, disabled and accepted.
    estoque(QStringLiteral("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (6, 'POSTO 2', 'N')"));
    estoque(QStringLiteral("INSERT INTO CCUSTO (CCUSTO, A_NOME, ATIVO) VALUES (7, 'POSTO 3', 'S')"));
    d.ccusto = 5;
    EXPECT_EQ(s(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).aviso),
              "Centro de custo não encontrado. Cód. 5\rParâmetro: \"CentroCustoPedidoFarmaciaAprazamento\"");
    d.ccusto = 6;
    EXPECT_EQ(s(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).aviso),
              "Centro de custo cód. 6 desativado.\rParâmetro: \"CentroCustoPedidoFarmaciaAprazamento\"");
    // An inpatient without treatment when the pharmacy asks for one.
    d.ccusto = 7;
    // Centre 7 passes its own check, so the warning that follows can only be about the treatment.
    d.tratamento = 0;
    d.internacao = true;
    d.exigeTratamento = true;
    EXPECT_EQ(s(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).aviso),
              "É obrigatório a escolha de um tratamento para paciente internado.de acordo como parametro \"SaidaComTratamento\"");
    EXPECT_TRUE(pedidos().isEmpty());
    d.tratamento = 10;
    // One field is enough to lift the refusal: the patient is still an inpatient and the treatment
    // is still required.
    EXPECT_EQ(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).criados, 3);
    EXPECT_EQ(s(coluna(QStringLiteral("SELECT DISTINCT CCUSTO FROM PV1"))), "7");

    // Nothing scheduled: nothing ordered.
    executa("DELETE FROM NOTAMED2 WHERE A_NOTAMED = 600");
    d.prescricao = 600;
    d.dataPrescricao = d.dataPrescricao.addDays(1);
    // The control at slot 10 is still in NOTAMED4, so a scheduled control alone does not count as
    // medication.
    EXPECT_EQ(s(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).aviso), "Nenhuma medicação definida.");
}

TEST_F(PedidoAprazamentoTeste, AsNeededOrderIsUrgentOneKitAndCountsAsTheOrder)
{
    // Item 601 has no SENECESSARIO mark, and the refusal leaves the stock database untouched, so
    // the next call starts from no orders.
    EXPECT_EQ(s(aprazamento::pedidoSeNecessario(*sgbd->Fatura, *sgbd->Almoxa, d, 601).erro), "Somente permitido pedido para se necessário");
    EXPECT_TRUE(pedidos().isEmpty());
    const aprazamento::ResultadoPedido r = aprazamento::pedidoSeNecessario(*sgbd->Fatura, *sgbd->Almoxa, d, 604);
    EXPECT_EQ(s(r.sucesso), "Pedido gerado com sucesso");
    // Today and now, as a new order starts; one unit of the kit.
    EXPECT_EQ(s(pedidos().join(QLatin1Char(';'))), "10/03 09:30|47x1");
    // URGENCIA is 'S' here, while the hourly orders carry 'N'.
    EXPECT_EQ(s(coluna(QStringLiteral("SELECT URGENCIA || '|' || OBSERVACAO FROM PV1"))),
              "S|Pedido gerado a partir da tela de Aprazamento, medicamento se necessário");
    // The as-needed order alone blocks the hourly ones, although none of the scheduled doses has
    // been ordered.
    EXPECT_EQ(s(aprazamento::pedidosPorHorario(*sgbd->Fatura, *sgbd->Almoxa, d).erro), "Prescrição já agendada para farmácia");
}

TEST(PedidoProdutos, NewHeaderAndItsRefusals)
{
    const QDateTime agora(QDate(2026, 3, 10), QTime(9, 30, 15));
    pedido::Cabecalho c = pedido::novo(7, agora, 2);
    // The header keeps day and time apart: the date is cut to midnight, while the time keeps its
    // seconds.
    EXPECT_EQ(c.data, QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
    EXPECT_EQ(c.hora.time(), QTime(9, 30, 15));
    EXPECT_EQ(s(c.impresso + c.urgencia), "NN");
    EXPECT_EQ(c.atendimento, 0);
    // The treatment is demanded only when both flags are true; either one alone lets the header
    // through.
    EXPECT_EQ(s(pedido::recusaCabecalho(c, true, false)), "");
    EXPECT_EQ(s(pedido::recusaCabecalho(c, false, true)), "");
    EXPECT_EQ(s(pedido::recusaCabecalho(c, true, true)),
              "É obrigatório a escolha de um tratamento para paciente internado.de acordo como parametro \"SaidaComTratamento\"");
    c.estoque = 0;
    // The stock check does not depend on the flags: it refuses even with both false.
    EXPECT_EQ(s(pedido::recusaCabecalho(c, false, false)), "Favor informa o Estoque");
    // The stock is still 0 here, so the kit rule does not look at it. It refuses only a printed
    // order, and only with the flag true.
    EXPECT_EQ(s(pedido::recusaKit(c, true)), "");
    c.impresso = QStringLiteral("S");
    EXPECT_EQ(s(pedido::recusaKit(c, false)), "");
    EXPECT_EQ(s(pedido::recusaKit(c, true)), "Pedido já Impresso. Se necessário realizar outro pedido");
}

}  // namespace
