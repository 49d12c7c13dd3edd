/*
 * Tests the pricing, saving and deleting of the lines of an internment account against a real
 * dataset layer. Each fixture test prepares rows with SQL, reopens the part (Inter2) and its lines
 * (Inter3), then types a code into a line; setting that field looks up the catalogue, prices the
 * line and may raise extra fee lines through global marks in Arquivos. Posting writes the line and
 * the extra ones it owes, and cancelling drops them. Scripted messages are registered before the
 * step that shows them, and refusals surface as db::Abort. The last test needs no database and
 * checks only the formula factors.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <memory>

#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/PrecoInternacao.h"
#include "data/PrecoProcedimento.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/os/IniFile.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 turned into an internment with one account part (900) of
// insurer 10 (fees in currency 5 at 0.50, rates in currency 6 at 1.00),
// opened through Inter2 and Inter3 as the account window opens them.
class ContaInternacao : public AtendimentoFixture {
protected:
    // The base fixture must run first, because the rows added here refer to the attendance,
    // patient and insurer it sets up and use its day, dia.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Apart from the plain priced codes, each row differs in the one property that a test
        // relies on: inactive in the rates table or in the fee table, limited to one sex, limited
        // to ages 12 to 99, or worth zero units.
        const char* servicos[] = {
            // code, table, type, CH, CO, film, aux, porte, active, sex, name, min, max
            "'31000010', 1, 'H', 10, 2, 0, 0, 0, 'S', NULL, 'EXAME', NULL, NULL",
            "'40301010', 1, 'H', 100, 0, 0, 2, 4, 'S', NULL, 'CIRURGIA', NULL, NULL",
            "'99000001', 1, 'H', 10, 0, 0, 0, 0, 'S', NULL, 'PACOTE', NULL, NULL",
            "'80000001', 2, 'T', 20, 0, 0, 0, 0, 'S', NULL, 'TAXA DE SALA PORTE 1', NULL, NULL",
            "'80000002', 2, 'T', 20, 0, 0, 0, 0, 'N', NULL, 'TAXA SUSPENSA', NULL, NULL",
            "'80000003', 1, 'H', 0, 0, 0, 0, 0, 'S', NULL, 'SO HONORARIO ZERADO', NULL, NULL",
            "'50000001', 1, 'H', 10, 0, 0, 0, 0, 'N', NULL, 'INATIVO', NULL, NULL",
            "'60000001', 1, 'H', 10, 0, 0, 0, 0, 'S', 'M', 'MASCULINO', NULL, NULL",
            "'60000002', 1, 'H', 10, 0, 0, 0, 0, 'S', NULL, 'ADULTO', 12, 99",
            "'17120039', 1, 'H', 0, 0, 0, 0, 0, 'S', NULL, 'INSTRUMENTADOR', NULL, NULL",
        };
        // The values are spliced in as SQL text, not bound, so every entry must supply all
        // thirteen columns in the order of the INSERT, with its own quotes.
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, "
                                   "A_SEXO, A_NOME, A_MINIMO, A_MAXIMO) VALUES (%1)")
                        .arg(QLatin1String(v)));
        // The list price of 55 is far from what the fee table would give for the same code, 10 x
        // 0.50 = 5.00, so a result shows which source was used.
        executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000001', 55)");
        // The test of barred professionals overrides this value with 1, which has to match the
        // TIPO of the restriction row it adds.
        executa("UPDATE CPS1 SET CODIGOPLA = 3");
        executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO) "
                "VALUES (900, 1, 10, 10, :P0, '10:00', 1)",
                {dia});
    }

    // Closing and reopening makes the datasets read rows that a test has just changed by SQL, so
    // such changes must come before this call. The part is reopened before its lines.
    void abreParte()
    {
        abreAtendimento();
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        DadosInternacao()->Inter3->close();
        DadosInternacao()->Inter3->open();
    }
    // Appends a line of the part dated on the attendance's day and types the code.
    void lancaLinha(const QString& codigo, const QTime& hora = QTime(10, 0))
    {
        db::DataSet* it = DadosInternacao()->Inter3;
        it->append();
        // Date and hour go in before the code, because setting the code prices the line at once
        // and the hour can change the price, as the 23:00 case shows. The line is left pending:
        // the caller must post or cancel it.
        it->fieldByName("A_DATA")->setValue(dia);
        it->fieldByName("A_HORA")->setValue(hora);
        it->fieldByName("CODIGOAMB")->setValue(codigo);
    }
    // Reads the current line as it stands in the dataset, including values that are not posted
    // yet; checks on what was stored query the table instead.
    double valorLinha() const { return DadosInternacao()->Inter3->fieldByName("VALOR")->asFloat(); }
    QString campoLinha(const char* nome) const { return DadosInternacao()->Inter3->fieldByName(QLatin1String(nome))->asString(); }
    // Prices one line of a fresh part row and cancels it.
    double preco(const QString& codigo, const QTime& hora = QTime(10, 0))
    {
        // Reopening first lets the price follow the latest SQL changes, and the value is read
        // before the cancel because the pending line is gone afterwards.
        abreParte();
        lancaLinha(codigo, hora);
        const double v = valorLinha();
        DadosInternacao()->Inter3->cancel();
        return v;
    }
};

TEST_F(ContaInternacao, FeeRatesAndPriceListPaths)
{
    // No message is scripted for this test, and the transcript is checked to be empty once all the
    // cases have run.
    ScriptedMessages msgs;
    // The via and guia columns go into A_VIA and TIPOGUIA of the part, not of the line. For
    // example, 31000010 is worth 6.00 and guia 2 doubles it to 12.00, while 99000001 at 55.00 with
    // guia 3 becomes 165.00 and with '+' stays at 55.00.
    const struct {
        const char* codigo;
        const char* via;
        const char* guia;
        double esperado;
    } casos[] = {
        {"31000010", "", "", 6.00},     // (10 + 2) x 0.50
        {"31000010", "1", "", 4.20},    // route 1: 70 %
        {"31000010", "2", "", 3.00},    // route 2: 50 %
        {"31000010", "", "2", 12.00},   // fee in a private room: doubled
        {"80000001", "", "", 20.00},    // rates table
        {"80000001", "2", "", 10.00},   // room rate on route 2: half
        {"80000001", "3", "", 20.00},
        {"99000001", "", "", 55.00},    // the insurer's price list
        {"99000001", "", "3", 165.00},  // a fee on the list times the accommodation
        {"99000001", "", "+", 55.00},
        {"17120039", "", "", 0.00},     // instrumentalist fee line: priced from the fee table
    };
    for (const auto& c : casos) {
        // Must precede abreParte, since the route and the accommodation are taken from the part as
        // it was last opened.
        executa("UPDATE INTER2 SET A_VIA = :P0, TIPOGUIA = :P1",
                {QString::fromLatin1(c.via), QString::fromLatin1(c.guia)});
        abreParte();
        lancaLinha(c.codigo);
        EXPECT_DOUBLE_EQ(valorLinha(), c.esperado) << c.codigo << " via '" << c.via << "' guia '" << c.guia << "'";
        // The test never sets the quantity, so 1 is the default that a new line receives.
        EXPECT_EQ(DadosInternacao()->Inter3->fieldByName("QUANTIDADE")->asInteger(), 1) << c.codigo;
        // CODIGOSERV is filled along with the price, also for a code whose price comes from the
        // insurer's list and for one worth 0.00.
        EXPECT_FALSE(campoLinha("CODIGOSERV").isEmpty()) << c.codigo;
        // Drops the pending line, so the next case reopens the part with no edit in progress.
        DadosInternacao()->Inter3->cancel();
    }
    EXPECT_TRUE(msgs.seen().empty()) << msgs.transcript().toStdString();

    // Night-time fee: urgency surcharge marked on the line.
    executa("UPDATE INTER2 SET A_VIA = NULL, TIPOGUIA = NULL");
    abreParte();
    lancaLinha("31000010", QTime(23, 0));
    // Only the direction is checked: 6.00 is the daytime price of the same code, and the amount of
    // the surcharge is left open here.
    EXPECT_GT(valorLinha(), 6.00);
    EXPECT_EQ(campoLinha("DHE").toStdString(), "S");
    DadosInternacao()->Inter3->cancel();
}

TEST_F(ContaInternacao, ZeroUnitFeeFallsBackAndInactiveRowsAreRefused)
{
    ScriptedMessages msgs;
    // Zero units in the fee table and no rates row: the fee row is taken again.
    EXPECT_DOUBLE_EQ(preco("80000003"), 0.00);
    // preco has already cancelled its line, so the code is typed again to inspect the fields that
    // the pricing filled in.
    abreParte();
    lancaLinha("80000003");
    // The price of 0.00 alone would not show that a row was found; the name copied from the fee
    // table does.
    EXPECT_EQ(campoLinha("A_NOME").toStdString(), "SO HONORARIO ZERADO");
    DadosInternacao()->Inter3->cancel();

    // The cases are an unknown code, an inactive row in the rates table, an inactive row in the
    // fee table and a code for the other sex. The texts are compared whole, including the \r line
    // breaks.
    const struct {
        const char* codigo;
        const char* mensagem;
    } recusas[] = {
        {"12345678", "Procedimento/Taxa não Cadastrado!"},
        {"80000002", "Procedimento/Taxa: \rTAXA SUSPENSA\rnão esta Ativado para cobrança!"},
        {"50000001", "Procedimento/Taxa: \rINATIVO\rnão esta Ativado para cobrança!"},
        {"60000001", "Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Masculino"},
    };
    for (const auto& r : recusas) {
        abreParte();
        // The line is appended by hand instead of through lancaLinha, so that the expected message
        // can be scripted just before the assignment that triggers it.
        DadosInternacao()->Inter3->append();
        DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia);
        msgs.expect(ui::MsgKind::Warning, QString::fromUtf8(r.mensagem));
        // The refusal is thrown out of setValue itself, so the caller learns of it while typing
        // and not at the save.
        EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue(QString::fromLatin1(r.codigo)), db::Abort) << r.codigo;
        // A refused code does not stay in the field; the line remains pending without one and
        // still has to be cancelled.
        EXPECT_TRUE(DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->isNull()) << r.codigo;
        DadosInternacao()->Inter3->cancel();
        // Checked inside the loop, so a message that failed to appear is tied to its own code and
        // cannot be taken for that of the next case.
        msgs.verifyDone();
    }

    // An empty code changes nothing and says nothing.
    abreParte();
    DadosInternacao()->Inter3->append();
    DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue(QString());
    EXPECT_DOUBLE_EQ(DadosInternacao()->Inter3->fieldByName("VALOR")->asFloat(), 0.0);
    // CODIGOSERV still being null shows that no catalogue row was attached to the line.
    EXPECT_TRUE(DadosInternacao()->Inter3->fieldByName("CODIGOSERV")->isNull());
    DadosInternacao()->Inter3->cancel();
}

TEST_F(ContaInternacao, AgeLimitsAtTheAttendanceDate)
{
    ScriptedMessages msgs;
    // The birthday falls in June and the attendance in March, so the patient has not completed the
    // eleventh year: 2026 - 2015 = 11, less one gives 10, which is below the minimum of 12.
    executa("UPDATE PACIENTE SET NASC = '2015-06-01' WHERE CODIGOPAC = 1");  // 10 on 10/03/2026
    abreParte();
    DadosInternacao()->Inter3->append();
    DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia);
    msgs.expect(ui::MsgKind::Warning,
                QString::fromUtf8("Imcopatibilidade Procedimento x Idade do Paciente\rProcedimento indicado apenas p/ idade >= 12 "
                                  "e <= 99\rA Idade do Paciente na data do Atendimento é de 10"));
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue("60000002"), db::Abort);
    DadosInternacao()->Inter3->cancel();
    msgs.verifyDone();

    executa("UPDATE PACIENTE SET NASC = '2000-01-01' WHERE CODIGOPAC = 1");
    // Now 26 years old, the patient is within 12 to 99 and the same code is priced normally: 10 x
    // 0.50 = 5.00.
    EXPECT_DOUBLE_EQ(preco("60000002"), 5.00);
}

TEST_F(ContaInternacao, SurgicalCodeRaisesFeeLinesThatAnUnsavedLineDoesNotLeave)
{
    ScriptedMessages msgs;
    using namespace Arquivos;
    // The marks checked below are globals of Arquivos, shared by whatever prices or saves lines,
    // which is why it matters when they are cleared.
    abreParte();
    lancaLinha("40301010");
    EXPECT_DOUBLE_EQ(valorLinha(), 50.00);  // 100 x 0.50
    // The catalogue row asks for two assistants and porte 4, so the third assistant stays at 0.
    // The amounts are shares of the 50.00 line: 30 % is 15.00 for the first assistant, 20 % is
    // 10.00 for the second and 10 % is 5.00 for the instrumentalist.
    EXPECT_EQ(LancaAuxiliar1, 1);
    EXPECT_DOUBLE_EQ(ValorAuxiliar1, 15.00);
    EXPECT_EQ(LancaAuxiliar2, 1);
    EXPECT_DOUBLE_EQ(ValorAuxiliar2, 10.00);
    EXPECT_EQ(LancaAuxiliar3, 0);
    EXPECT_EQ(LancaInstrumentador, 1);
    EXPECT_DOUBLE_EQ(ValorInstrumentador, 5.00);
    EXPECT_EQ(PorteAnestesista, 4);
    // The code that raised the marks is kept with them; the fee lines written at the save carry it
    // in CODIGOAMB1.
    EXPECT_EQ(CodigoProcedimentoOrigem.toStdString(), "40301010");
    EXPECT_DOUBLE_EQ(PrecoInternacao().ry_Valor, 50.00);

    // The same line priced again with another code owes none of them.
    DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue("31000010");
    // Each pricing starts the marks afresh, so correcting a mistyped surgical code before saving
    // leaves no fee line behind.
    EXPECT_EQ(LancaAuxiliar1, 0);
    EXPECT_EQ(LancaInstrumentador, 0);
    EXPECT_EQ(PorteAnestesista, 0);

    // Nor does a line cancelled instead of saved.
    DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue("40301010");
    // Confirms that the marks are up again, otherwise the zeros after the cancel would prove
    // nothing.
    EXPECT_EQ(LancaAuxiliar1, 1);
    DadosInternacao()->Inter3->cancel();
    EXPECT_EQ(LancaAuxiliar1, 0);
    EXPECT_EQ(LancaAuxiliar2, 0);
    EXPECT_EQ(PorteAnestesista, 0);
}

TEST_F(ContaInternacao, MissingCurrencyRefusesAfterNamingTheLine)
{
    ScriptedMessages msgs;
    // Currency 5 is the one the insurer's fees are priced in, so the fee code 31000010 can be
    // found but not valued.
    executa("DELETE FROM MOEDASTAB WHERE MOEDAS = 5");
    abreParte();
    DadosInternacao()->Inter3->append();
    DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia);
    // The number ending the text is not the currency's: the same missing currency 5 gives 4 here
    // and 5 below, once the insurer's FORMULA is 1.
    msgs.expect(ui::MsgKind::Warning, "Moeda do Preço sem Valor - 4");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue("31000010"), db::Abort);
    // The name is already on the line when the refusal comes, because the catalogue row is read
    // before the currency is looked up.
    EXPECT_EQ(campoLinha("A_NOME").toStdString(), "EXAME");
    DadosInternacao()->Inter3->cancel();
    msgs.verifyDone();

    // Switches the insurer to formula 1, which still needs the missing currency and so ends in a
    // refusal too.
    executa("UPDATE CONVENIO SET FORMULA = 1 WHERE CONVENIO = 10");
    abreParte();
    DadosInternacao()->Inter3->append();
    DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia);
    msgs.expect(ui::MsgKind::Warning, "Moeda do Preço sem Valor - 5");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("CODIGOAMB")->setValue("31000010"), db::Abort);
    DadosInternacao()->Inter3->cancel();
    msgs.verifyDone();
}

TEST_F(ContaInternacao, SavingASurgicalLineAddsItsFeeLines)
{
    ScriptedMessages msgs;
    // Brings the instrumentalist row to zero units, so the 5.00 expected below can only come from
    // the amount raised by the surgical line.
    executa("UPDATE SERVICOS SET INCIDENCIA = 0, A_FILME = 0, A_PORTE = 0, CO = 0, CH = 0, A_AUXILIO = 0 WHERE A_CODAMB = '17120039'");
    // Each entry fills two columns, code and name, and the rest of the row is fixed in the INSERT.
    // These are the catalogue rows for the lines the save is going to add.
    const char* taxas[] = {"'17120012', 'PRIMEIRO AUXILIAR'", "'17120020', 'SEGUNDO AUXILIAR'", "'17120044', 'PORTE 4'"};
    for (const char* t : taxas)
        executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, A_NOME, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, "
                               "INCIDENCIA, ATIVO) VALUES (%1, 1, 'H', 0, 0, 0, 0, 0, 0, 'S')")
                    .arg(QLatin1String(t)));
    // Gives the porte row a price of its own, 40 x 0.50 = 20.00, unlike the assistants, whose
    // amounts derive from the surgical line.
    executa("UPDATE SERVICOS SET CH = 40 WHERE A_CODAMB = '17120044'");

    abreParte();
    lancaLinha("40301010");
    // A line without a professional cannot be saved, and the added fee lines take over the one
    // given here.
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();

    // Reads one column of a saved line straight from the table. The column name is spliced into
    // the SQL because only values can be bound; the code is passed as a parameter.
    const auto linha = [&](const char* codigo, const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM INTER3 WHERE CODIGOINT = 1 AND CODIGOAMB = :P0").arg(QLatin1String(coluna)),
                     {QString::fromLatin1(codigo)});
    };
    EXPECT_DOUBLE_EQ(linha("40301010", "VALOR").toDouble(), 50.00);
    EXPECT_DOUBLE_EQ(linha("17120012", "VALOR").toDouble(), 15.00);
    EXPECT_DOUBLE_EQ(linha("17120020", "VALOR").toDouble(), 10.00);
    EXPECT_DOUBLE_EQ(linha("17120039", "VALOR").toDouble(), 5.00);
    EXPECT_DOUBLE_EQ(linha("17120044", "VALOR").toDouble(), 20.00);  // the porte line at its own price
    for (const char* c : {"17120012", "17120020", "17120039", "17120044"}) {
        // CODIGOAMB1 ties each added line to the procedure that caused it.
        EXPECT_EQ(linha(c, "CODIGOAMB1").toString().toStdString(), "40301010") << c;
        EXPECT_EQ(linha(c, "A_MEDICOS").toInt(), 1) << c;
        EXPECT_EQ(linha(c, "QUANTIDADE").toInt(), 1) << c;
        // The value 10 is the TRATAMENTO of part 900, as inserted in SetUp.
        EXPECT_EQ(linha(c, "TRATAMENTO").toInt(), 10) << c;
    }
    // One surgical line, two assistants, the instrumentalist and the porte line make 5.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 5);
    // The save consumes the marks. If they stayed up, the next saved line would add the same fees
    // again.
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 0);
    EXPECT_EQ(Arquivos::PorteAnestesista, 0);

    // Another line saved afterwards adds nothing more.
    lancaLinha("31000010");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    // The five lines from before plus the one just typed.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 6);

    // The quantity of a saved line scales its value.
    DadosInternacao()->Inter3->first();
    while (!DadosInternacao()->Inter3->eof() && campoLinha("CODIGOAMB") != QLatin1String("40301010")) DadosInternacao()->Inter3->next();
    DadosInternacao()->Inter3->edit();
    DadosInternacao()->Inter3->fieldByName("QUANTIDADE")->setValue(3);
    // The value follows the quantity as soon as the field is set, before any save: 3 x 50.00 =
    // 150.00. The cancel then drops the change.
    EXPECT_DOUBLE_EQ(valorLinha(), 150.00);
    DadosInternacao()->Inter3->cancel();
}

TEST_F(ContaInternacao, FeeMarksNoLineOfThePartRaisedAreNotPostedIntoIt)
{
    ScriptedMessages msgs;
    // With this row in place, an assistant line could be written, so its absence cannot be put
    // down to a missing catalogue entry.
    executa("INSERT INTO SERVICOS (A_CODAMB, A_NOME, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, INCIDENCIA, ATIVO) "
            "VALUES ('17120012', 'PRIMEIRO AUXILIAR', 1, 'H', 0, 0, 0, 0, 0, 0, 'S')");
    // Left behind by an outpatient item of another account.
    Arquivos::LancaAuxiliar1 = 1;
    // The marks are set directly, before the part is opened, to imitate another account that used
    // the same globals.
    Arquivos::ValorAuxiliar1 = 30;
    Arquivos::CodigoProcedimentoOrigem = QStringLiteral("40301010");
    abreParte();
    lancaLinha("31000010");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    // Only the typed line is there; had the old mark been honoured, an assistant line worth 30
    // would make it 2.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 1);
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 0);
}

TEST_F(ContaInternacao, ALineWorthNothingIsNotSaved)
{
    ScriptedMessages msgs;
    abreParte();
    lancaLinha("80000003");
    // A professional is given so that the zero value is the only reason left for the save to fail.
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    EXPECT_THROW(DadosInternacao()->Inter3->post(), db::Abort);
    // The failed post leaves the line pending, so it has to be cancelled before the table is
    // counted.
    DadosInternacao()->Inter3->cancel();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3").toInt(), 0);
}

TEST_F(ContaInternacao, SentPartKeepsItsLinesAndFieldRules)
{
    ScriptedMessages msgs;
    // Number 900 exists but is inactive, and 901 is never inserted, which gives the two separate
    // refusals below.
    executa("INSERT INTO MEDICOS (A_MEDICOS, A_NOME, ATIVO) VALUES (900, 'DR. INATIVO', 'N')");
    abreParte();
    lancaLinha("31000010");
    msgs.expect(ui::MsgKind::Warning, "Item Profissional nº 901 não Cadastrado!");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(901), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "Profissional encontra-se Inativo");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(900), db::Abort);
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    // Accepting the professional also fills A_NOME1 with the name from the register.
    EXPECT_EQ(campoLinha("A_NOME1").toStdString(), "DR. TESTE");
    msgs.expect(ui::MsgKind::Error, "Valores Possiveis: Apenas S-SIM ou N-Não");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("COBRAR")->setValue("X"), db::Abort);
    DadosInternacao()->Inter3->fieldByName("PORTE")->setValue("Apto");
    // The label Apto doubles the fee, 6.00 x 2 = 12.00.
    EXPECT_DOUBLE_EQ(valorLinha(), 12.00);
    DadosInternacao()->Inter3->fieldByName("PORTE")->setValue("50%");
    // The factor is applied to the current value and not to the base price: 12.00 x 0.5 = 6.00,
    // where starting again from 6.00 would give 3.00.
    EXPECT_DOUBLE_EQ(valorLinha(), 6.00);  // each label multiplies again
    // This saved line is the one that the sent part must keep in the second half of the test.
    DadosInternacao()->Inter3->post();
    msgs.verifyDone();

    // A_ENVIO is what marks the part as sent; abreParte must follow so that the open dataset sees
    // it.
    executa("UPDATE INTER2 SET A_ENVIO = :P0", {dia});
    abreParte();
    // User 1 is warned and goes on.
    msgs.expect(ui::MsgKind::Error, "Conta com data de Envio\rImpossivel Modificar Item");
    // The message appears, yet edit does not throw, so the dataset does enter edit mode and needs
    // the cancel.
    DadosInternacao()->Inter3->edit();
    DadosInternacao()->Inter3->cancel();
    msgs.verifyDone();
    // Anyone else is refused.
    logaUsuario(5);
    msgs.expect(ui::MsgKind::Error, "Conta com data de Envio");
    // For other users the operation stops with an exception before a line is added, and the
    // message lacks the second line that user 1 gets.
    EXPECT_THROW(DadosInternacao()->Inter3->append(), db::Abort);
    msgs.expect(ui::MsgKind::Error, "Conta com data de Envio");
    EXPECT_THROW(DadosInternacao()->Inter3->remove(), db::Abort);
    msgs.verifyDone();
    // The line saved before the part was sent is still there after the refused append and remove.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3").toInt(), 1);
}

TEST_F(ContaInternacao, LineDatesWithinTheStayAndCodesThatExist)
{
    ScriptedMessages msgs;
    // The patient leaves at midnight at the start of the fifth day after the attendance.
    executa("UPDATE CPS1 SET DATASAIDA = :P0", {QDateTime(dia.addDays(5), QTime(0, 0))});
    abreParte();
    lancaLinha("31000010");
    msgs.expect(ui::MsgKind::Warning, "Data < que a data do Atendimento!");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia.addDays(-1)), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "Não é Permitido o Lançamento no periodo\rcompreendido após a saida do Paciente");
    // The line is dated on the fifth day at 10:00, after the midnight departure, so it is refused;
    // the fourth day, tried next, is accepted.
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia.addDays(5)), db::Abort);
    DadosInternacao()->Inter3->fieldByName("A_DATA")->setValue(dia.addDays(4));
    msgs.expect(ui::MsgKind::Error, "Especialidade não Cadastrada");
    // The apostrophe is deliberate input: it has to reach the lookup as part of the value, giving
    // the ordinary message for an unknown code and not an SQL syntax error.
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("CODESP")->setValue("1' O"), db::Abort);
    msgs.expect(ui::MsgKind::Warning, "Unidade de Negócio não Cadastrado!");
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("UNIDADENEGOCIO")->setValue(901), db::Abort);
    msgs.verifyDone();
    DadosInternacao()->Inter3->cancel();
}

TEST_F(ContaInternacao, PrivatePayLineIsDeniedToTheInsurer)
{
    ScriptedMessages msgs;
    // The denial depends on two flags, this one on the company and PARTICULAR on the insurer.
    executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
    executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
    // The company settings are read from the open dataset, so it must be reopened for the SQL
    // change to count.
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreParte();
    lancaLinha("31000010");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    // The whole value of the line is denied: (10 + 2) x 0.50 = 6.00.
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM INTER3 WHERE CODIGOAMB = '31000010'").toDouble(), 6.00);

    // With EXPCPSGLOSA at 'N' the same two flags deny nothing, so the 20.00 line below is stored
    // with a GLOSA of 0.00.
    executa("UPDATE EMPRESAS SET EXPCPSGLOSA = 'N'");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    lancaLinha("80000001");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM INTER3 WHERE CODIGOAMB = '80000001'").toDouble(), 0.00);
}

// The denial goes by the part's own insurer: with the shared insurer list
// left on a private-pay insurer (11), a line of a part of insurer 10 is
// still charged to the insurer.
TEST_F(ContaInternacao, PrivatePayDenialGoesByThePartsInsurer)
{
    ScriptedMessages msgs;
    executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
    // Insurer 11 differs from 10 in what matters here, being flagged PARTICULAR while the company
    // flag is on.
    executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, FROMCONVENIO, PARTICULAR) VALUES (11, 'PARTICULAR', 13, 'S')");
    DadosEmpresa()->Empresas->close();
    DadosEmpresa()->Empresas->open();
    abreParte();
    lancaLinha("31000010");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    // The shared list is moved after the line was typed and just before the post, when the denial
    // is worked out. It is an ASSERT because the test would show nothing if the move failed.
    ASSERT_TRUE(DadosConvenios()->Convenio->locate("CONVENIO", {11}));
    DadosInternacao()->Inter3->post();
    EXPECT_DOUBLE_EQ(valor("SELECT GLOSA FROM INTER3 WHERE CODIGOAMB = '31000010'").toDouble(), 0.00);
}

TEST_F(ContaInternacao, CatalogueRowOfTheSavedLineRaisesItsFeeLines)
{
    ScriptedMessages msgs;
    executa("UPDATE SERVICOS SET INCIDENCIA = 0, A_FILME = 0, A_PORTE = 0, CO = 0, CH = 0, A_AUXILIO = 0 WHERE A_CODAMB = '17120039'");
    // Here each entry fills three columns, code, name and CH, so the INSERT below lists CH third.
    // The two porte rows have different units, 40 and 60, to tell them apart by price.
    const char* taxas[] = {"'17120012', 'PRIMEIRO AUXILIAR', 0", "'17120020', 'SEGUNDO AUXILIAR', 0", "'17120043', 'PORTE 3', 40",
                           "'17120045', 'PORTE 5', 60"};
    for (const char* t : taxas)
        executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, A_NOME, CH, TABELA, A_TIPO, CO, A_FILME, A_AUXILIO, A_PORTE, "
                               "INCIDENCIA, ATIVO) VALUES (%1, 1, 'H', 0, 0, 0, 0, 0, 'S')")
                    .arg(QLatin1String(t)));
    // Porte 5 in the catalogue, anaesthetist of porte 3.
    executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ANEST, ATIVO, A_NOME) "
            "VALUES ('40301020', 1, 'H', 100, 0, 0, 2, 5, '3', 'S', 'CIRURGIA MAIOR')");
    // A code with no saved line comes back as a null value, which the check on 17120045 uses.
    const auto linha = [&](const char* codigo, const char* coluna) {
        return valor(QStringLiteral("SELECT %1 FROM INTER3 WHERE CODIGOINT = 1 AND CODIGOAMB = :P0").arg(QLatin1String(coluna)),
                     {QString::fromLatin1(codigo)});
    };

    abreParte();
    lancaLinha("40301020");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    EXPECT_DOUBLE_EQ(linha("17120012", "VALOR").toDouble(), 15.00);
    EXPECT_DOUBLE_EQ(linha("17120020", "VALOR").toDouble(), 10.00);
    EXPECT_DOUBLE_EQ(linha("17120039", "VALOR").toDouble(), 5.00);
    // ANEST of the catalogue row takes precedence over A_PORTE: porte 3 gives 40 x 0.50 = 20.00,
    // where porte 5 would have given 30.00.
    EXPECT_DOUBLE_EQ(linha("17120043", "VALOR").toDouble(), 20.00);
    EXPECT_TRUE(linha("17120045", "VALOR").isNull());
    EXPECT_EQ(s(linha("17120043", "CODIGOAMB1").toString()), "40301020");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 5);

    // A code priced from the insurer's list raises no fee line itself; its
    // catalogue row's assistant does when the line is saved.
    executa("DELETE FROM INTER3");
    // Asks for one assistant on the catalogue row of a code whose price comes from the insurer's
    // list.
    executa("UPDATE SERVICOS SET A_AUXILIO = 1 WHERE A_CODAMB = '99000001'");
    abreParte();
    lancaLinha("99000001");
    // Typing the code raised nothing, so the assistant line found after the save must come from
    // the save itself.
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 0);
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    // The first assistant's 30 % is taken from the list price: 55.00 x 0.30 = 16.50.
    EXPECT_DOUBLE_EQ(linha("17120012", "VALOR").toDouble(), 16.50);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 2);
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 0);

    // Raised on a save that does not happen, they are not owed by the next line.
    lancaLinha("99000001");  // no professional: the save fails after its rules ran
    EXPECT_THROW(DadosInternacao()->Inter3->post(), db::Error);
    // The mark raised during the failed save is still up, since nothing was written for it; the
    // cancel is what clears it.
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 1);
    DadosInternacao()->Inter3->cancel();
    EXPECT_EQ(Arquivos::LancaAuxiliar1, 0);
    lancaLinha("31000010");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    // The two lines saved earlier plus this one; an assistant left over from the cancelled line
    // would make 4.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 3);
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

TEST_F(ContaInternacao, SaveAndDeleteKeepThePlaceAndThePartTotal)
{
    ScriptedMessages msgs;
    abreParte();
    for (const char* c : {"31000010", "80000001", "99000001"}) {
        lancaLinha(QLatin1String(c));
        DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
        DadosInternacao()->Inter3->post();
        EXPECT_EQ(s(campoLinha("CODIGOAMB")), c);  // the new line stays current
    }
    // 6.00 + 20.00 + 55.00 = 81.00, read from the open part without reopening it, so each save
    // refreshes the total.
    EXPECT_DOUBLE_EQ(DadosInternacao()->Inter2->fieldByName("TOTAL")->asFloat(), 81.00);

    // An edited line stays current after its save.
    DadosInternacao()->Inter3->first();
    DadosInternacao()->Inter3->edit();
    DadosInternacao()->Inter3->fieldByName("QUANTIDADE")->setValue(2);
    DadosInternacao()->Inter3->post();
    EXPECT_EQ(s(campoLinha("CODIGOAMB")), "31000010");
    EXPECT_DOUBLE_EQ(valorLinha(), 12.00);
    // Saving an edited line stamps the running system version in VERSAO1.
    EXPECT_EQ(s(valor("SELECT VERSAO1 FROM INTER3 WHERE CODIGOAMB = '31000010'").toString()), s(Arquivos::VersaoSistema));
    // Doubling the first line adds 6.00 to the earlier 81.00.
    EXPECT_DOUBLE_EQ(DadosInternacao()->Inter2->fieldByName("TOTAL")->asFloat(), 87.00);

    // Deleting the middle line stands on the one that took its place.
    DadosInternacao()->Inter3->next();
    // An ASSERT, because removing any other line would make all the checks below meaningless.
    ASSERT_EQ(s(campoLinha("CODIGOAMB")), "80000001");
    DadosInternacao()->Inter3->remove();
    EXPECT_EQ(s(campoLinha("CODIGOAMB")), "99000001");
    EXPECT_EQ(DadosInternacao()->Inter3->recordCount(), 2);
    // 87.00 less the deleted 20.00 line. The next check asks for the same amount in the part's
    // A_VALOR column, so field and table must agree.
    EXPECT_DOUBLE_EQ(DadosInternacao()->Inter2->fieldByName("TOTAL")->asFloat(), 67.00);
    EXPECT_DOUBLE_EQ(valorGravado("SELECT A_VALOR FROM INTER2 WHERE INTER2NO = 900").toDouble(), 67.00);
    // The last line deleted: the one before it.
    DadosInternacao()->Inter3->remove();
    // No line follows the deleted one, so the position falls back to the previous line.
    EXPECT_EQ(s(campoLinha("CODIGOAMB")), "31000010");
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

TEST_F(ContaInternacao, ProfessionalBarredFromTheKindOfAttendanceForTheInsurer)
{
    ScriptedMessages msgs;
    // The restriction applies when its TIPO matches this value, for the same professional and
    // insurer; with TIPO '2' below, the same professional is accepted.
    executa("UPDATE CPS1 SET CODIGOPLA = 1");
    executa("INSERT INTO MEDICOREST (A_MEDICOS, CONVENIO, TIPO) VALUES (1, 10, '1')");
    abreParte();
    lancaLinha("31000010");
    msgs.expect(ui::MsgKind::Warning,
                QString::fromUtf8("Profissional  nº 1 não pode realizar esse tipo de atendimento nesse Convênio"));
    EXPECT_THROW(DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1), db::Abort);
    msgs.verifyDone();
    // The refusal leaves neither the name nor the number of the professional on the line.
    EXPECT_TRUE(campoLinha("A_NOME1").isEmpty());
    EXPECT_TRUE(DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->isNull());
    DadosInternacao()->Inter3->cancel();

    // Barred from another kind only: accepted.
    executa("UPDATE MEDICOREST SET TIPO = '2'");
    abreParte();
    lancaLinha("31000010");
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    EXPECT_EQ(s(campoLinha("A_NOME1")), "DR. TESTE");
    DadosInternacao()->Inter3->cancel();
}

TEST_F(ContaInternacao, NewLineTakesTheWorkstationsBusinessUnitAndStamps)
{
    ScriptedMessages msgs;
    // The unit must exist in its table, because the line's field refuses an unregistered one.
    executa("INSERT INTO UNIDADENEGOCIO (CODIGO, NOME) VALUES (900, 'FILIAL')");
    escreve("user.ini", "[main]\nunidadenegocio=900\n");
    // The file is written before it is opened, and both happen before the line is appended, which
    // is when the unit is taken from it.
    Arquivos::IniUsuario = std::make_unique<os::IniFile>(pasta.filePath("user.ini"));
    // The station address is a global, so it is kept here and put back at the end to stop later
    // tests from seeing the made-up ones.
    const QString ipAntes = Arquivos::IPEstacao;
    Arquivos::IPEstacao = QStringLiteral("10.0.0.9");
    abreParte();
    lancaLinha("31000010");
    EXPECT_EQ(DadosInternacao()->Inter3->fieldByName("UNIDADENEGOCIO")->asInteger(), 900);
    DadosInternacao()->Inter3->fieldByName("A_MEDICOS")->setValue(1);
    DadosInternacao()->Inter3->post();
    EXPECT_EQ(valor("SELECT UNIDADENEGOCIO FROM INTER3").toInt(), 900);
    EXPECT_EQ(s(valor("SELECT IP FROM INTER3").toString()), "10.0.0.9");
    // A new line is stamped in IP only; IP1 stays null until the line is edited.
    EXPECT_TRUE(valor("SELECT IP1 FROM INTER3").isNull());

    // A second address lets the stamp of the edit be told from that of the insertion.
    Arquivos::IPEstacao = QStringLiteral("10.0.0.10");
    DadosInternacao()->Inter3->edit();
    DadosInternacao()->Inter3->fieldByName("QUANTIDADE")->setValue(2);
    DadosInternacao()->Inter3->post();
    EXPECT_EQ(s(valor("SELECT IP1 FROM INTER3").toString()), "10.0.0.10");
    Arquivos::IPEstacao = ipAntes;
}

// FatorFormula is static and gets all it needs as arguments, so this is a plain TEST without the
// fixture.
TEST(PrecoInternacaoFormula, FactorsByFormulaProductCodeAndDate)
{
    // The first two days lie on either side of the limit that formula 1 applies, the end of July,
    // and the third is well inside July.
    const QDate depois(2003, 8, 1), ultimoDia(2003, 7, 31), julho(2003, 7, 15);
    // The rows probe the edges where the factor changes. Formula 9 gives 35000000 a factor of
    // 1.0714 after July but 1.0 within it, and 32500000 gets 1.0714 under formula 8 and 1.0 under
    // formula 9. A factor of 1.0 leaves the price as it is.
    const struct {
        int formula;
        const char* produto;
        const char* codigo;
        QDate dia;
        double fator;
    } casos[] = {
        {1, "", "00010014", depois, 1.235},
        {1, "", "00030000", depois, 1.1111},
        {1, "", "31000010", depois, 1.07407},   // the later range wins
        {1, "", "00010014", ultimoDia, 1.0},    // the date must be later
        {1, "101", "00010014", depois, 1.0},    // excluded product
        {1, "835", "00010014", depois, 1.235},  // 835 is not excluded
        {1, "", "60000000", depois, 1.0},
        {8, "", "00010014", depois, 1.0},       // formula 8 needs a product
        {8, "X", "00010022", julho, 1.1905},
        {8, "X", "32500000", julho, 1.0714},
        {8, "X", "35500000", julho, 1.0714},
        {8, "X", "28000000", julho, 1.0},
        {9, "X", "32500000", depois, 1.0},      // formula 9 stops at 32000000
        {9, "X", "32000000", depois, 1.0714},
        {9, "X", "35500000", depois, 1.0},
        {9, "X", "35000000", depois, 1.0714},
        {9, "X", "35000000", julho, 1.0},
        {0, "X", "00010014", depois, 1.0},
    };
    // The inputs are printed on failure, since all rows share the same assertion.
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(TPrecoInternacao::FatorFormula(c.formula, QString::fromLatin1(c.produto),
                                                        QString::fromLatin1(c.codigo), c.dia),
                         c.fator)
            << c.formula << " " << c.produto << " " << c.codigo;
}

}  // namespace
