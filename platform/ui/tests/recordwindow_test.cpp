/*
 * Drives a RecordWindow by its buttons, menu actions and keys over a one-table scratch database,
 * and checks both directions: data set state reaches the buttons, actions and status label, and
 * clicks come back as changes to the row. The database is shared by the suite, while data set,
 * source and window are built anew for each test. Messages the window raises are answered by a
 * ScriptedMessages, which must be told what to expect before the click that causes them. Row
 * counts come from a separate query, so they show what was posted and not what is on screen.
 */
#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/RecordWindow.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

using namespace ui;
using tav::test::ScriptedMessages;

namespace {

// A small record window over SETOR: an edit of NOME, the five buttons, the
// audit button and the status label.
class RecordWindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Built once for the suite; release() hands the ownership to the raw s_db, which
        // TearDownTestSuite deletes.
        s_db = tav::test::scratchDatabase(QStringLiteral(
                   "CREATE TABLE SETOR (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(30));\n"
                   "CREATE GENERATOR GEN_SETOR;\n"))
                   .release();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        // Uses the default transaction, the one rowsNamed reads in, so posted rows are counted
        // without a commit.
        ds = new db::DataSet(s_db, s_db->defaultTransaction());
        ds->setSql(QStringLiteral("SELECT ID, NOME FROM SETOR ORDER BY ID"));
        ds->setInsertSql(QStringLiteral("INSERT INTO SETOR (ID, NOME) VALUES (:ID, :NOME)"));
        ds->setModifySql(QStringLiteral("UPDATE SETOR SET NOME = :NOME WHERE ID = :OLD_ID"));
        ds->setDeleteSql(QStringLiteral("DELETE FROM SETOR WHERE ID = :OLD_ID"));
        ds->keyFields = QStringLiteral("ID");
        // The tests fill in NOME alone; the NOT NULL ID has to come from GEN_SETOR when the row is
        // posted.
        ds->generatorField = {QStringLiteral("ID"), QStringLiteral("GEN_SETOR"), 1,
                              db::DataSet::GeneratorField::Apply::OnPost};
        source = new db::DataSource(ds);

        window = new QWidget;
        auto* layout = new QVBoxLayout(window);
        nome = new DBEdit(source, QStringLiteral("NOME"), window);
        layout->addWidget(nome);
        for (QPushButton*& b : buttons) {
            b = new QPushButton(window);
            layout->addWidget(b);
        }
        auditButton = new QPushButton(window);
        status = new QLabel(window);
        layout->addWidget(auditButton);
        layout->addWidget(status);
        state = new RecordWindow(window, source);
        // The array follows the order of RecordWindow::Action, Include to Cancel, which lets
        // button() and the tests index it by action.
        state->setButtons(buttons[0], buttons[1], buttons[2], buttons[3], buttons[4]);
        state->setStatusLabel(status);
        state->setAuditButton(auditButton, [this] { ++audits; });
    }
    void TearDown() override
    {
        // Reverse order of creation: the controls refer to the source and the source to the data
        // set. In the test that gives the window to a MainFrame the pointer is null and this
        // deletes nothing; the frame is a local there and is gone already.
        delete window;
        delete source;
        delete ds;
        // Undoes the rows the test posted; the tests that expect an empty table depend on it.
        s_db->defaultTransaction()->rollback();
    }

    // Audit comes after the five actions in the array and would index past its end.
    QPushButton* button(RecordWindow::Action a) { return a == RecordWindow::Audit ? auditButton : buttons[a]; }

    // Enabled buttons as letters: I(nclude) C(hange) D(elete) O(k) X (cancel) A(udit).
    QString enabledButtons()
    {
        QString s;
        const char letters[] = "ICDOXA";
        for (int a = RecordWindow::Include; a <= RecordWindow::Audit; ++a) {
            // Each call also checks that the window's own isEnabled agrees with the button on
            // screen.
            EXPECT_EQ(button(RecordWindow::Action(a))->isEnabled(), state->isEnabled(RecordWindow::Action(a)));
            if (button(RecordWindow::Action(a))->isEnabled())
                s += QLatin1Char(letters[a]);
        }
        return s;
    }

    int rowsNamed(const QString& name)
    {
        db::Query q(s_db, s_db->defaultTransaction());
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM SETOR WHERE NOME = :NOME"));
        q.setParam(QStringLiteral("NOME"), name);
        q.open();
        return q.field(0)->asInteger();
    }

    void type(const QString& text)
    {
        nome->selectAll();
        for (QChar c : text) {
            // The edit inserts the event's text, so key code 0 will do and accented letters need
            // no code of their own. The event goes straight to the edit, whether or not it has
            // focus.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(nome, &press);
        }
    }

    static inline db::Database* s_db = nullptr;
    db::DataSet* ds = nullptr;
    db::DataSource* source = nullptr;
    QWidget* window = nullptr;
    DBEdit* nome = nullptr;
    QPushButton* buttons[5] = {};
    QPushButton* auditButton = nullptr;
    QLabel* status = nullptr;
    RecordWindow* state = nullptr;
    int audits = 0;
};

}  // namespace

TEST_F(RecordWindowTest, ButtonsAndStatusFollowTheDataSetState)
{
    struct Step {
        const char* what;
        std::function<void(db::DataSet&)> act;
        const char* enabled;
        const char* status;
    } steps[] = {
        {"closed", [](db::DataSet&) {}, "", ""},
        {"opened empty", [](db::DataSet& d) { d.open(); }, "I", "Navegando..."},
        {"including", [](db::DataSet& d) { d.append(); }, "OX", "Incluindo..."},
        {"cancelled", [](db::DataSet& d) { d.cancel(); }, "I", "Navegando..."},
        {"a row posted",
         [](db::DataSet& d) {
             d.append();
             d.fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Raio X"));
             d.post();
         },
         "ICDA", "Navegando..."},
        {"editing", [](db::DataSet& d) { d.edit(); }, "OXA", "Editando..."},
        {"posted", [](db::DataSet& d) { d.post(); }, "ICDA", "Navegando..."},
        {"closed again", [](db::DataSet& d) { d.close(); }, "", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*ds);
        EXPECT_EQ(enabledButtons(), QString::fromLatin1(s.enabled));
        EXPECT_EQ(status->text(), QString::fromUtf8(s.status));
        EXPECT_EQ(state->statusText(), QString::fromUtf8(s.status));
    }
}

TEST_F(RecordWindowTest, RightsNarrowWhatTheStateAllows)
{
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Farmácia"));
    ds->post();
    state->setAllowed(false, true, false);
    EXPECT_EQ(enabledButtons(), QStringLiteral("CA"));
    ds->edit();   // editing what one may change still confirms and cancels
    EXPECT_EQ(enabledButtons(), QStringLiteral("OXA"));
    ds->cancel();
    state->setAllowed(true, true, true);
    EXPECT_EQ(enabledButtons(), QStringLiteral("ICDA"));
}

// An action checks the right when it runs, whatever enabled its control:
// a click that reaches a disabled button, a right taken away after the
// window opened, a row put into editing by typing into a control.
TEST_F(RecordWindowTest, EachActionAsksForTheRightWhenItRuns)
{
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Farmácia"));
    ds->post();
    const auto nomeAtual = [this] { return ds->fieldByName(QStringLiteral("NOME"))->asString(); };

    state->setAllowed(false, false, false);
    const struct {
        RecordWindow::Action action;
        const char* message;
    } refused[] = {
        {RecordWindow::Include, "Você não tem permissão para Incluir!"},
        {RecordWindow::Change, "Você não tem permissão para Alterar!"},
        {RecordWindow::Delete, "Você não tem permissão para Excluir!"},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message);
        ScriptedMessages messages;
        messages.expect(MsgKind::Warning, QString::fromUtf8(r.message));
        ASSERT_FALSE(button(r.action)->isEnabled());
        // click() does nothing on a disabled button, so the signal is emitted directly to reach
        // the action behind it.
        Q_EMIT button(r.action)->clicked(false);
        messages.verifyDone();
        // Browse shows that neither Include nor Change began; the row count shows that Delete
        // removed nothing.
        EXPECT_EQ(ds->state(), db::State::Browse);
        EXPECT_EQ(rowsNamed(QStringLiteral("Farmácia")), 1);
    }

    // Rights taken away after the window was set up: asked at the click.
    state->setAllowed(true, true, true);
    bool mayDelete = true;
    // The check reads mayDelete when it is called. Clearing the flag afterwards tells the window
    // nothing, so the delete button stays enabled and the refusal has to come from the question
    // asked at the click.
    state->setRightCheck([&](RecordWindow::Action a) { return a != RecordWindow::Delete || mayDelete; });
    mayDelete = false;
    {
        ScriptedMessages messages;
        messages.expect(MsgKind::Warning, QStringLiteral("Você não tem permissão para Excluir!"));
        button(RecordWindow::Delete)->click();
        messages.verifyDone();
    }
    EXPECT_EQ(rowsNamed(QStringLiteral("Farmácia")), 1);

    // A row put into editing without the change button is not stored.
    state->setAllowed(true, false, true);
    ds->edit();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Almoxarifado"));
    {
        ScriptedMessages messages;
        messages.expect(MsgKind::Warning, QStringLiteral("Você não tem permissão para Alterar!"));
        // Confirm on a row in Edit needs the right to change: with it withheld the post does not
        // happen and the data set keeps the typed value.
        button(RecordWindow::Confirm)->click();
        messages.verifyDone();
    }
    EXPECT_EQ(rowsNamed(QStringLiteral("Almoxarifado")), 0);
    EXPECT_EQ(nomeAtual(), QStringLiteral("Almoxarifado"));   // the typing is kept for a cancel
    ds->cancel();

    // With the rights, the same clicks work.
    mayDelete = true;
    state->setAllowed(true, true, true);
    ScriptedMessages messages;
    messages.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), Answer::Yes);
    button(RecordWindow::Delete)->click();
    messages.verifyDone();
    EXPECT_EQ(rowsNamed(QStringLiteral("Farmácia")), 0);
}

TEST_F(RecordWindowTest, IncludeTypeConfirmStoresTheRow)
{
    ds->open();
    buttons[RecordWindow::Include]->click();
    EXPECT_EQ(ds->state(), db::State::Insert);
    type(QStringLiteral("Centro Cirúrgico"));
    // Confirm without leaving the edit: what was typed still reaches the row.
    buttons[RecordWindow::Confirm]->click();
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(rowsNamed(QStringLiteral("Centro Cirúrgico")), 1);
    EXPECT_EQ(status->text(), QStringLiteral("Navegando..."));

    // Typing in browse state edits; cancel drops it.
    type(QStringLiteral("Outro"));
    EXPECT_EQ(status->text(), QStringLiteral("Editando..."));
    buttons[RecordWindow::Cancel]->click();
    EXPECT_EQ(nome->text(), QStringLiteral("Centro Cirúrgico"));
    EXPECT_EQ(rowsNamed(QStringLiteral("Outro")), 0);
}

// "Incluir" and the window closed with nothing typed: the new row, which
// holds only its default, goes with the window and nothing is stored. A
// row typed into stays for the window to save or ask about.
TEST_F(RecordWindowTest, ClosingTheWindowDropsABlankNewRowAndKeepsATypedOne)
{
    // The default makes NOME non-empty before the user does anything, so a blank row cannot be
    // told by empty fields; what counts is whether it was typed into.
    ds->afterInsert = [](db::DataSet& d) { d.fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("SETOR NOVO")); };
    ds->open();
    MainFrame frame;
    frame.resize(800, 600);
    frame.show();
    QApplication::setActiveWindow(&frame);
    QWidget* w = window;
    window = nullptr;   // the frame's child now
    // Called twice under one name. The factory hands back the same widget, and sub is used again
    // after the first close, so closing must hide the child and not destroy it.
    const auto abre = [&] { return frame.openChild(QStringLiteral("TCad_Setor"), [w] { return w; }); };
    ASSERT_EQ(abre(), w);
    QMdiSubWindow* sub = frame.subWindow(QStringLiteral("TCad_Setor"));
    ASSERT_NE(sub, nullptr);

    buttons[RecordWindow::Include]->click();
    ASSERT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(nome->text(), QStringLiteral("SETOR NOVO"));
    sub->close();
    QCoreApplication::processEvents();
    EXPECT_FALSE(sub->isVisible());
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(ds->recordCount(), 0);
    EXPECT_EQ(rowsNamed(QStringLiteral("SETOR NOVO")), 0);

    ASSERT_EQ(abre(), w);
    buttons[RecordWindow::Include]->click();
    nome->setFocus();
    type(QStringLiteral("Farmácia"));
    sub->close();
    QCoreApplication::processEvents();
    // Still in Insert: closing neither posts nor cancels a typed row. The test cancels it itself.
    EXPECT_EQ(ds->state(), db::State::Insert);
    ds->cancel();
}

TEST_F(RecordWindowTest, ARefusedConfirmKeepsTheRowBeingEdited)
{
    ds->open();
    // Set on the field once the data set is open. The new row leaves NOME empty, so the post is
    // refused with a warning that names the field.
    ds->fieldByName(QStringLiteral("NOME"))->required = true;
    buttons[RecordWindow::Include]->click();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QStringLiteral("NOME"));
    buttons[RecordWindow::Confirm]->click();
    msgs.verifyDone();
    // The refusal must not end the insert, or what the user entered so far would be lost.
    EXPECT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(enabledButtons(), QStringLiteral("OX"));
}

TEST_F(RecordWindowTest, DeleteAsksAndNoKeepsTheRowSilently)
{
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Lavanderia"));
    ds->post();

    ScriptedMessages msgs;
    msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), Answer::No);
    buttons[RecordWindow::Delete]->click();
    msgs.verifyDone();
    EXPECT_EQ(msgs.seen().size(), 1u);   // no second message after No
    EXPECT_EQ(rowsNamed(QStringLiteral("Lavanderia")), 1);

    msgs.expect(MsgKind::Confirmation, QStringLiteral("Excluir Registro?"), Answer::Yes);
    buttons[RecordWindow::Delete]->click();
    msgs.verifyDone();
    EXPECT_EQ(rowsNamed(QStringLiteral("Lavanderia")), 0);
    EXPECT_EQ(enabledButtons(), QStringLiteral("I"));
}

TEST_F(RecordWindowTest, AuditRunsFromItsButtonAndF12WhileThereIsARow)
{
    ds->open();
    ds->append();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Copa"));
    ds->post();
    auditButton->click();
    EXPECT_EQ(audits, 1);

    // F12 typed in any control of the window reaches the window.
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(nome, &f12);
    EXPECT_EQ(audits, 2);

    ds->append();   // a row being included has no authorship yet
    QApplication::sendEvent(nome, &f12);
    // The count stays at 2: F12 obeys the same condition as the audit button, which is disabled on
    // a new row.
    EXPECT_EQ(audits, 2);
    ds->cancel();
}

TEST_F(RecordWindowTest, MenuActionsFollowTheSameState)
{
    QAction incluir(QStringLiteral("Incluir"));
    QAction gravar(QStringLiteral("Gravar"));
    // A QAction starts enabled, so the check before open shows that bind applies the current state
    // at once and does not wait for the next change.
    state->bind(RecordWindow::Include, &incluir);
    state->bind(RecordWindow::Confirm, &gravar);
    EXPECT_FALSE(incluir.isEnabled());
    ds->open();
    EXPECT_TRUE(incluir.isEnabled());
    EXPECT_FALSE(gravar.isEnabled());
    // trigger() has no effect on a disabled action, so this relies on the state having enabled it.
    incluir.trigger();
    EXPECT_EQ(ds->state(), db::State::Insert);
    EXPECT_TRUE(gravar.isEnabled());
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Portaria"));
    gravar.trigger();
    EXPECT_EQ(rowsNamed(QStringLiteral("Portaria")), 1);
}

// A memo typed into and not left: "Confirmar" stores its text with the row.
TEST_F(RecordWindowTest, ConfirmWritesTheMemoBeingTyped)
{
    auto* memo = new DBRichEdit(window);
    memo->setPlainField(true);
    memo->setDataSource(source);
    memo->setDataField(QStringLiteral("NOME"));
    window->layout()->addWidget(memo);
    ds->open();
    state->include();
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("FARMACIA"));
    // Pending means the text is in the memo and not yet in the field; without this the test could
    // pass with nothing left for Confirm to write.
    ASSERT_TRUE(memo->isPending());
    QTest::mouseClick(buttons[RecordWindow::Confirm], Qt::LeftButton);
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOME"))->asString().toStdString(), "FARMACIA");
}

// An action on the stored row asked for while the row is new: the user is
// told to save it first, once; on a stored row, and on one being changed,
// the action goes on without a word.
TEST_F(RecordWindowTest, AnActionOnTheStoredRowAsksANewOneToBeSavedFirst)
{
    ds->open();
    ScriptedMessages msgs;
    buttons[RecordWindow::Include]->click();
    // The sentence is put together from the two phrases passed below, "o setor" after "Grave" and
    // "imprimir a sua lista" after "antes de". The false result tells the caller not to go on.
    msgs.expect(MsgKind::Information, QStringLiteral("Grave o setor antes de imprimir a sua lista."));
    EXPECT_FALSE(requireSaved(ds, QStringLiteral("o setor"), QStringLiteral("imprimir a sua lista")));
    msgs.verifyDone();

    type(QStringLiteral("Farmácia"));
    buttons[RecordWindow::Confirm]->click();
    EXPECT_TRUE(requireSaved(ds, QStringLiteral("o setor"), QStringLiteral("imprimir a sua lista")));
    // Typing moves the stored row into Edit. It exists in the table even with unsaved changes, so
    // the action may go on.
    type(QStringLiteral("Farmácia Central"));
    EXPECT_EQ(ds->state(), db::State::Edit);
    EXPECT_TRUE(requireSaved(ds, QStringLiteral("o setor"), QStringLiteral("imprimir a sua lista")));
    EXPECT_EQ(msgs.seen().size(), 1u);
}
