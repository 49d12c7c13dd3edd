// The side pages and account tools of the attendance window: the receivable's
// instalments, the requested procedures, the AIH search, the companion and
// roster pages, the help page, the receipt, the budget import, the copy into
// the requests and the popups about a line.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtTest/QTest>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QTabWidget>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/FrCPR.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosConvenios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "billing_reports/ControleRecibos.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Render.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/Messages.h"
#include "prints/ReciboParticular.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"
#include "ui_ControleRecibos.h"
#include "ui_ImpReciboParticular.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 of patient "MARIA" (insurer 10) with the financial database
// of the installation beside the main one and a few priced services; the
// window opens on it.
class CadCpsLaterais : public CadCpsJanelaFixture {
protected:
    QString outrosBancos() const override
    {
        return bancosEstoqueFinanceiro();
    }

    // Calls AtendimentoFixture::SetUp() directly, so a SetUp of the intermediate class would not
    // run. The order matters: services and price are stored first, then the session and message
    // script are set, then the window opens, and attendance 1 is made current before its lines are
    // read.
    void SetUp() override
    {
        AtendimentoFixture::SetUp();
        // Frees the attendance codes 2 to 899, so a test can insert its own, as the AIH search
        // does with 2. The reception list's 901 to 907 lie outside this range.
        executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
        // Each string is spliced into the VALUES list at %1 and must supply, in order, A_CODAMB,
        // TABELA, A_TIPO, CH, CO and A_FILME. CODIGOSERV is not given here, so tests that need it
        // read it back by A_CODAMB.
        const char* servicos[] = {
            "'31000010', 1, 'H', 10, 0, 0",   // 5,00 by fee units
            "'32010010', 1, 'R', 10, 0, 0",   // 5,00
            "'99000002', 1, 'H', 0, 0, 0",    // 150,00: the insurer's own price
            "'80000001', 2, 'T', 20, 0, 0",   // a rate
            "'10101012', 1, 'H', 1, 0, 0",    // consultation
        };
        for (const char* v : servicos)
            executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, ATIVO, A_NOME) "
                                   "VALUES (%1, 'S', 'SERVICO')").arg(QLatin1String(v)));
        // Service 99000002 has CH 0, so its price has to come from this row. The receipt tests
        // count on one unit of it making the account worth 150,00.
        executa("INSERT INTO PRECOS (CONVENIO, A_CODIGOAMB, A_QUANTIDA) VALUES (10, '99000002', 150)");
        sessao(1);
        geral = std::make_unique<ScriptedMessages>();
        abre();
        vaiPara(1);
        // Reopened after attendance 1 has been made current, so the lines are read afresh for it
        // and not kept from an earlier position.
        DadosConta()->CPS2->close();
        DadosConta()->CPS2->open();
    }

    // A procedure line of the current attendance, priced and posted.
    void lanca(const char* codigo, double quantidade = 1)
    {
        // Appends through the shared data set and not by SQL, so that the data set's own handling
        // prices the line: no value is set here, yet the receipt tests find 150,00 after one unit
        // of 99000002. The data set is left browsing on the new line.
        db::DataSet* it = DadosConta()->CPS2;
        it->append();
        it->fieldByName("HORA")->setValue(QDateTime(dia, QTime(10, 0)));
        it->fieldByName("CODIGOAMB")->setValue(QString::fromLatin1(codigo));
        it->fieldByName("QUANTIDADE")->setValue(quantidade);
        it->post();
    }

    // Brings up a page that is nested two levels deep: Tela2 has to be current in the outer tab
    // control before the named page can show in the inner one. Selecting a page that is already
    // current emits no change, so a test that wants a page entered again must leave it first.
    void pagina(const char* nome)
    {
        auto* pc1 = c<QTabWidget>("PageControl1");
        pc1->setCurrentWidget(c<QWidget>("Tela2"));
        c<QTabWidget>("PageControl3")->setCurrentWidget(c<QWidget>(nome));
        // Lets events queued by the page change run before the test looks at the result.
        QApplication::processEvents();
    }

    QVariant noFinanceiro(const QString& sql)
    {
        db::Query q(sgbd->Financeiro, sgbd->TransFinanceiro);
        q.setSql(sql);
        q.open();
        return q.isEmpty() ? QVariant() : q.field(0)->value();
    }
    // Commits at once, because other transactions cannot see the row until then. The retaining
    // commit keeps the transaction open for the next call.
    void executaFinanceiro(const QString& sql)
    {
        db::Query q(sgbd->Financeiro, sgbd->TransFinanceiro);
        q.setSql(sql);
        q.execSQL();
        sgbd->TransFinanceiro->commitRetaining();
    }
};

}  // namespace

// ------------------------------------------------------------ receivable

TEST_F(CadCpsLaterais, ReceivableInstalmentsAddUpAndSurviveAReopen)
{
    // DOCUMENTO is what ties this receivable to attendance 1, as no other column here refers to
    // it. The value 150 is later met by the instalments 100 + 50.
    executaFinanceiro("INSERT INTO CPR (CODIGO, TIPO, VENCIMENTO, VALOR, DOCUMENTO) VALUES (70, 'R', CURRENT_DATE, 150, 'CPS1')");
    auto* fr = janela->findChild<TFrCPR*>(QStringLiteral("FrCPR1"));
    ASSERT_NE(fr, nullptr);

    // Without the export to the financial system the page reads nothing.
    dados->xExportarFinanceiro = QStringLiteral("N");
    pagina("TabSheet10");
    EXPECT_EQ(fr->numeroCPR(), 0);
    // Going to another page first is needed: choosing TabSheet10 while it is current would raise
    // no page change, and the new setting would not be looked at.
    pagina("tsGeral");
    dados->xExportarFinanceiro = QStringLiteral("S");
    pagina("TabSheet10");
    ASSERT_EQ(fr->numeroCPR(), 70);
    EXPECT_EQ(fr->Titulo->text(), QStringLiteral("Forma de Pagamento"));

    // Two instalments: due and expected today, the logged user's, each its own key.
    db::DataSet* cpr2 = fr->CPR2;
    // The amounts 100 and 50 add up to the receivable's 150. VENCIMENTO and PREVISAO are checked
    // straight after append, before the test has typed anything, so the dates have to come from
    // the handling of a new row and not from post.
    for (const auto& [parcela, forma] : {std::pair{100.0, "1-Dinheiro"}, std::pair{50.0, "11-Boleto"}}) {
        cpr2->append();
        EXPECT_EQ(cpr2->fieldByName("VENCIMENTO")->asDateTime().date(), QDate::currentDate());
        EXPECT_EQ(cpr2->fieldByName("PREVISAO")->asDateTime().date(), QDate::currentDate());
        cpr2->fieldByName("PARCELA")->setValue(parcela);
        cpr2->fieldByName("FORMAPAG")->setValue(QString::fromLatin1(forma));
        cpr2->post();
    }
    // Counting distinct keys proves two things at once: both rows were stored, and neither shares
    // or lacks its NUMERO, since COUNT ignores nulls.
    EXPECT_EQ(noFinanceiro("SELECT COUNT(DISTINCT NUMERO) FROM CPR2 WHERE NUMEROCPR = 70").toInt(), 2);
    EXPECT_EQ(noFinanceiro("SELECT MIN(USER1) FROM CPR2").toInt(), 1);

    // Another frame (another workstation) finds them committed, adding up to the receivable.
    TFrCPR outro;
    // Loads by receivable number with no attendance window involved, so what it finds comes from
    // the database and not from the first frame's buffers.
    outro.LoadCPR(70);
    double soma = 0;
    // Walks the rows from first() to eof(), giving 100 + 50 = 150, to compare with the VALOR
    // stored in CPR.
    for (outro.CPR2->first(); !outro.CPR2->eof(); outro.CPR2->next()) soma += outro.CPR2->fieldByName("PARCELA")->asFloat();
    EXPECT_DOUBLE_EQ(soma, noFinanceiro("SELECT VALOR FROM CPR WHERE CODIGO = 70").toDouble());

    // A change is stamped; a delete leaves the other on the same receivable.
    cpr2->first();
    // The test changes TIPODOC alone; USER2 and DATAUSER2 must therefore be filled while the row
    // is being posted.
    cpr2->edit();
    cpr2->fieldByName("TIPODOC")->setValue(QStringLiteral("Recibo"));
    cpr2->post();
    EXPECT_EQ(noFinanceiro("SELECT COUNT(*) FROM CPR2 WHERE USER2 = 1 AND DATAUSER2 IS NOT NULL AND TIPODOC = 'Recibo'").toInt(), 1);
    // The row just edited is still the current one, so it is the one deleted, and one of the two
    // instalments remains.
    cpr2->remove();
    EXPECT_EQ(cpr2->recordCount(), 1);
    EXPECT_EQ(fr->numeroCPR(), 70);

    // Under ObrigPreencherFormPag a payment form is required; without it the row is saved.
    parametro(QStringLiteral("ObrigPreencherFormPag"), QStringLiteral("S"));
    geral->expect(ui::MsgKind::Error, QStringLiteral("Favor preencher a forma de pagamento."));
    cpr2->append();
    cpr2->fieldByName("PARCELA")->setValue(10.0);
    // The refusal surfaces as db::Abort after the message has been told. The row stays in Insert
    // with its amount, so the user can add the payment form and post again.
    EXPECT_THROW(cpr2->post(), db::Abort);
    geral->verifyDone();
    EXPECT_EQ(cpr2->state(), db::State::Insert);
    // Drops the refused row, which would otherwise remain pending in the data set.
    cpr2->cancel();
}

// The counterpart of the refusal above: with ObrigPreencherFormPag not set, the row goes through
// and FORMAPAG stays null, so no default form is put in its place. The frame is used on its own,
// loaded by number.
TEST_F(CadCpsLaterais, AnInstalmentWithoutPaymentFormIsSavedWhenNotRequired)
{
    executaFinanceiro("INSERT INTO CPR (CODIGO, TIPO, VENCIMENTO, VALOR, DOCUMENTO) VALUES (71, 'R', CURRENT_DATE, 30, 'CPS1')");
    TFrCPR fr;
    fr.LoadCPR(71);
    fr.CPR2->append();
    fr.CPR2->fieldByName("PARCELA")->setValue(30.0);
    fr.CPR2->post();
    EXPECT_EQ(noFinanceiro("SELECT COUNT(*) FROM CPR2 WHERE NUMEROCPR = 71 AND FORMAPAG IS NULL").toInt(), 1);
}

// ------------------------------------------------------------ side pages

TEST_F(CadCpsLaterais, RequestedProceduresGoIntoTheAccountAskingAboutThoseThere)
{
    // Puts 31000010 in the account beforehand, so that of the two requests below one is a
    // duplicate and the other, 32010010, is new.
    lanca("31000010");
    executa("INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB, QUANTSOL) VALUES (1, '31000010', 2)");
    executa("INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB, QUANTSOL) VALUES (1, '32010010', 3)");
    // The requests were inserted by SQL behind the data set's back; without reopening, it would
    // still hold the rows read earlier.
    DadosAtendimento()->CPSAutSol->close();
    DadosAtendimento()->CPSAutSol->open();
    // Yes keeps the one there; the other goes in without a question.
    geral->expect(ui::MsgKind::Information, QStringLiteral(" já está incluso na CPS deseja cancelar a operação?"), ui::Answer::Yes);
    // The question asks whether to cancel, so Yes means that this request is not copied. The
    // copying still goes on to the next request: 32010010 arrives with its requested 3 as
    // QUANTIDADE.
    QTest::mouseClick(c<QPushButton>("w_CopiaProcedimento"), Qt::LeftButton);
    geral->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toInt(), 1);
    EXPECT_DOUBLE_EQ(valor("SELECT QUANTIDADE FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '32010010'").toDouble(), 3);
    // No adds it a second time (and asks about both now).
    geral->expect(ui::MsgKind::Information, QStringLiteral("já está incluso"), ui::Answer::No);
    // The answers are given in the order of the requests. No for 31000010 takes it from one line
    // to two, and Yes for 32010010, in the account since the first click, leaves it at one.
    geral->expect(ui::MsgKind::Information, QStringLiteral("já está incluso"), ui::Answer::Yes);
    janela->w_CopiaProcedimentoClick();
    geral->verifyDone();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '31000010'").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '32010010'").toInt(), 1);
}

// Each search starts from the attendance the previous one left current: the two failures must stay
// on 1, the hit moves to 2, and the empty answer must stay on 2.
TEST_F(CadCpsLaterais, AihSearchShowsItsAttendanceOrSaysItWasNotFound)
{
    insereCPS(2, 1, 10, 3, dia);
    executa("INSERT INTO CPSSUSAIH (CODIGOCPS, AIH_NUM_AIH) VALUES (2, '2912345678901')");
    // "999" matches no row. "12 OR 1=1" has to be handled as a plain value: joined into the text
    // of a query it would match the AIH of attendance 2 and move the window there.
    for (const char* resposta : {"999", "12 OR 1=1"}) {
        geral->expectInput(QStringLiteral("Codigo da AIH..."), QString::fromLatin1(resposta));
        geral->expect(ui::MsgKind::Warning, QStringLiteral("AIH não Encontrada"));
        janela->BotaoBuscarAIHClick();
        geral->verifyDone();
        EXPECT_EQ(atual(), 1) << resposta;
    }
    geral->expectInput(QStringLiteral("Codigo da AIH..."), QStringLiteral("2912345678901"));
    janela->BotaoBuscarAIHClick();
    geral->verifyDone();
    EXPECT_EQ(atual(), 2);
    // No warning is scripted for this answer, unlike for the unknown numbers above: leaving the
    // prompt empty counts as giving up the search, not as searching and finding nothing.
    geral->expectInput(QStringLiteral("Codigo da AIH..."), QString());
    janela->BotaoBuscarAIHClick();   // an empty answer does nothing
    EXPECT_EQ(atual(), 2);
}

TEST_F(CadCpsLaterais, ExpandTwiceLeavesTheHeaderAsItWas)
{
    auto* grupo = c<QGroupBox>("GroupBox1");
    auto* botao = c<QPushButton>("SpeedButton24");
    // The starting state is recorded and not assumed, so the test holds whether the header opens
    // expanded or collapsed.
    const bool antes = grupo->isVisible();
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_NE(grupo->isVisible(), antes);
    QTest::mouseClick(botao, Qt::LeftButton);
    EXPECT_EQ(grupo->isVisible(), antes);
}

// One editor serves two pages: it is moved from one parent to the other when a page is entered,
// not duplicated. The test follows it from TabSheet9 to Acompanhante and back, and checks that
// text typed on the way is stored.
TEST_F(CadCpsLaterais, CompanionPageTakesTheNotesEditorAndKeepsWhatWasTyped)
{
    auto* editor = c<ui::DBRichEdit>("DBRichEdit3");
    EXPECT_EQ(editor->parentWidget(), c<QWidget>("TabSheet9"));
    pagina("Acompanhante");
    EXPECT_EQ(editor->parentWidget(), c<QWidget>("Acompanhante"));
    EXPECT_TRUE(c<QGroupBox>("GroupBox3")->title().contains(QStringLiteral("Responsável/Acompanhante")));
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("Chegou acompanhado"));
    // The test never posts. What was typed has to reach CPSOBS through the loss of focus and the
    // page change alone.
    editor->clearFocus();
    QApplication::processEvents();
    pagina("TabSheet9");
    EXPECT_EQ(editor->parentWidget(), c<QWidget>("TabSheet9"));
    EXPECT_TRUE(valor("SELECT OBSERVACAO FROM CPSOBS WHERE CODIGOCPS = 1").toString().contains(QStringLiteral("Chegou acompanhado")))
        << s(valor("SELECT OBSERVACAO FROM CPSOBS WHERE CODIGOCPS = 1").toString());
    // The companion's name is a column of the attendance.
    EXPECT_EQ(c<ui::DBEdit>("w_Responsavel")->dataField(), QStringLiteral("RESPONSAVEL"));
}

// Rows 1 and 2 belong to attendance 1; row 3 belongs to 99 and is the newest of all. If the filter
// by attendance were missing, the count would be 3 and the first row INDICE 3 instead of 2.
TEST_F(CadCpsLaterais, RosterPageListsTheAttendancesRowsNewestFirst)
{
    executa("INSERT INTO ESCALAMEDICA (INDICE, A_MEDICOS, CODIGOCPS, DATA) VALUES (1, 1, 1, '2026-03-10 08:00')");
    executa("INSERT INTO ESCALAMEDICA (INDICE, A_MEDICOS, CODIGOCPS, DATA) VALUES (2, 1, 1, '2026-03-11 08:00')");
    executa("INSERT INTO ESCALAMEDICA (INDICE, A_MEDICOS, CODIGOCPS, DATA) VALUES (3, 1, 99, '2026-03-12 08:00')");
    pagina("TabSheet11");
    db::DataSet* e = janela->EscalaMedica;
    ASSERT_TRUE(e->active());
    EXPECT_EQ(e->recordCount(), 2);
    // The data set stands on its first row after opening, so finding INDICE 2, dated 11 March,
    // ahead of INDICE 1, dated 10 March, shows the descending order.
    EXPECT_EQ(e->fieldByName("INDICE")->asInteger(), 2);
    // The inserted rows carry just the physician's number, so the name must be looked up from it.
    EXPECT_EQ(e->fieldByName("A_NOME")->asString(), QStringLiteral("DR. TESTE"));
    // The rows above took their keys by hand, so the generator is moved past them to avoid a
    // clash. A key above 10 then shows that the appended row was numbered by it; CODIGOCPS and
    // USER1 must also be filled in, as the test sets neither.
    executa("SET GENERATOR GEN_ESCALAMEDICA TO 10");
    e->append();
    e->fieldByName("A_MEDICOS")->setValue(1);
    e->post();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM ESCALAMEDICA WHERE CODIGOCPS = 1 AND INDICE > 10 AND USER1 = 1").toInt(), 1);
}

TEST_F(CadCpsLaterais, HelpOpensTheAttendanceTopicOnlyWhenAnAddressIsSet)
{
    EXPECT_FALSE(c<QPushButton>("BotaoAjuda")->isVisible());
    // The window is destroyed and opened again so that the new one starts with the address already
    // set, which is when the button's visibility is decided.
    janela.reset();
    Arquivos::EnderecoAjudaOnline = QStringLiteral("https://ajuda.exemplo/index.asp?INDICE=");
    abre();
    QString aberto;
    // Replaces the opening of the address with a recorder, so no browser is started. The lambda
    // refers to a local variable, so the window must not call it after this test's body has ended.
    janela->abreEndereco = [&aberto](const QString& e) { aberto = e; };
    EXPECT_TRUE(c<QPushButton>("BotaoAjuda")->isVisible());
    QTest::mouseClick(c<QPushButton>("BotaoAjuda"), Qt::LeftButton);
    // The window adds 58 straight after the configured text, so the address has to end where the
    // topic number belongs.
    EXPECT_EQ(aberto, QStringLiteral("https://ajuda.exemplo/index.asp?INDICE=58"));
    // The address is a static member shared by all tests in the process. Left set, it would make
    // the button visible in later windows and break the first check of this test on a repeat run.
    Arquivos::EnderecoAjudaOnline.clear();
}

// ------------------------------------------------------------ receipt

TEST_F(CadCpsLaterais, ReceiptRefusals)
{
    // Turns any receipt that gets past a refusal into a test failure, and keeps a modal dialog
    // from blocking the run.
    janela->mostraDialogoRecibo = [](QDialog*) { ADD_FAILURE() << "the receipt was offered"; };
    executa("UPDATE CPS1 SET A_SITUACAO = '7' WHERE CODIGOCPS = 1");
    vaiPara(1);
    geral->expect(ui::MsgKind::Information, QStringLiteral("Guia Cancelada. Impossivel emitir Recibo"));
    // The cancelled guide ends the click with a plain return. The two refusals below also raise
    // db::Abort after their message, which is why those calls are wrapped in EXPECT_THROW and this
    // one is not.
    janela->w_ReciboClick();
    geral->verifyDone();

    executa("UPDATE CPS1 SET A_SITUACAO = '0' WHERE CODIGOCPS = 1");
    // Moves to the attendance again so that the situation just written by SQL is read. With the
    // cancellation gone and no line in the account, the total of 0 is the next reason to refuse.
    vaiPara(1);
    geral->expect(ui::MsgKind::Error, QStringLiteral("Atenção Atendimento com valor = 0. Impossivel emitir recibo"));
    EXPECT_THROW(janela->w_ReciboClick(), db::Abort);
    geral->verifyDone();

    // A line in editing is refused before the totals would save it.
    lanca("31000010");
    // With a line of 31000010 the total is no longer 0, so the open edit is what stops the receipt
    // here.
    DadosConta()->CPS2->edit();
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Procedimento em Edição favor Gravar antes"));
    EXPECT_THROW(janela->w_ReciboClick(), db::Abort);
    geral->verifyDone();
    DadosConta()->CPS2->cancel();
}

// With ReciboControlado2 set, the same button leads to the receipt register instead of the private
// receipt, whose dialog hook is made to fail the test. The register's display is replaced too, so
// nothing modal opens.
TEST_F(CadCpsLaterais, ControlledReceiptsOpenTheRegisterOnTheAccount)
{
    lanca("99000002");
    parametro(QStringLiteral("ReciboControlado2"), QStringLiteral("S"));
    janela->mostraDialogoRecibo = [](QDialog*) { ADD_FAILURE() << "the private receipt was offered"; };
    TControleRecibos* registro = nullptr;
    // Stands in for showing the register. As the form is never shown, its activation is run by
    // hand; that is where the account's data is expected to be loaded. The pointer is kept for the
    // checks, so the register must outlive the click.
    billing_reports::exibeControleRecibos = [&registro](TControleRecibos* r) {
        registro = r;
        r->FormActivate();
    };
    janela->w_ReciboClick();
    // This hook is global and its lambda refers to a local variable; left in place, a later test
    // that opens the register would write through a dangling reference.
    billing_reports::exibeControleRecibos = nullptr;
    ASSERT_NE(registro, nullptr) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(registro->NumeroCPS, 1);
    EXPECT_EQ(registro->ui->w_NomePaciente->text(), QStringLiteral("MARIA"));
    // The first receipt of the account: its whole net value in cash.
    EXPECT_DOUBLE_EQ(valor("SELECT SUM(VALOR) FROM RECIBO WHERE CPS = 1 AND FORMAP = '1 - Dinheiro'").toDouble(), 150.0);
}

// Follows the private receipt from the button to the page: the click stores the total, fills the
// dialog and hands it to the hook; the dialog's own button then lays out the document kept in
// Ultimo, which is read as text and exported to PDF.
TEST_F(CadCpsLaterais, ReceiptOfThePrivateAttendanceWithItsAmountInWords)
{
    lanca("99000002");
    TImpReciboParticular* mostrado = nullptr;
    // The hook keeps the dialog without running it, so the click returns at once and the test can
    // press the dialog's buttons itself. The cast gives null for a dialog of another type, which
    // the assertion below catches.
    janela->mostraDialogoRecibo = [&mostrado](QDialog* d) { mostrado = qobject_cast<TImpReciboParticular*>(d); };
    QTest::mouseClick(c<QPushButton>("w_Recibo"), Qt::LeftButton);
    ASSERT_NE(mostrado, nullptr) << s(geral->transcript());
    EXPECT_DOUBLE_EQ(valor("SELECT LIQUIDO FROM CPS1 WHERE CODIGOCPS = 1").toDouble(), 150.0);
    EXPECT_EQ(mostrado->ui->w_Titular->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(mostrado->ui->w_Referente->toPlainText(), QStringLiteral("Referente a Atendimento Médico"));

    // Starts as true so that the check can pass just when the hook has really been called with
    // false, that is, for a preview and not the printer.
    bool impressora = true;
    mostrado->mostra = [&impressora](const report::Document&, bool imp) { impressora = imp; };
    QTest::mouseClick(mostrado->ui->BitBtn1, Qt::LeftButton);
    EXPECT_FALSE(impressora);
    const report::TextCapture cap = report::captureText(mostrado->Ultimo);
    // Both copies, the amount in words included (the memo wraps its lines).
    EXPECT_EQ(cap.texts().filter(QStringLiteral("Recebemos de MARIA, a importância de R$ 150,00 (CENTO E CINQUENTA REAIS), Referente a")).size(),
              2)
        << s(cap.toString());
    EXPECT_EQ(cap.find(QStringLiteral("R  E  C  I  B  O")).size(), 2u);
    EXPECT_TRUE(cap.contains(QStringLiteral("R$ 150,00")));
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath(QStringLiteral("recibo.pdf"));
    ASSERT_TRUE(report::exportPdf(mostrado->Ultimo, pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

// Checks the pure text functions without a window's help. The amount 1234.5 must come out as
// 1.234,50, and a time of 00:00 counts as no time, so it is left off, while 14:30 is printed with
// its seconds.
TEST_F(CadCpsLaterais, ReceiptTextAndPlaceLine)
{
    EXPECT_EQ(s(recibo::Texto(QStringLiteral("JOSE"), 1234.5, QStringLiteral("MIL"), QStringLiteral("Referente a Atendimento Médico"))),
              "Recebemos de JOSE, a importância de R$ 1.234,50 (MIL), Referente a Atendimento Médico.");
    EXPECT_EQ(s(recibo::LocalDataAtendimento(QStringLiteral("Salvador"), QDateTime(QDate(2026, 3, 5), QTime(0, 0)))), "Salvador, 05/03/2026");
    EXPECT_EQ(s(recibo::LocalDataAtendimento(QStringLiteral("Salvador"), QDateTime(QDate(2026, 3, 5), QTime(14, 30)))),
              "Salvador, 05/03/2026 14:30:00");
    EXPECT_EQ(recibo::RotulosVias(false), (QStringList{"1a. Via", "2a. Via", "3a. Via"}));
    EXPECT_EQ(recibo::RotulosVias(true), (QStringList{"1a. Via - Cliente", QString::fromUtf8("2a. Via - Médico"), "3a. Via - Caixa"}));
}

// The installation's alternative headings: shown only when it has them, at
// most one ticked, heading the receipt instead of the company; a failure of
// the click is told and the dialog stays open.
TEST_F(CadCpsLaterais, PrivateReceiptAlternativeHeadingAndFailureTold)
{
    lanca("99000002");
    TImpReciboParticular* mostrado = nullptr;
    janela->mostraDialogoRecibo = [&mostrado](QDialog* d) { mostrado = qobject_cast<TImpReciboParticular*>(d); };
    janela->w_ReciboClick();
    ASSERT_NE(mostrado, nullptr) << s(geral->transcript());
    mostrado->mostra = [](const report::Document&, bool) {};
    // The dialog is really shown here, because a check box in a hidden dialog reports itself not
    // visible whatever the parameter says.
    mostrado->show();
    EXPECT_FALSE(mostrado->ui->cbAmbulatorio->isVisible());
    EXPECT_FALSE(mostrado->ui->cbCardio->isVisible());
    // Reads the heading expected without an alternative. The name may be blank in the test
    // database; searching for an empty text would prove nothing, so the checks on it are then
    // skipped.
    const QString empresa = valor("SELECT FIRST 1 RAZAOSOCIAL FROM EMPRESAS ORDER BY CODIGO").toString().trimmed();
    // Hidden and shown again because the alternative headings are decided when the dialog is
    // shown, not when the parameter changes.
    mostrado->hide();
    parametro(QStringLiteral("MudarTituloRecibo"), QStringLiteral("S"));
    mostrado->show();
    ASSERT_TRUE(mostrado->ui->cbAmbulatorio->isVisible());
    // Ticking cbCardio and then cbAmbulatorio must leave just the second ticked. The heading is
    // then expected twice, once for each copy, with the company's name on neither.
    mostrado->ui->cbCardio->click();
    mostrado->ui->cbAmbulatorio->click();
    EXPECT_TRUE(mostrado->ui->cbAmbulatorio->isChecked());
    EXPECT_FALSE(mostrado->ui->cbCardio->isChecked());
    QTest::mouseClick(mostrado->ui->BitBtn1, Qt::LeftButton);
    report::TextCapture cap = report::captureText(mostrado->Ultimo);
    EXPECT_EQ(cap.find(QStringLiteral("AMBULATÓRIO")).size(), 2u) << s(cap.toString());
    if (!empresa.isEmpty()) EXPECT_EQ(cap.find(empresa).size(), 0u) << s(cap.toString());
    // Clicking the ticked box unticks it. With no alternative chosen, the company's name must come
    // back on both copies.
    mostrado->ui->cbAmbulatorio->click();
    QTest::mouseClick(mostrado->ui->BitBtn1, Qt::LeftButton);
    cap = report::captureText(mostrado->Ultimo);
    EXPECT_EQ(cap.find(QStringLiteral("AMBULATÓRIO")).size(), 0u);
    if (!empresa.isEmpty()) EXPECT_EQ(cap.find(empresa).size(), 2u) << s(cap.toString());

    // The guide numbering fails: the user is told, nothing is laid out, the dialog stays.
    mostrado->numeraGuia = [] { throw db::Error(QStringLiteral("Falha ao numerar a guia")); };
    // Clears the document of the previous print. Otherwise its pages would still be there after
    // the failed click, and the page count of 0 below could not show that nothing was laid out.
    mostrado->Ultimo = report::Document{};
    {
        // A separate script for this one click, ending with the block, so the warning is matched
        // apart from what geral has collected.
        ScriptedMessages msgs;
        msgs.expect(ui::MsgKind::Warning, QStringLiteral("Falha ao numerar a guia"));
        QTest::mouseClick(mostrado->ui->BitBtn1, Qt::LeftButton);
    }
    EXPECT_TRUE(mostrado->isVisible());
    EXPECT_EQ(report::captureText(mostrado->Ultimo).pageCount, 0);
    mostrado->hide();
}

// Under ProducaoPorUnidade the receipt button opens a menu instead of the dialog, and the item
// chosen decides who the printed receipt names. The result arrives through mostraImpressao, not
// through the dialog hook that the private receipt uses.
TEST_F(CadCpsLaterais, HealthDepartmentReceiptNamesThePersonOfTheItem)
{
    parametro(QStringLiteral("ProducaoPorUnidade"), QStringLiteral("S"));
    lanca("31000010");
    report::Document doc;
    janela->mostraImpressao = [&doc](const report::Document& d) { doc = d; };
    janela->w_ReciboClick();   // the popup opens at the button
    QAction* acompanhante = janela->PopupRecibo->findChild<QAction*>(QStringLiteral("Acompanhante1"));
    // The menu is closed before its action is triggered; an action can be triggered without its
    // menu being open, and this way no popup is left holding the input.
    janela->PopupRecibo->close();
    acompanhante->trigger();
    EXPECT_TRUE(report::captureText(doc).contains(QStringLiteral(" Acompanhante "))) << s(report::captureText(doc).toString());
}

// ------------------------------------------------------------ budget and requests

TEST_F(CadCpsLaterais, BudgetImportAddsItsItemsAsProcedureLines)
{
    // Zero, nothing and a text that is no number must all end in the same request for a number,
    // without a search being made.
    for (const char* r : {"0", "", "abc"}) {
        geral->expectInput(QStringLiteral("Número orçamento"), QString::fromLatin1(r));
        geral->expect(ui::MsgKind::Information, QStringLiteral("Digite um número de orçamento para continuar."));
        QTest::mouseClick(c<QPushButton>("Orcamento"), Qt::LeftButton);
        geral->verifyDone();
    }
    geral->expectInput(QStringLiteral("Número orçamento"), QStringLiteral("77"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Registro do orçamento não encontrado."));
    janela->OrcamentoClick();
    geral->verifyDone();

    // Selecting from SERVICOS gives each item the real CODIGOSERV of its service. The two codes in
    // the list make two budget items, and these carry neither price, group nor physician.
    executa("INSERT INTO ORCAMENTOITEM (ORCAMENTO, CODIGOSERV, CODIGOAMB) "
            "SELECT 5, CODIGOSERV, A_CODAMB FROM SERVICOS WHERE A_CODAMB IN ('31000010', '99000002')");
    geral->expectInput(QStringLiteral("Número orçamento"), QStringLiteral("5"));
    geral->expect(ui::MsgKind::Information, QStringLiteral("Orçamento Importado com sucesso"));
    janela->OrcamentoClick();
    geral->verifyDone();
    // GRUPOSUS '00' and physician 1 are not in the budget items, so the import itself has to
    // supply them for both lines.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPS2 WHERE CODIGOCPS2 = 1 AND GRUPOSUS = '00' AND A_MEDICOS = 1").toInt(), 2);
    // Priced by the insurer's rules as typed lines are.
    EXPECT_GT(valor("SELECT VALOR FROM CPS2 WHERE CODIGOCPS2 = 1 AND CODIGOAMB = '99000002'").toDouble(), 0.0);
}

// Of four lines, 31000010 is the one to be added: two are of kinds that are not requested, and
// 32010010 has a request already. One existing request plus one new makes the expected 2, and a
// second run must find nothing left to add.
TEST_F(CadCpsLaterais, ProcedureLinesAreCopiedIntoTheRequestsOnce)
{
    lanca("31000010", 2);
    lanca("10101012");   // consultation: never requested
    lanca("80000001");   // a rate: never requested
    lanca("32010010");
    executa("INSERT INTO CPSAUTSOL (CODIGOCPS, CODIGOAMB, QUANTSOL) VALUES (1, '32010010', 1)");
    DadosAtendimento()->CPSAutSol->close();
    DadosAtendimento()->CPSAutSol->open();
    QTest::mouseClick(c<QPushButton>("BitBtn16"), Qt::LeftButton);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAUTSOL WHERE CODIGOCPS = 1").toInt(), 2) << s(geral->transcript());
    // The line's quantity 2 goes into both the requested and the authorised quantity.
    EXPECT_DOUBLE_EQ(valor("SELECT QUANTSOL FROM CPSAUTSOL WHERE CODIGOCPS = 1 AND CODIGOAMB = '31000010'").toDouble(), 2);
    EXPECT_DOUBLE_EQ(valor("SELECT QUANTAUT FROM CPSAUTSOL WHERE CODIGOCPS = 1 AND CODIGOAMB = '31000010'").toDouble(), 2);
    janela->sp_TransferProcedimentoClick();   // again: nothing new
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAUTSOL WHERE CODIGOCPS = 1").toInt(), 2);
}

// ------------------------------------------------------------ popups

TEST_F(CadCpsLaterais, ProcedureDataAndAuthorshipPopups)
{
    geral->expect(ui::MsgKind::Warning, QStringLiteral("Código de Serviço inexistente."));
    janela->MostraDadosProcedimento(0);
    // The key is looked up by code because the set-up inserts the services without stating it.
    const int serv = valor("SELECT CODIGOSERV FROM SERVICOS WHERE A_CODAMB = '31000010'").toInt();
    geral->expect(ui::MsgKind::Information, QStringLiteral("Tabela de Procedimentos: 1 - HONORARIOS\rProcedimento: 31000010 - SERVICO"));
    janela->MostraDadosProcedimento(serv);
    geral->verifyDone();

    executa("INSERT INTO DEPTO (DEPTO, NOME) VALUES (900, 'FATURAMENTO')");
    executa("UPDATE USUARIOS SET DEPTO = 900 WHERE CODIGO = 5");
    geral->expect(ui::MsgKind::Information, QStringLiteral("Nenhuma Informação Disponível sobre autoria da informação"));
    // A creator of "0" and an empty last editor count as nobody known, so the popup says that
    // there is no information instead of showing user 0.
    janela->MostraAuditoriaRastreabilidade(QStringLiteral("0"), QString(), {}, {}, {}, {}, {}, {}, {});
    geral->expect(ui::MsgKind::Information, QStringLiteral("Responsável pela inclusão: 5 - ANA\rDepartamento do Usuário: FATURAMENTO\r"
                                                           "Data da inclusão: 10/03/2026\rIp da máquina da inclusao:10.0.0.7"));
    // Lines appear just for the arguments that are given: here the creator with his department,
    // the date and the machine's address. The date is passed as text already formatted for
    // display.
    janela->MostraAuditoriaRastreabilidade(QStringLiteral("5"), QString(), QStringLiteral("10/03/2026"), {}, QStringLiteral("10.0.0.7"), {}, {},
                                           {}, {});
    geral->expect(ui::MsgKind::Information, QStringLiteral("\r\rResponsável pela ultima alteração: 5 - ANA"));
    // Once a last editor is given, the popup tells of the change and not of the creation, even
    // though the creator is passed as well.
    janela->MostraAuditoriaRastreabilidade(QStringLiteral("5"), QStringLiteral("5"), {}, {}, {}, {}, {}, {}, {});
    geral->verifyDone();
}

// A dispensed item: its issue line, the stock that dispensed it and the
// stock entry its bar code names, with the supplier, lot and expiry.
TEST_F(CadCpsLaterais, TraceabilityPopupFollowsADispensedItemToItsEntry)
{
    // Writes to the stock database, which has its own connection and transaction, and commits each
    // row so that the popup's queries can find it.
    const auto noEstoque = [this](const char* sql) {
        db::Query q(sgbd->Almoxa, sgbd->TransAlmoxa);
        q.setSql(QString::fromLatin1(sql));
        q.execSQL();
        sgbd->TransAlmoxa->commitRetaining();
    };
    noEstoque("INSERT INTO ESTOQUE (ESTOQUE, A_NOME) VALUES (3, 'FARMACIA CENTRAL')");
    noEstoque("INSERT INTO CADASTRO (FORNECEDOR, NOME, CGC) VALUES (7, 'DISTRIBUIDORA SUL', '12345678000199')");
    noEstoque("INSERT INTO ENTRA1 (NUMERO, DATAENTR, NUMERONF, CLIFOR) VALUES (31, '2026-02-01', 'NF55', 7)");
    noEstoque("INSERT INTO ENTRA2 (INDICE, ENTRADA, SEQUENCIA, LOTE, VALIDADE) VALUES (1, 31, 42, 'L77', '2027-06-30')");
    // The issue line starts the chain: bar code 00000000042 names the entry item with SEQUENCIA
    // 42, which leads to entry 31, and its CLIFOR 7 to the supplier. MOVSTOK 3 separately names
    // the stock that dispensed the item.
    noEstoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, MOVSTOK, USER1, CODIGOBARRA) VALUES (9, 404, 3, 5, '00000000042')");
    // Ends in the same digits as the line above, so it is the KIT prefix, and not a missing entry,
    // that must stop the lookup.
    noEstoque("INSERT INTO SAIDA2 (SEQUENCIA, CODSAIDA, MOVSTOK, USER1, CODIGOBARRA) VALUES (10, 405, 3, 5, 'KIT0000000042')");
    // The part that both full messages below begin with; they differ in what follows it about the
    // issue.
    const QString entrada = QStringLiteral("\r\r * * *RASTREABILIDADE * * * \rEntrada:31, Data:01/02/2026, NF:NF55\r"
                                           "12345678000199 - DISTRIBUIDORA SUL\rLote:L77\rValidade:30/06/2027");

    // Created only: the dispensing stock by name and the user who dispensed.
    geral->expect(ui::MsgKind::Information, entrada + QStringLiteral("\rCodigo da Saida do Estoque:404\rRealizado pelo Estoque:3 - "
                                                                     "FARMACIA CENTRAL\rUsuário que dispensou a saida: 5"));
    // The last argument is the SEQUENCIA of the issue line in SAIDA2, passed as text.
    janela->MostraAuditoriaRastreabilidade(QStringLiteral("5"), QString(), {}, {}, {}, {}, {}, {}, QStringLiteral("9"));
    // A kit names no entry.
    geral->expect(ui::MsgKind::Information, QStringLiteral("Usuário que dispensou a saida: 5"));
    janela->MostraAuditoriaRastreabilidade(QStringLiteral("5"), QString(), {}, {}, {}, {}, {}, {}, QStringLiteral("10"));
    // Changed since: the entry, then the issue and the stock's number.
    geral->expect(ui::MsgKind::Information, entrada + QStringLiteral("\rCodigo da Saida do Estoque:404\rRealizado pelo Estoque:3"));
    janela->MostraAuditoriaRastreabilidade(QStringLiteral("5"), QStringLiteral("5"), {}, {}, {}, {}, {}, {}, QStringLiteral("9"));
    geral->verifyDone();
}

// ------------------------------------------------------------ reception list

// The day's reception list paints each risk letter's cell in its colour, and
// the strip above it, in the title colour, carries white texts.
TEST_F(CadCpsLaterais, ReceptionListPaintsRiskColoursAndAWhiteStrip)
{
    // Each risk letter with the colour expected in its cell. The last case has no letter, so that
    // the grey of an unclassified attendance is checked too.
    const struct {
        int codigo;
        const char* gravidade;
        QColor cor;
    } casos[] = {{901, "O", Qt::red}, {902, "L", QColor(255, 128, 64)}, {903, "A", Qt::yellow},
                 {904, "Z", Qt::blue}, {905, "E", Qt::green}, {906, "B", Qt::white}, {907, nullptr, QColor(192, 192, 192)}};
    for (const auto& k : casos) {
        // Dated today because the list shows the current day's attendances; the fixture's own dia
        // would not do.
        insereCPS(k.codigo, 1, 10, 2, QDate::currentDate());
        if (k.gravidade)
            executa("UPDATE CPS1 SET GRAVIDADE = :P0 WHERE CODIGOCPS = :P1", {QString::fromLatin1(k.gravidade), k.codigo});
    }
    janela->resize(1400, 900);
    c<QTabWidget>("PageControl1")->setCurrentWidget(c<QWidget>("TabSheet12"));
    // Clicked twice so that the box ends as it began, while the list is refreshed and takes in the
    // rows inserted after the window was opened.
    c<QCheckBox>("CheckBox10")->click();
    c<QCheckBox>("CheckBox10")->click();
    QApplication::processEvents();

    // The receivables frame has a grid of the same name.
    auto* grade = c<QWidget>("TabSheet12")->findChild<ui::DBGrid*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grade, nullptr);
    int coluna = -1;
    // The column is found by its heading, so the test does not depend on the order of the grid's
    // columns.
    for (int i = 0; i < grade->model()->columnCount(); ++i)
        if (grade->model()->headerData(i, Qt::Horizontal).toString() == QLatin1String("Risco")) coluna = i;
    ASSERT_GE(coluna, 0);
    // Has to come before the picture is taken: a column scrolled out of view is not in it. The
    // viewport is what gets grabbed, because visualRect gives positions relative to it.
    grade->scrollTo(grade->model()->index(0, coluna));
    const QImage imagem = grade->viewport()->grab().toImage();
    int vistos = 0;
    for (int linha = 0; linha < grade->model()->rowCount(); ++linha) {
        const int codigo = grade->model()->index(linha, 0).data().toInt();
        for (const auto& k : casos)
            if (k.codigo == codigo) {
                const QRect r = grade->visualRect(grade->model()->index(linha, coluna));
                // A cell not selected, so the selection's colours do not hide it.
                if (grade->currentIndex().row() == linha) continue;
                // Positions are in logical pixels and the picture is in device pixels, hence the
                // factor: at a ratio of 2, a centre of (100, 20) is read at (200, 40).
                EXPECT_EQ(imagem.pixelColor(r.center() * imagem.devicePixelRatio()).rgb(), k.cor.rgb()) << k.codigo;
                ++vistos;
            }
    }
    // Of the seven cases at most one lies on the current row and is skipped, so six must have been
    // compared. Without this check, a list showing none of them would pass.
    EXPECT_GE(vistos, 6);
    // The name column alternates the grid colour and white, black text.
    int nome = -1;
    for (int i = 0; i < grade->model()->columnCount(); ++i)
        if (grade->model()->headerData(i, Qt::Horizontal).toString() == QLatin1String("Nome do Paciente")) nome = i;
    ASSERT_GE(nome, 0);
    for (int linha = 0; linha < 4; ++linha) {
        if (grade->currentIndex().row() == linha) continue;
        const QRect r = grade->visualRect(grade->model()->index(linha, nome));
        const QColor esperado = linha % 2 == 0 ? dados->CorDBGrid : QColor(Qt::white);
        // Samples two pixels from the right edge, away from the start of the name, so that the
        // background and not a letter is read. Rows 0 and 2 take CorDBGrid, rows 1 and 3 white.
        EXPECT_EQ(imagem.pixelColor(QPoint(r.right() - 2, r.center().y()) * imagem.devicePixelRatio()).rgb(), esperado.rgb()) << linha;
    }

    // The strip: its background is the title colour, the texts white
    // (a check box's text right of its box).
    auto* faixa = c<QWidget>("Panel13");
    const QImage tira = faixa->grab().toImage();
    EXPECT_LT(qGray(tira.pixel(1, tira.height() / 2)), 100);
    for (QWidget* w : {static_cast<QWidget*>(c<QLabel>("Label70")), static_cast<QWidget*>(c<QCheckBox>("CheckBox10")),
                       static_cast<QWidget*>(c<QCheckBox>("CheckBox3"))}) {
        QRect r = w->geometry();
        // Leaves out the left third, where the box itself is drawn; its light pixels would
        // otherwise count as text.
        if (qobject_cast<QCheckBox*>(w)) r.setLeft(r.left() + r.width() / 3);
        // Counts light pixels instead of looking for pure white, since smoothed letters are
        // largely made of shades. More than 10 of them on the dark strip is taken as white text.
        int claros = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(tira.pixel(x, y)) > 200) ++claros;
        EXPECT_GT(claros, 10) << s(w->objectName());
    }
}

// The receipt numbers the consultation guide (its number is the receipt's)
// and is headed by the company of the insurer, or of the insurer's service
// range holding the principal procedure; the three-copy receipt keeps the
// current company.
TEST_F(CadCpsLaterais, ReceiptNumbersTheGuideAndTakesTheInsurersCompany)
{
    executa("INSERT INTO EMPRESAS (RAZAOSOCIAL, CODIGO) VALUES ('FILIAL DO RECIBO', 2)");
    // Gives the insurer a range of consultation guides to number from. Together with A_GUIA being
    // cleared below, it makes the print obtain a new number.
    executa("INSERT INTO NUMERAGUIA (CONVENIO, CONSULTA, FIM_CONSULTA) VALUES (10, 41, 900)");
    executa("UPDATE CONVENIO SET EMPRESA = 2, FROMCONVENIO = 2 WHERE CONVENIO = 10");
    executa("UPDATE CPS1 SET A_GUIA = NULL, PRINCIPAL = '99000002' WHERE CODIGOCPS = 1");
    // The insurer was changed by SQL, so the shared data set is reopened, and the attendance is
    // visited again, before the receipt reads either of them.
    DadosConvenios()->Convenio->close();
    DadosConvenios()->Convenio->open();
    vaiPara(1);
    lanca("99000002");
    TImpReciboParticular* mostrado = nullptr;
    janela->mostraDialogoRecibo = [&mostrado](QDialog* d) { mostrado = qobject_cast<TImpReciboParticular*>(d); };
    janela->w_ReciboClick();
    ASSERT_NE(mostrado, nullptr) << s(geral->transcript());
    mostrado->mostra = [](const report::Document&, bool) {};
    // Each call presses the print button again and reads the new document, so changes made to the
    // database or parameters between calls show in the next result.
    const auto imprime = [&] {
        QTest::mouseClick(mostrado->ui->BitBtn1, Qt::LeftButton);
        return report::captureText(mostrado->Ultimo);
    };
    report::TextCapture cap = imprime();
    // Read back from the attendance, not assumed: the number printed on both copies must be the
    // one that was stored there.
    const QString guia = valor("SELECT A_GUIA FROM CPS1 WHERE CODIGOCPS = 1").toString().trimmed();
    EXPECT_FALSE(guia.isEmpty()) << s(geral->transcript());
    if (!guia.isEmpty()) {
        EXPECT_EQ(cap.find(guia).size(), 2u) << s(cap.toString());
    }
    EXPECT_EQ(cap.find(QStringLiteral("FILIAL DO RECIBO")).size(), 2u) << s(cap.toString());

    // The insurer names none (0): its service range holding the procedure does.
    executa("UPDATE CONVENIO SET EMPRESA = 0 WHERE CONVENIO = 10");
    // Two ranges with different companies, so that a wrong match is noticed: 99000002 lies between
    // 99000000 and 99999999 and gives 2, whereas 40000000 is in neither and gives 0.
    executa("INSERT INTO SERVCONVENIO (CONVENIO, CODIGOAMB1, CODIGOAMB2, EMPRESA) VALUES (10, '31000000', '32000000', 3)");
    executa("INSERT INTO SERVCONVENIO (CONVENIO, CODIGOAMB1, CODIGOAMB2, EMPRESA) VALUES (10, '99000000', '99999999', 2)");
    EXPECT_EQ(recibo::EmpresaDoConvenio(0, 10, QStringLiteral("99000002")), 2);
    EXPECT_EQ(recibo::EmpresaDoConvenio(0, 10, QStringLiteral("40000000")), 0);
    // A null company is not the same as 0: it gives 0 without the ranges being tried, although
    // 99000002 lies in one. In the next line, 5 is a company named by the insurer and wins over
    // the range's 2.
    EXPECT_EQ(recibo::EmpresaDoConvenio(QVariant(), 10, QStringLiteral("99000002")), 0);
    EXPECT_EQ(recibo::EmpresaDoConvenio(5, 10, QStringLiteral("99000002")), 5);

    // Three copies when the company prints three.
    parametro(QStringLiteral("ViasdoRecibo"), QStringLiteral("S"));
    // The same dialog is used without being reopened, so the number of copies must be looked up at
    // each print.
    cap = imprime();
    EXPECT_EQ(cap.find(QStringLiteral("R  E  C  I  B  O")).size(), 3u);
}
