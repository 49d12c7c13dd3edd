#include <QtCore/QRectF>
#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextList>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TextRuler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/TestDatabase.h"

using tav::test::s;
using tav::test::ScriptedMessages;

namespace {

// Counts the events of one type a widget receives.
class ContaEventos : public QObject {
public:
    ContaEventos(QEvent::Type tipo, int& conta) : m_tipo(tipo), m_conta(conta) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_tipo) ++m_conta;
        return false;
    }

private:
    QEvent::Type m_tipo;
    int& m_conta;
};

// Two notes: one kept as RTF, one as plain text written elsewhere.
class RichEditControl : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = tav::test::scratchDatabase(QStringLiteral(
                   "CREATE TABLE NOTA (ID INTEGER NOT NULL PRIMARY KEY, TEXTO BLOB SUB_TYPE 1, BLOQUEADA CHAR(1));\n"
                   "INSERT INTO NOTA (ID, TEXTO) VALUES (1, 'linha um' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'linha dois');\n"
                   "INSERT INTO NOTA (ID, TEXTO) VALUES (2, NULL);\n"))
                   .release();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }
    void SetUp() override
    {
        ds = new db::DataSet(s_db, s_db->defaultTransaction());
        ds->setSql(QStringLiteral("SELECT ID, TEXTO, BLOQUEADA FROM NOTA ORDER BY ID"));
        ds->setModifySql(QStringLiteral("UPDATE NOTA SET TEXTO = :TEXTO WHERE ID = :OLD_ID"));
        ds->keyFields = QStringLiteral("ID");
        source = new db::DataSource(ds);
    }
    void TearDown() override
    {
        delete source;
        delete ds;
        s_db->defaultTransaction()->rollback();
    }
    QString stored(int id)
    {
        db::Query q(s_db, s_db->defaultTransaction());
        q.setSql(QStringLiteral("SELECT TEXTO FROM NOTA WHERE ID = %1").arg(id));
        q.open();
        return q.field(0)->asString();
    }
    static void leave(QWidget* w)
    {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    }

    static inline db::Database* s_db = nullptr;
    db::DataSet* ds = nullptr;
    db::DataSource* source = nullptr;
};

TEST_F(RichEditControl, TypingEditsTheRowAndLeavingWritesRtf)
{
    ui::DBRichEdit edit(source, QStringLiteral("TEXTO"));
    EXPECT_TRUE(edit.isReadOnly());   // closed dataset
    ds->open();
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(s(edit.toPlainText()), "linha um\nlinha dois");   // a plain text stored before

    QTextCursor c = edit.textCursor();
    c.movePosition(QTextCursor::End);
    edit.setTextCursor(c);
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(ds->state(), db::State::Edit);
    QTextCharFormat negrito;
    negrito.setFontWeight(QFont::Bold);
    edit.mergeCurrentCharFormat(negrito);
    QTest::keyClicks(&edit, QStringLiteral("forte"));
    edit.textCursor().createList(QTextListFormat::ListDisc);
    EXPECT_TRUE(edit.isPending());
    leave(&edit);
    EXPECT_FALSE(edit.isPending());
    ds->post();

    const QString rtf = stored(1);
    EXPECT_TRUE(text::isRtf(rtf)) << s(rtf);
    EXPECT_EQ(s(text::plainTextOf(rtf)), "linha um\nlinha dois\nforte");
    // Read again, the same document.
    ds->close();
    ds->open();
    const QTextBlock ultimo = edit.document()->lastBlock();
    ASSERT_NE(ultimo.textList(), nullptr);
    EXPECT_EQ(ultimo.textList()->format().style(), QTextListFormat::ListDisc);
    EXPECT_GE(ultimo.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    EXPECT_EQ(s(text::documentToRtf(edit.document())), s(rtf));
}

TEST_F(RichEditControl, CancelAndRefusalBringTheFieldBack)
{
    ui::DBRichEdit edit(source, QStringLiteral("TEXTO"));
    ds->open();
    ds->next();   // the empty note
    EXPECT_TRUE(edit.document()->isEmpty());
    // Blanks a rule writes into the empty column show as nothing, so what is typed is all there is.
    ds->edit();
    ds->fieldByName(QStringLiteral("TEXTO"))->setValue(QStringLiteral(" "));
    EXPECT_TRUE(edit.document()->isEmpty());
    QTest::keyClicks(&edit, QStringLiteral("ok"));
    ASSERT_TRUE(edit.commit());
    EXPECT_EQ(s(text::plainTextOf(ds->fieldByName(QStringLiteral("TEXTO"))->asString())), "ok");
    ds->cancel();
    QTest::keyClicks(&edit, QStringLiteral("rascunho"));
    EXPECT_EQ(ds->state(), db::State::Edit);
    ds->cancel();
    EXPECT_TRUE(edit.document()->isEmpty());
    EXPECT_FALSE(edit.isPending());

    // A row whose rules refuse the edit keeps its text and shows the refusal once.
    ds->beforeEdit = [](db::DataSet&) {
        ui::warning(QStringLiteral("Atendimento concluído."));
        throw db::Abort();
    };
    ds->first();
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Warning, QStringLiteral("concluído"));
    QTest::keyClicks(&edit, QStringLiteral("x"));
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(s(edit.toPlainText()), "linha um\nlinha dois");
}

TEST_F(RichEditControl, PlainFieldKeepsPlainTextAndEmptyIsNull)
{
    ui::DBRichEdit edit(source, QStringLiteral("TEXTO"));
    edit.setPlainField(true);
    ds->open();
    edit.selectAll();
    edit.insertPlainText(QStringLiteral("só texto"));
    ASSERT_TRUE(edit.commit());
    EXPECT_EQ(s(ds->fieldByName(QStringLiteral("TEXTO"))->asString()), "só texto");
    edit.clear();
    ASSERT_TRUE(edit.commit());
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("TEXTO"))->isNull());
    ds->cancel();
}

// A notice that leaves the text as it was keeps the document loaded; a move
// to another row, and a change made outside the field while it may not be
// edited, bring the field's own text back.
TEST_F(RichEditControl, SameTextStaysLoadedOtherTextsAndOutsideChangesReload)
{
    ui::DBRichEdit edit(source, QStringLiteral("TEXTO"));
    ds->open();
    const int revisao = edit.document()->revision();
    source->emitRecordChanged();
    EXPECT_EQ(edit.document()->revision(), revisao);
    EXPECT_EQ(s(edit.toPlainText()), "linha um\nlinha dois");
    ds->next();
    EXPECT_TRUE(edit.document()->isEmpty());
    ds->first();
    EXPECT_EQ(s(edit.toPlainText()), "linha um\nlinha dois");

    edit.setReadOnly(true);
    edit.document()->setPlainText(QStringLiteral("escrito por fora"));
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(s(edit.toPlainText()), "linha um\nlinha dois");
    source->emitRecordChanged();
    EXPECT_EQ(s(edit.toPlainText()), "linha um\nlinha dois");
}

// A notice of the row that leaves the box's text and editability as they
// were (the booking window hears several for each day it loads) neither
// seeks its caret again nor announces its state anew; the caret the user
// moved and the text he scrolled still go back to the start.
TEST_F(RichEditControl, ANoticeThatChangesNothingLeavesTheBoxAsItIs)
{
    QWidget janela;
    ui::DBRichEdit edit(source, QStringLiteral("TEXTO"), &janela);
    QLineEdit outro(&janela);
    edit.setGeometry(0, 0, 200, 24);
    outro.setGeometry(0, 40, 200, 24);
    janela.resize(200, 70);
    janela.show();
    ds->open();
    QCoreApplication::processEvents();
    QObject* controle = nullptr;
    for (QObject* o : edit.findChildren<QObject*>())
        if (QLatin1String(o->metaObject()->className()) == QLatin1String("QWidgetTextControl")) controle = o;
    ASSERT_NE(controle, nullptr);
    QSignalSpy procuras(controle, SIGNAL(visibilityRequest(QRectF)));
    int anuncios = 0;
    ContaEventos conta(QEvent::ReadOnlyChange, anuncios);
    edit.installEventFilter(&conta);
    for (int i = 0; i < 3; ++i) source->emitRecordChanged();
    EXPECT_EQ(procuras.count(), 0);
    EXPECT_EQ(anuncios, 0);
    EXPECT_EQ(edit.textCursor().position(), 0);

    // The user puts the caret at the end of the second line and goes on:
    // the caret goes back to the start, the first line in sight (the box
    // scrolled no further than the document's margin above it).
    const int margem = int(edit.document()->documentMargin());
    QApplication::setActiveWindow(&janela);
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    ASSERT_GT(edit.textCursor().position(), 0);
    ASSERT_GT(edit.verticalScrollBar()->value(), margem);
    outro.setFocus();
    source->emitRecordChanged();
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_LE(edit.verticalScrollBar()->value(), margem);
    // He scrolls the text to its end, the caret still at its start.
    edit.verticalScrollBar()->setValue(edit.verticalScrollBar()->maximum());
    ASSERT_GT(edit.verticalScrollBar()->value(), margem);
    source->emitRecordChanged();
    EXPECT_LE(edit.verticalScrollBar()->value(), margem);
    // A row the box may not edit says so once.
    ds->fieldByName(QStringLiteral("TEXTO"))->readOnly = true;
    source->emitRecordChanged();
    source->emitRecordChanged();
    EXPECT_TRUE(edit.isReadOnly());
    EXPECT_EQ(anuncios, 1);
    ds->fieldByName(QStringLiteral("TEXTO"))->readOnly = false;
}

TEST_F(RichEditControl, RulerMarksFollowTheCaretAndDragSetsTheIndent)
{
    QWidget janela;
    ui::TextRuler regua(&janela);
    ui::DBRichEdit edit(source, QStringLiteral("TEXTO"), &janela);
    regua.setGeometry(0, 0, 400, 22);
    edit.setGeometry(0, 22, 400, 200);
    regua.setEditor(&edit);
    janela.resize(400, 222);
    janela.show();
    ds->open();

    // A row read shows from its start.
    EXPECT_EQ(edit.textCursor().position(), 0);
    const int esquerda = regua.markPosition(ui::TextRuler::Mark::Left);
    EXPECT_EQ(regua.markPosition(ui::TextRuler::Mark::FirstLine), esquerda);
    QTest::mousePress(&regua, Qt::LeftButton, {}, QPoint(esquerda, 18));
    QTest::mouseMove(&regua, QPoint(esquerda + 36, 18));
    QTest::mouseRelease(&regua, Qt::LeftButton, {}, QPoint(esquerda + 36, 18));
    EXPECT_EQ(ds->state(), db::State::Edit);   // a format is a change of the text
    EXPECT_NEAR(edit.textCursor().blockFormat().leftMargin(), 36, 1);
    EXPECT_EQ(regua.markPosition(ui::TextRuler::Mark::Left), esquerda + 36);
    // The second paragraph has its own marks.
    QTextCursor c = edit.textCursor();
    c.movePosition(QTextCursor::End);
    edit.setTextCursor(c);
    EXPECT_EQ(regua.markPosition(ui::TextRuler::Mark::Left), esquerda);
    ds->cancel();
}

}  // namespace
