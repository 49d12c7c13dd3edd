/*
 * Tests how a material or medicine is priced for an insurer and how the account lines built on
 * that price behave when typed, saved, changed, deleted or refused. Test data goes in by SQL, the
 * datasets are reopened to pick it up, and a line is then driven by setting its fields, which run
 * the rules. Results are read back both from the dataset and from the stored tables, so a value
 * that is only shown but not saved would be noticed. The price tests call the pricing directly;
 * the outpatient tests work on CPS3 and the inpatient ones on INTER32, whose totals feed the part
 * in INTER2. The insurer list, the parameter cache and the workstation's ini file are shared
 * state, so the order of repositioning, reopening and clean-up matters.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QTime>
#include <utility>

#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/DadosMatMed.h"
#include "data/Parametros.h"
#include "data/Arquivos.h"
#include "data/PrecoMatMed.h"
#include "data/tests/MatMedFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/IniFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Adds nothing to the base fixture; it only gives the price tests a suite name of their own.
class PrecoMatMedTeste : public MatMedFixture {};

// The steps build on each other: the rows inserted for item 901 stay in place, so its price goes
// 10.00, 10.00, 40.00, 45.00 as the insurer's rows pile up. Moving one step changes what the later
// ones should expect.
TEST_F(PrecoMatMedTeste, InsurerPriceRowsByDateFactorAndSurcharge)
{
    // Message boxes raised below are answered from this script. An expect() gives the kind, a
    // piece of the text and, for a question, the answer; it has to stand before the call that
    // raises the box.
    ScriptedMessages msgs;
    // No row of the insurer: the latest price-guide row on or before the day.
    EXPECT_DOUBLE_EQ(preco(901), 10.00);
    // An earlier day takes an older guide row, so the price follows the day asked for and not
    // simply the newest row.
    EXPECT_DOUBLE_EQ(preco(901, QDate(2025, 12, 31)), 9.00);
    // An item without any price gives zero and no exception. Refusing such an item is left to the
    // account line, as the tests of item 906 there show.
    EXPECT_DOUBLE_EQ(preco(906), 0.00);

    // A row dated after the day is ignored; an undated one applies; a dated
    // one on or before the day wins over it.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, DATA) VALUES (901, 10, 50, '2026-04-01')");
    // The day priced by default is 10/03/2026, so the row of 1 April is still in the future and
    // its 50 must not appear.
    EXPECT_DOUBLE_EQ(preco(901), 10.00);
    // PrecoEspecial tells whether the last price came from a row of the insurer. The future row
    // was not used, so it stays false.
    EXPECT_FALSE(dados->PrecoEspecial);
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, DATA) VALUES (901, 10, 40, NULL)");
    EXPECT_DOUBLE_EQ(preco(901), 40.00);
    EXPECT_TRUE(dados->PrecoEspecial);
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, DATA) VALUES (901, 10, 45, '2026-03-10')");
    EXPECT_DOUBLE_EQ(preco(901), 45.00);
    // A row of another insurer is not this insurer's price.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR) VALUES (902, 11, 77)");
    EXPECT_DOUBLE_EQ(preco(902), 5.00);
    // The special price of one item does not stay with the next one.
    EXPECT_FALSE(dados->PrecoEspecial);

    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, FATOR) VALUES (906, 10, 100, 3)");
    // FATOR divides the row's value and the result is rounded to cents: 100 / 3 = 33.33.
    EXPECT_DOUBLE_EQ(preco(906), 33.33);
    executa("UPDATE MATMEDCONV SET ACRESCDESCON = -10 WHERE CODIGOMM = 906");
    // With a surcharge or discount filled in, the factor no longer divides: 100 - 10 % = 90.00,
    // while keeping the factor of 3 would give 30.00.
    EXPECT_DOUBLE_EQ(preco(906), 90.00);
    // Pricing also leaves the catalogue dataset standing on the item priced.
    EXPECT_EQ(DadosMatMed()->MatMed->fieldByName("CODIGOMM")->asInteger(), 906);

    // A row marked 'S' stops the pricing itself: the box is shown and db::Abort is thrown, so no
    // price comes back to the caller.
    executa("UPDATE MATMEDCONV SET BLOQUEADO = 'S' WHERE CODIGOMM = 906");
    msgs.expect(ui::MsgKind::Error, "Material bloqueado para cobrança para esse convênio");
    EXPECT_THROW(preco(906), db::Abort);
}

// One insurer row is rewritten for each case, with a single SET clause naming the percentages
// under test. Worked examples: 5.00 + 10 % = 5.50 for item 902, 1000 + 50 % = 1500.00 for item
// 903, 10.00 - 20 % = 8.00 for item 901. SIMPRO counts only while SIMPROX is 'S'.
TEST_F(PrecoMatMedTeste, CategoryFactorsAndFactoryPrices)
{
    ScriptedMessages msgs;
    const struct {
        const char* convenio;   // SET clause of insurer 10
        int item;
        double esperado;
    } casos[] = {
        {"SIMPRO = 10, SIMPROX = 'S'", 902, 5.50},
        {"SIMPRO = 10, SIMPROX = 'N'", 902, 5.00},
        {"ORTPROT = 50", 903, 1500.00},
        {"BRASINDICE = -20", 901, 8.00},
        {"BRASINDICE = -20", 902, 5.00},   // a material takes no medicine factor
        {"PAG_SOMENTE_PF = 10", 901, 8.80},   // factory price with its own factor
        {"INDICEPF = 10", 901, 10.00},        // not a restricted-use item
        // Restricted-use medicine without a factory price: the consumer price, no factor.
        {"INDICEPF = 10", 907, 20.00},
        {"INDICEPF = 10, BRASINDICE = 5", 907, 20.00},
        {"BRASINDICE = 5", 907, 21.00},
    };
    for (const auto& c : casos) {
        // Clears the columns left by the case before. Otherwise the BRASINDICE of -20 would still
        // be set when the factory price cases run, and their result would depend on the order of
        // the table.
        executa("UPDATE CONVENIO SET SIMPRO = NULL, SIMPROX = NULL, ORTPROT = NULL, BRASINDICE = NULL, PAG_SOMENTE_PF = NULL, "
                "INDICEPF = NULL, SOMENTEPF = NULL, PAGTGENERICO = NULL WHERE CONVENIO = 10");
        executa(QStringLiteral("UPDATE CONVENIO SET %1 WHERE CONVENIO = 10").arg(QLatin1String(c.convenio)));
        EXPECT_DOUBLE_EQ(preco(c.item), c.esperado) << c.convenio << " item " << c.item;
    }
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// The generic table has its own price for item 901, which replaces the guide's 10.00. The PRECO
// column is the one used: 12.00 - 20 % = 9.60, whereas PRECOPFB would lead to 7.20.
TEST_F(PrecoMatMedTeste, GenericDrugTableAndItsDeflator)
{
    executa("UPDATE CONVENIO SET PAGTGENERICO = 'S', BRASINDICE = -20 WHERE CONVENIO = 10");
    executa("INSERT INTO MATMEDPG (CODIGOMM, DATA, PRECO, PRECOPFB) VALUES (901, '2026-01-01', 12.00, 9.00)");
    // Without the deflator switch the generic price is deflated too.
    EXPECT_DOUBLE_EQ(preco(901), 9.60);
    // Set to "N", the switch keeps the insurer's -20 % off the generic price only; the guide price
    // of item 908 below is still reduced from 10.00 to 8.00.
    parametroConvenio("DeflatorBrasindiceGenerico", "N");
    EXPECT_DOUBLE_EQ(preco(901), 12.00);
    // No generic row: the price guide, deflated.
    EXPECT_DOUBLE_EQ(preco(908), 8.00);
}

// A band is picked by the day, by the value and by the item's type, and its percentage is added to
// the price. The test needs both sources of price, the guide first and the insurer's own row
// afterwards, because the band has to work on either.
TEST_F(PrecoMatMedTeste, OrthosisBandAfterTheCategoryFactorOnEitherSource)
{
    parametroConvenio("FaixaOrtProt", "S");
    executa("UPDATE CONVENIO SET ORTPROT = 50 WHERE CONVENIO = 10");
    // VALOR1 and VALOR2 are the limits of value, INICIO and FIM the period. The first two bands
    // share the period and do not overlap in value, so one price meets at most one of them.
    executa("INSERT INTO CONVMATMEDFAIXA (CONVENIO, INICIO, FIM, VALOR1, VALOR2, TIPOMATMED, PERCENTUAL) VALUES "
            "('10', '2026-01-01', '2026-12-31', 0, 500, '72000008', 5)");
    executa("INSERT INTO CONVMATMEDFAIXA (CONVENIO, INICIO, FIM, VALOR1, VALOR2, TIPOMATMED, PERCENTUAL) VALUES "
            "('10', '2026-01-01', '2026-12-31', 500.01, 5000, '72000008', 10)");
    // Last year's band covers the same values with 90 %. If the period were ignored, the 1000 of
    // item 903 could come out as 1900 instead of 1100.
    executa("INSERT INTO CONVMATMEDFAIXA (CONVENIO, INICIO, FIM, VALOR1, VALOR2, TIPOMATMED, PERCENTUAL) VALUES "
            "('10', '2025-01-01', '2025-12-31', 0, 5000, '72000008', 90)");
    // With the band the insurer's percentage is not applied: 1000 in the 10 % band.
    EXPECT_DOUBLE_EQ(preco(903), 1100.00);
    // The insurer's own price falls in the 5 % band.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR) VALUES (903, 10, 200)");
    // 200 lies between 0 and 500, so 5 % is added: 210.00. The insurer's ORTPROT of 50 stays out
    // here too, as it would bring the price to 300 before any band.
    EXPECT_DOUBLE_EQ(preco(903), 210.00);
    // Outside every period: no band.
    EXPECT_DOUBLE_EQ(preco(903, QDate(2027, 2, 1)), 200.00);
}

TEST_F(PrecoMatMedTeste, StatusForTheInsurerAndPriceGuideEdition)
{
    // The status call takes only the item, so the insurer it answers for is the one the shared
    // list stands on. The list must be positioned first.
    posicionaConvenio();
    TPrecoMatMed& p = PrecificacaoMatMed();
    // Without a row of the insurer the item can be charged.
    EXPECT_EQ(s(p.SituacaoMatMedConvenio(901)), "S");
    const struct {
        // Letter stored in the insurer's row and status expected from it. An empty mark and an
        // unknown letter such as "Q" both mean chargeable, 'X' means not charged and 'S' means
        // blocked.
        const char* bloqueado;
        const char* esperado;
    } casos[] = {{"", "S"}, {"X", "N"}, {"S", "B"}, {"Q", "S"}};
    for (const auto& c : casos) {
        // Leaves a single row for the item, so the answer can only come from the letter of this
        // case.
        executa("DELETE FROM MATMEDCONV");
        executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, BLOQUEADO) VALUES (902, 10, 0, :P0)", {c.bloqueado});
        EXPECT_EQ(s(p.SituacaoMatMedConvenio(902)), c.esperado) << c.bloqueado;
    }
    const QDateTime dia0(dia, QTime(0, 0));
    // The result is optional, and "?" stands in for an absent value. This separates an item that
    // has a price row with an empty edition (902) from one that has no row to answer with (906).
    EXPECT_EQ(s(p.PrecoBrasindiceData(901, dia0).value_or("?")), "0990");
    EXPECT_EQ(s(p.PrecoBrasindiceData(902, dia0).value_or("?")), "");
    EXPECT_FALSE(p.PrecoBrasindiceData(906, dia0).has_value());
}

// The public system is charged the cost of the latest stock entry.
class CustoMatMedSus : public DadosFixture {};

// Prices an item for an insurer to be charged at stock cost, first with an empty stock and then
// with three entries. The insurer's own row of 50 is there on purpose: neither result may come
// from it.
TEST_F(CustoMatMedSus, LatestStockCostOrOneCent)
{
    // The stock lives in a database file of its own, so its path goes to the program's start
    // before the data modules are created.
    abrePrograma("almoxa=" + tav::test::freshDatabaseFile("stock"));
    criaDados();
    CacheParametros cache;
    // VetorConfig and VetorConfigVal are parallel lists: the value at a position belongs to the
    // name at the same position. Add to both or the parameters shift.
    cache.VetorConfig << "CustoMatMedSUS";
    cache.VetorConfigVal << "S";
    setCacheParametros(&cache);
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO) VALUES (910, 'SUS', 10)");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME, A_CODAMB, A_ATIVO) VALUES (901, 'DIPIRONA', '72140011', 'S')");
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR) VALUES (901, 910, 50)");
    DadosConvenios()->Convenio->open();
    // PrecoMatMed receives an item and a moment but no insurer; it reads the insurer from the row
    // the list stands on.
    DadosConvenios()->Convenio->locate("CONVENIO", {910});
    const QDateTime quando(QDate(2026, 3, 10), QTime(0, 0));
    // No entry of the item in stock: one cent is charged instead of zero, which would read as an
    // item without a price.
    EXPECT_DOUBLE_EQ(PrecificacaoMatMed().PrecoMatMed(901, quando), 0.01);
    // Runs a statement in the stock database under that database's own transaction, apart from the
    // one executa() works with. This is why the rows need their own commit below.
    const auto almoxa = [this](const QString& sql) {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(sql);
        q.execSQL();
    };
    almoxa("INSERT INTO ENTRA1 (NUMERO, DATA) VALUES (1, '2025-01-10')");
    almoxa("INSERT INTO ENTRA1 (NUMERO, DATA) VALUES (2, '2026-02-01')");
    almoxa("INSERT INTO ENTRA1 (NUMERO, DATA) VALUES (3, '2026-03-01')");
    // Three entries of the item in date order: 3.10, then 2.75, then zero. The zero one is the
    // latest on 10/03/2026 but is passed over, so the expected cost is 2.75 and not 3.10.
    almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, UNITARIO) VALUES (1, 901, 3.10)");
    almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, UNITARIO) VALUES (2, 901, 2.75)");
    almoxa("INSERT INTO ENTRA2 (ENTRADA, NUMERO, UNITARIO) VALUES (3, 901, 0)");   // a donation has no cost
    sgbd->TransAlmoxa->commitRetaining();
    EXPECT_DOUBLE_EQ(PrecificacaoMatMed().PrecoMatMed(901, quando), 2.75);
    // A cost taken from stock does not count as a special price, even though the insurer has a row
    // for the item.
    EXPECT_FALSE(dados->PrecoEspecial);
    // The cache is a local of this test, so the shared pointer to it must be dropped before it
    // goes out of scope.
    setCacheParametros(nullptr);
}

// ---------------------------------------------------------------- outpatient line

class LinhaMatMedAmbulatorial : public MatMedFixture {
protected:
    // Opens the attendance first and then reads its lines afresh. Tests that change CPS1 or the
    // insurer by SQL call this again, so that the next line is checked against the new values.
    void abre()
    {
        abreAtendimento();
        DadosConta()->CPS3->close();
        DadosConta()->CPS3->open();
    }
    // Starts a line and types the item, which runs the pricing and the checks. The line is left
    // unsaved: the caller must post or cancel it. When the item is refused the exception comes out
    // of here with the line still being inserted, so a cancel is needed then as well.
    void lanca(int codigo)
    {
        DadosConta()->CPS3->append();
        DadosConta()->CPS3->fieldByName("CODIGOMM")->setValue(codigo);
    }
    QString campo(const char* nome) const { return DadosConta()->CPS3->fieldByName(QLatin1String(nome))->asString(); }
    double numero(const char* nome) const { return DadosConta()->CPS3->fieldByName(QLatin1String(nome))->asFloat(); }
    // Counts what is stored in the table, so a line still being typed is not included.
    int linhas() { return valor("SELECT COUNT(*) FROM CPS3").toInt(); }
};

// Typing the item alone fills the date, time, name, unit price, edition and charge mark. Saving
// then has to store the total, the denial and the user, which are read back by SQL.
TEST_F(LinhaMatMedAmbulatorial, NewLineIsPricedFilledAndSaved)
{
    ScriptedMessages msgs;
    abre();
    lanca(901);
    // The day and the time are kept in two fields: DATA has its time at midnight and the hour of
    // the line goes in HORA.
    EXPECT_EQ(s(DadosConta()->CPS3->fieldByName("DATA")->asDateTime().toString("dd/MM/yyyy hh:mm")), "10/03/2026 00:00");
    EXPECT_EQ(s(DadosConta()->CPS3->fieldByName("HORA")->asDateTime().toString("hh:mm")), "08:00");
    EXPECT_EQ(s(campo("A_NOME")), "DIPIRONA");
    EXPECT_DOUBLE_EQ(numero("UNITARIO"), 10.00);
    EXPECT_EQ(s(campo("BRASINDICE")), "0990");
    EXPECT_EQ(s(campo("COBRAR")), "S");
    EXPECT_TRUE(DadosConta()->CPS3->fieldByName("UNIDADENEGOCIO")->isNull());
    DadosConta()->CPS3->fieldByName("QUANTIDADE")->setValue(3);
    DadosConta()->CPS3->post();
    // 3 units at 10.00 give the stored total of 30.00.
    EXPECT_DOUBLE_EQ(valor("SELECT TOTAL FROM CPS3 WHERE CODIGOMM = 901").toDouble(), 30.00);
    EXPECT_EQ(valor("SELECT GLOSA FROM CPS3 WHERE CODIGOMM = 901").toDouble(), 0.0);
    EXPECT_EQ(valor("SELECT USER1 FROM CPS3 WHERE CODIGOMM = 901").toInt(), 1);

    // The catalogue's business unit goes to the line.
    lanca(902);
    EXPECT_EQ(DadosConta()->CPS3->fieldByName("UNIDADENEGOCIO")->asInteger(), 7);
    DadosConta()->CPS3->cancel();
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// The grids over the line and the catalogue take the captions and formats
// of their fields.
TEST_F(LinhaMatMedAmbulatorial, LinesAndCatalogueCarryTheirCaptions)
{
    ScriptedMessages msgs;
    abre();
    lanca(901);
    DadosConta()->CPS3->fieldByName("QUANTIDADE")->setValue(3);
    // Field, its caption and the text it displays. A null text means only the caption is compared.
    const struct {
        const char* campo;
        const char* rotulo;
        const char* texto;
    } linha[] = {{"CODIGOMM", "Codigo", "901"},          {"A_NOME", "Descrição Mat/Med", "DIPIRONA"}, {"DATA", "Data", "10/03/26"},
                 {"HORA", "Hora", "08:00"},               {"QUANTIDADE", "Quant.", "3"},               {"UNITARIO", "Unitário", nullptr},
                 {"TOTAL", "Total", nullptr},             {"GLOSA", "Glosa", nullptr},                 {"A_MEDICOS", "Prof.", nullptr},
                 {"NOMEMEDICO", "Nome do Profissional", nullptr}};
    for (const auto& l : linha) {
        db::Field* f = DadosConta()->CPS3->fieldByName(QLatin1String(l.campo));
        EXPECT_EQ(s(f->label()), l.rotulo) << l.campo;
        if (l.texto) EXPECT_EQ(s(f->displayText()), l.texto) << l.campo;
    }
    EXPECT_EQ(DadosConta()->CPS3->fieldByName("UNITARIO")->displayFormat.toStdString(), "#,##0.00");
    DadosConta()->CPS3->cancel();
    // Puts the catalogue on item 901 so that its fields can be read.
    dados->MudaMatMed(901);
    // Inside this loop campo is the first element of the pair and hides the fixture's method of
    // the same name.
    for (const auto& [campo, rotulo] : {std::pair{"CODIGOMM", "Cod. Mat/Med"}, std::pair{"A_CODAMB", "Cod. AMB"},
                                        std::pair{"A_NOME", "Nome do Mat/Med."}, std::pair{"A_LABO", "Laboratório"},
                                        std::pair{"APRESENTA", "Apresentação"}, std::pair{"A_ATIVO", "Ativo"}})
        EXPECT_EQ(s(DadosMatMed()->MatMed->fieldByName(QLatin1String(campo))->label()), rotulo) << campo;
}

TEST_F(LinhaMatMedAmbulatorial, BusinessUnitOfTheWorkstationAndDelete)
{
    ScriptedMessages msgs;
    // The ini file is held through a shared pointer that is used right away; without it the test
    // has to stop here.
    ASSERT_TRUE(Arquivos::IniUsuario);
    // Unit of this workstation. Item 901 has no unit in the catalogue, so its line takes this 930,
    // while item 902 keeps its own 7.
    Arquivos::IniUsuario->writeString("main", "unidadenegocio", "930");
    abre();
    lanca(901);
    EXPECT_EQ(DadosConta()->CPS3->fieldByName("UNIDADENEGOCIO")->asInteger(), 930);
    DadosConta()->CPS3->post();
    // The catalogue's unit wins over the workstation's.
    lanca(902);
    EXPECT_EQ(DadosConta()->CPS3->fieldByName("UNIDADENEGOCIO")->asInteger(), 7);
    DadosConta()->CPS3->cancel();
    // The ini file is shared, and another test expects a line without a unit, so the key must not
    // be left behind.
    Arquivos::IniUsuario->deleteKey("main", "unidadenegocio");

    // A line is deleted by the rule of the procedure items.
    DadosConta()->CPS3->first();
    msgs.expect(ui::MsgKind::Confirmation, "Eliminar o Registro?", ui::Answer::No);
    // Answering No ends in db::Abort and the row stays; only the Yes below removes it.
    EXPECT_THROW(DadosConta()->CPS3->remove(), db::Abort);
    EXPECT_EQ(linhas(), 1);
    msgs.expect(ui::MsgKind::Confirmation, "Eliminar o Registro?", ui::Answer::Yes);
    DadosConta()->CPS3->remove();
    EXPECT_EQ(linhas(), 0);
}

// Each refused code is typed over a line that already holds item 901. The refusal has to show its
// message, throw, and leave both the code and the name of the earlier item in the line.
TEST_F(LinhaMatMedAmbulatorial, RefusedItemsKeepTheLineAsItWas)
{
    const struct {
        int codigo;
        ui::MsgKind tipo;
        const char* mensagem;
    } casos[] = {
        {999, ui::MsgKind::Warning, "Item de Mat/Med. não Cadastrado!"},
        {904, ui::MsgKind::Warning,
         "Item de Mat/Med. não deve ser cobrado.\rO Cadastro de Mat/Med em configuração de Faturamento\resta definido como "
         "\"Não Cobrar-Cod. 99999999\"\rCORTESIA"},
        {905, ui::MsgKind::Warning, "Item de Mat/Med. está desativado."},
        {906, ui::MsgKind::Warning, "Produto:906\rItem de Mat/Med. sem Preço!\rSEM PRECO"},
    };
    abre();
    for (const auto& c : casos) {
        // A new script for each case, so that position 0 of the boxes seen is the one raised by
        // this case.
        ScriptedMessages msgs;
        msgs.expect(c.tipo, c.mensagem);
        // A good item comes first: without it there would be no earlier value to show that the
        // refusal restores it.
        lanca(901);
        EXPECT_THROW(DadosConta()->CPS3->fieldByName("CODIGOMM")->setValue(c.codigo), db::Abort) << c.codigo;
        EXPECT_EQ(DadosConta()->CPS3->fieldByName("CODIGOMM")->asInteger(), 901) << c.codigo;
        EXPECT_EQ(s(campo("A_NOME")), "DIPIRONA") << c.codigo;
        EXPECT_EQ(s(msgs.seen().at(0).text), c.mensagem);
        DadosConta()->CPS3->cancel();
    }
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Error, "Favor Selecionar um Item de material/medicamento");
    DadosConta()->CPS3->append();
    // An empty code is refused as well, with a message of its own, and is not taken as clearing
    // the line.
    EXPECT_THROW(DadosConta()->CPS3->fieldByName("CODIGOMM")->setValue(QVariant()), db::Abort);
    DadosConta()->CPS3->cancel();

    // Registration check of the insurer's groups 1 and 3.
    parametro("ChecaMatMedUnimed", "S");
    msgs.expect(ui::MsgKind::Error, "Favor solicitar ao setor almoxarifa/farmácia que informe o produto: \r901 : DIPIRONA");
    EXPECT_THROW(lanca(901), db::Abort);
    // The exception left the line being inserted; cancelling it is what keeps the table empty for
    // the count below.
    DadosConta()->CPS3->cancel();
    EXPECT_EQ(linhas(), 0);
}

// The attendance kind chooses the column to read: 1 reads AMBUL, 2 reads EMERG, and 7 reads
// neither. The letter then decides: N refuses the line, M warns and charges, X marks it "N" and S
// marks it "B".
TEST_F(LinhaMatMedAmbulatorial, RestrictionsOfTheInsurerByAttendanceKind)
{
    const struct {
        // Goes to CPS1.CODIGOPLA.
        int kind;
        const char* ambul;
        const char* emerg;
        // During a recalculation the same restriction applies without a box: the "M" case is
        // charged silently.
        bool recalculo;
        bool aborta;
        const char* mensagem;   // empty: no box
        const char* cobrar;
    } casos[] = {
        {1, "N", "", false, true, "não deve ser cobrado para o Convênio!\rSO NO PACOTE", ""},
        {1, "M", "", false, false, "com restrição para o Convênio!\rSO NO PACOTE", "S"},
        {2, "", "M", true, false, "", "S"},
        {1, "X", "", false, false, "não deve ser cobrado para o Convênio!", "N"},
        {1, "S", "", false, false, "não deve ser cobrado para o Convênio!", "B"},
        {2, "N", "", false, false, "", "S"},   // the outpatient column does not bind an emergency
        {7, "N", "N", false, false, "", "S"},
    };
    for (const auto& c : casos) {
        executa("DELETE FROM MATMEDCONVREST");
        executa("INSERT INTO MATMEDCONVREST (CODIGOMM, CONVENIO, AMBUL, EMERG, OBSERVACAO) VALUES (901, 10, :P0, :P1, 'SO NO PACOTE')",
                {c.ambul, c.emerg});
        // The kind has to be stored before abre(), which loads the attendance that the line is
        // checked against.
        executa("UPDATE CPS1 SET CODIGOPLA = :P0", {c.kind});
        dados->Recalculo = c.recalculo;
        abre();
        ScriptedMessages msgs;
        // Tests the first character, so an empty text means that no box is scripted; one that
        // appeared anyway would not be expected.
        if (*c.mensagem) msgs.expect(ui::MsgKind::Warning, c.mensagem);
        if (c.aborta) {
            EXPECT_THROW(lanca(901), db::Abort) << c.kind << c.ambul << c.emerg;
        } else {
            lanca(901);
            EXPECT_EQ(s(campo("COBRAR")), c.cobrar) << c.kind << c.ambul << c.emerg;
        }
        msgs.verifyDone();
        DadosConta()->CPS3->cancel();
    }
    dados->Recalculo = false;
}

// Two ways for a line to be accepted but not charged: the insurer's row marked 'X', and an insurer
// that charges only the package. Neither throws; the line just carries "N" in COBRAR.
TEST_F(LinhaMatMedAmbulatorial, BlockedOrPackageOnlyItemsAreNotCharged)
{
    ScriptedMessages msgs;
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, BLOQUEADO) VALUES (902, 10, 0, 'X')");
    abre();
    lanca(902);
    EXPECT_EQ(s(campo("COBRAR")), "N");
    DadosConta()->CPS3->cancel();
    parametro("CobrarSomentePacote", "S");
    executa("UPDATE CONVENIO SET PACOTEEMG = 'S' WHERE CONVENIO = 10");
    // The insurer was changed by SQL after its dataset was loaded. Closing it makes the next
    // opening read PACOTEEMG again.
    DadosConvenios()->Convenio->close();
    abre();
    lanca(901);
    EXPECT_EQ(s(campo("COBRAR")), "N");
    DadosConta()->CPS3->cancel();
}

// FROMCONVENIO = 3 puts insurer 10 in the group with the extra 10 %. It is applied to the price
// already surcharged: 10.00 becomes 11.00 and then 12.10, not 12.00.
TEST_F(LinhaMatMedAmbulatorial, GroupThreeSurchargeAndEquivalentItem)
{
    ScriptedMessages msgs;
    executa("UPDATE CONVENIO SET FROMCONVENIO = 3 WHERE CONVENIO = 10");
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, ACRESCDESCON, GENERICO) VALUES (902, 10, 10, 10, 'N')");
    DadosConvenios()->Convenio->close();
    abre();
    lanca(902);
    // 10 + 10 % by the price, then 10 % more by the group.
    EXPECT_DOUBLE_EQ(numero("UNITARIO"), 12.10);
    DadosConta()->CPS3->cancel();
    // An insurer that charges an equivalent item: the line takes it, priced as typed.
    executa("INSERT INTO MATMEDCONV (CODIGOMM, CONVENIO, VALOR, GENERICO, GENER_ETICO) VALUES (901, 10, 0, 'N', 908)");
    lanca(901);
    // The code typed was 901 but the field now holds 908, with the name of 908 as well. Code that
    // reads the field after typing must not count on getting the same item back.
    EXPECT_EQ(DadosConta()->CPS3->fieldByName("CODIGOMM")->asInteger(), 908);
    EXPECT_EQ(s(campo("A_NOME")), "OMEPRAZOL");
    // The insurer's row has a value of zero, which does not make the item free. The price is
    // 10.00, without the group's 10 %, which would give 11.00.
    EXPECT_DOUBLE_EQ(numero("UNITARIO"), 10.00);
    DadosConta()->CPS3->cancel();
}

// The attendance began at 08:00 and some seconds (the moment it was
// included); a line of 08:00 that day is at its minute, not before it, for
// procedures and materials alike. 07:59 is before.
TEST_F(LinhaMatMedAmbulatorial, ALineAtTheMinuteTheAttendanceBeganIsNotBeforeIt)
{
    // The 40 seconds are the point of the test: compared to the second, 08:00:00 would come before
    // 08:00:40 and be refused.
    executa("UPDATE CPS1 SET A_HORA = '2026-03-10 08:00:40' WHERE CODIGOCPS = 1");
    ScriptedMessages msgs;
    abre();
    for (db::DataSet* it : {DadosConta()->CPS2, DadosConta()->CPS3}) {
        SCOPED_TRACE(it == DadosConta()->CPS2 ? "CPS2" : "CPS3");
        it->append();
        // The day goes in before the time, because the time is checked against the attendance only
        // when both fall on the same day.
        it->fieldByName("DATA")->setValue(QDateTime(dia, QTime(0, 0)));
        it->fieldByName("HORA")->setValue(QDateTime(dia, QTime(8, 0)));
        EXPECT_EQ(it->fieldByName("HORA")->asDateTime().time(), QTime(8, 0));
        msgs.expect(ui::MsgKind::Error, "Horário < que a Horario do Atendimento!");
        EXPECT_THROW(it->fieldByName("HORA")->setValue(QDateTime(dia, QTime(7, 59))), db::Abort);
        msgs.verifyDone();
        it->cancel();
    }
}

// A single line goes through all the checks, and every refused value is followed by one that is
// accepted, so the order matters: the date before the time, the denial before the represented
// value.
TEST_F(LinhaMatMedAmbulatorial, DateTimeDenialAndRepresentedChecks)
{
    ScriptedMessages msgs;
    abre();
    lanca(901);
    db::DataSet* it = DadosConta()->CPS3;
    msgs.expect(ui::MsgKind::Error, "Data < que a data do Atendimento!");
    EXPECT_THROW(it->fieldByName("DATA")->setValue(QDateTime(dia.addDays(-1), QTime(0, 0))), db::Abort);
    msgs.expect(ui::MsgKind::Error, "Horário < que a Horario do Atendimento!");
    EXPECT_THROW(it->fieldByName("HORA")->setValue(QDateTime(dia, QTime(7, 59))), db::Abort);
    // Moving the line to the next day is what allows the 06:00 set next; on the attendance's own
    // day it would be refused.
    it->fieldByName("DATA")->setValue(QDateTime(dia.addDays(1), QTime(0, 0)));
    it->fieldByName("HORA")->setValue(QDateTime(dia.addDays(1), QTime(6, 0)));   // a later day: any time
    // The limit is the value of the line, 10.00. An equal denial is accepted and one cent more is
    // refused, leaving the 10.00 in the field.
    it->fieldByName("GLOSA")->setValue(10.00);
    msgs.expect(ui::MsgKind::Error, "Glosa não pode ser maior\rque o valor do item");
    EXPECT_THROW(it->fieldByName("GLOSA")->setValue(10.01), db::Abort);
    EXPECT_DOUBLE_EQ(numero("GLOSA"), 10.00);
    // The represented value is limited by the denial and not by the line's value, so GLOSA must
    // already hold its 10.00 here.
    it->fieldByName("REPRESENTA")->setValue(10.00);
    msgs.expect(ui::MsgKind::Error, "Representação não pode ser maior\rque o valor glosado");
    EXPECT_THROW(it->fieldByName("REPRESENTA")->setValue(10.5), db::Abort);
    it->post();
    msgs.verifyDone();
}

// On an outpatient line the question about a repeated item comes when the line is saved, not when
// the item is typed. Inpatient lines ask at the typing.
TEST_F(LinhaMatMedAmbulatorial, RepeatedItemAskedOnlyWhenTheProductIsLaunchedAgain)
{
    ScriptedMessages msgs;
    abre();
    lanca(901);
    DadosConta()->CPS3->post();
    lanca(901);
    msgs.expect(ui::MsgKind::Warning, "Material/Medicamento DIPIRONA já está na conta?(03)\rDeseja lançar novamente?", ui::Answer::No);
    EXPECT_THROW(DadosConta()->CPS3->post(), db::Abort);
    // Declining also drops the new line: the dataset is back to browsing and no cancel is needed.
    EXPECT_EQ(DadosConta()->CPS3->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 1);

    // A change to the stored line is no second posting of its product: no question.
    DadosConta()->CPS3->first();
    DadosConta()->CPS3->edit();
    DadosConta()->CPS3->fieldByName("QUANTIDADE")->setValue(4);
    DadosConta()->CPS3->post();
    EXPECT_EQ(valor("SELECT QUANTIDADE FROM CPS3").toInt(), 4);

    lanca(901);
    msgs.expect(ui::MsgKind::Warning, "já está na conta?(03)", ui::Answer::Yes);
    DadosConta()->CPS3->post();
    EXPECT_EQ(linhas(), 2);

    // With the product twice on the account, changing one of the lines keeps
    // its product and asks nothing either.
    DadosConta()->CPS3->last();
    DadosConta()->CPS3->edit();
    DadosConta()->CPS3->fieldByName("COBRAR")->setValue(QStringLiteral("N"));
    DadosConta()->CPS3->post();
    // Exactly one of the two lines of the product has changed; the other keeps its charge mark.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS3 WHERE COBRAR = 'N'").toInt(), 1);
    msgs.verifyDone();
}

// First the denial of private-pay lines, then the locks that stop a line from being started. For
// each lock the test clears the condition of the one before, so that the message can only come
// from the lock being tested.
TEST_F(LinhaMatMedAmbulatorial, PrivatePayDenialAndLocks)
{
    ScriptedMessages msgs;
    executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
    executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
    // The company and insurer settings were changed by SQL, so both datasets have to be read again
    // before the line is typed.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    DadosConvenios()->Convenio->close();
    abre();
    lanca(901);
    DadosConta()->CPS3->post();
    // With the company's option on and a private-pay insurer, the whole line is denied: the denial
    // equals the 10.00 charged.
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM CPS3").toDouble(), 10.00);
    // Once the attendance is marked as checked, new lines are no longer denied automatically, as
    // item 902 shows with zero.
    executa("UPDATE CPS1 SET CONFERIDO = 'S'");
    abre();
    lanca(902);
    DadosConta()->CPS3->post();
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM CPS3 WHERE CODIGOMM = 902").toDouble(), 0.00);

    // An emergency attendance on or before the insurer's emergency lock.
    executa("UPDATE CPS1 SET CODIGOPLA = 2, CONFERIDO = NULL");
    // The lock is set to the day of the attendance itself, the edge of the range: an attendance on
    // the lock's day is still locked.
    executa("UPDATE CONVENIO SET TRAVAEM1 = :P0 WHERE CONVENIO = 10", {QDateTime(dia, QTime(0, 0))});
    DadosConvenios()->Convenio->close();
    abre();
    msgs.expect(ui::MsgKind::Error, "Conf. de Faturamento->Trava de Faturamento(14)");
    // The lock acts on the append, before an item is typed, and on the edit below in the same way.
    EXPECT_THROW(DadosConta()->CPS3->append(), db::Abort);
    msgs.expect(ui::MsgKind::Error, "(14)");
    EXPECT_THROW(DadosConta()->CPS3->edit(), db::Abort);

    // An appointment concluded, read from the database.
    executa("UPDATE CONVENIO SET TRAVAEM1 = NULL WHERE CONVENIO = 10");
    executa("INSERT INTO MARCACAO (NUMERO, STATUS) VALUES (900, 4)");
    executa("UPDATE CPS1 SET MARCACAO = 900");
    DadosConvenios()->Convenio->close();
    abre();
    msgs.expect(ui::MsgKind::Warning, "Atenção\rNão é possivel modificar atendimento\rpois o mesmo já se encontra finalizado!");
    EXPECT_THROW(DadosConta()->CPS3->append(), db::Abort);

    // Removes the appointment so that its message does not answer first; the invoice number is now
    // what marks the account as sent.
    executa("UPDATE CPS1 SET MARCACAO = NULL, FATURA = 12");
    abre();
    msgs.expect(ui::MsgKind::Information, "Conta já enviada!\rContacte com o Faturamento");
    EXPECT_THROW(DadosConta()->CPS3->append(), db::Abort);
    // The two lines saved before the locks are still there, and nothing was added by the refused
    // attempts.
    EXPECT_EQ(linhas(), 2);
}

// ---------------------------------------------------------------- inpatient line

class LinhaMatMedInternacao : public MatMedFixture {
protected:
    // The base fixture has to run first, as the rows changed here come from it. The attendance
    // becomes an inpatient one and gets a part, 900, of insurer 10 with a value of zero, so the
    // part's total in the tests comes only from its lines.
    void SetUp() override
    {
        MatMedFixture::SetUp();
        executa("UPDATE CPS1 SET CODIGOPLA = 3");
        executa("INSERT INTO TRATAMENTO (TRATAMENTO, NOME) VALUES (910, 'CLINICO')");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO, A_VALOR1) "
                "VALUES (900, 1, 910, 10, :P0, '10:00', 1, 0)",
                {dia});
    }
    // Opens from the outside in: attendance, part, lines of the part. The lines belong to the part
    // that is current, so reversing the last two would read them against the wrong one.
    void abreParte()
    {
        abreAtendimento();
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        DadosInternacao()->Inter32->close();
        DadosInternacao()->Inter32->open();
    }
    // As on the outpatient side, the line is left unsaved. Here the question about a repeated item
    // is also raised, so with a refusal this call throws.
    void lanca(int codigo)
    {
        DadosInternacao()->Inter32->append();
        DadosInternacao()->Inter32->fieldByName("CODIGOMM")->setValue(codigo);
    }
    QString campo(const char* nome) const { return DadosInternacao()->Inter32->fieldByName(QLatin1String(nome))->asString(); }
    int linhas() { return valor("SELECT COUNT(*) FROM INTER32").toInt(); }
};

TEST_F(LinhaMatMedInternacao, LineIsPricedRoundedAndTotalled)
{
    ScriptedMessages msgs;
    abreParte();
    lanca(901);
    EXPECT_DOUBLE_EQ(DadosInternacao()->Inter32->fieldByName("VALOR")->asFloat(), 10.00);
    EXPECT_EQ(s(campo("A_NOME")), "DIPIRONA");
    EXPECT_EQ(s(campo("A_CODAMB")), "72140011");
    EXPECT_EQ(s(campo("BRASINDICE")), "0990");
    // The line takes its treatment and its date from the part.
    EXPECT_EQ(DadosInternacao()->Inter32->fieldByName("TRATAMENTO")->asInteger(), 910);
    EXPECT_EQ(s(DadosInternacao()->Inter32->fieldByName("A_DATA")->asDateTime().date().toString("dd/MM/yyyy")), "10/03/2026");
    // The unit value is rounded before it is multiplied.
    DadosInternacao()->Inter32->fieldByName("VALOR")->setValue(12.345);
    DadosInternacao()->Inter32->fieldByName("QUANTIDADE")->setValue(3);
    DadosInternacao()->Inter32->post();
    EXPECT_DOUBLE_EQ(valor("SELECT TOTAL FROM INTER32").toDouble(), 37.02);
    // Saving the line also updates the value of its part.
    EXPECT_DOUBLE_EQ(valor("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 900").toDouble(), 37.02);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());

    msgs.expect(ui::MsgKind::Warning, "Item de Mat/Med. não deve ser cobrando!");
    EXPECT_THROW(lanca(904), db::Abort);
    DadosInternacao()->Inter32->cancel();
    msgs.expect(ui::MsgKind::Warning, "Item de Mat/Med. sem Preço!");
    EXPECT_THROW(lanca(906), db::Abort);
    DadosInternacao()->Inter32->cancel();
}

// The guide type or the invoice kind of the part chooses which restriction columns count, and the
// letter then decides the charge mark. Unlike an outpatient line, an "N" here does not refuse the
// item: it warns and the line goes in uncharged.
TEST_F(LinhaMatMedInternacao, RestrictionsByKindOfPart)
{
    const struct {
        const char* fatura;
        const char* guia;
        const char* inter;
        const char* uti;
        const char* ccirurg;
        // Value of the parameter that turns the "B" of an 'X' restriction into "N": the first two
        // cases differ in nothing else.
        const char* pacoteN;
        const char* mensagem;
        const char* cobrar;
    } casos[] = {
        {"", "3", "", "X", "", "", "com restrição para o Convênio!", "B"},
        {"", "3", "", "X", "", "S", "com restrição para o Convênio!", "N"},
        {"", "3", "M", "X", "", "", "com restrição para o Convênio!", "S"},   // the first column that holds a letter decides
        {"", "1", "", "X", "", "", "", "S"},                                    // a ward part: the ICU column does not bind
        {"5", "", "", "", "S", "", "não deve ser cobrado para o Convênio!", "N"},
        {"", "", "N", "", "", "", "não deve ser cobrado para o Convênio!", "N"},
    };
    for (const auto& c : casos) {
        executa("DELETE FROM MATMEDCONVREST");
        executa("INSERT INTO MATMEDCONVREST (CODIGOMM, CONVENIO, INTER, UTI, CCIRURG) VALUES (902, 10, :P0, :P1, :P2)",
                {c.inter, c.uti, c.ccirurg});
        executa("UPDATE INTER2 SET FATURA = :P0, TIPOGUIA = :P1", {c.fatura, c.guia});
        // Both lists are emptied together, so names and values stay paired and the parameter of
        // the case before is gone.
        cache.VetorConfig.clear();
        cache.VetorConfigVal.clear();
        parametro("MatmedPacoteComoCobrarN", c.pacoteN);
        abreParte();
        ScriptedMessages msgs;
        if (*c.mensagem) msgs.expect(ui::MsgKind::Warning, c.mensagem);
        lanca(902);
        EXPECT_EQ(s(campo("COBRAR")), c.cobrar) << c.guia << c.inter << c.uti << c.ccirurg;
        msgs.verifyDone();
        DadosInternacao()->Inter32->cancel();
    }
}

// Declining a repeated item takes the user to the line that already holds it. Three different
// items are saved first so that the target is neither the last line nor the one the cursor stood
// on.
TEST_F(LinhaMatMedInternacao, DecliningARepeatedItemReturnsToItsLine)
{
    ScriptedMessages msgs;
    abreParte();
    for (int codigo : {902, 901, 903}) {
        lanca(codigo);
        DadosInternacao()->Inter32->post();
    }
    // The item is on the second line of the part.
    DadosInternacao()->Inter32->last();
    msgs.expect(ui::MsgKind::Confirmation, "O item já Existe na Conta. Lançar Novamente?", ui::Answer::No);
    EXPECT_THROW(lanca(901), db::Abort);
    EXPECT_EQ(DadosInternacao()->Inter32->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 3);
    // This position counts from one, while recNo() counts from zero: the second line is 2 here and
    // 1 there.
    EXPECT_EQ(PrecificacaoMatMed().PosicaoItemExistente, 2);
    EXPECT_EQ(DadosInternacao()->Inter32->fieldByName("CODIGOMM")->asInteger(), 901);
    // The mark of a repeated item must be back at zero after the refusal.
    EXPECT_EQ(PrecificacaoMatMed().w_TemItem, 0);

    msgs.expect(ui::MsgKind::Confirmation, "Lançar Novamente?", ui::Answer::No);
    EXPECT_THROW(lanca(902), db::Abort);
    // Item 902 was the first line saved, so the cursor goes to record 0.
    EXPECT_EQ(DadosInternacao()->Inter32->recNo(), 0);

    msgs.expect(ui::MsgKind::Confirmation, "Lançar Novamente?", ui::Answer::Yes);
    lanca(903);
    DadosInternacao()->Inter32->post();
    EXPECT_EQ(linhas(), 4);
    // Accepting adds a fourth line and the cursor stays on it, at record 3.
    EXPECT_EQ(DadosInternacao()->Inter32->recNo(), 3);
}

// Saving a line changes the part's total as well, and this must not move the user to another line.
// The checks look at the position and at the part's value after each change.
TEST_F(LinhaMatMedInternacao, CursorStaysOnTheLineSavedOrDeleted)
{
    ScriptedMessages msgs;
    abreParte();
    for (int codigo : {902, 901, 903}) {
        lanca(codigo);
        DadosInternacao()->Inter32->post();
        EXPECT_EQ(DadosInternacao()->Inter32->fieldByName("CODIGOMM")->asInteger(), codigo);
    }
    DadosInternacao()->Inter32->first();
    DadosInternacao()->Inter32->next();
    DadosInternacao()->Inter32->edit();
    DadosInternacao()->Inter32->fieldByName("QUANTIDADE")->setValue(4);
    DadosInternacao()->Inter32->post();
    EXPECT_EQ(DadosInternacao()->Inter32->recNo(), 1);
    EXPECT_EQ(DadosInternacao()->Inter32->fieldByName("QUANTIDADE")->asInteger(), 4);
    // Units of 5.00, 10.00 and 1000.00, with the middle line now at 4: 5 + 40 + 1000 = 1045.
    EXPECT_DOUBLE_EQ(valor("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 900").toDouble(), 5.00 + 40.00 + 1000.00);
    DadosInternacao()->Inter32->remove();
    // After the deletion the following line, item 903, moves up into record 1, and the part's
    // value loses the 40.00. No confirmation is asked on this side.
    EXPECT_EQ(DadosInternacao()->Inter32->recNo(), 1);
    EXPECT_EQ(DadosInternacao()->Inter32->fieldByName("CODIGOMM")->asInteger(), 903);
    EXPECT_DOUBLE_EQ(valor("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 900").toDouble(), 1005.00);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

// Once the part has a sending date the same message is shown to everyone, and what follows depends
// on the user: one may add and change, one may only add, and one may do neither.
TEST_F(LinhaMatMedInternacao, SentPartLockByUser)
{
    ScriptedMessages msgs;
    abreParte();
    lanca(901);
    DadosInternacao()->Inter32->post();
    // The date is written after the first line is saved, since that line must get in without the
    // lock.
    executa("UPDATE INTER2 SET A_ENVIO = :P0", {dia.addDays(5)});
    const QString trava = "Conta com data de Envio\rImpossivel Modificar Item";
    // User 1 adds and changes after the message, but never deletes.
    abreParte();
    msgs.expect(ui::MsgKind::Error, trava);
    msgs.expect(ui::MsgKind::Warning, "Não é Permitido o Lançamento no periodo");
    // The two boxes come in this order and the append still goes through; the cancel then discards
    // the line so the next attempt starts from browsing.
    DadosInternacao()->Inter32->append();
    DadosInternacao()->Inter32->cancel();
    msgs.expect(ui::MsgKind::Error, trava);
    DadosInternacao()->Inter32->edit();
    DadosInternacao()->Inter32->cancel();
    msgs.expect(ui::MsgKind::Error, trava);
    EXPECT_THROW(DadosInternacao()->Inter32->remove(), db::Abort);

    // A user with the second super access only adds.
    executa("INSERT INTO USUARIOS (CODIGO, NOME, A_NOME, ATIVO, SUPERACESSO2) VALUES (900, 'BIA', 'BIA', 'S', 'S')");
    logaUsuario(900);
    msgs.expect(ui::MsgKind::Error, trava);
    msgs.expect(ui::MsgKind::Warning, "Não é Permitido o Lançamento no periodo");
    DadosInternacao()->Inter32->append();
    DadosInternacao()->Inter32->cancel();
    msgs.expect(ui::MsgKind::Error, trava);
    EXPECT_THROW(DadosInternacao()->Inter32->edit(), db::Abort);
    logaUsuario(5);
    msgs.expect(ui::MsgKind::Error, trava);
    EXPECT_THROW(DadosInternacao()->Inter32->append(), db::Abort);
    EXPECT_EQ(linhas(), 1);
}

TEST_F(LinhaMatMedInternacao, ProfessionalBusinessUnitAndPrivatePayDenial)
{
    ScriptedMessages msgs;
    // The unit has to exist in this table as well as in the ini file: number 931, which has no row
    // here, is refused below.
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME) VALUES (930, 'INTERNACAO')");
    ASSERT_TRUE(Arquivos::IniUsuario);
    Arquivos::IniUsuario->writeString("main", "unidadenegocio", "930");
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'DR. INATIVO', 'N')");
    abreParte();
    lanca(901);
    msgs.expect(ui::MsgKind::Warning, "Item Profissional nº 950 não Cadastrado!");
    EXPECT_THROW(DadosInternacao()->Inter32->fieldByName("A_MEDICOS")->setValue(950), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "Profissional encontra-se Inativo\rNão posso incluir mat/med no internamento");
    // A professional who is registered but inactive is refused with a different message from one
    // who does not exist.
    EXPECT_THROW(DadosInternacao()->Inter32->fieldByName("A_MEDICOS")->setValue(900), db::Abort);
    DadosInternacao()->Inter32->fieldByName("A_MEDICOS")->setValue(1);
    EXPECT_EQ(s(campo("NOMEMEDICO")), "DR. TESTE");
    EXPECT_EQ(DadosInternacao()->Inter32->fieldByName("UNIDADENEGOCIO")->asInteger(), 930);
    msgs.expect(ui::MsgKind::Warning, "Unidade de Negócio não Cadastrado!");
    EXPECT_THROW(DadosInternacao()->Inter32->fieldByName("UNIDADENEGOCIO")->setValue(931), db::Abort);
    Arquivos::IniUsuario->deleteKey("main", "unidadenegocio");

    executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
    executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    // Brings the insurer list back to insurer 10 after its row was changed by SQL, with the line
    // still open.
    posicionaConvenio();
    DadosInternacao()->Inter32->fieldByName("QUANTIDADE")->setValue(2);
    DadosInternacao()->Inter32->post();
    // 2 units at 10.00: the whole 20.00 is denied.
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM INTER32").toDouble(), 20.00);
}

}  // namespace

namespace {

// The private-pay rules of a part's line go by the part's own insurer,
// wherever the shared insurer list was left standing. Insurer 11 is a
// private-pay one, the part's insurer 10 is not: a line of the part is
// charged to the insurer (no denial) and its closed part is not saved
// again for the private-pay export (the part has no user code, so saving
// it would be refused and take the line with it). Then the other way
// round: the part's insurer private, the list on insurer 11 made an
// ordinary one: the line is denied to the insurer.
TEST_F(LinhaMatMedInternacao, PrivatePayRulesGoByThePartsInsurer)
{
    ScriptedMessages msgs;
    executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PARTICULAR) VALUES (11, 'PARTICULAR', 13, 'S')");
    executa("UPDATE INTER2 SET A_DATAFIM = :P0, A_HORAFIM = '18:00', CODIGO = NULL WHERE INTER2NO = 900", {dia.addDays(2)});
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreParte();
    lanca(901);
    // Moved between typing and saving, so that the list stands on the wrong insurer at the moment
    // the line is saved.
    posicionaConvenio(11);
    DadosInternacao()->Inter32->fieldByName("QUANTIDADE")->setValue(2);
    EXPECT_NO_THROW(DadosInternacao()->Inter32->post());
    EXPECT_EQ(linhas(), 1);
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM INTER32").toDouble(), 0.00);
    // The part was not left open for editing by the saving of its line.
    EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Browse);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());

    executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
    executa("UPDATE CONVENIO SET PARTICULAR = 'N' WHERE CONVENIO = 11");
    // Reopens the part and gives it a user code again, so that saving the part is no longer an
    // obstacle in the second half.
    executa("UPDATE INTER2 SET A_DATAFIM = NULL, A_HORAFIM = NULL, CODIGO = 1 WHERE INTER2NO = 900");
    DadosConvenios()->Convenio->close();
    abreParte();
    lanca(902);
    posicionaConvenio(11);
    DadosInternacao()->Inter32->post();
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM INTER32 WHERE CODIGOMM = 902").toDouble(),
                     valor("SELECT TOTAL FROM INTER32 WHERE CODIGOMM = 902").toDouble());
    // Needed beside the equality above, which would also hold if the denial and the total were
    // both zero.
    EXPECT_GT(valor("SELECT GLOSA FROM INTER32 WHERE CODIGOMM = 902").toDouble(), 0.0);
}

}  // namespace
