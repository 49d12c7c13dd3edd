/*
 * Checks what the request, recipe and exam-value data sets do when their fields are typed into and
 * their rows are saved, edited or removed. The tests drive the shared data sets as a window would,
 * then compare either the field contents or the stored rows. A refusal shows up twice, as a
 * message and as db::Abort, so the message is queued in ScriptedMessages before the call that must
 * raise it. Rows prepared with plain SQL bypass the open data sets, which is why they are closed
 * and reopened before the next step relies on them.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>

#include "data/Arquivos.h"
#include "data/DadosConta.h"
#include "data/DadosProfissionais.h"
#include "data/PrecoProcedimento.h"
#include "data/RegrasExames.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::ScriptedMessages;

namespace {

using tav::test::s;

// Requests, recipe items and exam values of attendance 1 (insurer 10, fee
// table 1, rates table 2), typed through CPS6, CPS7 and ExamPaciente.
class Exames : public AtendimentoFixture {
protected:
    // The base fixture runs first because the services and the opened attendance build on its
    // data. CPS6 is opened last, so each test starts with the requests of the opened attendance at
    // hand.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Each entry fills only the first five columns of the INSERT below, and the remaining
        // columns are the same for all the services. 55000001 sits in table 5, outside both tables
        // of the insurer, so it exists and must still be refused. The service number is not given,
        // so a test that needs it reads it back from SERVICOS.
        const char* servicos[] = {
            // code, table, name, sex, justification
            "'32010125', 1, 'RX TORAX   ', NULL, NULL",
            "'41001109', 1, 'TOMOGRAFIA', NULL, NULL",
            "'40101010', 1, 'ECG', NULL, 'S'",
            "'40301010', 2, 'HEMOGRAMA', NULL, NULL",
            "'60000001', 1, 'PROSTATA', 'M', NULL",
            "'55000001', 5, 'SO NA CINCO', NULL, NULL",
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_NOME, A_SEXO, JUSTIFICATIVA, A_TIPO, CH, CO, "
                                   "A_FILME, ATIVO, INCIDENCIA, CHB) VALUES (%1, 'H', 10, 0, 0, 'S', 1, '3A')")
                        .arg(QLatin1String(v)));
        abreAtendimento();
        DadosConta()->CPS6->open();
    }
    // Works on the current row of CPS6, so the result depends on where the data set stands at the
    // time of the call.
    db::Field* pedido(const char* nome) { return DadosConta()->CPS6->fieldByName(nome); }
    // A request of that code, saved.
    void pede(const QString& codigo)
    {
        DadosConta()->CPS6->append();
        pedido("CODIGOAMB")->setValue(codigo);
        DadosConta()->CPS6->post();
    }
};

// Types codes into one unsaved request and follows what each one fills in, what it refuses and
// what stays after a refusal. The steps share that request, so their order matters: each begins
// with the code and service left by the one before.
TEST_F(Exames, ARequestTakesItsDefaultsAndTheServiceOfItsCode)
{
    ScriptedMessages msgs;
    DadosConta()->CPS6->append();
    EXPECT_EQ(pedido("CODIGOCPS6")->asInteger(), 1);
    EXPECT_EQ(s(pedido("SELECAO")->asString()), "S");
    EXPECT_EQ(s(pedido("TIPO")->asString()), "E");
    EXPECT_EQ(pedido("QTDE")->asInteger(), 1);
    EXPECT_EQ(pedido("USER1")->asInteger(), 1);
    // Longer text is cut to the one-letter code that the field keeps, here "EXAME" to "E".
    pedido("TIPO")->setAsString("EXAME");
    EXPECT_EQ(s(pedido("TIPO")->asString()), "E");

    const struct {
        const char* codigo;
        int tipoProc;   // the imaging kind the request holds afterwards
    } casos[] = {{"32010125", 1}, {"41001109", 3}, {"40301010", 3}};   // a code of no range keeps the kind it had
    // The window clears the service before another code is typed: a request
    // that names its service is looked up in that row only.
    for (const auto& c : casos) {
        // Without this, the second round would look for 41001109 in the row of 32010125 and be
        // refused, as the step after the loop shows on purpose.
        pedido("CODIGOSERV")->clear();
        pedido("CODIGOAMB")->setValue(QString::fromLatin1(c.codigo));
        EXPECT_EQ(pedido("TIPOPROC")->asInteger(), c.tipoProc) << c.codigo;
    }
    // The rates table answers when the fee table does not hold the code.
    EXPECT_EQ(s(pedido("PROCEDIMENTO")->asString()), "HEMOGRAMA");
    // CODIGOSERV still names the hemogram here, so a code that does exist is reported as not
    // registered. Clearing the service afterwards makes the same code acceptable.
    msgs.expect(ui::MsgKind::Information, "Procedimento/Taxa não Cadastrado!");
    EXPECT_THROW(pedido("CODIGOAMB")->setValue("32010125"), db::Abort);   // not the hemogram's row
    pedido("CODIGOSERV")->clear();
    pedido("CODIGOAMB")->setValue("32010125");
    EXPECT_EQ(s(pedido("PROCEDIMENTO")->asString()), "RX TORAX");   // trailing blanks dropped
    EXPECT_EQ(pedido("CODIGOSERV")->asInteger(), valor("SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '32010125'").toInt());

    // This message only reminds: no exception is expected, and 40101010 stays in the request. It
    // is the value that the refusals below must leave untouched.
    msgs.expect(ui::MsgKind::Information, "Procedimento 40101010 - ECG\rnecessita de justificativa. Favor preencher o campo");
    pedido("CODIGOSERV")->clear();
    pedido("CODIGOAMB")->setValue("40101010");
    // Frees the lookup from the ECG row, so that the codes below are refused for their own reasons
    // and not for differing from the named service.
    pedido("CODIGOSERV")->clear();
    msgs.verifyDone();

    const struct {
        const char* codigo;
        const char* texto;
    } recusas[] = {
        {"99999999", "Procedimento/Taxa não Cadastrado!"},
        {"55000001", "Procedimento/Taxa não Cadastrado!"},
        {"60000001", "Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo Masculino"},
    };
    // All the refusals happen within the same insert. The request stays open after each one and
    // still holds 40101010, which is what makes the later post possible.
    for (const auto& r : recusas) {
        msgs.expect(ui::MsgKind::Information, QString::fromUtf8(r.texto));
        EXPECT_THROW(pedido("CODIGOAMB")->setValue(QString::fromLatin1(r.codigo)), db::Abort);
        EXPECT_EQ(s(pedido("CODIGOAMB")->asString()), "40101010");
    }
    // An empty code is refused without a word.
    EXPECT_THROW(pedido("CODIGOAMB")->setValue(QString()), db::Abort);
    msgs.verifyDone();

    // The row can be saved although its justification was never filled in, since the reminder does
    // not block the post.
    DadosConta()->CPS6->post();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS6 WHERE CODIGOCPS6 = 1 AND CODIGOAMB = '40101010'").toInt(), 1);
    // Opening a saved request for change already stamps the second user and date, before anything
    // is posted.
    DadosConta()->CPS6->edit();
    EXPECT_EQ(pedido("USER2")->asInteger(), 1);
    EXPECT_FALSE(pedido("DATAUSER2")->isNull());
}

// Goes through three locks on the same two requests: printed prescription, discharge and billing.
// Each state is set by SQL and the data sets are reopened, because the locks must be judged on the
// new values.
TEST_F(Exames, RequestsOfADischargedOrBilledAttendanceOrAPrintedPrescriptionAreLocked)
{
    ScriptedMessages msgs;
    // The printed prescription 950 is referred to by the second request only. The first has no
    // prescription, so its PRESCRICAO is null.
    executa("INSERT INTO NOTAMED (A_NOTAMED, CODIGOCPS, IMPRESSO) VALUES (950, 1, 'S')");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PRESCRICAO) VALUES (1, '32010125', NULL)");
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB, PRESCRICAO) VALUES (1, '41001109', 950)");
    abreAtendimento();
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    const QString travada = "Atenção\rNão é possivel modificar prescrição\rpois o mesmo já se encontra travado!";
    // Moves to 41001109, the request tied to the printed prescription.
    DadosConta()->CPS6->last();
    // One warning is queued for each of the two calls below, since edit and remove are refused
    // separately.
    msgs.expect(ui::MsgKind::Warning, travada).expect(ui::MsgKind::Warning, travada);
    EXPECT_THROW(DadosConta()->CPS6->edit(), db::Abort);
    EXPECT_THROW(DadosConta()->CPS6->remove(), db::Abort);
    // Adding to a printed prescription from the prescription window.
    dados->VemPrescricao = true;
    msgs.expect(ui::MsgKind::Warning, travada);
    EXPECT_THROW(DadosConta()->CPS6->append(), db::Abort);
    // The flag must be down again before the next stage, so that append is then refused for the
    // discharge and not for the printed prescription.
    dados->VemPrescricao = false;
    msgs.verifyDone();

    executa("UPDATE CPS1 SET DATASAIDA = :P0 WHERE CODIGOCPS = 1", {QDateTime(dia, QTime(0, 0))});
    abreAtendimento();
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    // Each operation has its own wording, so the messages are queued in the order of the calls:
    // append, edit, remove.
    msgs.expect(ui::MsgKind::Error, "Paciente se encontra de Alta impossivel Incluir")
        .expect(ui::MsgKind::Error, "Paciente se encontra de Alta impossivel Alterar")
        .expect(ui::MsgKind::Error, "Paciente se encontra de Alta impossivel Apagar");
    EXPECT_THROW(DadosConta()->CPS6->append(), db::Abort);
    EXPECT_THROW(DadosConta()->CPS6->edit(), db::Abort);
    EXPECT_THROW(DadosConta()->CPS6->remove(), db::Abort);
    msgs.verifyDone();

    // The discharge is taken back in the same statement that sets the bill number. Otherwise the
    // discharge messages could answer first and the billing rule would not be reached.
    executa("UPDATE CPS1 SET DATASAIDA = NULL, FATURA = 7 WHERE CODIGOCPS = 1");
    abreAtendimento();
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    msgs.expect(ui::MsgKind::Information, "Conta já enviada!\rContacte com o Faturamento")
        .expect(ui::MsgKind::Information, "Conta já enviada!\rContacte com o Faturamento");
    EXPECT_THROW(DadosConta()->CPS6->append(), db::Abort);
    EXPECT_THROW(DadosConta()->CPS6->remove(), db::Abort);
    msgs.verifyDone();
    // Still the two rows inserted by SQL: no refused append left a row behind and no refused
    // remove took one away.
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS6").toInt(), 2);
}

// Follows the charge that saving a request makes in CPS2. It depends on both the parameter
// ExameDiretonaConta and the insurer's FROMCONVENIO: 10 charges, while 1 at the end of the test
// does not.
TEST_F(Exames, APublicHealthRequestIsChargedIntoTheAccountOnce)
{
    ScriptedMessages msgs;
    // Messages are not the subject here, so any are let through. The transcript is printed if the
    // first charge is missing, to show what was said on the way.
    msgs.allowAny();
    parametro("ExameDiretonaConta", "S");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The public health system prices in currency 1.
    executa("INSERT INTO MOEDASTAB (MOEDAS, A_NOME, A_INICIO, A_FIM, A_VALOR) VALUES (1, 'REAL', '2020-01-01', '2099-12-31', 1)");
    pede("32010125");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '32010125'").toInt(), 1)
        << s(msgs.transcript());
    // The second request with the same code is saved, giving two rows in CPS6, but the account
    // keeps its single item.
    pede("32010125");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '32010125'").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS6 WHERE CODIGOCPS6 = 1").toInt(), 2);

    // Deleting a request charges nothing, not even the request it then stands on.
    executa("INSERT INTO CPS6 (CODIGOCPS6, CODIGOAMB) VALUES (1, '41001109')");
    // Empties the account so that any item found after the deletion must come from the deletion
    // itself. The request just added by SQL was not posted through CPS6 and leaves an uncharged
    // code for the data set to stand on.
    executa("DELETE FROM CPS2");
    DadosConta()->CPS6->close();
    DadosConta()->CPS6->open();
    DadosConta()->CPS6->first();
    DadosConta()->CPS6->remove();
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2").toInt(), 0);

    // Another insurer's requests stay requests.
    executa("UPDATE CONVENIO SET FROMCONVENIO = 1 WHERE CONVENIO = 10");
    pede("41001109");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2 WHERE CODIGOAMB = '41001109'").toInt(), 0);
}

// Saving the request and charging it are separate results: when the charge fails, the request must
// survive.
TEST_F(Exames, ARequestThatCannotBeChargedStaysSaved)
{
    ScriptedMessages msgs;
    msgs.allowAny();
    parametro("ExameDiretonaConta", "S");
    executa("UPDATE CONVENIO SET FROMCONVENIO = 10 WHERE CONVENIO = 10");
    // The item's own rules refuse a code of no table of the insurer's items.
    executa("UPDATE SERVICOS SET ATIVO = 'N' WHERE A_CODAMB = '32010125'");
    pede("32010125");
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS6 WHERE CODIGOCPS6 = 1").toInt(), 1);
    EXPECT_EQ(valorGravado("SELECT COUNT(*) FROM CPS2").toInt(), 0);
    // The failed item must not leave CPS2 in the middle of an insert, or the next work on the
    // account would start from a half-filled row.
    EXPECT_EQ(DadosConta()->CPS2->state(), db::State::Browse);
}

// The screens offer texts such as "3-De 8 em 8 horas", but only the code before the dash is kept.
// Medicine names are cut at 60 characters, so the 70 typed here lose ten.
TEST_F(Exames, RecipeItemsKeepTheCodesTheScreensOffer)
{
    ScriptedMessages msgs;
    DadosConta()->CPS7->open();
    DadosConta()->CPS7->append();
    EXPECT_EQ(DadosConta()->CPS7->fieldByName("CODIGOCPS7")->asInteger(), 1);
    DadosConta()->CPS7->fieldByName("MEDICAMENTO")->setAsString(QString(70, QLatin1Char('A')));
    DadosConta()->CPS7->fieldByName("POSOLOGIA")->setAsString("3-De 8 em 8 horas");
    DadosConta()->CPS7->fieldByName("VIA")->setAsString("1-Oral");
    EXPECT_EQ(DadosConta()->CPS7->fieldByName("MEDICAMENTO")->asString().size(), 60);
    EXPECT_EQ(s(DadosConta()->CPS7->fieldByName("POSOLOGIA")->asString()), "3");
    EXPECT_EQ(s(DadosConta()->CPS7->fieldByName("VIA")->asString()), "1");
    DadosConta()->CPS7->post();
    EXPECT_EQ(valorGravado("SELECT POSOLOGIA FROM CPS7 WHERE CODIGOCPS7 = 1").toString(), QStringLiteral("3"));
}

TEST_F(Exames, ExamValuesAreNamedByTheFirstPriceTable)
{
    ScriptedMessages msgs;
    executa("UPDATE MEDICOS SET A_CREMEB = '12345', AMB = 'S' WHERE A_MEDICOS = 1");
    DadosProfissionais()->PesquisaMed->open();
    // Professional 1 must be the current row before the append, because the new exam value is
    // expected to carry the CREMEB written to that professional just above.
    ASSERT_TRUE(DadosProfissionais()->PesquisaMed->locate("A_MEDICOS", {1}));
    DadosConta()->ExamPaciente->open();
    DadosConta()->ExamPaciente->append();
    db::DataSet* e = DadosConta()->ExamPaciente;
    EXPECT_EQ(e->fieldByName("CODIGOPAC")->asInteger(), 1);
    EXPECT_EQ(e->fieldByName("DATA")->asDateTime().date(), QDate::currentDate());
    EXPECT_EQ(s(e->fieldByName("CREMEB")->asString()), "12345");
    // Starts from a value other than zero so that the reset expected after the refused code can be
    // seen.
    Arquivos::ValorLinhaComplementar = 9;
    msgs.expect(ui::MsgKind::Error, "Procedimento/Taxa não Cadastrado!");
    EXPECT_THROW(e->fieldByName("CODIGOAMB")->setValue("55000001"), db::Abort);
    EXPECT_EQ(Arquivos::ValorLinhaComplementar, 0);
    msgs.expect(ui::MsgKind::Error, "Imcopatibilidade Procedimento x Sexo do Paciente\rProcedimento indicado apenas p/ o Sexo "
                                    "Masculino");
    EXPECT_THROW(e->fieldByName("CODIGOAMB")->setValue("60000001"), db::Abort);
    // The two refusals left the new row open, so the accepted code goes into the same insert and
    // brings its name along.
    e->fieldByName("CODIGOAMB")->setValue("41001109");
    EXPECT_EQ(s(e->fieldByName("A_NOME")->asString()), "TOMOGRAFIA");
    e->fieldByName("VALOR")->setValue(12.5);
    e->post();
    EXPECT_EQ(valorGravado("SELECT VALOR FROM EXAMPACIENTE WHERE CODIGOPAC = 1").toDouble(), 12.5);
    msgs.verifyDone();
}

// The cases sit on the edges where the kind changes. For example, 40812995 is still kind 1 while
// 40812996 gives 0, and 41101170 is kind 4 while 41101171 gives 0. Zero means that the code
// belongs to none of the ranges.
TEST_F(Exames, TheImagingKindFollowsTheCodeRanges)
{
    const struct {
        const char* codigo;
        int tipo;
    } casos[] = {{"32000000", 1}, {"32999999", 1}, {"40801128", 1}, {"40812995", 1}, {"40812996", 0}, {"33010013", 2},
                 {"40902129", 2}, {"34010130", 3}, {"41002016", 3}, {"36010014", 4}, {"41101170", 4}, {"41101171", 0},
                 {"31999999", 0}, {"40101010", 0}};
    for (const auto& c : casos) EXPECT_EQ(TipoProcImagem(QString::fromLatin1(c.codigo)), c.tipo) << c.codigo;
}

}  // namespace
