#include <QtCore/QModelIndex>
#include <QtCore/QPoint>
#include <QtCore/QRect>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <utility>
#include <QtGui/QFocusEvent>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/Messages.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowChecks.h"

using namespace ui;
using tav::test::ScriptedMessages;

namespace {

constexpr int kRows = 1000;

// One small database for the suite: PACIENTE with kRows rows.
class DataControls : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = tav::test::scratchDatabase(QStringLiteral(
                   "CREATE TABLE PACIENTE (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40),\n"
                   "  IDADE INTEGER, CPF VARCHAR(11));\n"
                   "INSERT INTO PACIENTE (ID, NOME, IDADE, CPF)\n"
                   "  WITH RECURSIVE N AS (SELECT 0 AS I FROM RDB$DATABASE\n"
                   "                       UNION ALL SELECT I + 1 FROM N WHERE I < %1)\n"
                   "  SELECT I, 'Nome ' || I, 30, '12345678901' FROM N;\n").arg(kRows - 1))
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
        ds->setSql(QStringLiteral("SELECT ID, NOME, IDADE, CPF FROM PACIENTE ORDER BY ID"));
        ds->setModifySql(QStringLiteral(
            "UPDATE PACIENTE SET NOME = :NOME, IDADE = :IDADE, CPF = :CPF WHERE ID = :OLD_ID"));
        ds->keyFields = QStringLiteral("ID");
        source = new db::DataSource(ds);
    }
    void TearDown() override
    {
        delete source;
        delete ds;
        s_db->defaultTransaction()->rollback();
    }

    static inline db::Database* s_db = nullptr;
    db::DataSet* ds = nullptr;
    db::DataSource* source = nullptr;
};

// Types into a line edit the way a user does: key events through the application.
void type(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

void key(QWidget* w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

void leave(QWidget* w)
{
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &out);
}

void retype(DBEdit& edit, const QString& text)
{
    edit.selectAll();
    type(&edit, text);
}

}  // namespace

TEST_F(DataControls, EditFollowsTheRowAndWritesTheField)
{
    DBEdit edit(source, QStringLiteral("NOME"));
    EXPECT_TRUE(edit.isReadOnly());   // closed dataset
    ds->open();
    EXPECT_FALSE(edit.isReadOnly());
    EXPECT_EQ(edit.text(), QStringLiteral("Nome 0"));
    ds->next();
    EXPECT_EQ(edit.text(), QStringLiteral("Nome 1"));

    retype(edit, QStringLiteral("Maria"));
    EXPECT_EQ(ds->state(), db::State::Edit);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Nome 1"));
    key(&edit, Qt::Key_Return);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("Maria"));
    ds->post();

    db::Query check(s_db, s_db->defaultTransaction());
    check.setSql(QStringLiteral("SELECT NOME FROM PACIENTE WHERE ID = 1"));
    check.open();
    EXPECT_EQ(check.field(0)->asString(), QStringLiteral("Maria"));

    // A value set by a rule shows at once.
    ds->edit();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("José"));
    EXPECT_EQ(edit.text(), QStringLiteral("José"));
    ds->cancel();
    EXPECT_EQ(edit.text(), QStringLiteral("Maria"));
}

TEST_F(DataControls, AnEditSetsItsTextAgainOnlyWhenTheRowChangesItOrItWasTypedIn)
{
    // Every patient is 30: moving on leaves the edit as it is (a text set
    // again is laid out anew, and puts the cursor at the end).
    DBEdit idade(source, QStringLiteral("IDADE"));
    DBEdit nome(source, QStringLiteral("NOME"));
    ds->open();
    ASSERT_EQ(idade.text(), QStringLiteral("30"));
    idade.setCursorPosition(0);
    nome.setCursorPosition(0);
    ds->next();
    EXPECT_EQ(idade.text(), QStringLiteral("30"));
    EXPECT_EQ(idade.cursorPosition(), 0);
    EXPECT_EQ(nome.text(), QStringLiteral("Nome 1"));
    EXPECT_EQ(nome.cursorPosition(), 6);
    // An edit marked as typed in takes the row's value again, unmarked.
    idade.setModified(true);
    ds->next();
    EXPECT_EQ(idade.text(), QStringLiteral("30"));
    EXPECT_FALSE(idade.isModified());
    EXPECT_EQ(idade.cursorPosition(), 2);
    // The length allowed follows the field.
    DBEdit cpf(source, QStringLiteral("CPF"));
    EXPECT_EQ(cpf.maxLength(), 11);
}

// A box of a mask shows its value with the mask's literals; on a row with
// the same value it is left as it is too, as a box without a mask.
TEST_F(DataControls, AMaskedEditIsLeftAsItIsOnARowWithTheSameValue)
{
    const struct {
        const char* campo;
        const char* mascara;
        const char* mostrado;
    } casos[] = {
        {"CPF", "000.000.000-00;0;_", "123.456.789-01"},
        {"CPF", "000.000.000-00;1;_", "123.456.789-01"},
        {"IDADE", nullptr, "30"},
    };
    ds->open();
    for (const auto& c : casos) {
        QWidget janela;
        auto* edit = new DBEdit(source, QLatin1String(c.campo), &janela);
        if (c.mascara) edit->setEditMask(QLatin1String(c.mascara));
        auto* outro = new QLineEdit(&janela);
        auto* l = new QHBoxLayout(&janela);
        l->addWidget(edit);
        l->addWidget(outro);
        janela.show();
        QApplication::setActiveWindow(&janela);
        ds->first();
        ASSERT_EQ(edit->displayText(), QLatin1String(c.mostrado)) << c.campo;
        // The user clicks at the start of the value and goes on to the next box.
        QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(edit->contentsRect().left() + 2, edit->height() / 2));
        ASSERT_TRUE(edit->hasFocus());
        ASSERT_EQ(edit->cursorPosition(), 0) << c.campo;
        outro->setFocus();
        for (int i = 0; i < 3; ++i) ds->next();
        EXPECT_EQ(edit->displayText(), QLatin1String(c.mostrado)) << c.campo;
        EXPECT_EQ(edit->cursorPosition(), 0) << c.campo;
        EXPECT_FALSE(edit->isModified()) << c.campo;
    }
}

TEST_F(DataControls, EditKeepsWhatWasTypedWhenTheRuleRefuses)
{
    ds->open();
    db::Field* idade = ds->fieldByName(QStringLiteral("IDADE"));
    idade->onValidate = [](db::Field& f) {
        if (f.asInteger() < 0) {
            ui::warning(QStringLiteral("Idade inválida."));
            throw db::Abort();
        }
    };
    DBEdit edit(source, QStringLiteral("IDADE"));
    ScriptedMessages msgs;

    struct Case {
        const char* typed;
        const char* message;   // null: accepted
        const char* stored;    // the field's value afterwards
    };
    const Case cases[] = {
        {"-5", "Idade inválida.", "30"},   // the rule speaks once, Abort stays silent
        {"abc", "abc", "30"},              // a text the field cannot take
        {"41", nullptr, "41"},
        {"-1", "Idade inválida.", "41"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.message)
            msgs.expect(MsgKind::Warning, QString::fromUtf8(c.message));
        retype(edit, QString::fromUtf8(c.typed));
        leave(&edit);
        msgs.verifyDone();
        // What was typed stays in the control to be corrected; the field keeps its value.
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.typed));
        EXPECT_EQ(idade->asString(), QString::fromUtf8(c.stored));
    }
    EXPECT_EQ(msgs.seen().size(), 3u);
    // Refused once for each leaving: the window and the control both write on
    // leaving, and the user hears of it once. Left again unchanged, refused again.
    leave(&edit);
    EXPECT_EQ(msgs.seen().size(), 3u);
    QFocusEvent entra(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(&edit, &entra);
    msgs.expect(MsgKind::Warning, QStringLiteral("Idade inválida."));
    leave(&edit);
    msgs.verifyDone();
    EXPECT_EQ(edit.text(), QStringLiteral("-1"));
    key(&edit, Qt::Key_Escape);
    EXPECT_EQ(edit.text(), QStringLiteral("41"));
    leave(&edit);
    EXPECT_EQ(msgs.seen().size(), 4u);
    // A rule that cancels the row shows the row as it is then.
    idade->onValidate = nullptr;
    idade->onValidate = [this](db::Field&) {
        ds->cancel();
        throw db::Abort();
    };
    retype(edit, QStringLiteral("50"));
    leave(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("30"));
}

TEST_F(DataControls, TheFocusComesBackToAnEditWhoseValueWasRefused)
{
    ds->open();
    ds->fieldByName(QStringLiteral("IDADE"))->onValidate = [](db::Field& f) {
        if (f.asInteger() < 0) {
            ui::warning(QStringLiteral("Idade inválida."));
            throw db::Abort();
        }
    };
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* edit = new DBEdit(source, QStringLiteral("IDADE"), &janela);
    auto* nome = new DBEdit(source, QStringLiteral("NOME"), &janela);
    layout->addWidget(edit);
    layout->addWidget(nome);
    janela.show();
    QApplication::setActiveWindow(&janela);
    edit->setFocus();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QStringLiteral("Idade inválida."));
    retype(*edit, QStringLiteral("-7"));
    nome->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    msgs.verifyDone();
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->text(), QStringLiteral("-7"));
    // Corrected, it lets the focus go.
    retype(*edit, QStringLiteral("7"));
    nome->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(nome->hasFocus());
    EXPECT_EQ(ds->fieldByName(QStringLiteral("IDADE"))->asInteger(), 7);
}

// An edit shows the field of its name in the dataset as it is now: opened
// without that column, again with it (from another column of the table),
// another dataset under the source, another name.
TEST_F(DataControls, AnEditShowsTheFieldItsDataSetHasNow)
{
    DBEdit edit(source, QStringLiteral("NOME"));
    ds->open();
    ASSERT_EQ(edit.text(), QStringLiteral("Nome 0"));
    ASSERT_FALSE(edit.isReadOnly());
    db::Query other(s_db, s_db->defaultTransaction());
    other.setSql(QStringLiteral("SELECT 'Outro' AS NOME, 7 AS ID FROM RDB$DATABASE"));
    other.open();
    struct Case {
        const char* step;
        std::function<void()> change;
        QString text;
        bool readOnly;
    } cases[] = {
        {"reopened without the column",
         [this] {
             ds->close();
             ds->setSql(QStringLiteral("SELECT ID, IDADE, CPF FROM PACIENTE ORDER BY ID"));
             ds->open();
         },
         QString(), true},
        {"reopened with it",
         [this] {
             ds->close();
             ds->setSql(QStringLiteral("SELECT ID, CPF AS NOME FROM PACIENTE ORDER BY ID"));
             ds->open();
         },
         QStringLiteral("12345678901"), false},
        {"another dataset", [&] { source->setDataSet(&other); }, QStringLiteral("Outro"), true},
        {"back to the first", [&] { source->setDataSet(ds); }, QStringLiteral("12345678901"), false},
        {"another name", [&] { edit.setDataField(QStringLiteral("ID")); }, QStringLiteral("0"), false},
        {"the other dataset again", [&] { source->setDataSet(&other); }, QStringLiteral("7"), true},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(edit.text(), c.text) << c.step;
        EXPECT_EQ(edit.isReadOnly(), c.readOnly) << c.step;
    }
    source->setDataSet(ds);
}

// The text shown is the text of the value now, when the value's bytes are
// those of the last one shown: a number of another scale, a text a rule
// makes from more than the value.
TEST_F(DataControls, AnEditShowsTheTextOfEachValueWhateverItsBytes)
{
    db::Query q(s_db, s_db->defaultTransaction());
    db::DataSource qs(&q);
    DBEdit edit(&qs, QStringLiteral("V"));
    // Each value below is kept as the number 3000.
    for (const auto& [sql, text] : {std::pair{"SELECT CAST(30 AS NUMERIC(9,2)) AS V FROM RDB$DATABASE", "30"},
                                    std::pair{"SELECT CAST(300 AS NUMERIC(9,1)) AS V FROM RDB$DATABASE", "300"},
                                    std::pair{"SELECT 3000 AS V FROM RDB$DATABASE", "3000"},
                                    std::pair{"SELECT CAST(30 AS NUMERIC(9,2)) AS V FROM RDB$DATABASE", "30"}}) {
        q.close();
        q.setSql(QString::fromLatin1(sql));
        q.open();
        EXPECT_EQ(edit.text(), QString::fromLatin1(text)) << sql;
    }
    // Every patient is 30; the rule's text follows what else it reads.
    QString unidade = QStringLiteral(" anos");
    ds->addField(QStringLiteral("IDADE"))->onGetText = [&unidade](const db::Field& f, bool) { return f.asString() + unidade; };
    DBEdit idade(source, QStringLiteral("IDADE"));
    ds->open();
    EXPECT_EQ(idade.text(), QStringLiteral("30 anos"));
    unidade = QStringLiteral(" a");
    ds->next();
    EXPECT_EQ(idade.text(), QStringLiteral("30 a"));
}

TEST_F(DataControls, EditIsReadOnlyWhereTheDataCannotChange)
{
    db::Query plain(s_db, s_db->defaultTransaction());
    plain.setSql(QStringLiteral("SELECT ID, NOME FROM PACIENTE ORDER BY ID"));
    db::DataSource plainSource(&plain);
    DBEdit onQuery(&plainSource, QStringLiteral("NOME"));
    plain.open();
    EXPECT_TRUE(onQuery.isReadOnly());
    type(&onQuery, QStringLiteral("x"));
    EXPECT_EQ(onQuery.text(), QStringLiteral("Nome 0"));

    ds->open();
    ds->fieldByName(QStringLiteral("ID"))->readOnly = true;
    DBEdit onKey(source, QStringLiteral("ID"));
    EXPECT_TRUE(onKey.isReadOnly());

    DBEdit byWindow(source, QStringLiteral("NOME"));
    byWindow.setReadOnly(true);
    EXPECT_TRUE(byWindow.isReadOnly());
    source->autoEdit = false;
    DBEdit noAutoEdit(source, QStringLiteral("NOME"));
    EXPECT_TRUE(noAutoEdit.isReadOnly());
    ds->edit();
    EXPECT_FALSE(noAutoEdit.isReadOnly());
    EXPECT_EQ(ds->state(), db::State::Edit);
}

TEST_F(DataControls, EditMaskShowsLiteralsAndStoresWithout)
{
    ds->open();
    ds->fieldByName(QStringLiteral("CPF"))->editMask = QStringLiteral("000.000.000-00;0;_");
    DBEdit edit(source, QStringLiteral("CPF"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("123.456.789-01"));
    edit.setCursorPosition(0);
    edit.selectAll();
    type(&edit, QStringLiteral("98765432100"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("987.654.321-00"));
    leave(&edit);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("CPF"))->asString(), QStringLiteral("98765432100"));
}

// A name longer than its box shows its first words on every row, the
// box not in use; typed into, it is the user's to move along.
TEST_F(DataControls, ATextLongerThanItsBoxShowsItsStart)
{
    ds->open();
    QWidget painel;
    auto* l = new QHBoxLayout(&painel);
    auto* edit = new DBEdit(source, QStringLiteral("NOME"));
    edit->setFixedWidth(60);
    auto* outro = new QLineEdit;
    l->addWidget(edit);
    l->addWidget(outro);
    painel.show();
    outro->setFocus();
    for (int linha : {1, 2}) {
        ds->setRecNo(linha);
        ds->edit();
        ds->fieldByName(QStringLiteral("NOME"))->setValue(QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE %1").arg(linha));
        ds->post();
        QCoreApplication::processEvents();
        ASSERT_GT(edit->fontMetrics().horizontalAdvance(edit->text()), edit->width());
        // The box scrolls to its cursor: at the start, the first words show.
        EXPECT_EQ(edit->cursorPosition(), 0) << linha;
    }
}

// A box whose mask follows its value, as a phone's: a mobile typed over a
// landline is taken whole (its eleventh digit brings the longer mask) and a
// landline typed over a mobile shows in its own mask once left.
TEST_F(DataControls, AMaskChosenByTheValueTakesALongerValueTypedOverAShorter)
{
    ds->open();
    const auto mascara = [](const QString& valor) {
        int digitos = 0;
        for (const QChar c : valor) digitos += c.isDigit();
        return QString::fromLatin1(digitos == 10 ? "!\\(99\\) 9999-9999;0;_" : "!\\(99\\) 99999-9999;0;_");
    };
    db::Field* fone = ds->fieldByName(QStringLiteral("CPF"));
    DBEdit edit(source, QStringLiteral("CPF"));
    edit.setEditMaskFor(mascara);
    edit.show();
    const struct {
        const char* antes;
        const char* digitado;
        const char* mostrado;
    } casos[] = {{"3133339999", "31999998888", "(31) 99999-8888"}, {"31999998888", "3133339999", "(31) 3333-9999"}};
    for (const auto& c : casos) {
        ds->edit();
        fone->setValue(QLatin1String(c.antes));
        ds->post();
        edit.setFocus();
        edit.setCursorPosition(0);
        edit.selectAll();
        type(&edit, QLatin1String(c.digitado));
        leave(&edit);
        EXPECT_EQ(fone->asString(), QLatin1String(c.digitado)) << c.antes;
        EXPECT_EQ(edit.displayText(), QLatin1String(c.mostrado)) << c.antes;
    }
}

// The box of a mask chosen by the value is as wide as the longest value
// the chooser takes (a mobile beside a landline), asked once for it: moving
// from row to row asks the chooser of each row's value alone.
TEST_F(DataControls, AMaskChooserIsAskedOfTheLongestValueOnceWhileRowsMove)
{
    ds->open();
    const QString lido = QStringLiteral("12345678901");   // every row's CPF
    int outros = 0;
    QStringList pedidos;
    DBEdit edit(source, QStringLiteral("CPF"));
    edit.setEditMaskFor([&](const QString& valor) {
        if (valor != lido) {
            ++outros;
            pedidos << valor;
        }
        int digitos = 0;
        for (const QChar c : valor) digitos += c.isDigit();
        return QString::fromLatin1(digitos == 10 ? "!\\(99\\) 9999-9999;0;_" : "!\\(99\\) 99999-9999;0;_");
    });
    for (int i = 0; i < 20; ++i) ds->next();
    EXPECT_EQ(outros, 1) << pedidos.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(edit.displayText(), QStringLiteral("(12) 34567-8901"));
    EXPECT_GE(edit.minimumWidth(), edit.fontMetrics().horizontalAdvance(QStringLiteral("(88) 88888-8888")));
}

// A refresh parses the mask only when its text changed; it follows every
// change all the same: the field's mask, the control's own, a mask chosen
// by the value, and going back to one used before.
TEST_F(DataControls, EditMaskFollowsEveryChangeOfItsText)
{
    ds->open();
    db::Field* id = ds->fieldByName(QStringLiteral("ID"));
    DBEdit edit(source, QStringLiteral("ID"));
    const auto espera = [&edit](const char* mascara, const char* passo) {
        QLineEdit referencia;
        referencia.setInputMask(EditMask::parse(QString::fromLatin1(mascara)).inputMask);
        EXPECT_EQ(edit.inputMask(), referencia.inputMask()) << passo;
    };
    id->editMask = QStringLiteral("999;0;_");
    ds->setRecNo(5);
    espera("999;0;_", "máscara do campo");
    ds->setRecNo(6);
    espera("999;0;_", "mesma máscara na linha seguinte");
    id->editMask.clear();
    ds->setRecNo(7);
    espera("", "campo sem máscara");
    EXPECT_EQ(edit.text(), QStringLiteral("7"));
    edit.setEditMask(QStringLiteral("99.9;0;_"));
    espera("99.9;0;_", "máscara do controle");
    id->editMask = QStringLiteral("999;0;_");
    edit.setEditMask(QString());
    espera("999;0;_", "de volta à máscara do campo");
    edit.setEditMaskFor([](const QString& valor) { return QString::fromLatin1(valor.size() < 2 ? "9;0;_" : "99999;0;_"); });
    espera("9;0;_", "escolhida pelo valor 7");
    ds->setRecNo(12);
    espera("99999;0;_", "escolhida pelo valor 12");
    ds->setRecNo(3);
    espera("9;0;_", "escolhida pelo valor 3");
    EXPECT_EQ(edit.text(), QStringLiteral("3"));
}

// Columns a window gave too narrow: a column of numbers or of a short code
// opens at its widest value, and no column at less than its title, which
// keeps its first letter ("Quantidade", not "uantidade").
TEST_F(DataControls, GridColumnsOpenAtTheirWidestValueAndTitle)
{
    DBGrid grid;
    grid.setDataSource(source);
    grid.setColumns({{QStringLiteral("ID"), QStringLiteral("Cód."), 20},
                     {QStringLiteral("NOME"), QStringLiteral("Quantidade Embalagem"), 40},
                     {QStringLiteral("CPF"), QStringLiteral("CPF"), 30}});
    grid.resize(600, 300);
    grid.show();
    ds->open();
    QCoreApplication::processEvents();
    const QFontMetrics fm = grid.fontMetrics();
    const QFontMetrics fh = grid.horizontalHeader()->fontMetrics();
    // An integer code to six digits; a text column of 11 characters, a code.
    EXPECT_GE(grid.columnWidth(0), fm.horizontalAdvance(QStringLiteral("999999")) + 6);
    EXPECT_GE(grid.columnWidth(2), fm.horizontalAdvance(QStringLiteral("12345678901")) + 6);
    EXPECT_GE(grid.columnWidth(1), fh.horizontalAdvance(QStringLiteral("Quantidade Embalagem")) + 8);
    // A free text column keeps the width it was given beyond its title.
    EXPECT_LT(grid.columnWidth(1), fh.horizontalAdvance(QStringLiteral("Quantidade Embalagem")) + 40);
    // A title wider than its column, narrowed by the user, keeps its start.
    EXPECT_EQ(grid.horizontalHeader()->defaultAlignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// A phone column whose cell shows a landline over a mobile, each in the
// phone mask, is as wide as the mobile at the grid's font: before its
// dataset opens (a window sized at creation), once it opens, and after a
// larger font comes; an inactive row's text in the row's colour.
TEST_F(DataControls, APhoneColumnOfTwoLinesFitsTheMobileInTheFontInUse)
{
    // The program's phone rule in small: eleven digits as (31) 98888-7777,
    // ten as (31) 3222-1234, by the column's name (FONE..., CELULAR).
    db::setDisplayRuleSource([](const QString& coluna) -> db::DisplayRule {
        if (!coluna.startsWith(QLatin1String("FONE")) && coluna != QLatin1String("CELULAR")) return {};
        return [](const QString& t) {
            if (t.size() == 11) return QStringLiteral("(%1) %2-%3").arg(t.left(2), t.mid(2, 5), t.mid(7));
            if (t.size() == 10) return QStringLiteral("(%1) %2-%3").arg(t.left(2), t.mid(2, 4), t.mid(6));
            return t;
        };
    });
    struct Tira {
        ~Tira() { db::setDisplayRuleSource({}); }
    } tira;
    db::DataSet fones(s_db, s_db->defaultTransaction());
    fones.setSql(QStringLiteral("SELECT ID, NOME, CAST('3132221234' AS VARCHAR(11)) AS FONE, CAST('31988887777' AS VARCHAR(11)) AS CELULAR "
                                "FROM PACIENTE WHERE ID < 3 ORDER BY ID"));
    db::DataSource fonte(&fones);
    DBGrid grid;
    QFont maior = grid.font();
    maior.setPointSizeF(maior.pointSizeF() + 1);
    grid.setFont(maior);
    grid.setDataSource(&fonte);
    grid.setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 120},
                     {QStringLiteral("FONE"), QStringLiteral("Tel."), 40, true, {}, {QStringLiteral("FONE"), QStringLiteral("CELULAR")}}});
    grid.verticalHeader()->setDefaultSectionSize(48);
    grid.rowTextColor = [](int row) { return row == 1 ? QColor(Qt::red) : QColor(); };
    const auto cabe = [&grid](const char* quando) {
        EXPECT_GE(grid.columnWidth(1), QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("(31) 98888-7777")) + 6) << quando;
    };
    cabe("antes de abrir");
    grid.resize(500, 300);
    grid.show();
    fones.open();
    QCoreApplication::processEvents();
    cabe("aberta");
    const QModelIndex celula = grid.model()->index(0, 1);
    EXPECT_EQ(celula.data().toString(), QStringLiteral("(31) 3222-1234\n(31) 98888-7777"));
    const QStringList pintados = tav::test::textosPintados(&grid);
    EXPECT_TRUE(pintados.contains(QStringLiteral("(31) 3222-1234"))) << pintados.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(pintados.contains(QStringLiteral("(31) 98888-7777"))) << pintados.join(QLatin1Char('|')).toStdString();
    // The landline on the cell's top line, the mobile under it.
    const QRect r = grid.visualRect(celula);
    const QImage imagem = grid.viewport()->grab().toImage();
    const auto vermelhos = [&imagem](const QRect& area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (const QColor c = imagem.pixelColor(x, y); c.red() > 150 && c.green() < 100 && c.blue() < 100) ++n;
        return n;
    };
    EXPECT_EQ(vermelhos(r), 0);
    EXPECT_GT(vermelhos(grid.visualRect(grid.model()->index(1, 1))), 0);
    EXPECT_GT(vermelhos(grid.visualRect(grid.model()->index(1, 0))), 0);
    maior.setPointSizeF(maior.pointSizeF() + 4);
    grid.setFont(maior);
    QCoreApplication::processEvents();
    cabe("com a fonte maior");
    fones.close();
}

// A name cell the grid composes, its name in bold above a line of details,
// in a row three lines high: a name longer than the column wraps at its
// words onto the second line, the column widened only to the least width
// at which the name takes two lines and the details one; the texts painted
// are the pieces of the name and the details whole. A longer name read
// with the rows of another search widens it again.
TEST_F(DataControls, AComposedNameCellWrapsTheNameWholeInItsRow)
{
    const QString nome = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLEY MONTENEGRO");
    db::DataSet nomes(s_db, s_db->defaultTransaction());
    nomes.setSql(QStringLiteral("SELECT ID, CAST(:NOME AS VARCHAR(120)) AS NOME FROM PACIENTE ORDER BY ID ROWS 1"));
    nomes.setParam(QStringLiteral("NOME"), nome);
    db::DataSource fonte(&nomes);
    DBGrid grid;
    grid.setDataSource(&fonte);
    grid.setColumns({{QStringLiteral("ID"), QStringLiteral("Id"), 40},
                     {QStringLiteral("NOME"), QStringLiteral("Nome"), 120, true, {}, {},
                      [&grid](int row) { return QStringList{grid.valueAt(row, QStringLiteral("NOME")).toString(), QStringLiteral("CI:5100051")}; }}});
    QFont negrito = grid.font();
    negrito.setBold(true);
    const QFontMetrics fn(negrito), fm(grid.font());
    grid.verticalHeader()->setDefaultSectionSize(2 * fn.lineSpacing() + fm.lineSpacing() + 1);
    grid.resize(1200, 300);
    grid.show();
    nomes.open();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.model()->rowCount(), 1);
    // The text's room is the column less 5 pixels each side and the grid line.
    const int sala = grid.columnWidth(1) - 11;
    const QStringList linhas = grid.cellLinesShown(0, 1, grid.columnWidth(1));
    ASSERT_EQ(linhas.size(), 3) << linhas.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(linhas[0] + QLatin1Char(' ') + linhas[1], nome);
    EXPECT_EQ(linhas[2], QStringLiteral("CI:5100051"));
    EXPECT_LE(fn.horizontalAdvance(linhas[0]), sala);
    EXPECT_LE(fn.horizontalAdvance(linhas[1]), sala);
    // Not wider than two lines need: the first line with the next word
    // would not fit one pixel less wide, and one line alone would not hold
    // the whole name.
    EXPECT_LT(sala, fn.horizontalAdvance(nome));
    EXPECT_LE(grid.cellLinesHeight(0, 1, grid.columnWidth(1)), grid.rowHeight(0));
    EXPECT_GT(grid.cellLinesHeight(0, 1, grid.columnWidth(1) - 1), grid.rowHeight(0));
    const QStringList pintados = tav::test::textosPintados(&grid);
    for (const QString& t : linhas) EXPECT_TRUE(pintados.contains(t)) << t.toStdString() << " | " << pintados.join(QLatin1Char('|')).toStdString();
    // Another search brings a longer name.
    const int antes = grid.columnWidth(1);
    nomes.close();
    nomes.setParam(QStringLiteral("NOME"), nome + QStringLiteral(" VASCONCELOS DE ALBUQUERQUE"));
    nomes.open();
    QCoreApplication::processEvents();
    EXPECT_GT(grid.columnWidth(1), antes);
    EXPECT_LE(grid.cellLinesHeight(0, 1, grid.columnWidth(1)), grid.rowHeight(0));
    nomes.close();
}

// A date and time box shows its field in the field's display format, and a
// box narrower than its field's widest value widens to it.
TEST_F(DataControls, ADateTimeBoxShowsItsFormatWhole)
{
    auto* momento = new db::DataSet(s_db, s_db->defaultTransaction());
    momento->setSql(QStringLiteral("SELECT CAST('2026-12-27 21:44:51' AS TIMESTAMP) AS DATA, ID FROM PACIENTE WHERE ID = 1"));
    db::Field* data = momento->addField(QStringLiteral("DATA"));
    data->displayFormat = QStringLiteral("dd/MM/yyyy HH:mm");
    db::DataSource fonte(momento);
    QWidget painel;
    auto* l = new QHBoxLayout(&painel);
    auto* edit = new DBEdit(&fonte, QStringLiteral("DATA"));
    edit->setMaximumWidth(40);
    auto* codigo = new DBEdit(&fonte, QStringLiteral("ID"));
    codigo->setMaximumWidth(10);
    l->addWidget(edit);
    l->addWidget(codigo);
    l->addStretch();
    painel.resize(600, 40);
    painel.show();
    momento->open();
    QCoreApplication::processEvents();
    // The room for text: the box's contents less QLineEdit's two pixels a side.
    const auto sala = [](const QLineEdit* e) {
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
        return e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - 4;
    };
    EXPECT_EQ(edit->text(), QStringLiteral("27/12/2026 21:44"));
    EXPECT_GE(sala(edit), edit->fontMetrics().horizontalAdvance(QStringLiteral("27/12/2026 21:44")));
    EXPECT_GE(sala(codigo), codigo->fontMetrics().horizontalAdvance(QStringLiteral("999999")));
    momento->close();
    delete momento;
}

TEST_F(DataControls, GridFetchesOnlyWhatItShows)
{
    DBGrid grid;
    grid.setDataSource(source);
    grid.resize(400, 300);
    grid.show();
    ds->open();
    QCoreApplication::processEvents();
    DataSetModel* model = grid.dataModel();

    const int firstBatch = ds->fetchedCount();
    EXPECT_LT(firstBatch, kRows);
    EXPECT_EQ(model->rowCount(), firstBatch);
    EXPECT_EQ(model->columnCount(), 4);
    EXPECT_EQ(model->data(model->index(10, 1)).toString(), QStringLiteral("Nome 10"));

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    EXPECT_GT(ds->fetchedCount(), firstBatch);
    EXPECT_LT(ds->fetchedCount(), kRows);
    EXPECT_EQ(model->rowCount(), ds->fetchedCount());
}

// A list opened under a grid waits for the rows of the grid's screen, not a
// whole batch: the rows reaching into the viewport and one under them, so the
// view asks for none more until it scrolls. A hidden grid shows nothing.
TEST_F(DataControls, OpeningReadsTheRowsTheGridShows)
{
    DBGrid grid;
    grid.setDataSource(source);
    grid.resize(400, 300);
    grid.show();
    QCoreApplication::processEvents();
    const int altura = grid.verticalHeader()->defaultSectionSize();
    const int naTela = (grid.viewport()->height() + altura - 1) / altura;
    ASSERT_GT(naTela + 1, 1);
    ASSERT_LT(naTela + 1, ds->batchSize);
    ds->open();
    EXPECT_EQ(ds->fetchedCount(), naTela + 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(ds->fetchedCount(), naTela + 1);
    EXPECT_EQ(grid.dataModel()->rowCount(), naTela + 1);

    // Taller, the next opening reads the taller screen (a row more while the
    // closed list took its scroll bars away).
    grid.resize(400, 300 + 5 * altura);
    QCoreApplication::processEvents();
    ds->close();
    ds->open();
    QCoreApplication::processEvents();
    const int maior = (grid.viewport()->height() + altura - 1) / altura + 1;
    EXPECT_GE(ds->fetchedCount(), maior);
    EXPECT_LE(ds->fetchedCount(), maior + 1);
    EXPECT_GE(maior, naTela + 5);

    grid.hide();
    ds->close();
    ds->open();
    EXPECT_EQ(ds->fetchedCount(), ds->batchSize);
}

TEST_F(DataControls, GridAndDataSetMoveTogether)
{
    DBGrid grid;
    grid.setDataSource(source);
    grid.resize(400, 300);
    grid.show();
    ds->open();
    DataSetModel* model = grid.dataModel();

    grid.setCurrentIndex(model->index(7, 1));
    EXPECT_EQ(ds->recNo(), 7);
    ds->setRecNo(3);
    EXPECT_EQ(grid.currentIndex().row(), 3);

    // A row beyond what the grid has: the grid takes in the rows fetched.
    ds->setRecNo(500);
    EXPECT_EQ(model->rowCount(), ds->fetchedCount());
    EXPECT_EQ(grid.currentIndex().row(), 500);

    // A rule that stops the move puts the selection back on the dataset's row.
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QStringLiteral("Conclua o atendimento"));
    ds->beforeScroll = [](db::Query&) {
        ui::warning(QStringLiteral("Conclua o atendimento."));
        throw db::Abort();
    };
    grid.setCurrentIndex(model->index(2, 1));
    EXPECT_EQ(ds->recNo(), 500);
    EXPECT_EQ(grid.currentIndex().row(), 500);
    ds->beforeScroll = nullptr;

    // A field edited on the current row repaints that row with the new text.
    std::vector<int> changedRows;
    QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                     [&](const QModelIndex& tl, const QModelIndex&) { changedRows.push_back(tl.row()); });
    ds->edit();
    changedRows.clear();
    ds->fieldByName(QStringLiteral("NOME"))->setAsString(QStringLiteral("Ana"));
    EXPECT_NE(std::find(changedRows.begin(), changedRows.end(), 500), changedRows.end());
    EXPECT_EQ(model->data(model->index(500, 1)).toString(), QStringLiteral("Ana"));
    ds->cancel();
    EXPECT_EQ(model->data(model->index(500, 1)).toString(), QStringLiteral("Nome 500"));
}

TEST_F(DataControls, GridColumnsAndCellPaintingHook)
{
    DBGrid grid;
    grid.setDataSource(source);
    grid.setColumns({{QStringLiteral("NOME"), QStringLiteral("Paciente"), 150, true},
                     {QStringLiteral("ID"), QString(), 0, false},
                     {QStringLiteral("IDADE"), QString(), 0, true}});
    std::map<QString, int> painted;
    std::vector<int> rows;
    grid.onDrawColumnCell = [&](QPainter*, const QStyleOptionViewItem& opt, int row, db::Field* f) {
        ++painted[f->fieldName()];
        if (f->fieldName() == QLatin1String("IDADE"))
            rows.push_back(row);
        return f->fieldName() == QLatin1String("NOME") && opt.text.startsWith(QLatin1String("Nome"));
    };
    grid.resize(400, 200);
    ds->open();
    DataSetModel* model = grid.dataModel();
    ASSERT_EQ(model->columnCount(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Paciente"));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("IDADE"));
    EXPECT_TRUE(grid.isColumnHidden(1));
    EXPECT_EQ(grid.columnWidth(0), 150);

    grid.grab();
    EXPECT_GT(painted[QStringLiteral("NOME")], 0);
    EXPECT_EQ(painted.count(QStringLiteral("ID")), 0u);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(*std::min_element(rows.begin(), rows.end()), 0);
    EXPECT_EQ(grid.valueAt(4, QStringLiteral("NOME")).toString(), QStringLiteral("Nome 4"));
}

TEST_F(DataControls, ARequiredFieldIsNamedByItsLabelAndTheCursorGoesThere)
{
    ds->open();
    QWidget janela;
    auto* abas = new QTabWidget(&janela);
    (new QVBoxLayout(&janela))->addWidget(abas);
    // First page: the name with a buddy label placed after it.
    auto* pagina1 = new QWidget;
    auto* nome = new DBEdit(source, QStringLiteral("NOME"), pagina1);
    auto* rotuloNome = new QLabel(QStringLiteral("Nome do paciente"), pagina1);
    rotuloNome->setBuddy(nome);
    auto* caixa = new QVBoxLayout(pagina1);
    caixa->addWidget(nome);
    caixa->addWidget(rotuloNome);
    // Second page: a label in the grid cell before the age (in a row of its
    // own), and a combo over the CPF in a form.
    auto* pagina2 = new QWidget;
    auto* grade = new QGridLayout(pagina2);
    auto* idade = new DBEdit(source, QStringLiteral("IDADE"), pagina2);
    auto* linhaIdade = new QHBoxLayout;
    linhaIdade->addWidget(idade);
    grade->addWidget(new QLabel(QStringLiteral("&Idade do paciente:"), pagina2), 0, 0);
    grade->addLayout(linhaIdade, 0, 1);
    auto* cpf = new QComboBox(pagina2);
    cpf->setProperty("dataField", QStringLiteral("CPF"));
    cpf->setProperty("dataSource", QVariant::fromValue<QObject*>(source));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Documento:"), cpf);
    grade->addLayout(form, 1, 0, 1, 2);
    abas->addTab(pagina1, QStringLiteral("Geral"));
    abas->addTab(pagina2, QStringLiteral("Documentos"));
    janela.show();
    QApplication::setActiveWindow(&janela);
    nome->setFocus();

    struct Case {
        const char* campo;
        const char* rotuloDoCampo;   // the field's own display label, or null
        const char* mensagem;
        QWidget* controle;
        int pagina;
    };
    const Case casos[] = {
        {"IDADE", nullptr, "Campo 'Idade do paciente' deve ter um valor", idade, 1},
        {"CPF", nullptr, "Campo 'Documento' deve ter um valor", cpf, 1},
        {"NOME", nullptr, "Campo 'Nome do paciente' deve ter um valor", nome, 0},
        {"IDADE", "Idade em anos", "Campo 'Idade em anos' deve ter um valor", idade, 1},
    };
    for (const Case& c : casos) {
        SCOPED_TRACE(c.mensagem);
        db::Field* f = ds->fieldByName(QLatin1String(c.campo));
        f->displayLabel = c.rotuloDoCampo ? QString::fromUtf8(c.rotuloDoCampo) : QString();
        f->required = true;
        abas->setCurrentIndex(c.pagina == 0 ? 1 : 0);
        (c.pagina == 0 ? static_cast<QWidget*>(idade) : static_cast<QWidget*>(nome))->setFocus();
        ds->edit();
        f->clear();
        ScriptedMessages msgs;
        msgs.expect(MsgKind::Warning, QString::fromUtf8(c.mensagem));
        EXPECT_FALSE(runGuarded([this] { ds->post(); }));
        msgs.verifyDone();
        EXPECT_EQ(abas->currentIndex(), c.pagina);
        EXPECT_EQ(QApplication::focusWidget(), c.controle);
        ds->cancel();
        f->required = false;
        f->displayLabel.clear();
    }
}

// A required field no box shows but a grid column is named by the column's
// title, and the cursor goes to that cell of the line refused.
TEST_F(DataControls, ARequiredFieldShownOnlyInAGridIsNamedByItsColumnTitle)
{
    ds->open();
    QWidget janela;
    auto* grade = new DBGrid(&janela);
    (new QVBoxLayout(&janela))->addWidget(grade);
    grade->setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), 120}, {QStringLiteral("IDADE"), QStringLiteral("Idade em anos"), 60}});
    grade->setDataSource(source);
    janela.show();
    QApplication::setActiveWindow(&janela);
    ds->setRecNo(3);
    db::Field* idade = ds->fieldByName(QStringLiteral("IDADE"));
    idade->required = true;
    ds->edit();
    idade->clear();
    ScriptedMessages msgs;
    msgs.expect(MsgKind::Warning, QStringLiteral("Campo 'Idade em anos' deve ter um valor"));
    EXPECT_FALSE(runGuarded([this] { ds->post(); }));
    msgs.verifyDone();
    EXPECT_EQ(QApplication::focusWidget(), grade);
    EXPECT_EQ(grade->currentIndex().row(), 3);
    EXPECT_EQ(grade->currentIndex().column(), 1);
    ds->cancel();
    idade->required = false;
}

// An opening, a move and the end of held notices each show the row once in a
// bound control (each of the three notices of an opening refreshed it); a
// change of state alone still shows.
TEST_F(DataControls, ABoundControlShowsEachChangeOfTheDataOnce)
{
    int leituras = 0;
    ds->addField(QStringLiteral("NOME"))->onGetText = [&leituras](const db::Field& f, bool exibicao) {
        if (!exibicao) ++leituras;
        return f.asString();
    };
    DBEdit edit(source, QStringLiteral("NOME"));
    leituras = 0;
    ds->open();
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("Nome 0"));
    leituras = 0;
    ds->disableControls();
    ds->close();
    ds->open();
    ds->next();
    ds->enableControls();
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("Nome 1"));
    leituras = 0;
    ds->next();
    EXPECT_EQ(leituras, 1);
    EXPECT_EQ(edit.text(), QStringLiteral("Nome 2"));
    leituras = 0;
    ds->edit();
    EXPECT_EQ(leituras, 1);
    EXPECT_FALSE(edit.isReadOnly());
    ds->cancel();
}
