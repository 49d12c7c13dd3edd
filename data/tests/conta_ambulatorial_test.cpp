/*
 * Checks how items of an outpatient account are priced, refused, completed with fee lines and
 * locked, by setting fields on the open CPS2 dataset and reading back values, messages and stored
 * rows. Setting CODIGOAMB runs the code rule, which either prices the row or shows a message and
 * throws db::Abort. Posting then adds the fee lines marked in the Arquivos variables. Tests change
 * accounts and insurers by direct SQL, so the datasets holding them must be reopened before a
 * change is felt. Expected messages have to be queued before the call that shows them. Arquivos,
 * Sessao() and PrecoProcedimento() hold state outside the datasets.
 */
#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtCore/QDateTime>
#include <QtWidgets/QLabel>

#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/Sessao.h"
#include "data/Arquivos.h"
#include "data/PrecoProcedimento.h"
#include "data/U_SGBD.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// The outpatient account of attendance 1 (insurer 10, a Tuesday), with a
// fee table (currency 5 at 0.50), a rates table (currency 6 at 1.00) and
// the fee lines of auxiliaries, instrumentalist and anaesthetist porte 4.
class ContaAmbulatorial : public AtendimentoFixture {
protected:
    // Adds services and insurers to the attendance the base fixture prepares. The expected prices
    // in the tests derive from these rows, so a changed figure here changes them: 31000010 has 10
    // CH and 2 CO, hence (10 + 2) x 0.50 = 6.00.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        const char* servicos[] = {
            // code, table, type, CH, CO, film, aux, porte, active, sex
            "31000010, 1, 'H', 10, 2, 0, 0, 0, 'S', NULL",
            "40301010, 1, 'H', 100, 0, 0, 2, 4, 'S', NULL",
            "10101012, 1, 'H', 1, 0, 0, 0, 0, 'S', NULL",
            "32010010, 1, 'R', 10, 0, 2, 0, 0, 'S', NULL",
            "99000001, 1, 'H', 10, 0, 0, 0, 0, 'S', NULL",
            "80000001, 2, 'T', 20, 0, 0, 0, 0, 'S', NULL",
            "50000001, 1, 'H', 10, 0, 0, 0, 0, 'N', NULL",
            "60000001, 1, 'H', 10, 0, 0, 0, 0, 'S', 'M'",
            "17120012, 1, 'H', 0, 0, 0, 0, 0, 'S', NULL",
            "17120020, 1, 'H', 0, 0, 0, 0, 0, 'S', NULL",
            "17120039, 1, 'H', 0, 0, 0, 0, 0, 'S', NULL",
            "17120044, 1, 'H', 40, 0, 0, 0, 0, 'S', NULL",
            "30101010, 3, 'H', 1, 2, 0, 0, 0, 'S', NULL",
        };
        // Each text is already a piece of an SQL value list, with its own quotes and NULLs, and is
        // pasted in ahead of the values all services share.
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, "
                                   "A_SEXO, A_NOME, INCIDENCIA, CHB) VALUES (%1, 'SERVICO', 1, '3A')")
                        .arg(QLatin1String(v)));
        // By its 10 CH the service would cost 5.00, so a price of 55 can come only from this row.
        executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000001', 55)");
        // Insurer 20 takes 30101010 from its own table 3. The service's CHB '3A' selects the 100
        // stored in CONVPORTE, and the 'UCO' row there prices its 2 CO at 10 each.
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, FROMCONVENIO, "
                "ADCAMB, FILME, FORMULA) VALUES (20, 'CBHPM SAUDE', 1, 2, 3, 5, 6, 1, 'S', 10, 0)");
        executa("INSERT INTO CONVPORTE (CONVENIO, PORTE, VALOR) VALUES (20, '3A', 100)");
        executa("INSERT INTO CONVPORTE (CONVENIO, PORTE, VALOR) VALUES (20, 'UCO', 10)");
    }

    // Prices one item on a fresh row and leaves it in insertion.
    double preco(const QString& codigo, const QString& via = QString(), const QTime& hora = QTime(10, 0),
                 const QDate& data = QDate())
    {
        // The value is read before cancel() discards the row, so repeated calls store nothing and
        // do not add up in the account. Each call reopens the attendance and thereby picks up
        // changes made by SQL in between.
        abreAtendimento();
        lancaItem(codigo, via, hora, data);
        const double v = valorItem();
        DadosConta()->CPS2->cancel();
        return v;
    }
    int itens(const QString& codigo)
    {
        // Counts the code over all accounts, not just the open one.
        return valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOAMB = :P0", {codigo}).toInt();
    }
};

TEST_F(ContaAmbulatorial, FeeTableUnitsUrgencyAndRoute)
{
    // The urgency surcharge raises the CH part only, while the access-route percentage applies to
    // the whole amount: route 1 turns 6.00 into 4.20. DHE records whether the surcharge was
    // applied, which is why the rate item at 23:00 still expects "N".
    ScriptedMessages msgs;
    const struct {
        const char* codigo;
        const char* via;
        QTime hora;
        double esperado;
        const char* dhe;
    } casos[] = {
        {"31000010", "", QTime(10, 0), 6.00, "N"},     // (10 + 2) x 0.50
        {"31000010", "", QTime(23, 0), 7.50, "S"},     // (10 x 1.3 + 2) x 0.50
        {"31000010", "1", QTime(10, 0), 4.20, "N"},    // 70 %
        {"31000010", "2", QTime(10, 0), 3.00, "N"},    // 50 %
        {"31000010", "3", QTime(10, 0), 5.10, "N"},    // 85 %
        {"31000010", "4", QTime(10, 0), 4.80, "N"},    // 80 %
        {"32010010", "", QTime(10, 0), 25.00, "N"},    // 10 x 0.50 + 2 films of 10
        {"99000001", "", QTime(10, 0), 55.00, "N"},    // the insurer's special price
        {"80000001", "", QTime(23, 0), 20.00, "N"},    // rates: no surcharge
        {"10101012", "", QTime(10, 0), 80.00, "N"},    // outpatient consultation
    };
    for (const auto& c : casos) {
        abreAtendimento();
        lancaItem(c.codigo, c.via, c.hora);
        EXPECT_DOUBLE_EQ(valorItem(), c.esperado) << c.codigo << " via " << c.via << " " << s(c.hora.toString());
        EXPECT_EQ(s(campoItem("DHE")), c.dhe) << c.codigo;
        // An item starts with quantity 1, so the value compared above is the unit price.
        EXPECT_EQ(DadosConta()->CPS2->fieldByName("QUANTIDADE")->asInteger(), 1);
        DadosConta()->CPS2->cancel();
    }

    // With this parameter on, routes 1 and 2 trade percentages: route 1 now pays 50 % (3.00) and
    // route 2 pays 70 % (4.20).
    parametro("CalculoViaAcessoCbhpm", "S");
    EXPECT_DOUBLE_EQ(preco("31000010", "1"), 3.00);
    EXPECT_DOUBLE_EQ(preco("31000010", "2"), 4.20);
}

// A line dated when the fee currency has no value: the code is refused with
// the currency message, and a post of the line then names its missing
// currency as "Moeda", not by its column.
TEST_F(ContaAmbulatorial, ALineWithoutACurrencyValueNamesTheCurrencyItLacks)
{
    // The refused code leaves the row in insertion without a currency. The post that follows
    // therefore reaches the required-field check with A_CODMOE empty, which is the state this test
    // needs.
    abreAtendimento();
    {
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, "Moeda Inexistente ou s/ preço para data Selecionada");
        EXPECT_THROW(lancaItem(QStringLiteral("31000010"), QString(), QTime(10, 0), QDate(2031, 1, 6)), db::Abort);
        msgs.verifyDone();
    }
    // Caught by hand rather than with EXPECT_THROW because the exception's own field name and
    // label are inspected.
    try {
        DadosConta()->CPS2->post();
        ADD_FAILURE() << "posted without a currency";
    } catch (const db::RequiredFieldError& e) {
        EXPECT_EQ(s(e.fieldName()), "A_CODMOE");
        EXPECT_EQ(s(e.label()), "Moeda");
    }
    // The failed post leaves the row pending, so it is discarded here.
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbulatorial, EmergencyConsultationOnASundayTakesTheSurcharge)
{
    ScriptedMessages msgs;
    // Plan 2 makes the consultation an emergency one, worth 100 instead of the outpatient 80. Both
    // prices below are taken at 10:00, so only the day differs: Sunday the 15th gives 100 x 1.3 =
    // 130, Tuesday the 17th stays at 100.
    executa("UPDATE CPS1 SET CODIGOPLA = 2");
    EXPECT_DOUBLE_EQ(preco("10101012", "", QTime(10, 0), QDate(2026, 3, 15)), 130.00);
    abreAtendimento();
    lancaItem("10101012", "", QTime(10, 0), QDate(2026, 3, 15));
    EXPECT_EQ(s(campoItem("DHE")), "S");
    DadosConta()->CPS2->cancel();
    EXPECT_DOUBLE_EQ(preco("10101012", "", QTime(10, 0), QDate(2026, 3, 17)), 100.00);
}

TEST_F(ContaAmbulatorial, CbhpmPorteUcoAndInflation)
{
    ScriptedMessages msgs;
    executa("UPDATE CPS1 SET CONVENIO = 20");
    EXPECT_DOUBLE_EQ(preco("30101010"), 120.00);                   // 100 x 1 + 10 x 2
    // The operating cost of the last pricing, 10 x 2, stays readable after the row itself was
    // cancelled.
    EXPECT_DOUBLE_EQ(PrecoProcedimento().CustoOperacional, 20.0);
    // The route reduces the whole price, porte and operating cost together: 120 x 0.70 = 84.
    EXPECT_DOUBLE_EQ(preco("30101010", "1"), 84.00);
    parametro("cbhpmcalc70", "S");
    EXPECT_DOUBLE_EQ(preco("30101010", "1"), 120.00);              // the route is left out

    // With TIPO 'P' the 5 % raises the porte alone, 100 x 1.05 + 20 = 125. Without a TIPO, as set
    // next, it raises the full 120.
    executa("INSERT INTO CONVENIOINFLACAO (CONVENIO, A_CODAMB1, A_CODAMB2, TIPO, INFLACAO) VALUES (20, '30000000', '30999999', 'P', 5)");
    EXPECT_DOUBLE_EQ(preco("30101010"), 125.00);                   // 105 + 20
    executa("UPDATE CONVENIOINFLACAO SET TIPO = NULL");
    EXPECT_DOUBLE_EQ(preco("30101010"), 126.00);                   // (100 + 20) x 1.05

    // The inflation rule goes first, so that the price below is again the plain 120 and depends
    // only on the porte being found.
    executa("DELETE FROM CONVENIOINFLACAO");
    // The insurer's porte now has a leading zero while the service still says '3A'. The two must
    // be matched all the same.
    executa("UPDATE CONVPORTE SET PORTE = '03A' WHERE PORTE = '3A'");
    EXPECT_DOUBLE_EQ(preco("30101010"), 120.00);

    executa("UPDATE SERVICOS SET CHB = NULL WHERE A_CODAMB = '30101010'");
    msgs.expect(ui::MsgKind::Error, "coluna CHB está vazia");
    abreAtendimento();
    // The code is set directly because the refusal is expected while it is being set, and the row
    // must remain open to show that the code was emptied.
    DadosConta()->CPS2->append();
    EXPECT_THROW(DadosConta()->CPS2->fieldByName("CODIGOAMB")->setValue("30101010"), db::Abort);
    EXPECT_TRUE(campoItem("CODIGOAMB").isEmpty());
}

TEST_F(ContaAmbulatorial, PlanPercentageAndInsurerInflationKeepTheFilm)
{
    ScriptedMessages msgs;
    executa("INSERT INTO CONVPLANO (CODIGO, CONVENIO, DESCRICAO, PERCENTUALPLANO) VALUES (901, 10, 'OURO', 10)");
    // Of the 25.00 this service costs, 20.00 is film (2 x 10) and stays out of percentages. The
    // plan's 10 % raises only the remaining 5.00, to 5.50.
    executa("UPDATE CPS1 SET PLANO = 901");
    EXPECT_DOUBLE_EQ(preco("32010010"), 25.50);   // (25 - 20) x 1.10 + 20
    // The plan is removed before the inflation rule is added, so that each factor is measured
    // alone.
    executa("UPDATE CPS1 SET PLANO = NULL");
    executa("INSERT INTO CONVENIOINFLACAO (CONVENIO, A_CODAMB1, A_CODAMB2, INFLACAO) VALUES (10, '32000000', '32999999', 20)");
    EXPECT_DOUBLE_EQ(preco("32010010"), 26.00);   // (25 - 20) x 1.20 + 20
    EXPECT_DOUBLE_EQ(preco("99000001"), 55.00);   // a special price takes no inflation
}

TEST_F(ContaAmbulatorial, OlderFormulasApplyTheirFactorByProductAndCode)
{
    ScriptedMessages msgs;
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('19000001', 1, 'H', 10, 2, 'S', 'X')");
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_NOME) VALUES ('00010014', 1, 'H', 1, 0, 'S', 'C')");
    executa("UPDATE CONVENIO SET FORMULA = 1 WHERE CONVENIO = 10");
    // Results are rounded to cents: 12 x 1.07407 x 0.50 = 6.44442 becomes 6.44, and 80 x 1.0322 =
    // 82.576 becomes 82.58. Product and code together decide the factor, so the same service costs
    // 6.44 under one product and 6.00 under another.
    const struct {
        const char* produto;
        const char* codigo;
        double esperado;
    } casos[] = {
        {"999", "19000001", 6.44},    // (10 + 2) x 1.07407 x 0.50
        {"101", "19000001", 6.00},    // a product that keeps factor 1
        {"999", "00010014", 82.58},   // consultation 80 x 1.0322
        {"999", "31000010", 6.44},
    };
    for (const auto& c : casos) {
        executa("UPDATE CPS1 SET PRODUTO = :P0", {c.produto});
        EXPECT_DOUBLE_EQ(preco(c.codigo), c.esperado) << c.produto << " " << c.codigo;
    }
    executa("UPDATE CONVENIO SET FORMULA = 8 WHERE CONVENIO = 10");
    DadosConvenios()->Convenio->close();   // the insurer window reopens it after a change
    executa("UPDATE CPS1 SET PRODUTO = '5'");
    // Formula 8 brings its own factors: 12 x 1.0714 x 0.50 = 6.4284, rounded to 6.43.
    EXPECT_DOUBLE_EQ(preco("19000001"), 6.43);   // (10 + 2) x 1.0714 x 0.50
    EXPECT_DOUBLE_EQ(preco("00010014"), 95.24);  // 80 x 1.1905
}

TEST_F(ContaAmbulatorial, RefusalsOfTheCodeRule)
{
    ScriptedMessages msgs;
    const struct {
        const char* codigo;
        ui::MsgKind tipo;
        const char* texto;
        QDate data;
    } casos[] = {
        {"12345678", ui::MsgKind::Error, "Procedimento/Taxa não encontrado no Cadastro de Procedimentos!", QDate()},
        {"50000001", ui::MsgKind::Error, "não esta Ativado para cobrança em Cadastro de Procedimentos!", QDate()},
        {"60000001", ui::MsgKind::Error, "Procedimento indicado apenas p/ o Sexo Masculino", QDate()},
        {"31000010", ui::MsgKind::Warning, "Moeda Inexistente ou s/ preço para data Selecionada", QDate(2031, 1, 7)},
    };
    for (const auto& c : casos) {
        abreAtendimento();
        DadosConta()->CPS2->append();
        // The date goes in before the code, because the rule looks up the currency for the line's
        // date at the moment the code is set. An invalid QDate in the table means that the row
        // keeps the date it was given on insertion.
        if (c.data.isValid()) DadosConta()->CPS2->fieldByName("DATA")->setValue(QDateTime(c.data, QTime(0, 0)));
        msgs.expect(c.tipo, QString::fromUtf8(c.texto));
        EXPECT_THROW(DadosConta()->CPS2->fieldByName("CODIGOAMB")->setValue(c.codigo), db::Abort) << c.codigo;
        // A refused code is also emptied, so it does not remain on the row after the message.
        EXPECT_TRUE(campoItem("CODIGOAMB").isEmpty()) << c.codigo;
        DadosConta()->CPS2->cancel();
        msgs.verifyDone();
    }

    // A route outside the table would price the item at zero.
    abreAtendimento();
    DadosConta()->CPS2->append();
    msgs.expect(ui::MsgKind::Error, "Via de acesso inválida");
    EXPECT_THROW(DadosConta()->CPS2->fieldByName("VIA")->setValue("7"), db::Abort);
    // The refused route falls back to "0" and the 7 does not stay in the field.
    EXPECT_EQ(s(campoItem("VIA")), "0");
    DadosConta()->CPS2->cancel();

    // The automatic fee lines are taken as they come, even when missing.
    abreAtendimento();
    DadosConta()->CPS2->append();
    // No service is registered under this code and no message is queued, so the value has to be
    // accepted without a lookup.
    DadosConta()->CPS2->fieldByName("CODIGOAMB")->setValue("17120000");
    EXPECT_EQ(s(campoItem("CODIGOAMB")), "17120000");
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbulatorial, SavingAnItemAddsItsPendingFeeLines)
{
    ScriptedMessages msgs;
    abreAtendimento();
    lancaItem("40301010");
    // 100 CH at 0.50. This amount is the base of the auxiliaries' and instrumentalist's lines
    // below.
    EXPECT_DOUBLE_EQ(valorItem(), 50.00);
    DadosConta()->CPS2->post();

    // The first three lines are shares of the item's 50.00: 30 % is 15, 20 % is 10 and 10 % is 5.
    // Their services have 0 CH, so the amounts cannot come from the table. The anaesthetist line
    // is priced from its own service, 40 x 0.50 = 20.
    const struct {
        const char* codigo;
        double valor;
        const char* tipoAto;
    } linhas[] = {{"17120012", 15.0, "02"}, {"17120020", 10.0, "03"}, {"17120039", 5.0, "06"}, {"17120044", 20.0, ""}};
    for (const auto& l : linhas) {
        EXPECT_EQ(itens(l.codigo), 1) << l.codigo;
        EXPECT_DOUBLE_EQ(valor("SELECT VALOR FROM CPS2 WHERE CODIGOAMB = :P0", {l.codigo}).toDouble(), l.valor) << l.codigo;
        EXPECT_EQ(s(valor("SELECT SUSTIPOATO FROM CPS2 WHERE CODIGOAMB = :P0", {l.codigo}).toString()), l.tipoAto);
    }
    // The item plus its four fee lines.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2").toInt(), 5);
    // The header's principal procedure is the item that was entered, not one of the lines added
    // after it.
    EXPECT_EQ(s(valor("SELECT PRINCIPAL FROM CPS1 WHERE CODIGOCPS = 1").toString()), "40301010");
    // Saving uses up the marks. One left standing could add a line to the next item.
    EXPECT_EQ(Arquivos::LancaAuxiliar1 + Arquivos::LancaAuxiliar2 + Arquivos::LancaInstrumentador + Arquivos::PorteAnestesista, 0);
}

TEST_F(ContaAmbulatorial, AnItemNeverSavedLeavesNoFeeLines)
{
    ScriptedMessages msgs;
    abreAtendimento();
    lancaItem("40301010");
    // Pricing 40301010 asks for auxiliaries and an anaesthetist, but cancelling the row must take
    // those requests with it. The next item asks for none, so a total of one row proves that
    // nothing was carried over.
    DadosConta()->CPS2->cancel();
    lancaItem("31000010");
    DadosConta()->CPS2->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2").toInt(), 1);

    // Nor does one whose code was changed before the save.
    lancaItem("40301010");
    // The new code has no auxiliaries and no porte, so setting it must replace the requests the
    // first code made on the same row.
    DadosConta()->CPS2->fieldByName("CODIGOAMB")->setValue("32010010");
    DadosConta()->CPS2->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2").toInt(), 2);
    EXPECT_EQ(itens("17120012"), 0);
}

TEST_F(ContaAmbulatorial, AFeeLineTheInsurerLacksIsDroppedWithItsCodeNeverPostedIntoAnotherAccount)
{
    // A procedure with three auxiliaries: the fee table of insurer 10 has no
    // third-auxiliary code. Insurer 30 (table 4) has it, and a second
    // attendance of another patient is on insurer 30.
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, INCIDENCIA, CHB) "
            "VALUES ('40302020', 1, 'H', 100, 0, 0, 3, 0, 'S', 'CIRURGIA', 1, '3A')");
    executa("INSERT INTO TABELAHON (NUMERO, DESCRICAO, PADRAO) VALUES (4, 'HONORARIOS 30', '1')");
    // Table 4 includes 17120030, which the first insurer's table lacks. That makes it possible to
    // tell a line dropped for good from one merely delayed until an account that can price it.
    for (const char* c : {"31000010", "17120012", "17120020", "17120030"})
        executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME, "
                               "INCIDENCIA, CHB) VALUES ('%1', 4, 'H', 10, 0, 0, 0, 0, 'S', 'SERVICO', 1, '3A')")
                    .arg(QLatin1String(c)));
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, MOETABHON, MOETABTAXA, FROMCONVENIO, ADCAMB, FILME, "
            "FORMULA, EMPRESA, AMBULATORIO, EMERGENCIA) VALUES (30, 'OUTRO PLANO', 4, 2, 0, 5, 6, 1, 'S', 10, 0, 1, 'S', 'S')");
    executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, ENDERECO, IDENTIDADE) VALUES (2, 'JOSE', 'M', 'RUA B', '456')");
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
            "FATURA, EMPRESA) VALUES (2, 2, 30, 1, 1, :P0, :P1, :P0, 1, 1, 0, 1)",
            {QDateTime(dia, QTime(0, 0)), QDateTime(dia, QTime(8, 0))});

    ScriptedMessages msgs;
    // The warning shows the missing code 17120030 with punctuation, as 17.12.003-0.
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("17.12.003-0"));
    abreAtendimento(1);
    lancaItem("40302020");
    // The post succeeds even though one line cannot be priced: the item and the first two
    // auxiliaries are stored, and only the third is left out.
    DadosConta()->CPS2->post();
    msgs.verifyDone();
    // Counts by account as well as by code, since the point is which patient's account a line ends
    // up in.
    const auto linhas = [&](int cps, const char* codigo) {
        return valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = :P0 AND CODIGOAMB = :P1", {cps, QString::fromLatin1(codigo)}).toInt();
    };
    EXPECT_EQ(linhas(1, "17120012"), 1);
    EXPECT_EQ(linhas(1, "17120020"), 1);
    EXPECT_EQ(linhas(1, "17120030"), 0);
    // The mark must be cleared although no line was written. Otherwise the next save, under
    // insurer 30 where the code exists, would post it there.
    EXPECT_EQ(Arquivos::LancaAuxiliar3, 0);

    // The next item saved, in the other patient's account, is alone there.
    abreAtendimento(2);
    lancaItem("31000010");
    DadosConta()->CPS2->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 2").toInt(), 1);
    EXPECT_EQ(linhas(2, "17120030"), 0);

    // Marks no item of this account raised are not posted by its save either.
    Arquivos::LancaAuxiliar1 = 1;
    Arquivos::ValorAuxiliar1 = 99;
    lancaItem("31000010");
    DadosConta()->CPS2->post();
    EXPECT_EQ(linhas(2, "17120012"), 0);
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 0);
}

// The code rule leaves its trace on the main window while tracing is on; an
// item added while the surgical bulletin is in use takes the bulletin's moment.
TEST_F(ContaAmbulatorial, CodeRuleTraceAndTheSurgicalBulletinsMoment)
{
    ScriptedMessages msgs;
    QStringList rastro;
    QString titulo;
    // Both callbacks capture local variables by reference, so the session must be reset before
    // this test returns. The last statement does that.
    Sessao().RastroCodigo = [&](const QString& passo) { rastro << passo; };
    Sessao().TituloPrincipal = [&] { return titulo; };
    abreAtendimento();
    lancaItem("31000010");
    ASSERT_FALSE(rastro.isEmpty());
    EXPECT_EQ(s(rastro.last()), "Validação do Código AMB Terminada");
    DadosConta()->CPS2->cancel();

    // The bulletin's moment is split over two fields: DATA takes the day at midnight, and HORA
    // takes the time without its seconds, so 14:35:20 becomes 14:35.
    dados->DataBoletim = QDateTime(dia.addDays(1), QTime(14, 35, 20));
    titulo = QStringLiteral("Boletim de Cirurgia e Anestesia");
    DadosConta()->CPS2->append();
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("DATA")->asDateTime(), QDateTime(dia.addDays(1), QTime(0, 0)));
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("HORA")->asDateTime().time(), QTime(14, 35));
    // Month and year of the current day rather than of the bulletin, so March 2026 would read
    // "032026".
    EXPECT_EQ(s(campoItem("AIH_APRES")), s(QDate::currentDate().toString(QStringLiteral("MMyyyy"))));
    DadosConta()->CPS2->cancel();
    // Any other window in use: the attendance's own date.
    titulo = QStringLiteral("Assistência Profissional");
    DadosConta()->CPS2->append();
    EXPECT_EQ(DadosConta()->CPS2->fieldByName("DATA")->asDateTime().date(), dia);
    DadosConta()->CPS2->cancel();
    Sessao() = TSessao();
}

TEST_F(ContaAmbulatorial, QuantityDenialAndPublicSystemFields)
{
    ScriptedMessages msgs;
    abreAtendimento();
    lancaItem("31000010");
    // Changing the quantity reprices the row, 4 x 6.00 = 24.00. It then goes back to 1, so that
    // the limit tested next is 6.00.
    DadosConta()->CPS2->fieldByName("QUANTIDADE")->setValue(4);
    EXPECT_DOUBLE_EQ(valorItem(), 24.00);
    DadosConta()->CPS2->fieldByName("QUANTIDADE")->setValue(1);

    // The limit includes the value itself: 6.00 is accepted, 6.01 is refused, and the field keeps
    // the last accepted amount.
    DadosConta()->CPS2->fieldByName("GLOSA")->setValue(6.0);   // equal to the value
    msgs.expect(ui::MsgKind::Error, "Glosa não pode ser maior");
    EXPECT_THROW(DadosConta()->CPS2->fieldByName("GLOSA")->setValue(6.01), db::Abort);
    EXPECT_DOUBLE_EQ(DadosConta()->CPS2->fieldByName("GLOSA")->asFloat(), 6.0);
    DadosConta()->CPS2->fieldByName("GLOSA")->setValue(4.0);
    DadosConta()->CPS2->fieldByName("REPRESENTA")->setValue(4.0);
    msgs.expect(ui::MsgKind::Error, "Representação não pode ser maior");
    // 4.5 is below the item's value of 6.00 but above the 4.00 just set in GLOSA, so GLOSA is the
    // limit here.
    EXPECT_THROW(DadosConta()->CPS2->fieldByName("REPRESENTA")->setValue(4.5), db::Abort);
    DadosConta()->CPS2->post();

    DadosConta()->CPS2->edit();
    DadosConta()->CPS2->fieldByName("SUSTIPO")->setValue("03");
    EXPECT_EQ(s(campoItem("SUSCNPJ")), "11.222.333/0001-81");
    // Setting the same text again still runs the field's rule: the first "03" fills in one number,
    // and the second replaces it with the other.
    DadosConta()->CPS2->fieldByName("SUSTIPO")->setValue("03");
    EXPECT_EQ(s(campoItem("SUSCNPJ")), "12345678901");
    DadosConta()->CPS2->fieldByName("SUSTIPO")->setValue("01");
    EXPECT_EQ(s(campoItem("SUSCNPJ")), "12345678901");
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbulatorial, SpecialityMustBeRegisteredAndReleasedForTheInsurer)
{
    ScriptedMessages msgs;
    executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES ('CARDIOLOGIA PEDIATRICA', '10')");
    abreAtendimento();
    lancaItem("31000010");
    // The pointer is kept across the cancel and the next insertion, since the field belongs to the
    // dataset and not to the row.
    db::Field* esp = DadosConta()->CPS2->fieldByName("ESPECIALIDADE");
    msgs.expect(ui::MsgKind::Warning, "Especialidade não Cadastrada");
    EXPECT_THROW(esp->setValue("99"), db::Abort);
    esp->setValue("10");
    DadosConta()->CPS2->cancel();

    // With TRAVAESP on, registration alone is no longer enough. Each insert below satisfies one
    // more check: first the release for the insurer in ESPECCONVENIO, then the professional's own
    // speciality in DEFPROF1. The messages appear in that order.
    executa("UPDATE CONVENIO SET TRAVAESP = 'S' WHERE CONVENIO = 10");
    // The insurer changed behind the open dataset, which must be closed to read the new flag.
    DadosConvenios()->Convenio->close();
    lancaItem("31000010");
    msgs.expect(ui::MsgKind::Warning, "Especialidade não liberada para esse convenio.");
    EXPECT_THROW(esp->setValue("10"), db::Abort);
    executa("INSERT INTO ESPECCONVENIO (CONVENIO, ESPECIALIDADE) VALUES (10, '10')");
    msgs.expect(ui::MsgKind::Error, "Especialidade não Cadatrada");
    EXPECT_THROW(esp->setValue("10"), db::Abort);
    executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE) VALUES (1, 1, '10')");
    esp->setValue("10");
    EXPECT_EQ(s(campoItem("ESPECIALIDADE")), "10");
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbulatorial, AProfessionalRestrictedForTheInsurerAndTheKindIsRefusedWhateverHisOtherRestrictions)
{
    ScriptedMessages msgs;
    // Restrictions for the other kinds first: the outpatient one still counts.
    executa("INSERT INTO MEDICOREST (INDICE, A_MEDICOS, CONVENIO, TIPO) VALUES (901, 1, 10, '3')");
    executa("INSERT INTO MEDICOREST (INDICE, A_MEDICOS, CONVENIO, TIPO) VALUES (902, 1, 10, '2')");
    abreAtendimento();
    lancaItem("31000010");
    // Accepted while only TIPO '3' and '2' exist. The same value is refused once a TIPO '1' row is
    // added, so the rule runs again even though the professional does not change.
    DadosConta()->CPS2->fieldByName("A_MEDICOS")->setValue(1);
    executa("INSERT INTO MEDICOREST (INDICE, A_MEDICOS, CONVENIO, TIPO) VALUES (903, 1, 10, '1')");
    msgs.expect(ui::MsgKind::Error, "Profissional nº 1 não pode realizar esse tipo de atendimento nesse Convênio");
    EXPECT_THROW(DadosConta()->CPS2->fieldByName("A_MEDICOS")->setValue(1), db::Abort);
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbulatorial, MonthlyLimitCountsTheSameMonthOfTheSameYear)
{
    ScriptedMessages msgs;
    // This insurer's currencies come through FROMCONVENIO 10, and the service is limited to one
    // occurrence by A_VEZES = 1.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, TABCBHPM, FROMCONVENIO, FORMULA) VALUES (30, 'SUS', 1, 2, 0, 10, 0)");
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2030-12-31', 1)");
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, ATIVO, A_VEZES, A_NOME) VALUES ('02020202', 1, 'H', 10, 0, 'S', 1, 'SUS')");
    executa("UPDATE CPS1 SET CONVENIO = 30");
    // The same code on an attendance of March of last year.
    executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, CODIGO, A_CODIGO1, FATURA) "
            "VALUES (2, 1, 30, 1, 1, '2025-03-05', '2025-03-05 08:00', 1, 1, 0)");
    // Same patient, same code and same month number, but a year earlier. A check that compared
    // months alone would already refuse the first item entered below.
    executa("INSERT INTO CPS2 (CODIGOCPS2, CODIGOAMB, A_MEDICOS, A_CODMOE, DATA, HORA, QUANTIDADE) VALUES "
            "(2, '02020202', 1, 1, '2025-03-05', '2025-03-05 09:00', 1)");
    abreAtendimento();
    lancaItem("02020202");
    EXPECT_DOUBLE_EQ(valorItem(), 10.00);   // public system: currency 1, no surcharge
    DadosConta()->CPS2->post();

    lancaItem("31000010");
    DadosConta()->CPS2->cancel();
    DadosConta()->CPS2->append();
    // The item posted above has used up the single occurrence allowed in March 2026.
    msgs.expect(ui::MsgKind::Warning, "Quantidade do procedimento na conta excedida");
    EXPECT_THROW(DadosConta()->CPS2->fieldByName("CODIGOAMB")->setValue("02020202"), db::Abort);
    DadosConta()->CPS2->cancel();
}

TEST_F(ContaAmbulatorial, CodeRoutinesOfTheInsurer)
{
    ScriptedMessages msgs;
    abreAtendimento();
    DadosConvenios()->Convenio->open();
    ASSERT_TRUE(DadosConvenios()->Convenio->locate("CONVENIO", {10}));
    TPrecoProcedimento& p = PrecoProcedimento();
    // This row and the next cover a range of codes, 10101012 to 10101039, the first for insurer 0
    // and the second for insurer 10.
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMBFINAL, A_CODAMB2, CONVENIO) VALUES ('10101012', '10101039', 'GERAL', 0)");
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMBFINAL, A_CODAMB2, CONVENIO) VALUES ('10101012', '10101039', 'PROPRIO', 10)");
    executa("INSERT INTO APELIDOCODAMB (A_CODAMB1, A_CODAMB2, CONVENIO) VALUES ('20000000', 'UNICO', NULL)");
    // 10101020 matches both ranges, and the insurer's own alias wins over the general one. A row
    // without a final code matches its single code, and a code with no alias comes back unchanged.
    EXPECT_EQ(s(p.ApelidoProc("10101020")), "PROPRIO");
    EXPECT_EQ(s(p.ApelidoProc("20000000")), "UNICO");
    EXPECT_EQ(s(p.ApelidoProc("30000000")), "30000000");

    // With "C" and insurer 10 the code itself is returned. With "N", or with insurer 0, the result
    // is empty.
    EXPECT_EQ(s(p.ApelidoProcTUSS("10101012", "N", 10, "1", QDateTime(dia, QTime()), "")), "");
    EXPECT_EQ(s(p.ApelidoProcTUSS("10101012", "C", 10, "1", QDateTime(dia, QTime()), "")), "10101012");
    EXPECT_EQ(s(p.ApelidoProcTUSS("10101012", "C", 0, "1", QDateTime(dia, QTime()), "")), "");

    // True only when the insurer's fee table has PADRAO '8'. An insurer that does not exist gives
    // false rather than an error.
    EXPECT_FALSE(p.checaTipoTabelaConv(10));
    EXPECT_FALSE(p.checaTipoTabelaConv(999));
    executa("UPDATE TABELAHON SET PADRAO = '8' WHERE NUMERO = 1");
    EXPECT_TRUE(p.checaTipoTabelaConv(10));

    // The synthetic rates table only for lines dated up to its expiry.
    executa("UPDATE CONVENIO SET TABTAXA1 = 9, TABTAXA_VENC = '2026-03-01' WHERE CONVENIO = 10");
    parametro("TabelaSinteticaAMB", "S");
    // Reopening reads the changed insurer but loses the position, so insurer 10 must be located
    // again before the tables are chosen.
    const auto convenioRelido = [&] {
        DadosConvenios()->Convenio->close();
        DadosConvenios()->Convenio->open();
        DadosConvenios()->Convenio->locate("CONVENIO", {10});
    };
    convenioRelido();
    DadosConta()->CPS2->append();   // dated 10/03, after the expiry
    // Works on the row in insertion and leaves its answer in dados. The line is dated 10 March:
    // with an expiry of 1 March the ordinary rates table 2 is used, with 31 March table 9 is.
    p.BuscarTabela();
    EXPECT_EQ(dados->TabTaxa, 2);
    EXPECT_EQ(dados->TabProc, 1);
    DadosConta()->CPS2->cancel();
    executa("UPDATE CONVENIO SET TABTAXA_VENC = '2026-03-31' WHERE CONVENIO = 10");
    convenioRelido();
    DadosConta()->CPS2->append();
    p.BuscarTabela();
    EXPECT_EQ(dados->TabTaxa, 9);
    DadosConta()->CPS2->cancel();
}

// The locks of the attendance stop every change of its items.
// A deleted item is logged with the user who deleted it, not its last
// editor: the session's user is named on the main attachment at login and
// at each connection. Outpatient items and inpatient lines alike.
TEST_F(ContaAmbulatorial, ADeletedItemNamesTheUserWhoDeletedIt)
{
    ScriptedMessages msgs;
    msgs.allowAny(ui::Answer::Yes);
    abreAtendimento();
    lancaItem("31000010");
    DadosConta()->CPS2->post();
    // Both user columns say 1, so a 5 in the log can come only from the session.
    executa("UPDATE CPS2 SET USER1 = 1, USER2 = 1");
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE, USER1, USER2) VALUES (77, 1, 1, 901, 1, 1, 1)");
    // Restores the session's user from a destructor, so that it also happens when an assertion or
    // exception ends the test early. Later tests would otherwise run as user 5.
    struct Volta {
        ~Volta()
        {
            Sessao().UsuarioEmUso.clear();
            SGBD()->NomeiaUsuario();
        }
    } volta;
    Sessao().UsuarioEmUso = QStringLiteral("5");
    // Setting UsuarioEmUso changes only the program's own state. This call passes the user on to
    // the open connection, where the deletion is logged.
    sgbd->NomeiaUsuario();
    abreAtendimento();
    DadosConta()->CPS2->remove();
    EXPECT_EQ(valorGravado("SELECT CODIGO FROM X_CPS2").toInt(), 5);

    // A new attachment names the user too.
    sgbd->Fatura->disconnect();
    sgbd->Fatura->connect();
    executa("DELETE FROM INTER32 WHERE INTER3NO = 77");
    EXPECT_EQ(valorGravado("SELECT USER2 FROM X_INTER32").toInt(), 5);
}

TEST_F(ContaAmbulatorial, LocksRefuseChangesOfTheItems)
{
    ScriptedMessages msgs;
    abreAtendimento();
    lancaItem("31000010");
    DadosConta()->CPS2->post();

    // Applies one lock by SQL, rereads insurer and attendance, then tries an edit, a deletion and
    // an insertion. Each must show its message and throw, and the refused edit must leave the
    // dataset browsing. An insertion is expected to give the same message as an edit, so only two
    // texts are passed in.
    const auto recusa = [&](const char* ajuste, ui::MsgKind tipoEdicao, const char* edicao, ui::MsgKind tipoExclusao,
                            const char* exclusao) {
        executa(QString::fromUtf8(ajuste));
        DadosConvenios()->Convenio->close();   // the insurer window reopens it after a change
        abreAtendimento();
        msgs.expect(tipoEdicao, QString::fromUtf8(edicao));
        EXPECT_THROW(DadosConta()->CPS2->edit(), db::Abort) << ajuste;
        EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
        msgs.expect(tipoExclusao, QString::fromUtf8(exclusao));
        EXPECT_THROW(DadosConta()->CPS2->remove(), db::Abort) << ajuste;
        msgs.expect(tipoEdicao, QString::fromUtf8(edicao));
        EXPECT_THROW(DadosConta()->CPS2->append(), db::Abort) << ajuste;
        msgs.verifyDone();
    };
    recusa("UPDATE CPS1 SET FATURA = 77", ui::MsgKind::Information, "Conta já enviada!", ui::MsgKind::Information,
           "C.P.S. Bloqueado!");
    // Each lock is lifted before the next is set, so that a refusal can come only from the lock
    // under test.
    executa("UPDATE CPS1 SET FATURA = 0");
    // The audit lock holds for ordinary users only, so the test continues as user 5. User 1 is
    // tried at the end.
    logaUsuario(5);
    recusa("UPDATE CPS1 SET CONFERIDO = '1'", ui::MsgKind::Error, "CPS já está conferido", ui::MsgKind::Error,
           "CPS já está conferido");
    executa("UPDATE CPS1 SET CONFERIDO = NULL");
    // The lock date equals the attendance's own day, 10 March, so the locked period includes that
    // day. The number in the message tells an edit or insertion (11) from a deletion (7).
    recusa("UPDATE CONVENIO SET TRAVAEM = '2026-03-10' WHERE CONVENIO = 10", ui::MsgKind::Error,
           "Trava de Faturamento(11)", ui::MsgKind::Error, "Trava de Faturamento(7)");
    executa("UPDATE CONVENIO SET TRAVAEM = NULL");
    // This lock is not on the account itself: it comes from STATUS 4 on the MARCACAO row that CPS1
    // points to.
    executa("INSERT INTO MARCACAO (NUMERO, STATUS) VALUES (9, 4)");
    recusa("UPDATE CPS1 SET MARCACAO = 9", ui::MsgKind::Warning, "finalizado!", ui::MsgKind::Warning, "finalizado!");

    // The administrator is only warned of an audited account.
    executa("UPDATE CPS1 SET MARCACAO = NULL, CONFERIDO = '1'");
    logaUsuario(1);
    abreAtendimento();
    msgs.expect(ui::MsgKind::Error, "CPS já está conferido");
    // The same message appears as for other users, but nothing is thrown and the row does enter
    // editing.
    DadosConta()->CPS2->edit();
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Edit);
    DadosConta()->CPS2->cancel();
}

}  // namespace
