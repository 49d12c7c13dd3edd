// The account audit of an admission on the tab "Auditoria" of the attendance
// window: lines filtered by kind, stored versions, audited codes, an
// adjustment built, marked and processed with its denials, and the lock of
// the audited period; keys of two stations; the denial commands of the grids.
#include <gtest/gtest.h>

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariant>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtCore/QItemSelectionModel>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>
#include <memory>
#include <vector>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSAuditoria.h"
#include "attendance/frAuditoria.h"
#include "attendance/tests/CadCpsJanelaFixture.h"
#include "data/DadosInternacao.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "ui_frAuditoria.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Attendance 1 as an admission with one clinical part (900, treatment 10,
// insurer 10, from the attendance's day for five days) holding three
// charged procedure lines: a fee (H, 2 units), an X-ray (R) and a service
// without a type.
class AuditoriaConta : public CadCpsJanelaFixture {
protected:
    // Order matters here: the rows must exist before the window opens and moves to attendance 1,
    // and the frame can only be looked up once the window exists. The tab pages are selected last,
    // so each test starts with the audit tab already in front.
    void SetUp() override
    {
        // The rows are the same for every case: made once per program, copied per case.
        AtendimentoFixture::SetUpComLinhas(QStringLiteral("auditoria_conta"), [this] {
            executa("DELETE FROM CPS1 WHERE CODIGOCPS BETWEEN 2 AND 899");
            // Each string fills the first seven columns of the insert below, in its order: code,
            // table, type, CH, CO, film and name. The NULL type of the third one is what the type
            // filter test depends on.
            const char* servicos[] = {
                "'31000010', 1, 'H', 10, 2, 0, 'EXAME'",
                "'32010010', 1, 'R', 10, 0, 0, 'RAIO X'",
                "'33000001', 1, NULL, 10, 0, 0, 'SEM TIPO'",
            };
            for (const char* v : servicos)
                executa(QStringLiteral("INSERT INTO SERVICOS (A_CODAMB, TABELA, A_TIPO, CH, CO, A_FILME, A_NOME, ATIVO) VALUES (%1, 'S')")
                            .arg(QLatin1String(v)));
            // The tests look for 9705, this row's DEPARA_TISS, in the reason columns. Its CODIGO,
            // 901, is a different number, so mixing up the two columns would show.
            executa("INSERT INTO MOTIVOGLOSA (CODIGO, A_NOME, DEPARA_TISS, ATIVO) VALUES (901, 'AAA AUSENCIA DE GUIA', 9705, 'S')");
            executa("UPDATE CPS1 SET CODIGOPLA = 3 WHERE CODIGOCPS = 1");
            // The end date, five days after the start, is used again later: the lock is offered up
            // to that day, and the next adjustment begins the day after it.
            executa("INSERT INTO INTER2 (INTER2NO, CODIGOINT, TRATAMENTO, CONVENIO, A_DATA, A_HORA, A_DATAFIM, CODIGO, FATURA) "
                    "VALUES (900, 1, 10, 10, :P0, '10:00', :P1, 1, '1')",
                    {QDateTime(dia, QTime(0, 0)), QDateTime(dia.addDays(5), QTime(0, 0))});
            // The three values add up to 42, which is the total expected of a stored version. The
            // fee's 12.0 already covers both of its units; it isn't multiplied by the quantity.
            linha("31000010", 2, 12.0);
            linha("32010010", 1, 25.0);
            linha("33000001", 1, 5.0);
        });
        // A fatal assertion only leaves the function it stands in, so a failure while the rows are
        // prepared has to be checked here, or the window would be opened over incomplete data.
        if (HasFatalFailure()) return;
        sessao(1);
        // Installed before the window opens, so that dialogs raised from then on get an answer.
        // Questions a test doesn't script are answered Yes, which is how the processing and lock
        // questions are accepted later.
        geral = std::make_unique<ScriptedMessages>();
        geral->allowAny(ui::Answer::Yes);
        abre();
        vaiPara(1);
        frame = janela->findChild<TfrAuditoria*>(QStringLiteral("frAuditoria1"));
        ASSERT_NE(frame, nullptr);
        // Stands in for the choice of a denial reason, so the commands that need one get 9705
        // without a user picking it.
        frame->escolheGlosa = [] { return 9705; };
        auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        // The audit tab is nested: first the outer page is brought to the front, then the inner
        // one. The events are processed afterwards so that the tests find the account loaded
        // without asking for it.
        paginas->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TelaInternamento")));
        auto* internamento = janela->findChild<QTabWidget*>(QStringLiteral("PageControl5"));
        internamento->setCurrentWidget(janela->findChild<QWidget*>(QStringLiteral("TabSheet8")));
        QApplication::processEvents();
    }
    // The line is built by selecting from SERVICOS, which supplies the service key. A code that
    // isn't there inserts nothing and raises no error, so the services must be inserted first.
    void linha(const char* codigo, int qtde, double valor)
    {
        executa("INSERT INTO INTER3 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOAMB, CODIGOSERV, QUANTIDADE, VALOR, COBRAR, A_MEDICOS, A_CODMOE, CODIGO) "
                "SELECT 1, 10, :P0, '11:00', A_CODAMB, CODIGOSERV, :P1, :P2, 'S', 1, 5, 1 FROM SERVICOS WHERE A_CODAMB = :P3",
                {dia, qtde, valor, QString::fromLatin1(codigo)});
    }
    // Compares by the code kept in the item's user data, such as "R", because the visible text is
    // longer, such as "R-Raios-X".
    QStringList marcados(QListWidget* lista) const
    {
        QStringList r;
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->checkState() == Qt::Checked) r << lista->item(i)->data(Qt::UserRole).toString();
        return r;
    }
    // A new internal adjustment over the part, with its items.
    int criaAjusteComItens()
    {
        // The checks in this helper are non-fatal because gtest's ASSERT macros can't be used in a
        // function that returns a value.
        frame->CriarAjuste();
        EXPECT_EQ(frame->AjustaCPS->state(), db::State::Insert);
        // Given as a word here, but stored as the single letter I, which the main test reads back
        // from the table.
        frame->AjustaCPS->fieldByName("TIPO")->setAsString(QStringLiteral("interna"));
        frame->AjustaCPS->post();
        // Read only after the post, when the row is stored; the tests use this key to find the
        // adjustment and its items by SQL.
        const int indice = frame->AjustaCPS->fieldByName("INDICE")->asInteger();
        // The menu's enabled states are worked out by this call, so it has to run after the post
        // and before the action is examined.
        frame->PreparaMenuAjuste();
        EXPECT_TRUE(frame->MenuAjuste->findChild<QAction*>(QStringLiteral("InserirItens"))->isEnabled());
        frame->InserirItens();
        return indice;
    }
    // Moves the cursor of the item dataset, and the item commands act on the row it stands on. It
    // returns false when the code isn't found, so callers assert the result before running a
    // command.
    bool vaiParaItem(const char* codigoAmb)
    {
        return frame->AjustaCPSItem->locate(QStringLiteral("CODIGOAMB"), {QString::fromLatin1(codigoAmb)});
    }
    // The column name is pasted into the statement because SQL can't bind an identifier; the code
    // is bound as a parameter. Ordering by INTER3NO puts the original line ahead of one added
    // later by an adjustment.
    QVariant linhaConta(const char* coluna, const char* codigoAmb)
    {
        return valor(QStringLiteral("SELECT %1 FROM INTER3 WHERE CODIGOINT = 1 AND CODIGOAMB = :P0 ORDER BY INTER3NO").arg(QLatin1String(coluna)),
                     {QString::fromLatin1(codigoAmb)});
    }

    // Belongs to the window it was found in, so the fixture must not delete it.
    TfrAuditoria* frame = nullptr;
};

}  // namespace

TEST_F(AuditoriaConta, TheTabLoadsThePartAndTheTypeFilterKeepsLinesWithoutAType)
{
    // No load was requested by the test: selecting the tab in SetUp is expected to have brought in
    // attendance 1.
    EXPECT_EQ(frame->cpsCarregado(), 1);
    ASSERT_TRUE(frame->Inter2->active());
    EXPECT_EQ(frame->Inter2->fieldByName("INTER2NO")->asInteger(), 900);
    EXPECT_EQ(frame->Inter3->recordCount(), 3);
    // The type list shows the kinds the part holds.
    EXPECT_EQ(marcados(frame->ui->CheckListBox1), (QStringList{"H", "R"}));

    // Excluding the X-rays leaves the fee and the line whose service has no type.
    for (int i = 0; i < frame->ui->CheckListBox1->count(); ++i) frame->ui->CheckListBox1->item(i)->setCheckState(Qt::Checked);
    // value(0) gives a null pointer when no text matches, so the assertion stops the test before
    // the item is used.
    QListWidgetItem* raioX = frame->ui->CheckListBox1->findItems(QStringLiteral("R-Raios-X"), Qt::MatchExactly).value(0);
    ASSERT_NE(raioX, nullptr);
    // Unchecking the item is expected to refilter by itself, with no call to FiltraLinhas: three
    // lines become two. The combo box further down is followed by an explicit call instead.
    raioX->setCheckState(Qt::Unchecked);
    EXPECT_EQ(frame->Inter3->recordCount(), 2);
    EXPECT_FALSE(frame->Inter3->locate(QStringLiteral("CODIGOAMB"), {QStringLiteral("32010010")}));
    EXPECT_TRUE(frame->Inter3->locate(QStringLiteral("CODIGOAMB"), {QStringLiteral("33000001")}));

    // "Não" shows no charged line; a period before the lines shows none either.
    frame->ui->ComboBox1->setCurrentIndex(2);
    frame->FiltraLinhas();
    EXPECT_EQ(frame->Inter3->recordCount(), 0);
    frame->ui->ComboBox1->setCurrentIndex(0);
    frame->ui->DateTimePicker2->setDate(dia.addDays(-1));
    EXPECT_EQ(frame->Inter3->recordCount(), 0);

    // The part filter: without clinical parts nothing is listed.
    frame->ui->CheckBox2->setChecked(false);
    // The box is only read when this runs, so each change of it is followed by a call. Checking it
    // again must bring part 900 back.
    frame->FiltraTratamento();
    EXPECT_TRUE(frame->Inter2->isEmpty());
    frame->ui->CheckBox2->setChecked(true);
    frame->FiltraTratamento();
    EXPECT_EQ(frame->Inter2->fieldByName("INTER2NO")->asInteger(), 900);
}

TEST_F(AuditoriaConta, AnAdmissionIsAuditedAdjustedAndLocked)
{
    // A version of the account is stored and shown with its items.
    frame->ui->PageControl1->setCurrentIndex(5);
    // Stores the account as it stands now. The new version becomes the current row, so its total,
    // 12 + 25 + 5 = 42, can be read directly from the dataset.
    frame->ArmazenarConta();
    ASSERT_FALSE(frame->CPSAuditoria->isEmpty());
    EXPECT_DOUBLE_EQ(frame->CPSAuditoria->fieldByName("TOTAL")->asFloat(), 42.0);
    EXPECT_EQ(frame->CPSAUDITORIAITEM->recordCount(), 3);

    // An audited code gets its key from the generator.
    frame->ui->PageControl1->setCurrentIndex(3);
    ASSERT_TRUE(frame->CPSAUDTRAVA->active());
    // Only the code and the date are filled in. The attendance, the user and the key have to be
    // supplied by the dataset, and the query after the post checks all three.
    frame->CPSAUDTRAVA->append();
    frame->CPSAUDTRAVA->fieldByName("CODIGOAMB")->setValue(QStringLiteral("31000010"));
    frame->CPSAUDTRAVA->fieldByName("DATA")->setValue(dia);
    frame->CPSAUDTRAVA->post();
    // GEN_ID with a step of 0 reads the generator without advancing it, so the match shows that
    // the stored key is the last number drawn.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM CPSAUDTRAVA WHERE CODIGOCPS = 1 AND USER1 = 1 AND INDICE = GEN_ID(GEN_CPSAUDTRAVA, 0)").toInt(), 1);
    // Removal is logical: the row stays in the table and DELETADO becomes S, so queries on this
    // table can still meet removed codes.
    frame->CPSAUDTRAVA->remove();
    EXPECT_EQ(valor("SELECT DELETADO FROM CPSAUDTRAVA WHERE CODIGOCPS = 1").toString(), QStringLiteral("S"));

    // The adjustment: the X-ray denied, one more fee, the period locked.
    frame->ui->PageControl1->setCurrentIndex(4);
    const int indice = criaAjusteComItens();
    EXPECT_EQ(valor("SELECT TIPO FROM AJUSTACPS WHERE INDICE = :P0", {indice}).toString(), QStringLiteral("I"));
    ASSERT_EQ(frame->AjustaCPSItem->recordCount(), 3);
    EXPECT_EQ(frame->ui->CheckListBox3->count(), 2);   // the kinds present: H and R (the untyped item shows with them)

    ASSERT_TRUE(vaiParaItem("32010010"));
    // The X-ray has one unit, so denying it whole writes -1 and brings its final value from 25 to
    // 0. The reason comes from the function set in SetUp.
    frame->ExecutaComandoItem(TfrAuditoria::ComandoItem::Negativar);
    EXPECT_EQ(valor("SELECT QTDEAJUSTE FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0 AND CODIGOAMB = '32010010'", {indice}).toInt(), -1);
    EXPECT_EQ(valor("SELECT TIPOAJUSTE FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0 AND CODIGOAMB = '32010010'", {indice}).toInt(), 9705);
    EXPECT_DOUBLE_EQ(frame->AjustaCPSItem->fieldByName("VALORFINAL")->asFloat(), 0.0);

    ASSERT_TRUE(vaiParaItem("31000010"));
    // Both answers must be scripted before the command, which asks within the call. No limits the
    // command to the current item, and the 1 typed as quantity becomes its adjustment.
    geral->expect(ui::MsgKind::Confirmation, QStringLiteral("Deseja Executar o mesmo comando para os próximos itens do mesmo código?"),
                  ui::Answer::No);
    geral->expectInput(QStringLiteral("Qtde"), QStringLiteral("1"));
    frame->ExecutaComandoItem(TfrAuditoria::ComandoItem::AdicionarQtde);
    EXPECT_EQ(valor("SELECT QTDEAJUSTE FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0 AND CODIGOAMB = '31000010'", {indice}).toInt(), 1);

    // A negative adjustment larger than the quantity is refused.
    ASSERT_TRUE(vaiParaItem("31000010"));
    // The fee has 2 units, so -3 would leave less than none. The refusal comes when the field is
    // written, before any post, and the cancel then leaves edit mode and keeps the +1 stored
    // earlier.
    frame->AjustaCPSItem->edit();
    EXPECT_THROW(frame->AjustaCPSItem->fieldByName("QTDEAJUSTE")->setValue(-3), db::Abort);
    frame->AjustaCPSItem->cancel();
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Não é permitido um ajuste negativo maior que a quantidade atual")));

    // Applies the items to the account and then offers the lock. Both questions fall to the
    // general Yes, which is why the checks below find the lines changed and the lock day written.
    frame->ProcessarAjuste();
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Deseja realmente processar o ajuste na conta?")));
    EXPECT_EQ(valor("SELECT STATUS FROM AJUSTACPS WHERE INDICE = :P0", {indice}).toString(), QStringLiteral("S"));
    // The denied line stops being charged and carries the internal reason.
    EXPECT_EQ(linhaConta("COBRAR", "32010010").toString(), QStringLiteral("N"));
    // An internal denial is written to GLOSATIPO; the external one in the grid command test goes
    // to GLOSATIPO2.
    EXPECT_EQ(linhaConta("GLOSATIPO", "32010010").toInt(), 9705);
    // The addition is a new line of the part, priced by the account's rules.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1 AND TRATAMENTO = 10 AND CODIGOAMB = '31000010'").toInt(), 2);
    // Skipping the lowest INTER3NO leaves out the original line and its 12.0. With no added line
    // the maximum is null, which reads as 0.0 and fails as well.
    EXPECT_GT(valor("SELECT MAX(VALOR) FROM INTER3 WHERE CODIGOINT = 1 AND CODIGOAMB = '31000010' AND INTER3NO > "
                    "(SELECT MIN(INTER3NO) FROM INTER3 WHERE CODIGOINT = 1 AND CODIGOAMB = '31000010')")
                  .toDouble(),
              0.0);
    // The untouched line is as it was.
    EXPECT_EQ(linhaConta("COBRAR", "33000001").toString(), QStringLiteral("S"));
    EXPECT_TRUE(geral->transcript().contains(
        QStringLiteral("Deseja travar o tratamento até o dia %1?").arg(dia.addDays(5).toString(QStringLiteral("dd/MM/yyyy")))))
        << s(geral->transcript());
    EXPECT_EQ(valor("SELECT TRAVADIA FROM INTER2 WHERE INTER2NO = 900").toDate(), dia.addDays(5));

    // The processed adjustment refuses any change of its items.
    ASSERT_TRUE(vaiParaItem("33000001"));
    // The refusal comes on entering edit mode, so no field can be touched. The command is refused
    // too, and the null quantity read from the table shows that neither attempt stored anything.
    EXPECT_THROW(frame->AjustaCPSItem->edit(), db::Abort);
    EXPECT_THROW(frame->ExecutaComandoItem(TfrAuditoria::ComandoItem::Negativar), db::Abort);
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Não é permitido nenhuma modificação após processado a auditoria")));
    EXPECT_TRUE(valor("SELECT QTDEAJUSTE FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0 AND CODIGOAMB = '33000001'", {indice}).isNull());
    frame->PreparaMenuAjuste();
    EXPECT_FALSE(frame->MenuAjuste->findChild<QAction*>(QStringLiteral("ProcessarAjuste"))->isEnabled());
    EXPECT_FALSE(frame->MenuAjuste->findChild<QAction*>(QStringLiteral("CancelarAjuste"))->isEnabled());
    // The list holds one action per adjustment, named after its key, which lets the test find
    // exactly this one.
    QAction* opcao = frame->ListaAjuste->findChild<QAction*>(QStringLiteral("Opcao%1").arg(indice));
    ASSERT_NE(opcao, nullptr);
    EXPECT_TRUE(opcao->text().endsWith(QStringLiteral(" Concluído"))) << s(opcao->text());

    // A later adjustment of the locked part starts after the lock day.
    frame->CriarAjuste();
    // The new adjustment isn't refused: it is told about the lock and its start moves past it. The
    // lock is on day 5 of the part, so it starts on day 6.
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Não pode inserir uma data de ínicio menor que a trava da auditoria")));
    EXPECT_EQ(frame->AjustaCPS->fieldByName("INICIO")->asDateTime().date(), dia.addDays(6));
    frame->AjustaCPS->cancel();
}

TEST_F(AuditoriaConta, UntouchedItemsAreClearedAndAnOpenAdjustmentCancelled)
{
    frame->ui->PageControl1->setCurrentIndex(4);
    const int indice = criaAjusteComItens();
    // Items are never typed in by hand.
    EXPECT_THROW(frame->AjustaCPSItem->append(), db::Abort);
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Não é permitido a inserção manual de itens na auditoria")));

    ASSERT_TRUE(vaiParaItem("31000010"));
    // With this option checked a denial is stored without asking for a reason, so TIPOAJUSTE stays
    // null until ClassificarItens fills it in.
    frame->NaoClassificar->setChecked(true);
    frame->ExecutaComandoItem(TfrAuditoria::ComandoItem::Negativar);
    EXPECT_TRUE(valor("SELECT TIPOAJUSTE FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0 AND CODIGOAMB = '31000010'", {indice}).isNull());
    // The reason for all negatives at once.
    frame->ClassificarItens(true);
    EXPECT_EQ(valor("SELECT TIPOAJUSTE FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0 AND CODIGOAMB = '31000010'", {indice}).toInt(), 9705);
    // Of the three items only the fee has an adjustment, so the other two are deleted and one row
    // remains.
    frame->LimparItensNaoAjustados();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0", {indice}).toInt(), 1);

    // Unlike the logical removal of audited codes, cancelling deletes the rows: both the
    // adjustment and its remaining item must be gone from the tables.
    frame->CancelarAjuste();
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AJUSTACPS WHERE INDICE = :P0", {indice}).toInt(), 0);
    EXPECT_EQ(valor("SELECT COUNT(*) FROM AJUSTACPSITEM WHERE AJUSTACPS = :P0", {indice}).toInt(), 0);

    // A sent and invoiced part takes no adjustment.
    executa("UPDATE INTER2 SET FATURANO = 7, A_ENVIO = :P0 WHERE INTER2NO = 900", {dia});
    // The part was changed directly in the table, so the list is filtered again before the frame
    // is asked for an adjustment. The refusal is a message, not an exception, and leaves the
    // dataset out of insert mode.
    frame->ui->CheckBox1->setChecked(false);
    frame->FiltraTratamento();
    frame->CriarAjuste();
    EXPECT_TRUE(geral->transcript().contains(QStringLiteral("Não é permitido ajustar conta enviada")));
    EXPECT_NE(frame->AjustaCPS->state(), db::State::Insert);
}

TEST_F(AuditoriaConta, TwoWorkstationsCreatingAuditRowsAndAdjustmentsGetDistinctKeys)
{
    // This station begins an adjustment and an audited code...
    frame->ui->PageControl1->setCurrentIndex(3);
    // Both datasets are left in insert mode while the other station commits its rows. A key worked
    // out from the rows present when the insert began would then collide at the post.
    frame->CriarAjuste();
    frame->AjustaCPS->fieldByName("TIPO")->setAsString(QStringLiteral("E"));
    frame->CPSAUDTRAVA->append();
    frame->CPSAUDTRAVA->fieldByName("CODIGOAMB")->setValue(QStringLiteral("31000010"));
    // ...while the other one stores its own through another attachment.
    {
        // A second Database object with the same credentials opens its own attachment, so its work
        // is separate from the window's transaction, as it would be on another machine.
        db::Database outra;
        outra.setDatabaseName(sgbd->Fatura->databaseName());
        outra.setUserName(sgbd->Fatura->userName());
        outra.setPassword(sgbd->Fatura->password());
        db::Transaction tr(&outra);
        for (const char* gerador : {"GEN_AJUSTACPS", "GEN_CPSAUDTRAVA"}) {
            db::Query q(&outra, &tr);
            q.setSql(QString::fromLatin1(gerador) == QLatin1String("GEN_AJUSTACPS")
                         ? QStringLiteral("INSERT INTO AJUSTACPS (INDICE, CODIGOCPS, TRATAMENTO, INICIO, FIM, TIPO) VALUES "
                                          "(GEN_ID(GEN_AJUSTACPS, 1), 1, '10', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'I')")
                         : QStringLiteral("INSERT INTO CPSAUDTRAVA (INDICE, CODIGOCPS, CODIGOAMB) VALUES (GEN_ID(GEN_CPSAUDTRAVA, 1), 1, "
                                          "'32010010')"));
            q.execSQL();
        }
        // The commit has to come before the two posts below, so that they meet keys already stored
        // by the other station.
        tr.commit();
        outra.disconnect();
    }
    frame->AjustaCPS->post();
    frame->CPSAUDTRAVA->post();
    // One row from each station in each table; a repeated key or a lost row would bring the count
    // down to 1.
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT INDICE) FROM AJUSTACPS").toInt(), 2);
    EXPECT_EQ(valor("SELECT COUNT(DISTINCT INDICE) FROM CPSAUDTRAVA").toInt(), 2);
}

TEST_F(AuditoriaConta, DenialCommandsWriteTheReasonOnEverySelectedLine)
{
    // This function is shared by the whole program, unlike the frame's own member of the same
    // name, so it is reset after the command to keep it from reaching other tests.
    cadcpsauditoria::escolheGlosa = [] { return 9705; };
    // The part is reopened before its lines, so the lines are read again with the part already in
    // place.
    DadosInternacao()->Inter2->close();
    DadosInternacao()->Inter2->open();
    DadosInternacao()->Inter3->close();
    DadosInternacao()->Inter3->open();
    auto* grade = janela->findChild<ui::DBGrid*>(QStringLiteral("DBGridInter3"));
    ASSERT_NE(grade, nullptr);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With multiple selection the second selectRow adds to the first instead of replacing it. Rows
    // 0 and 2 are the fee and the untyped service; the X-ray between them stays unselected and
    // must still be charged at the end.
    grade->setSelectionMode(QAbstractItemView::MultiSelection);
    grade->clearSelection();
    grade->selectRow(0);
    grade->selectRow(2);
    QAction* comando = janela->findChild<QAction*>(QStringLiteral("Tipoaudit"));
    ASSERT_NE(comando, nullptr);
    EXPECT_FALSE(comando->isVisible());
    // External audit (Yes), and the lines are no longer charged (Yes).
    comando->trigger();
    cadcpsauditoria::escolheGlosa = nullptr;
    EXPECT_EQ(valor("SELECT COUNT(*) FROM INTER3 WHERE CODIGOINT = 1 AND GLOSATIPO2 = 9705 AND COBRAR = 'N'").toInt(), 2)
        << s(geral->transcript());
    EXPECT_EQ(linhaConta("COBRAR", "32010010").toString(), QStringLiteral("S"));

    // The denial/discount column of the procedure grid starts hidden and follows its item.
    auto* procedimentos = janela->findChild<ui::DBGrid*>(QStringLiteral("GridProcedimento"));
    // The column is looked up by its field, so the check doesn't depend on the order of the grid's
    // columns.
    const int coluna = procedimentos->dataModel()->columnOfField(QStringLiteral("GLOSA"));
    EXPECT_TRUE(procedimentos->isColumnHidden(coluna));
    janela->MenuConta->findChild<QAction*>(QStringLiteral("GlosaDesconto1"))->trigger();
    EXPECT_FALSE(procedimentos->isColumnHidden(coluna));
}

TEST_F(AuditoriaConta, TheStoredVersionAndTheHistoryArePrintedFromTheMenu)
{
    std::vector<report::Document> impressos;
    // Catches the documents instead of showing them, in the order they are printed: the stored
    // version first, the history second.
    frame->mostraImpressao = [&impressos](const report::Document& doc) { impressos.push_back(doc); };
    executa("INSERT INTO CPSAUDITORIATIPO (INDICE, DESCRICAO) VALUES (91, 'PRÉVIA')");
    frame->ui->PageControl1->setCurrentIndex(5);
    frame->ArmazenarConta();
    frame->CPSAuditoria->edit();
    frame->CPSAuditoria->fieldByName("TIPO")->setValue(91);
    frame->CPSAuditoria->post();
    // Changes the live account between the two versions: the first keeps 42, the second becomes 12
    // + 30 + 5 = 47.
    executa("UPDATE INTER3 SET VALOR = 30 WHERE CODIGOINT = 1 AND CODIGOAMB = '32010010'");
    frame->ArmazenarConta();
    ASSERT_EQ(frame->CPSAuditoria->recordCount(), 2);
    // The lowest key is the older version. It must be made current again, because the account
    // print takes the row the dataset stands on.
    const QVariant primeira = valor("SELECT MIN(INDICE) FROM CPSAUDITORIA WHERE CODIGOCPS = 1");
    ASSERT_TRUE(frame->CPSAuditoria->locate(QStringLiteral("INDICE"), {primeira}));

    frame->MenuContas->findChild<QAction*>(QStringLiteral("ImprimirConta"))->trigger();
    frame->MenuContas->findChild<QAction*>(QStringLiteral("ImprimirHistoricoConta"))->trigger();
    ASSERT_EQ(impressos.size(), 2u);

    // The first version as it was stored: its three items, its type and its totals.
    const report::TextCapture conta = report::captureText(impressos[0]);
    for (const char* texto : {"Conta Armazenada da Auditoria", "31000010", "RAIO X", "SEM TIPO", "25,00", "Tipo: PRÉVIA", "Serviço: 42,00",
                              "Mat/Med: 0,00", "Total: 42,00"})
        EXPECT_TRUE(conta.contains(QString::fromUtf8(texto))) << texto << "\n" << s(conta.toString());
    // 30,00 is the X-ray's value in the live account and in the second version. Its absence shows
    // that the print uses the items stored with the first version.
    EXPECT_FALSE(conta.contains(QStringLiteral("30,00"))) << s(conta.toString());

    // The history: both versions, each with its own total.
    const report::TextCapture historico = report::captureText(impressos[1]);
    for (const char* texto : {"Histórico da Conta da Auditoria", "Atendimento: 1", "PRÉVIA", "42,00", "47,00"})
        EXPECT_TRUE(historico.contains(QString::fromUtf8(texto))) << texto << "\n" << s(historico.toString());
}

TEST_F(AuditoriaConta, ATitleClickSortsTheGridOfEveryTabBothWays)
{
    frame->ui->PageControl1->setCurrentIndex(5);
    frame->ArmazenarConta();
    // The changed price gives the two versions different totals, so sorting them by SERVICO has a
    // visible effect.
    executa("UPDATE INTER3 SET VALOR = 30 WHERE CODIGOINT = 1 AND CODIGOAMB = '32010010'");
    frame->ArmazenarConta();
    frame->ui->PageControl1->setCurrentIndex(3);
    // The codes are entered out of order, so the entry order matches neither an ascending nor a
    // descending sort.
    for (const char* codigo : {"32010010", "31000010", "33000001"}) {
        frame->CPSAUDTRAVA->append();
        frame->CPSAUDTRAVA->fieldByName("CODIGOAMB")->setValue(QString::fromLatin1(codigo));
        frame->CPSAUDTRAVA->fieldByName("DATA")->setValue(dia);
        frame->CPSAUDTRAVA->post();
    }
    frame->ui->PageControl1->setCurrentIndex(4);
    criaAjusteComItens();
    frame->ui->PageControl1->setCurrentIndex(5);

    struct Caso {
        ui::DBGrid* grade;
        const char* campo;
    };
    for (const Caso& c : {Caso{frame->ui->DBGrid4, "CODIGOAMB"}, Caso{frame->ui->DBGridAjuste, "CODIGOAMB"},
                          Caso{frame->ui->DBGridContas, "SERVICO"}, Caso{frame->ui->DBGridContasItens, "VALOR"}}) {
        SCOPED_TRACE(s(c.grade->objectName()) + " " + c.campo);
        db::Query* q = c.grade->dataModel()->query();
        const int coluna = c.grade->dataModel()->columnOfField(QLatin1String(c.campo));
        ASSERT_GE(coluna, 0);
        // Reads the column by walking the query behind the grid, so it is the order of the records
        // that is checked. The walk leaves the cursor at the end.
        const auto valores = [&] {
            QStringList v;
            for (q->first(); !q->eof(); q->next()) v << q->fieldByName(QLatin1String(c.campo))->asString();
            return v;
        };
        // Emitting the header's signal has the effect of a click on the title: the first click
        // sorts one way, the second the other.
        c.grade->horizontalHeader()->sectionClicked(coluna);
        const QStringList primeira = valores();
        c.grade->horizontalHeader()->sectionClicked(coluna);
        const QStringList segunda = valores();
        // A single row would equal its own reversal and prove nothing. The last check likewise
        // rules out a column whose values are all the same.
        ASSERT_GE(primeira.size(), 2);
        QStringList invertida(segunda.rbegin(), segunda.rend());
        EXPECT_EQ(primeira, invertida);
        EXPECT_NE(primeira, segunda);
    }
}

TEST_F(AuditoriaConta, TheKitTabCountsWholeKitsPerDayUnderTheChargeFilter)
{
    // Kit 70: two of product 501 and one of 502.
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (501, 'SERINGA')");
    executa("INSERT INTO MATMED (CODIGOMM, A_NOME) VALUES (502, 'LUVA')");
    executa("INSERT INTO PACOTE1 (PACOTE, NOME) VALUES (70, 'KIT CURATIVO')");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (1, 70, 501, 2)");
    executa("INSERT INTO PACOTE2 (INDICE, PACOTE, CODIGO, QUANTIDADE) VALUES (2, 70, 502, 1)");
    // Adds one product line marked with package 70 at 1.50. A whole kit therefore takes two calls,
    // one for each product in its definition.
    const auto kit = [this](const QDate& d, int produto, int qtde, const char* cobrar) {
        executa("INSERT INTO INTER32 (CODIGOINT, TRATAMENTO, A_DATA, A_HORA, CODIGOMM, QUANTIDADE, VALOR, COBRAR, PACOTE) "
                "VALUES (1, 10, :P0, '12:00', :P1, :P2, 1.50, :P3, '70')",
                {d, produto, qtde, QString::fromLatin1(cobrar)});
    };
    // Day 1: two whole kits charged; day 2: one whole kit not charged; a loose 501 of another quantity never counts.
    for (int i = 0; i < 2; ++i) {
        kit(dia, 501, 2, "S");
        kit(dia, 502, 1, "S");
    }
    kit(dia.addDays(1), 501, 2, "N");
    kit(dia.addDays(1), 502, 1, "N");
    // Five units don't match the two the kit asks for, so this line forms no kit even though it
    // carries the package number.
    kit(dia.addDays(1), 501, 5, "S");
    frame->ui->PageControl1->setCurrentWidget(frame->ui->TabKit);
    QApplication::processEvents();
    frame->ui->ComboBox1->setCurrentIndex(0);   // "Todos"
    frame->FiltraLinhas();
    // Turns each row into day:kits:total, so a whole result can be compared as one string.
    const auto lista = [this] {
        QStringList l;
        for (frame->KitMatMed->first(); !frame->KitMatMed->eof(); frame->KitMatMed->next())
            l << frame->KitMatMed->field(0)->value().toDate().toString(QStringLiteral("dd")) + QLatin1Char(':') +
                     frame->KitMatMed->fieldByName(QStringLiteral("QTDE"))->asString() + QLatin1Char(':') +
                     QString::number(frame->KitMatMed->fieldByName(QStringLiteral("TOTAL"))->asFloat(), 'f', 2);
        return l.join(QLatin1Char(' '));
    };
    // One kit is three units at 1.50, or 4.50, so the value is multiplied by the quantity. Two
    // kits give 9.00 on the first day; the second day stays at 4.50 because the loose units are
    // left out.
    EXPECT_EQ(s(lista()), "10:2:9.00 11:1:4.50");
    // "Sim" keeps the charged kits, "Não" the others.
    frame->ui->ComboBox1->setCurrentIndex(1);
    frame->FiltraLinhas();
    // The loose line on the second day is charged, so it passes this filter, yet that day must not
    // appear: its only whole kit is uncharged.
    EXPECT_EQ(s(lista()), "10:2:9.00");
    frame->ui->ComboBox1->setCurrentIndex(2);
    frame->FiltraLinhas();
    EXPECT_EQ(s(lista()), "11:1:4.50");
    // A period that ends before the second day.
    frame->ui->ComboBox1->setCurrentIndex(0);
    // The end date is inclusive: ending the period on the first day keeps that day's kits and
    // drops the second day.
    frame->ui->DateTimePicker2->setDate(dia);
    frame->FiltraLinhas();
    EXPECT_EQ(s(lista()), "10:2:9.00");
}
