/*
 * Drives the datasets of an admission (parts, their lines, bed periods) and checks what ends up in
 * the main and in the financial database. The fixture seeds prices, insurer, supplier and
 * department, opens the attendance and then reopens the datasets that depend on it. Saving a part
 * that has an end date is what launches its receivable, so a typical test calls abreParte,
 * lancaLinha and fechaParte in that order and then reads CPR. A dialog must be announced on
 * ScriptedMessages before the call that raises it, and a refused operation surfaces as db::Abort.
 */
#include <gtest/gtest.h>

#include <QtCore/QDateTime>
#include <QtCore/QVariant>

#include "data/ArquivosValores.h"
#include "data/DadosConvenios.h"
#include "data/DadosEmpresa.h"
#include "data/DadosInternacao.h"
#include "data/tests/AtendimentoFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 as an admission of patient "MARIA D'AVILA" on the insurer 10,
// with the stock database (the insurer's supplier row) and the financial
// database of the installation beside the main one. Parts and lines are
// made through Inter2, Inter3 and Inter4 as the account and bed windows make
// them.
class ParteInternacao : public AtendimentoFixture {
protected:
    // One name=path line for each additional database, each ended by a newline. The files are made
    // afresh, so the counts of CPR start from zero.
    QString outrosBancos() const override
    {
        return QStringLiteral("almoxa=") + tav::test::freshDatabaseFile(QStringLiteral("stock")) +
               QStringLiteral("\nfinanceiro=") + tav::test::freshDatabaseFile(QStringLiteral("financial")) + QStringLiteral("\n");
    }

    // Rows go in before the datasets that must show them are opened again: Empresas after the
    // update of EMPRESAS, Inter2 and Inter4 after abreAtendimento. Inter3 is left to abreParte,
    // which reopens it once there is a part to hold lines.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // With the fixture's insurer a line of this code comes to 6.00 and one of 80000001 to
        // 20.00. The totals expected in the tests are sums of these two, such as 6 + 20 = 26, so a
        // change to these prices changes the tests as well.
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME) "
                "VALUES ('31000010', 1, 'H', 10, 2, 0, 0, 0, 'S', 'EXAME')");
        executa("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_AUXILIO, A_PORTE, ATIVO, A_NOME) "
                "VALUES ('80000001', 2, 'T', 20, 0, 0, 0, 0, 'S', 'TAXA DE SALA')");
        executa("UPDATE CPS1 SET CODIGOPLA = 3, A_TIPO = '1'");
        // The doubled quote is SQL escaping; the stored name has a single apostrophe. It is there
        // so that the receivable's HISTORICO is tested with a name that would break a statement
        // put together by plain concatenation.
        executa("UPDATE PACIENTE SET A_NOME = 'MARIA D''AVILA' WHERE CODIGOPAC = 1");
        // Private pay: the company launches closed parts in the financial database.
        executa("UPDATE EMPRESAS SET EXPCPSPARTICULAR = 'S'");
        executa("UPDATE CONVENIO SET PARTICULAR = 'S' WHERE CONVENIO = 10");
        // The receivable takes its DEPTO from here: user 1 belongs to department 900, whose
        // DEPTOFIN is 33.
        executa("INSERT INTO DEPTO (DEPTO, NOME, DEPTOFIN) VALUES (900, 'RECEPCAO', 33)");
        executa("UPDATE USUARIOS SET DEPTO = 900 WHERE CODIGO = 1");
        DadosEmpresa()->Empresas->close();
        DadosEmpresa()->Empresas->open();
        // The supplier is found by its CONVENIO, 10. FORNECEDOR 900 and CUSTOS 7 come back as
        // FORNECEDOR and CCUSTO of the receivable.
        executaEm(sgbd->Almoxa, "INSERT INTO CADASTRO (FORNECEDOR, NOME, CONVENIO, CUSTOS) VALUES (900, 'PARTICULAR', 10, 7)");
        abreAtendimento();
        DadosInternacao()->Inter2->close();
        DadosInternacao()->Inter2->open();
        DadosInternacao()->Inter4->close();
        DadosInternacao()->Inter4->open();
    }

    // Runs a statement on a database other than the main one. The retaining commit makes the
    // change visible to other attachments while the default transaction stays open for whoever is
    // using it.
    static void executaEm(db::Database* banco, const QString& sql)
    {
        db::Query q(banco, banco->defaultTransaction());
        q.setSql(sql);
        q.execSQL();
        banco->defaultTransaction()->commitRetaining();
    }

    // What another attachment finds committed in the financial database.
    QVariant noFinanceiro(const QString& sql) const { return valorGravadoEm(*sgbd->Financeiro, sql); }
    // Sees committed rows only, so a launch still pending in the program's own transaction would
    // count as zero.
    int recebiveis() const { return noFinanceiro("SELECT COUNT(*) FROM CPR WHERE TIPO = 'R'").toInt(); }

    // A new part of treatment 10, saved.
    void abreParte()
    {
        db::DataSet* p = DadosInternacao()->Inter2;
        // The append fills attendance, insurer and part number by itself; only the treatment and
        // the date are given here.
        p->append();
        p->fieldByName("TRATAMENTO")->setValue(10);
        p->fieldByName("A_DATA")->setValue(dia);
        p->post();
        // Reopened after the post, so that Inter3 stands on the saved part and the lines appended
        // next are added to that one.
        DadosInternacao()->Inter3->close();
        DadosInternacao()->Inter3->open();
    }
    void lancaLinha(const QString& codigo)
    {
        // Adds a line to the part on which Inter2 stands. No value is set: the price follows from
        // the code, and saving the line also renews the part's total. When the post is refused the
        // Abort passes through, and the caller has to cancel Inter3 if it is still inserting.
        db::DataSet* it = DadosInternacao()->Inter3;
        it->append();
        it->fieldByName("A_DATA")->setValue(dia);
        it->fieldByName("A_HORA")->setValue(QTime(10, 0));
        it->fieldByName("CODIGOAMB")->setValue(codigo);
        it->fieldByName("A_MEDICOS")->setValue(1);
        it->post();
    }
    void fechaParte()
    {
        // The end date is what closes a part. It lies two days after the start, and the receivable
        // takes it as its VENCIMENTO.
        DadosInternacao()->Inter2->edit();
        DadosInternacao()->Inter2->fieldByName("A_DATAFIM")->setValue(dia.addDays(2));
        DadosInternacao()->Inter2->post();
    }
    // Reads the dataset and not the table, so it also shows whether Inter2 was brought up to date
    // after a line was saved.
    double totalParte() const { return DadosInternacao()->Inter2->fieldByName("TOTAL")->asFloat(); }
};

// The part's totals count a line whose COBRAR is "S" or blank, as the
// account check does, so a line change never takes a blank line out again:
// procedures 30 + 20, mat/med 2 x 10 + 5; the "N" lines stay out.
TEST_F(ParteInternacao, BlankChargeFlagCountsInThePartTotals)
{
    // Part and lines go in by plain SQL, without Inter2 or Inter3, so the totals have to be kept
    // by the database itself.
    executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, CODIGO) VALUES (950, 1, 10, 10, :P0, '10:00', 1)",
            {dia});
    // Blank comes in three forms here: a space, NULL and, further down, an empty string. NULL is
    // the delicate one, since in SQL both COBRAR = 'S' and COBRAR <> 'N' are unknown for it and
    // would drop the line.
    executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOAMB, QUANTIDADE, VALOR, COBRAR) VALUES (951, 1, 10, '1', 1, 30, ' ')");
    executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOAMB, QUANTIDADE, VALOR, COBRAR) VALUES (952, 1, 10, '2', 1, 20, NULL)");
    executa("INSERT INTO INTER3 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOAMB, QUANTIDADE, VALOR, COBRAR) VALUES (953, 1, 10, '3', 1, 40, 'N')");
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE, VALOR, COBRAR) VALUES (954, 1, 10, 901, 2, 10, '')");
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE, VALOR, COBRAR) VALUES (955, 1, 10, 902, 1, 5, 'S')");
    executa("INSERT INTO INTER32 (INTER3NO, CODIGOINT, TRATAMENTO, CODIGOMM, QUANTIDADE, VALOR, COBRAR) VALUES (956, 1, 10, 903, 1, 70, 'N')");
    // A_VALOR sums the INTER3 lines and A_VALOR1 the INTER32 ones. With the "N" lines counted they
    // would be 90 and 95.
    EXPECT_DOUBLE_EQ(valorGravado("SELECT A_VALOR FROM INTER2 WHERE INTER2NO = 950").toDouble(), 50.00);
    EXPECT_DOUBLE_EQ(valorGravado("SELECT A_VALOR1 FROM INTER2 WHERE INTER2NO = 950").toDouble(), 25.00);
}

TEST_F(ParteInternacao, NewPartsAreNumberedWithinTheAttendanceAndFilled)
{
    ScriptedMessages msgs;
    db::DataSet* p = DadosInternacao()->Inter2;
    // The values below are there right after the append, before the test sets a field, so the
    // window can show them at once.
    p->append();
    EXPECT_EQ(p->fieldByName("PARCELA")->asInteger(), 1);
    EXPECT_EQ(p->fieldByName("CODIGOINT")->asInteger(), 1);
    EXPECT_EQ(p->fieldByName("CONVENIO")->asInteger(), 10);
    EXPECT_EQ(s(p->fieldByName("TIPOGUIA")->asString()), "1");
    EXPECT_EQ(s(p->fieldByName("A_VIA")->asString()), "0");
    EXPECT_EQ(s(p->fieldByName("FATURA")->asString()), "1");
    EXPECT_EQ(p->fieldByName("CODIGO")->asInteger(), 1);
    EXPECT_EQ(p->fieldByName("A_DATA")->asDateTime().date(), QDate::currentDate());
    p->fieldByName("TRATAMENTO")->setValue(10);
    p->post();
    // Read from the table, as the program's version is looked for on the saved row.
    EXPECT_EQ(s(valor("SELECT VERSAO1 FROM INTER2 WHERE CODIGOINT = 1").toString()), s(Arquivos::VersaoSistema));

    // Parts of another attendance do not count; the third part of this one is 3.
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, PARCELA, A_DATA, A_HORA, A_VALOR1, CODIGO) "
            "VALUES (1, 20, 10, 2, :P0, '10:00', 0, 1)", {dia});
    // Attendance 77 already has part 9; a numbering that looked across attendances would give 10
    // below instead of 3.
    executa("INSERT INTO INTER2 (CODIGOINT, TRATAMENTO, CONVENIO, PARCELA, A_DATA, A_HORA, A_VALOR1, CODIGO) "
            "VALUES (77, 20, 10, 9, :P0, '10:00', 0, 1)", {dia});
    p->append();
    EXPECT_EQ(p->fieldByName("PARCELA")->asInteger(), 3);
    p->cancel();

    // The part was made by user 1, so finding 5 shows that USER2 takes whoever is logged in now.
    // It is filled on entering edit, before any post.
    logaUsuario(5);
    p->first();
    p->edit();
    EXPECT_EQ(p->fieldByName("USER2")->asInteger(), 5);
    p->cancel();
    EXPECT_TRUE(msgs.seen().empty()) << s(msgs.transcript());
}

TEST_F(ParteInternacao, AccountBuiltThroughTheDatasetsLaunchesOneReceivable)
{
    // No message is announced until the last step, so the whole account has to be built, closed
    // and saved again without a dialog.
    ScriptedMessages msgs;
    abreParte();
    lancaLinha("31000010");  // 6.00
    lancaLinha("80000001");  // 20.00
    // The same 6 + 20 is checked twice: once in the stored row and once in the dataset the user is
    // looking at.
    EXPECT_DOUBLE_EQ(valor("SELECT A_VALOR FROM INTER2 WHERE CODIGOINT = 1").toDouble(), 26.00);
    EXPECT_DOUBLE_EQ(totalParte(), 26.00);
    EXPECT_EQ(DadosInternacao()->Inter3->recordCount(), 2);
    EXPECT_EQ(recebiveis(), 0);  // an open part is not launched

    // Bed periods of a transfer from one bed to another.
    executa("INSERT INTO ALAS (A_ALA, A_NOME) VALUES (900, 'ALA NORTE')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME) VALUES (901, 900, 'LEITO 1')");
    executa("INSERT INTO LEITOS (LEITO, A_GRUPO, A_NOME) VALUES (902, 900, 'LEITO 2')");
    // Alas and Leitos supply the names shown by Inter4's NomeLeito and Ala. They are reopened
    // because the ward and the beds were inserted behind their backs.
    DadosInternacao()->Alas->close();
    DadosInternacao()->Alas->open();
    DadosInternacao()->Leitos->close();
    DadosInternacao()->Leitos->open();
    db::DataSet* b = DadosInternacao()->Inter4;
    // The first period ends on the next day and names the bed the patient goes to in FOIPARA; the
    // second starts on that day in bed 902 and has no end yet.
    b->append();
    EXPECT_EQ(b->fieldByName("CODIGOINT")->asInteger(), 1);
    EXPECT_EQ(b->fieldByName("CODIGO")->asInteger(), 1);
    b->fieldByName("DATA")->setValue(dia);
    b->fieldByName("HORA")->setValue(QTime(9, 0));
    b->fieldByName("A_ALA")->setValue(900);
    b->fieldByName("LEITO")->setValue(901);
    b->fieldByName("DATAFIM")->setValue(dia.addDays(1));
    b->fieldByName("FOIPARA")->setValue(902);
    b->post();
    b->append();
    b->fieldByName("DATA")->setValue(dia.addDays(1));
    b->fieldByName("HORA")->setValue(QTime(8, 0));
    b->fieldByName("A_ALA")->setValue(900);
    b->fieldByName("LEITO")->setValue(902);
    b->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER4 WHERE CODIGOINT = 1").toInt(), 2);
    EXPECT_EQ(valor("SELECT FOIPARA FROM INTER4 WHERE LEITO = 901").toInt(), 902);
    // Moving between the two records shows that the names follow the current record and do not
    // stay with the one saved last.
    b->first();
    EXPECT_EQ(s(b->fieldByName("NomeLeito")->asString()), "LEITO 1");
    EXPECT_EQ(s(b->fieldByName("Ala")->asString()), "ALA NORTE");
    b->last();
    EXPECT_EQ(s(b->fieldByName("NomeLeito")->asString()), "LEITO 2");

    // Closing the part launches the receivable, with the patient's name as it is.
    fechaParte();
    // An ASSERT, because the queries below read CPR without a WHERE and say something definite
    // only when there is exactly one row.
    ASSERT_EQ(recebiveis(), 1);
    EXPECT_DOUBLE_EQ(noFinanceiro("SELECT VALOR FROM CPR").toDouble(), 26.00);
    EXPECT_EQ(noFinanceiro("SELECT VENCIMENTO FROM CPR").toDate(), dia.addDays(2));
    EXPECT_EQ(s(noFinanceiro("SELECT DOCUMENTO FROM CPR").toString()), "CPS1");
    EXPECT_EQ(s(noFinanceiro("SELECT HISTORICO FROM CPR").toString()), "Referente a CPS: 1/10 do Paciente MARIA D'AVILA");
    EXPECT_EQ(noFinanceiro("SELECT FORNECEDOR FROM CPR").toInt(), 900);
    EXPECT_EQ(noFinanceiro("SELECT DEPTO FROM CPR").toInt(), 33);
    EXPECT_EQ(noFinanceiro("SELECT CCUSTO FROM CPR").toInt(), 7);
    EXPECT_EQ(noFinanceiro("SELECT USUARIO FROM CPR").toInt(), 1);
    // The launch writes the receivable's code back to the part. This mark is kept for the
    // comparison after it is wiped further down.
    const int lancamento = noFinanceiro("SELECT CODIGO FROM CPR").toInt();
    EXPECT_EQ(DadosInternacao()->Inter2->fieldByName("LANCAMENTOFIN")->asInteger(), lancamento);

    // Saved again, or its total changed by a new line: still one receivable.
    DadosInternacao()->Inter2->edit();
    DadosInternacao()->Inter2->post();
    lancaLinha("31000010");
    EXPECT_DOUBLE_EQ(totalParte(), 32.00);
    EXPECT_EQ(recebiveis(), 1);
    // Nor when the program lost its own mark of the launch.
    executa("UPDATE INTER2 SET LANCAMENTOFIN = NULL");
    // The refresh makes Inter2 see the wiped mark; with the old value in memory the next post
    // would not test the case. That post has to find the existing receivable and put the same code
    // back.
    DadosInternacao()->Inter2->refresh();
    DadosInternacao()->Inter2->edit();
    DadosInternacao()->Inter2->post();
    EXPECT_EQ(recebiveis(), 1);
    EXPECT_EQ(valor("SELECT LANCAMENTOFIN FROM INTER2 WHERE CODIGOINT = 1").toInt(), lancamento);

    // The closed part takes no new bed period.
    msgs.expect(ui::MsgKind::Error, "Paciente se encontra de Alta impossivel Incluir");
    // The refusal comes from the append itself, so no half-filled period is left to cancel.
    EXPECT_THROW(b->append(), db::Abort);
    msgs.verifyDone();
}

// The receivable of a closed private-pay part follows its total while it is
// open and unpaid; once paid, the part's lines no longer change.
TEST_F(ParteInternacao, TheReceivableFollowsThePartUntilItIsPaid)
{
    ScriptedMessages msgs;
    abreParte();
    // The part is closed at 20.00 first. The line of 6.00 comes afterwards, so the 26.00 found in
    // CPR can only be an update of a receivable that already exists.
    lancaLinha("80000001");
    fechaParte();
    ASSERT_EQ(recebiveis(), 1);
    EXPECT_DOUBLE_EQ(noFinanceiro("SELECT VALOR FROM CPR").toDouble(), 20.00);
    lancaLinha("31000010");
    EXPECT_DOUBLE_EQ(totalParte(), 26.00);
    EXPECT_EQ(recebiveis(), 1);
    EXPECT_DOUBLE_EQ(noFinanceiro("SELECT VALOR FROM CPR").toDouble(), 26.00);
    // Only the amount follows the part; the due date stays at the part's end date.
    EXPECT_EQ(noFinanceiro("SELECT VENCIMENTO FROM CPR").toDate(), dia.addDays(2));

    // Paid at the cashier: a new line is refused and the receivable stays.
    executaEm(sgbd->Financeiro, "UPDATE CPR SET VALORPAGO = 26, SITUACAO = 'P'");
    msgs.expect(ui::MsgKind::Error, QStringLiteral("já foi paga no financeiro"));
    EXPECT_THROW(lancaLinha("31000010"), db::Abort);
    msgs.verifyDone();
    // The aborted post can leave Inter3 with the refused line pending. It is cancelled so that
    // nothing unfinished reaches the counts or the teardown.
    if (DadosInternacao()->Inter3->state() != db::State::Browse) DadosInternacao()->Inter3->cancel();
    // The two lines from before the payment; the refused one did not reach the table.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1").toInt(), 2);
    EXPECT_DOUBLE_EQ(noFinanceiro("SELECT VALOR FROM CPR").toDouble(), 26.00);
}

TEST_F(ParteInternacao, PartsThatAreNotLaunched)
{
    // One part meets four obstacles in turn. Each is removed before the next is set up, so every
    // zero below has a single cause; a step added here must do the same.
    ScriptedMessages msgs;
    // Closed with nothing to charge.
    abreParte();
    fechaParte();
    EXPECT_EQ(recebiveis(), 0);

    // The installation turned the launch off.
    parametro("ExpFinDreno", "N");
    // From here on the part has something to charge, so the empty total no longer explains a
    // missing receivable.
    lancaLinha("31000010");
    DadosInternacao()->Inter2->edit();
    DadosInternacao()->Inter2->post();
    EXPECT_EQ(recebiveis(), 0);
    // Turns the launch on again by changing the value that was added last. A parameter added after
    // ExpFinDreno would be the one changed instead.
    cache.VetorConfigVal.last() = QStringLiteral("S");

    // An insurer the financial module does not know: said once, the part is saved.
    executaEm(sgbd->Almoxa, "DELETE FROM CADASTRO");
    DadosInternacao()->Inter2->edit();
    // A visible change to the part, so that the test can tell a saved part from one that was given
    // up along with the launch.
    DadosInternacao()->Inter2->fieldByName("A_GUIA")->setValue("G1");
    msgs.expect(ui::MsgKind::Warning, QString::fromUtf8("Convênio não associado ao financeiro"));
    DadosInternacao()->Inter2->post();
    msgs.verifyDone();
    EXPECT_EQ(s(valor("SELECT A_GUIA FROM INTER2 WHERE CODIGOINT = 1").toString()), "G1");
    EXPECT_EQ(recebiveis(), 0);

    // An insurer that is not private pay.
    executaEm(sgbd->Almoxa, "INSERT INTO CADASTRO (FORNECEDOR, NOME, CONVENIO, CUSTOS) VALUES (900, 'X', 10, 7)");
    executa("UPDATE CONVENIO SET PARTICULAR = 'N' WHERE CONVENIO = 10");
    // Reopened so that the program reads PARTICULAR as 'N'; the supplier row is back by now and
    // would otherwise allow the launch.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    DadosInternacao()->Inter2->edit();
    DadosInternacao()->Inter2->post();
    EXPECT_EQ(recebiveis(), 0);
}

TEST_F(ParteInternacao, FailedLaunchKeepsThePartInEdit)
{
    ScriptedMessages msgs;
    abreParte();
    lancaLinha("31000010");
    // Without this procedure the launch fails in the middle of the post, after the part passed the
    // earlier conditions for being launched.
    executaEm(sgbd->Financeiro, "DROP PROCEDURE LANCACPRFIN");
    DadosInternacao()->Inter2->edit();
    DadosInternacao()->Inter2->fieldByName("A_DATAFIM")->setValue(dia.addDays(2));
    msgs.expect(ui::MsgKind::Error, QString::fromUtf8("Erro na exportação para o financeiro"));
    EXPECT_THROW(DadosInternacao()->Inter2->post(), db::Abort);
    msgs.verifyDone();
    // Closing and launching stand or fall together: the end date is not stored, and the part stays
    // in edit so that the user can try again without typing it anew.
    EXPECT_EQ(DadosInternacao()->Inter2->state(), db::State::Edit);
    EXPECT_TRUE(valor("SELECT A_DATAFIM FROM INTER2 WHERE CODIGOINT = 1").isNull());
    DadosInternacao()->Inter2->cancel();
}

TEST_F(ParteInternacao, BedPeriodsAfterDischarge)
{
    ScriptedMessages msgs;
    abreParte();
    // Inserted by SQL with a fixed key, hence the reopening of Inter4 before it is edited.
    executa("INSERT INTO INTER4 (INTER4NO, CODIGOINT, DATA, HORA, A_ALA, LEITO, CODIGO) VALUES (900, 1, :P0, '09:00', 1, 1, 1)",
            {dia});
    DadosInternacao()->Inter4->close();
    DadosInternacao()->Inter4->open();
    // Still admitted: the period can be changed.
    DadosInternacao()->Inter4->edit();
    DadosInternacao()->Inter4->fieldByName("HORAFIM")->setValue(QTime(11, 0));
    DadosInternacao()->Inter4->post();
    EXPECT_FALSE(valor("SELECT HORAFIM FROM INTER4 WHERE INTER4NO = 900").isNull());

    // The part stays open in this test; what blocks the bed periods is the attendance's DATASAIDA.
    // The attendance is opened again so that the program takes notice of it.
    executa("UPDATE CPS1 SET DATASAIDA = :P0", {QDateTime(dia.addDays(3), QTime(0, 0))});
    abreAtendimento();
    DadosInternacao()->Inter4->close();
    DadosInternacao()->Inter4->open();
    msgs.expect(ui::MsgKind::Error, "Paciente se encontra de Alta impossivel Alterar");
    // Each message is announced just before its own call, which ties the text for changing to edit
    // and the text for deleting to remove.
    EXPECT_THROW(DadosInternacao()->Inter4->edit(), db::Abort);
    msgs.expect(ui::MsgKind::Error, "Paciente se encontra de Alta impossivel Excluir");
    EXPECT_THROW(DadosInternacao()->Inter4->remove(), db::Abort);
    msgs.verifyDone();
    // Both refusals come before the dataset changes state, so there is nothing to cancel and the
    // row is still there.
    EXPECT_EQ(DadosInternacao()->Inter4->state(), db::State::Browse);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER4").toInt(), 1);

    // A new bed of a ward starts active.
    DadosInternacao()->Alas->open();
    DadosInternacao()->Leitos->open();
    DadosInternacao()->Leitos->append();
    EXPECT_EQ(s(DadosInternacao()->Leitos->fieldByName("A_ATIVO")->asString()), "S");
    DadosInternacao()->Leitos->cancel();
}

}  // namespace
