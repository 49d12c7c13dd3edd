// Orders the pharmacy raises from the wards' prescriptions, on a main and a
// stock database: the quantities a posology, a multi-dose product and a kit
// give, the solutions, the marks left on the prescription items, and two
// stations converting one prescription or ordering one dose at once, on
// one file and on a server.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFile>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <memory>
#include <vector>

#include "data/AtualizaBanco.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "pharmacy/PedidoPrescricao.h"
#include "pharmacy/PedidoProdutos.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/Race.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestServer.h"

using tav::test::s;

namespace {

// Turns prescriptions in one database into pharmacy orders in another and checks both sides with
// plain SQL. The two leading tests need no database: they check the tables that turn a posology
// into doses and a solution into a parameter name. The others start from a seeded prescription,
// add items to it, call the conversion or the scheduled-dose order, then read the order's header,
// kit and product rows in the stock database and the order number marked on the items in the main
// one. The order data prepared in the setup is shared by these tests and copied where stations
// need different users. The races open their own connections, so seeded rows must be committed
// before they start.
TEST(DosesPorDia, TheTableByPrefixAndOnceForAnythingElse)
{
    // An interval gives 24 divided by its hours: "3/3 h" is 8, "12/12 h" is 2. Blanks around the
    // text are ignored, as " 4/4 h " shows, but capitals count: "Se necessário" gives 0, while "se
    // necessário" is not recognised and falls to 1, as the empty text does.
    const struct {
        const char* posologia;
        int doses;
    } casos[] = {{"Diário", 1},       {"Se necessário", 0}, {"A critério médico", 1}, {"1/1 h", 24},  {"2/2 h", 12},
                 {"3/3 h", 8},        {" 4/4 h ", 6},       {"6/6 h", 4},             {"8/8 h", 3},   {"12/12 h", 2},
                 {"24 h", 1},         {"Em Jejum", 1},      {"Após Alm", 1},          {"À Noite", 1}, {"", 1},
                 {"se necessário", 1}};
    for (const auto& c : casos) EXPECT_EQ(farmacia::dosesPorDia(QString::fromUtf8(c.posologia)), c.doses) << c.posologia;
    // Controls have a table of their own, with intervals written in "hs". The last line shows the
    // two are not interchangeable: "3/3 h" gives 8 as a posology and 1 here.
    EXPECT_EQ(farmacia::dosesPorDiaControle(QStringLiteral("6/6 hs")), 4);
    EXPECT_EQ(farmacia::dosesPorDiaControle(QStringLiteral("12/12 hs")), 2);
    EXPECT_EQ(farmacia::dosesPorDiaControle(QStringLiteral("3/3 h")), 1);
}

TEST(ParametroSolucao, LongerSalineNamesOnlyOnThePrescriptionList)
{
    // The result is the name of a parameter, not a product, and is empty when solution and
    // presentation match nothing. Both texts count: "Glicosada 5%" has an entry for 100ml and none
    // for 1000ml, even with the flag true. Blanks around either text are ignored.
    const struct {
        const char* solucao;
        const char* apresentacao;
        bool prescricao;
        const char* parametro;
    } casos[] = {
        {"Fisiológico 0,9% em bolsa", "500ml", true, "Venoclise5"},
        {"Fisiológico 0,9% em bolsa", "500ml", false, ""},
        {" Fisiológico 0,9% ", "500ml ", false, "Venoclise5"},
        {"Fisiológico 0,9%", "1000ml", true, "Venoclise11"},
        {"Fisiológico 0,9%", "1000ml", false, ""},
        {"Venofundin 6%", "500ml", true, "Venoclise12"},
        {"Venofundin 6%", "500ml", false, ""},
        {"Ringer lactato", "500ml", false, "Venoclise1"},
        {"Glicosada 5%", "100ml", true, "Venoclise10"},
        {"Glicosada 5%", "1000ml", true, ""},
        {"Glicofisiológico", "500ml", false, "Venoclise6"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(s(farmacia::parametroSolucao(QString::fromUtf8(c.solucao), QString::fromUtf8(c.apresentacao), c.prescricao)), c.parametro)
            << c.solucao << " " << c.apresentacao << " " << c.prescricao;
}

// Prescription 700 of attendance 1, released (IMPRESSO "S"). Kits: 9101
// ordered as a kit (content product 1); 9102 ordered as its products
// (PRESCRICAO "S": product 2 twice); 9103 a kit of multi-dose product 3,
// issued to the attendance yesterday; 9105 a kit of multi-dose product 5,
// issued only today; 9106 as products, with the inactive product 6.
class PedidoPrescricaoTeste : public AtendimentoFixture {
protected:
    // Adds a stock database in a new file under the key "almoxa". Several tests count all the rows
    // of PV1, so orders left by another test would break them.
    QString outrosBancos() const override { return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) + QStringLiteral("\n"); }
    void SetUp() override
    {
        // The base goes first, since the inserts below run on the connections to both databases.
        AtendimentoFixture::SetUp();
        executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, DATAHORA, CODIGO, IMPRESSO) VALUES (700, 1, :P0, 1, 'S')", {QDateTime(dia, QTime(8, 0))});
        const char* kits[] = {"9101, 'KIT DIPIRONA', NULL", "9102, 'KIT SORO', 'S'", "9103, 'KIT INSULINA', NULL", "9105, 'KIT HEPARINA', NULL",
                              "9106, 'KIT ANTIGO', 'S'"};
        for (const char* k : kits) executa(QStringLiteral("INSERT INTO PACOTE1 (PACOTE, NOME, PRESCRICAO) VALUES (%1)").arg(QLatin1String(k)));
        // The last two values are the product and its units in one kit: 9102 holds two units of
        // product 2, so one kit ordered as products gives 2 units and two kits give 4.
        const char* conteudos[] = {"91011, 9101, 1, 1", "91021, 9102, 2, 2", "91031, 9103, 3, 1", "91051, 9105, 5, 1", "91061, 9106, 6, 1"};
        for (const char* c : conteudos) executa(QStringLiteral("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (%1)").arg(QLatin1String(c)));
        // Products 1, 2, 3 and 5 fill the kits, and 2 and 5 also stand for solutions; the other
        // five are the glycaemia supplies. The first arg() fills both places marked %1, the number
        // and the name; products 3 and 5 alone get MULTIDOSE "S".
        for (int p : {1, 2, 3, 5, 30014, 1380, 80721, 80175, 80741})
            estoque(QStringLiteral("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO, MULTIDOSE) VALUES (%1, 'PRODUTO %1', 'S', '%2')")
                        .arg(p)
                        .arg(p == 3 || p == 5 ? QStringLiteral("S") : QStringLiteral("N")));
        // An inactive product has to exist for kit 9106 to be refused because of its state rather
        // than because the product is unknown.
        estoque("INSERT INTO PRODUTOS (NUMERO, A_NOME, ATIVO) VALUES (6, 'PRODUTO 6', 'N')");
        // The literal dates must stay in step with the fixture's `dia`: the first issue falls on
        // the day before it, the second on the day itself. If `dia` moves, the two multi-dose
        // cases no longer test what their names say.
        estoque("INSERT INTO SAIDA1 (CODSAIDA, CODIGOINT, DATA) VALUES (1, 1, '2026-03-09')");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, QUANTIDADE) VALUES (1, 1, 3, 1)");
        estoque("INSERT INTO SAIDA1 (CODSAIDA, CODIGOINT, DATA) VALUES (2, 1, '2026-03-10')");
        estoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, CODIGOMM, QUANTIDADE) VALUES (2, 2, 5, 1)");
        d.prescricao = 700;
        d.atendimento = 1;
        d.ccusto = 2;
        d.usuario = 7;
        d.estoque = 1;
        // The moment is built from the fixture's day and not read from the clock, so it agrees
        // with the issue dates seeded above.
        d.agora = QDateTime(dia, QTime(9, 30));
        // Names and values sit in two parallel lists, matched by index; an unknown name gives an
        // empty text. The lookup happens at each call, so a parameter a test sets after the setup
        // is still seen, also through a copy of `d`.
        d.parametro = [this](const QString& nome) {
            const qsizetype i = cache.VetorConfig.indexOf(nome);
            return i < 0 ? QString() : cache.VetorConfigVal.value(i);
        };
    }
    void estoque(const QString& sql)
    {
        // Each statement is committed at once, so that the seeded rows are visible to other
        // transactions and connections, the races' stations included.
        db::Query q(SGBD()->Almoxa, SGBD()->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
        SGBD()->TransAlmoxa->commitRetaining();
    }
    QString doBanco(db::Database* banco, db::Transaction* tr, const QString& sql)
    {
        // Pending work is committed before the read. The first column of the rows is then joined
        // with commas, and no rows give an empty text, which is how the tests recognise an order
        // without contents.
        tr->commitRetaining();
        db::Query q(banco, tr);
        q.setSql(sql);
        q.open();
        QStringList r;
        for (; !q.eof(); q.next()) r << q.field(0)->asString();
        return r.join(QLatin1Char(','));
    }
    QString doEstoque(const QString& sql) { return doBanco(SGBD()->Almoxa, SGBD()->TransAlmoxa, sql); }
    QString daFatura(const QString& sql) { return doBanco(SGBD()->Fatura, SGBD()->TransFatura, sql); }
    // An item of part `parte`.
    void item(int seq, int parte, int kit, int qtd, const char* posologia, const char* seNecessario = "N")
    {
        // The sequence number also serves as ORDEM, and `parte` goes to PARCELA, the part that the
        // conversion is asked for. Kit 0 stands for an item without a kit. The posology travels as
        // a parameter, not inside the SQL text.
        executa(QStringLiteral("INSERT INTO NOTAMED2 (SEQUENCIA, A_NOTAMED, ORDEM, PARCELA, A_KITS, QUANTIDADE, POSOLOGIA, SENECESSARIO) "
                               "VALUES (%1, 700, %1, %2, %3, %4, :P0, '%5')")
                    .arg(seq)
                    .arg(parte)
                    .arg(kit)
                    .arg(qtd)
                    .arg(QLatin1String(seNecessario)),
                {QString::fromUtf8(posologia)});
    }
    // The order's kits and products: "k<kit>:<rows>/<sum>", "p<product>:<rows>/<sum>".
    QString conteudo(qint64 numero)
    {
        // Rows and sum are kept apart because they differ by path: eight rows of one unit read
        // "k9101:8/8", one row of two units reads "k9101:1/2". The sort is by text, so kits
        // precede products and "p1380" comes before "p2". The cast keeps decimals out of the
        // product sums.
        return doEstoque(QStringLiteral("SELECT T FROM (SELECT 'k' || KIT || ':' || COUNT(*) || '/' || SUM(QUANTIDADE) T FROM PV3 WHERE NUMERO = %1 "
                                        "GROUP BY KIT UNION ALL SELECT 'p' || CODIGO || ':' || COUNT(*) || '/' || CAST(SUM(QUANTIDADE) AS INTEGER) FROM PV2 "
                                        "WHERE NUMERO = %1 GROUP BY CODIGO) ORDER BY 1")
                             .arg(numero));
    }
    // An unmarked item reads "-" rather than an empty text, so it can be told from a sequence that
    // does not exist.
    QString marca(int seq) { return daFatura(QStringLiteral("SELECT COALESCE(NUMEROREF, '-') FROM NOTAMED2 WHERE SEQUENCIA = %1").arg(seq)); }

    // Filled by SetUp; the races copy it before giving each station its own user.
    farmacia::DadosPedido d;
};

TEST_F(PedidoPrescricaoTeste, PosologyMultiDoseAndKitsGiveTheOrdersRows)
{
    // Kit 9102 at "12/12" is 2 doses of 1 kit with 2 units each, hence four rows of product 2. For
    // kit 9105 the posology does not multiply: quantity 3 at "8/8 h" gives 3, not 9.
    const struct {
        const char* nome;
        int kit, quantidade;
        const char* posologia;
        const char* esperado;
    } casos[] = {
        {"3/3 h: eight times the quantity", 9101, 1, "3/3 h", "k9101:8/8"},
        {"if needed: nothing ordered", 9101, 1, "Se necessário", ""},
        {"any other text: once", 9101, 2, "Em Jejum", "k9101:2/2"},
        {"kit as products: a row a unit", 9102, 1, "12/12", "p2:4/4"},
        {"multi-dose issued yesterday: not ordered", 9103, 1, "8/8 h", ""},
        {"multi-dose issued only today: the prescribed quantity", 9105, 3, "8/8 h", "k9105:3/3"},
        {"no kit: nothing ordered", 0, 1, "8/8 h", ""},
    };
    // Each case gets a part of its own, with its item numbered from 801 up, so a conversion meets
    // that one item and not those of earlier cases.
    int parte = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++parte;
        item(800 + parte, parte, c.kit, c.quantidade, c.posologia);
        const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, parte);
        EXPECT_EQ(s(r.recusa), "");
        // An order number is expected even where nothing is ordered: those cases still write a
        // header, with no kit or product rows. The checks below are built on this number, so the
        // test stops without it.
        ASSERT_GT(r.numero, 0);
        EXPECT_EQ(s(conteudo(r.numero)), c.esperado);
        // Every item converted is marked with its order, whatever it ordered.
        EXPECT_EQ(s(marca(800 + parte)), s(QString::number(r.numero)));
        // The header must carry the prescription, attendance, cost centre and user given in `d`,
        // and start as not printed. PEDIDO stays null for a converted part; a scheduled dose
        // writes its hour there. COALESCE is needed because one null would make the whole
        // concatenation null.
        EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT PRESCRICAO || '|' || CAST(CODIGOINT AS INTEGER) || '|' || CCUSTO || '|' || CODIGO || '|' || "
                                             "IMPRESSO || '|' || COALESCE(PEDIDO, '-') FROM PV1 WHERE NUMERO = %1")
                                  .arg(r.numero))),
                  "700|1|2|7|N|-");
    }
}

TEST_F(PedidoPrescricaoTeste, IfNeededItemsAreNeitherOrderedNorMarked)
{
    // Both items have the same posology, so it is the flag on the second that leaves it out;
    // without it the order would read "k9101:6/6". This differs from an item whose posology says
    // "Se necessário", which orders nothing but is marked.
    item(811, 1, 9101, 1, "Diário");
    item(812, 1, 9101, 5, "Diário", "S");
    const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    EXPECT_EQ(s(conteudo(r.numero)), "k9101:1/1");
    EXPECT_EQ(s(marca(812)), "-");
    // Converted again: nothing left, nothing written.
    const farmacia::Resultado outra = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    // Item 812 is still unmarked at this point, yet it does not count as work left: the part is
    // refused and no empty header joins the first order.
    EXPECT_EQ(s(outra.recusa), "Já dispensado");
    EXPECT_EQ(outra.numero, 0);
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1"))), "1");
}

TEST_F(PedidoPrescricaoTeste, SolutionsAndGlycaemiaSuppliesAsProductRows)
{
    item(821, 1, 9101, 1, "Diário");
    // The three solutions cover a stated quantity, a missing one, and a parameter without a value.
    // Here the longer saline name is accepted, as the conversion uses the prescription list's
    // table.
    executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO, QUANTIDADE) VALUES (1, 700, 'Fisiológico 0,9% em bolsa', '500ml', 2)");
    executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO) VALUES (2, 700, 'Ringer lactato', '500ml')");
    executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO) VALUES (3, 700, 'Glicosada 5%', '500ml')");
    executa("INSERT INTO NOTAMED4 (SEQUENCIA, PRESCRICAO, CONTROLE, INTERVALO) VALUES (1, 700, 'hgt', '6/6 hs')");
    // A parameter's value is the product number to order, so this saline becomes product 2, with
    // the 2 units of its row.
    parametro(QStringLiteral("Venoclise5"), QStringLiteral("2"));
    parametro(QStringLiteral("Venoclise1"), QStringLiteral("5"));
    // Venoclise9 has no value: the glucose adds nothing.
    parametro(QStringLiteral("KitGlicemiaCapilar"), QStringLiteral("S"));
    const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    // A control at "6/6 hs" means 4 a day, so each of the five supplies gets one row of 4. Ringer
    // has no quantity and counts as 1. Solutions and supplies put their quantity into one row,
    // unlike a kit ordered as products, which takes a row a unit.
    EXPECT_EQ(s(conteudo(r.numero)), "k9101:1/1,p1380:1/4,p2:1/2,p30014:1/4,p5:1/1,p80175:1/4,p80721:1/4,p80741:1/4");
}

TEST_F(PedidoPrescricaoTeste, ARefusedProductLeavesNoOrderAndNoMark)
{
    // The first item could be ordered on its own. It is there to show that a refusal met on the
    // second takes the whole part with it.
    item(831, 1, 9101, 1, "Diário");
    item(832, 1, 9106, 1, "Diário");
    const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    EXPECT_EQ(r.numero, 0);
    // The refusal begins with the number of the product, and its lines are parted by carriage
    // returns alone.
    EXPECT_EQ(s(r.recusa), "6 - Produto encontra-se desativado.\rDúvidas, entre em contato com o setor\rdo Estoque");
    // Marks and orders live in different databases, so both sides are checked: a mark without an
    // order would make the part look dispensed, and an order without marks could be made twice.
    EXPECT_EQ(s(marca(831) + marca(832)), "--");
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1"))), "0");
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV3"))), "0");
}

TEST_F(PedidoPrescricaoTeste, TheItemsGoToThisOrderNotToTheNewestOne)
{
    item(841, 1, 9101, 1, "2/2 h");
    // Another station's order is written while this one converts.
    pedido::Cabecalho outro = pedido::novo(8, d.agora, 1);
    outro.ccusto = 2;
    // One order is saved just before the conversion and another just after it. Both are empty, so
    // any row found under their numbers would have strayed from the converted part.
    const qint64 antes = pedido::grava(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, outro, {}, d.agora);
    SGBD()->TransAlmoxa->commitRetaining();
    const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    pedido::Cabecalho depois = outro;
    pedido::grava(*SGBD()->Almoxa, *SGBD()->TransAlmoxa, depois, {}, d.agora);
    SGBD()->TransAlmoxa->commitRetaining();
    // Numbers follow one another, so the converted order must be one above the earlier one. An
    // answer taken from the highest number in the table could name another station's order.
    EXPECT_EQ(r.numero, antes + 1);
    EXPECT_EQ(s(conteudo(r.numero)), "k9101:12/12");
    EXPECT_EQ(s(conteudo(antes) + conteudo(depois.numero)), "");
}

TEST_F(PedidoPrescricaoTeste, ScheduledDosesOneKitOrderWithItsHourOnce)
{
    // The posologies would give several doses a day, but a scheduled dose orders the quantity in
    // its own entry, once.
    item(851, 1, 9101, 2, "6/6 h");
    item(852, 1, 9105, 1, "8/8 h");
    const QList<farmacia::Dose> doses{{851, 9101, 2, QDateTime(dia, QTime(14, 0))}, {852, 9105, 1, QDateTime(dia, QTime(14, 0))}};
    executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO) VALUES (1, 700, 'Fisiológico 0,9% em bolsa', '500ml')");
    executa("INSERT INTO NOTAMED12 (SEQUENCIA, PRESCRICAO, SOLUCAO, APRESENTACAO) VALUES (2, 700, 'Ringer lactato', '500ml')");
    parametro(QStringLiteral("Venoclise5"), QStringLiteral("2"));
    parametro(QStringLiteral("Venoclise1"), QStringLiteral("5"));
    // The two doses share the hour of 14 and go into a single order, together with the solution
    // whose name is recognised.
    const farmacia::Resultado r = farmacia::pedidoDoses(*SGBD()->Fatura, *SGBD()->Almoxa, d, doses, true);
    ASSERT_GT(r.numero, 0);
    // The schedule list's table: the longer saline name matches nothing there.
    EXPECT_EQ(s(conteudo(r.numero)), "k9101:1/2,k9105:1/1,p5:1/1");
    // PEDIDO holds the hour of the doses, 14, while the hour part of HORA reads 0.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT PEDIDO || '|' || EXTRACT(HOUR FROM HORA) || '|' || PRESCRICAO FROM PV1 WHERE NUMERO = %1").arg(r.numero))),
              "14|0|700");
    // The column for the dose's hour is set to 1 next to the order number; HD10 shows that another
    // hour is left alone.
    EXPECT_EQ(s(daFatura(QStringLiteral("SELECT NUMEROREF || '|' || HD14 || '|' || COALESCE(HD10, 0) FROM NOTAMED2 WHERE SEQUENCIA IN (851, 852) "
                                        "ORDER BY SEQUENCIA"))),
              s(QStringLiteral("%1|1|0,%1|1|0").arg(r.numero)));
    // Ordered again: refused, no header left behind.
    const farmacia::Resultado outra = farmacia::pedidoDoses(*SGBD()->Fatura, *SGBD()->Almoxa, d, doses, true);
    EXPECT_EQ(s(outra.recusa), "Já dispensado");
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1"))), "1");
}

// The kit rows keep the kit's description (the order's kit grid and print
// show it): the first 30 characters of its name, from the conversion and
// from a scheduled dose alike.
TEST_F(PedidoPrescricaoTeste, KitRowsKeepTheKitsDescription)
{
    // The kits of the setup have names shorter than 30 characters, so a longer one is needed to
    // see the cut: these 41 characters end in "INJETAVEL C".
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (9107, 'KIT CEFTRIAXONA 1G INJETAVEL COM DILUENTE')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (91071, 9107, 1, 1)");
    item(871, 1, 9101, 1, "12/12");
    item(872, 1, 9107, 1, "Diário");
    // Placed in part 2 so that converting part 1 does not mark it before its dose is ordered.
    item(873, 2, 9105, 1, "8/8 h");
    const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    ASSERT_GT(r.numero, 0);
    // Kit 9101 at "12/12" gives two rows, and each repeats the description. Sorting by SEQUENCIA
    // keeps the rows in the order they were written.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT KIT || ':' || NOMEKIT FROM PV3 WHERE NUMERO = %1 ORDER BY SEQUENCIA").arg(r.numero))),
              "9101:KIT DIPIRONA,9101:KIT DIPIRONA,9107:KIT CEFTRIAXONA 1G INJETAVEL C");
    const farmacia::Resultado dose =
        farmacia::pedidoDoses(*SGBD()->Fatura, *SGBD()->Almoxa, d, {{873, 9105, 1, QDateTime(dia, QTime(16, 0))}}, false);
    ASSERT_GT(dose.numero, 0);
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT KIT || ':' || NOMEKIT FROM PV3 WHERE NUMERO = %1").arg(dose.numero))), "9105:KIT HEPARINA");
}

// An order for an inpatient carries the prescription's treatment, from a
// converted part and from a scheduled dose alike; without one, under
// "SaidaComTratamento" (default "S"), both are refused before anything is
// written or marked, as the order window's save refuses such a header.
TEST_F(PedidoPrescricaoTeste, AnInpatientsOrderCarriesThePrescriptionsTreatment)
{
    const char* recusa = "É obrigatório a escolha de um tratamento para paciente internado.de acordo como parametro \"SaidaComTratamento\"";
    // In these cases CODIGOPLA 3 makes an inpatient and 1 an outpatient, and treatment 0 means
    // none. A case without a parameter must behave like "S".
    const struct {
        const char* nome;
        int codigoPla, tratamento;
        const char* parametro;   // null: not set
        const char* esperado;    // PV1.TRATAMENTO of both orders, or the refusal
    } casos[] = {
        {"inpatient with the treatment", 3, 10, nullptr, "10,10"},
        {"inpatient without one", 3, 0, nullptr, recusa},
        {"inpatient without one, parameter S", 3, 0, "S", recusa},
        {"inpatient without one, parameter N", 3, 0, "N", "0,0"},
        {"outpatient without one", 1, 0, nullptr, "0,0"},
    };
    int seq = 890;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        executa(QStringLiteral("UPDATE CPS1 SET CODIGOPLA = %1 WHERE CODIGOCPS = 1").arg(c.codigoPla));
        executa(QStringLiteral("UPDATE NOTAMED SET TRATAMENTO = %1 WHERE A_NOTAMED = 700").arg(c.tratamento));
        // A parameter set by an earlier case stays in the cache, so it is taken out before each
        // one. Name and value must go at the same index, or the names after it would be paired
        // with the wrong values.
        const qsizetype i = cache.VetorConfig.indexOf(QStringLiteral("SaidaComTratamento"));
        if (i >= 0) {
            cache.VetorConfig.removeAt(i);
            cache.VetorConfigVal.removeAt(i);
        }
        if (c.parametro) parametro(QStringLiteral("SaidaComTratamento"), QString::fromLatin1(c.parametro));
        // The checks below read the whole of PV1, so each case starts without orders. Kit 9101 is
        // ordered as a kit and leaves no product rows to delete.
        estoque("DELETE FROM PV3");
        estoque("DELETE FROM PV1");
        // Each number serves as both sequence and part, starting with 891 and 892. The converted
        // item and the dose thus stay apart, and no case meets items marked by an earlier one.
        const int parte = ++seq, dose = ++seq;
        item(parte, parte, 9101, 1, "Diário");
        item(dose, dose, 9101, 1, "Diário");
        const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, parte);
        const farmacia::Resultado h =
            farmacia::pedidoDoses(*SGBD()->Fatura, *SGBD()->Almoxa, d, {{dose, 9101, 1, QDateTime(dia, QTime(20, 0))}}, false);
        // The expected text itself tells which kind of case this is: the refusal, or the
        // treatments of the two orders.
        if (QString::fromUtf8(c.esperado) == QString::fromUtf8(recusa)) {
            EXPECT_EQ(s(r.recusa), recusa);
            EXPECT_EQ(s(h.recusa), recusa);
            EXPECT_EQ(r.tipo, ui::MsgKind::Warning);
            EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT COUNT(*) FROM PV1"))), "0");
            EXPECT_EQ(s(marca(parte) + marca(dose)), "--");
            // The dose was asked for 20:00, so HD20 is the hour column that must remain unset.
            EXPECT_EQ(s(daFatura(QStringLiteral("SELECT COALESCE(HD20, 0) FROM NOTAMED2 WHERE SEQUENCIA = %1").arg(dose))), "0");
        } else {
            ASSERT_GT(r.numero, 0);
            ASSERT_GT(h.numero, 0);
            // By number, the converted part comes first and the dose second, so "10,10" shows the
            // treatment on both paths.
            EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT TRATAMENTO FROM PV1 ORDER BY NUMERO"))), c.esperado);
        }
    }
}

// A workstation whose stock database was made by the program's first
// release (no orders table, no dose hour, no multi-dose mark): the upgrade
// at the session's start brings what the orders need, and a prescription
// part and a scheduled dose become orders on it.
class PedidoPrescricaoEstoqueAntigo : public PedidoPrescricaoTeste {
protected:
    // The upgrade has to be finished before the inherited setup seeds its products, since those
    // inserts name the MULTIDOSE column that the first release lacks.
    QString outrosBancos() const override
    {
        QFile f(QStringLiteral(TAV_SOURCE_DIR "/data/tests/estoque_primeira_versao.sql"));
        if (!f.open(QIODevice::ReadOnly)) return QString();
        // The old schema is built from its script, then the file is closed and opened again
        // through a new connection, so the upgrade works on an existing database as it would at a
        // session's start.
        std::unique_ptr<db::Database> banco = tav::test::scratchDatabase(QString::fromUtf8(f.readAll()));
        const QString arquivo = banco->databaseName();
        banco->disconnect();
        banco = std::make_unique<db::Database>();
        banco->setDatabaseName(arquivo);
        banco->setUserName(QStringLiteral("SYSDBA"));
        const core::ResultadoAtualizacao r = core::AtualizaOutroBanco(*banco, core::ComandosAtualizacaoEstoque(*banco));
        falhasAtualizacao = r.falhas;
        // The connection is closed before the file's name is handed on, leaving it to the
        // connection that the fixture opens.
        banco->disconnect();
        return QStringLiteral("almoxa=") + arquivo + QStringLiteral("\n");
    }
    // Mutable because the override that fills it is const; the test reads it later to show which
    // upgrade commands failed.
    mutable QStringList falhasAtualizacao;
};

TEST_F(PedidoPrescricaoEstoqueAntigo, AnUpgradedStockDatabaseTakesTheOrders)
{
    EXPECT_TRUE(falhasAtualizacao.isEmpty()) << s(falhasAtualizacao.join('\n'));
    item(881, 1, 9101, 1, "12/12");
    item(882, 2, 9105, 1, "8/8 h");
    const farmacia::Resultado r = farmacia::convertePrescricao(*SGBD()->Fatura, *SGBD()->Almoxa, d, 1);
    EXPECT_EQ(s(r.recusa), "");
    ASSERT_GT(r.numero, 0);
    EXPECT_EQ(s(conteudo(r.numero)), "k9101:2/2");
    const farmacia::Resultado dose =
        farmacia::pedidoDoses(*SGBD()->Fatura, *SGBD()->Almoxa, d, {{882, 9105, 1, QDateTime(dia, QTime(18, 0))}}, false);
    ASSERT_GT(dose.numero, 0);
    // Both kinds of order work on the upgraded tables: the conversion leaves PEDIDO null and the
    // dose writes its hour, 18.
    EXPECT_EQ(s(doEstoque(QStringLiteral("SELECT PRESCRICAO || '|' || COALESCE(PEDIDO, '-') FROM PV1 ORDER BY NUMERO"))), "700|-,700|18");
    EXPECT_EQ(s(marca(881) + "," + marca(882)), s(QString::number(r.numero) + "," + QString::number(dose.numero)));
}

// Two stations on one prescription part, and on one scheduled dose: one
// order, the other told "Já dispensado" and nothing of its own left.
TEST_F(PedidoPrescricaoTeste, TwoStationsAtOnceMakeOneOrder)
{
    // The part mixes a kit ordered as a kit with one ordered as products, so a conversion writes
    // to both PV3 and PV2.
    item(861, 1, 9101, 1, "8/8 h");
    item(862, 1, 9102, 1, "Diário");
    // The stations use connections of their own and would not see uncommitted items.
    SGBD()->TransFatura->commitRetaining();
    const QString principal = SGBD()->Fatura->databaseName();
    const QString arquivoEstoque = SGBD()->Almoxa->databaseName();
    constexpr int estacoes = 2;
    // One stock connection for each station and a last one, at index `estacoes`, for resetting and
    // checking. The vector has its full size from the start, so filling one slot never moves the
    // others.
    std::vector<std::unique_ptr<db::Database>> estoques(estacoes + 1);
    // A connection is made at its first use and kept for later rounds. Each station asks for its
    // own index, so two stations do not touch the same slot.
    const auto estoqueDe = [&](int i) -> db::Database& {
        auto& e = estoques[static_cast<size_t>(i)];
        if (!e) {
            e = std::make_unique<db::Database>();
            e->setDatabaseName(arquivoEstoque);
            e->setUserName(QStringLiteral("SYSDBA"));
        }
        return *e;
    };
    std::vector<qint64> numeros(estacoes);
    tav::test::race(
        principal, estacoes, 30,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            // HD14 is cleared with the order number because the odd rounds order the dose of
            // 14:00; left set, the dose would already count as ordered in the next such round.
            q.setSql(QStringLiteral("UPDATE NOTAMED2 SET NUMEROREF = NULL, HD14 = NULL WHERE A_NOTAMED = 700"));
            q.execSQL();
            // The stock side is emptied in a transaction of its own, committed here so that both
            // stations start from no orders.
            db::Transaction t(&estoqueDe(estacoes));
            for (const char* tabela : {"PV1", "PV2", "PV3"}) estoqueDe(estacoes).executeImmediate(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)), &t);
            t.commit();
        },
        [&](tav::test::RaceTurn& t) {
            // Each station works on a copy with its own user, 20 or 21, which later tells from the
            // header who made the order.
            farmacia::DadosPedido dd = d;
            dd.usuario = 20 + t.station;
            const farmacia::Resultado r =
                t.round % 2 ? farmacia::pedidoDoses(t.db, estoqueDe(t.station), dd, {{861, 9101, 1, QDateTime(dia, QTime(14, 0))}}, false)
                            : farmacia::convertePrescricao(t.db, estoqueDe(t.station), dd, 1);
            numeros[static_cast<size_t>(t.station)] = r.numero;
            // An empty text stands for success and a refusal is passed on as the outcome's text.
            // Odd rounds race on the dose, even ones on the whole part.
            return r.numero > 0 ? QString() : r.recusa;
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            ASSERT_EQ(tav::test::raceWinners(o), 1);
            int vencedor = o[0].ok ? 0 : 1;
            EXPECT_EQ(s(o[static_cast<size_t>(1 - vencedor)].text), "Já dispensado");
            db::Transaction t(&estoqueDe(estacoes));
            db::Query q(&estoqueDe(estacoes), &t);
            // The last column counts kit rows under any number but the surviving header's, which
            // would be remains of the station that was refused.
            q.setSql(QStringLiteral("SELECT COUNT(*), MIN(NUMERO), MIN(CODIGO), (SELECT COUNT(*) FROM PV3 WHERE NUMERO <> (SELECT MIN(NUMERO) FROM PV1)) FROM PV1"));
            q.open();
            EXPECT_EQ(q.field(0)->asInteger(), 1);
            EXPECT_EQ(q.field(1)->asLargeInt(), numeros[static_cast<size_t>(vencedor)]);
            EXPECT_EQ(q.field(2)->asInteger(), 20 + vencedor);
            EXPECT_EQ(q.field(3)->asInteger(), 0);
            q.close();
            t.rollback();
            db::Query m(&r.db, &r.tr);
            // The mark must name the winner's order, not merely be set: the loser must not have
            // overwritten it.
            m.setSql(QStringLiteral("SELECT COUNT(*) FROM NOTAMED2 WHERE SEQUENCIA = 861 AND NUMEROREF = :N"));
            m.setParam(QStringLiteral("N"), QString::number(numeros[static_cast<size_t>(vencedor)]));
            m.open();
            EXPECT_EQ(m.field(0)->asInteger(), 1);
        });
}

// Two pharmacy stations on one Firebird server double-click parts of one
// prescription at the same moment, 200 rounds: on the same part one order
// is made and the other station reads "Já dispensado"; on the prescription's
// two parts each station makes the order of its own part, the second one
// waiting for the first instead of being told its part was dispensed.
TEST_F(PedidoPrescricaoTeste, OnAServerTwoStationsOnOnePartMakeOneOrderAndOnTwoPartsOneEach)
{
    tav::test::TestServer servidor;
    if (!servidor.started()) GTEST_SKIP() << s(servidor.why());
    item(861, 1, 9101, 1, "8/8 h");
    item(862, 2, 9102, 1, "Diário");
    // Work is fully committed and both connections closed before the files are handed to the
    // server. From here on the fixture's own helpers cannot be used, so the checks go through the
    // race's connection and the spare stock one.
    SGBD()->TransFatura->commit();
    SGBD()->TransAlmoxa->commit();
    const QString arquivoPrincipal = SGBD()->Fatura->databaseName();
    const QString arquivoEstoque = SGBD()->Almoxa->databaseName();
    SGBD()->Fatura->disconnect();
    SGBD()->Almoxa->disconnect();
    const QString principal = servidor.place(arquivoPrincipal);
    const QString noEstoque = servidor.place(arquivoEstoque);
    ASSERT_FALSE(principal.isEmpty());
    ASSERT_FALSE(noEstoque.isEmpty());
    constexpr int estacoes = 2;
    std::vector<std::unique_ptr<db::Database>> estoques(estacoes + 1);
    const auto estoqueDe = [&](int i) -> db::Database& {
        auto& e = estoques[static_cast<size_t>(i)];
        if (!e) {
            e = std::make_unique<db::Database>();
            e->setDatabaseName(noEstoque);
            e->setUserName(QStringLiteral("SYSDBA"));
            e->setPassword(servidor.password());
        }
        return *e;
    };
    // Odd rounds: both on part 1; even rounds: station 0 on part 1, station 1 on part 2.
    const auto parteDe = [](int rodada, int estacao) { return rodada % 2 ? 1 : estacao + 1; };
    std::vector<qint64> numeros(estacoes);
    int mesmaParte = 0, duasPartes = 0;
    tav::test::race(
        tav::test::RaceDatabase{principal, servidor.password()}, estacoes, 200,
        [&](tav::test::RaceTurn& r) {
            db::Query q(&r.db, &r.tr);
            // Only conversions run here, so no dose hour needs clearing.
            q.setSql(QStringLiteral("UPDATE NOTAMED2 SET NUMEROREF = NULL WHERE A_NOTAMED = 700"));
            q.execSQL();
            db::Transaction t(&estoqueDe(estacoes));
            for (const char* tabela : {"PV1", "PV2", "PV3"}) estoqueDe(estacoes).executeImmediate(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)), &t);
            t.commit();
        },
        [&](tav::test::RaceTurn& t) {
            farmacia::DadosPedido dd = d;
            dd.usuario = 20 + t.station;
            const farmacia::Resultado r = farmacia::convertePrescricao(t.db, estoqueDe(t.station), dd, parteDe(t.round, t.station));
            numeros[static_cast<size_t>(t.station)] = r.numero;
            return r.numero > 0 ? QString() : r.recusa;
        },
        [&](tav::test::RaceTurn& r, const std::vector<tav::test::RaceOutcome>& o) {
            SCOPED_TRACE(r.round);
            // Reads through the race's connection to the main database; an unmarked item comes
            // back as an empty text, where the fixture's `marca` would give "-".
            const auto marcaDe = [&](int seq) {
                db::Query m(&r.db, &r.tr);
                m.setSql(QStringLiteral("SELECT NUMEROREF FROM NOTAMED2 WHERE SEQUENCIA = :S"));
                m.setParam(QStringLiteral("S"), seq);
                m.open();
                return m.field(0)->asString().trimmed();
            };
            db::Transaction t(&estoqueDe(estacoes));
            db::Query q(&estoqueDe(estacoes), &t);
            q.setSql(QStringLiteral("SELECT COUNT(*) FROM PV1"));
            q.open();
            const int pedidos = q.field(0)->asInteger();
            q.close();
            t.rollback();
            if (r.round % 2) {
                ++mesmaParte;
                ASSERT_EQ(tav::test::raceWinners(o), 1) << s(o[0].text) << " / " << s(o[1].text);
                const int vencedor = o[0].ok ? 0 : 1;
                EXPECT_EQ(s(o[static_cast<size_t>(1 - vencedor)].text), "Já dispensado");
                EXPECT_EQ(pedidos, 1);
                EXPECT_EQ(s(marcaDe(861)), s(QString::number(numeros[static_cast<size_t>(vencedor)])));
                // The refused station must not have touched the other part either, so its item
                // stays unmarked.
                EXPECT_EQ(s(marcaDe(862)), "");
            } else {
                ++duasPartes;
                // Both must succeed although they mark items of one prescription at the same time;
                // being told "Já dispensado" here would be a wrong answer, since nobody has
                // converted that part.
                EXPECT_EQ(tav::test::raceWinners(o), 2) << s(o[0].text) << " / " << s(o[1].text);
                EXPECT_EQ(pedidos, 2);
                // Station 0 always has part 1 in these rounds, so item 861 carries its number and
                // item 862 that of station 1; swapped marks would fail here.
                EXPECT_EQ(s(marcaDe(861)), s(QString::number(numeros[0])));
                EXPECT_EQ(s(marcaDe(862)), s(QString::number(numeros[1])));
            }
        });
    // Of 200 consecutive rounds half are odd, so 100 of each kind shows that both situations were
    // checked in full.
    EXPECT_EQ(mesmaParte, 100);
    EXPECT_EQ(duasPartes, 100);
}

}  // namespace
