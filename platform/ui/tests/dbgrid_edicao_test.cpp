#include <QtCore/QTimer>
#include <QtCore/QVariant>
#include <QtGui/QKeyEvent>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

using tav::test::ScriptedMessages;

namespace {

// A table of account-like lines edited through the grid: code (lookup),
// quantity, charge flag (pick list), value (read only).
class GradeEditavel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = tav::test::scratchDatabase(QStringLiteral(
                   "CREATE TABLE LINHA (ID INTEGER NOT NULL PRIMARY KEY, CODIGO VARCHAR(8), QTD INTEGER,\n"
                   "  COBRAR CHAR(1), VALOR NUMERIC(15,2));\n"))
                   .release();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        ds = std::make_unique<db::DataSet>(s_db, s_db->defaultTransaction());
        ds->setSql(QStringLiteral("SELECT ID, CODIGO, QTD, COBRAR, VALOR FROM LINHA ORDER BY ID"));
        ds->setInsertSql(QStringLiteral(
            "INSERT INTO LINHA (ID, CODIGO, QTD, COBRAR, VALOR) VALUES (:ID, :CODIGO, :QTD, :COBRAR, :VALOR)"));
        ds->setModifySql(QStringLiteral(
            "UPDATE LINHA SET CODIGO = :CODIGO, QTD = :QTD, COBRAR = :COBRAR, VALOR = :VALOR WHERE ID = :OLD_ID"));
        ds->setDeleteSql(QStringLiteral("DELETE FROM LINHA WHERE ID = :OLD_ID"));
        ds->keyFields = QStringLiteral("ID");
        ds->onNewRecord = [this](db::DataSet& d) {
            d.fieldByName(QStringLiteral("ID"))->setValue(++proximo);
            d.fieldByName(QStringLiteral("COBRAR"))->setValue(QStringLiteral("S"));
        };
        source = std::make_unique<db::DataSource>(ds.get());
        ds->open();
        ds->fieldByName(QStringLiteral("CODIGO"))->onChange = [](db::Field& f) {
            // The price rule of a code: ten per unit of the code's last digit.
            f.dataSet()->fieldByName(QStringLiteral("VALOR"))->setValue(f.asString().right(1).toInt() * 10.0);
        };
        grade = std::make_unique<ui::DBGrid>();
        grade->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
                           {QStringLiteral("QTD"), QStringLiteral("Qtde"), 40},
                           {QStringLiteral("VALOR"), QStringLiteral("Valor"), 70},
                           {QStringLiteral("COBRAR"), QStringLiteral("Cobrar"), 50},
                           {QStringLiteral("ID"), QStringLiteral("Id"), 40}});
        grade->setDataSource(source.get());
        grade->setEditable(true);
        grade->setFieldReadOnly(QStringLiteral("VALOR"), true);
        grade->setFieldEditor(QStringLiteral("CODIGO"), {true, {}, false});
        grade->setFieldEditor(QStringLiteral("COBRAR"), {false, {QStringLiteral("S - Sim"), QStringLiteral("N - Não")}, true});
        grade->resize(400, 200);
        grade->show();
        grade->setFocus();
    }
    void TearDown() override
    {
        grade.reset();
        source.reset();
        ds.reset();
        s_db->defaultTransaction()->rollback();
    }

    int linhas(const QString& where = QString())
    {
        db::Query q(s_db, s_db->defaultTransaction());
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM LINHA ") + where);
        q.open();
        return q.field(0)->asInteger();
    }

    static inline db::Database* s_db = nullptr;
    std::unique_ptr<db::DataSet> ds;
    std::unique_ptr<db::DataSource> source;
    std::unique_ptr<ui::DBGrid> grade;
    int proximo = 0;
};

QWidget* editorAberto(ui::DBGrid* g) { return g->findChild<QWidget*>(QStringLiteral("EditorGrade")); }

void digita(QWidget* alvo, const QString& texto)
{
    QTest::keyClicks(alvo, texto);
    QApplication::processEvents();
}

void tecla(QWidget* alvo, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(alvo, k, m);
    QApplication::processEvents();
}

}  // namespace

TEST_F(GradeEditavel, TypingALineByKeyboardSkipsReadOnlyColumnsAndPostsAtTheLast)
{
    tecla(grade.get(), Qt::Key_Insert);
    ASSERT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(grade->currentIndex().column(), 0);

    digita(grade.get(), QStringLiteral("1"));            // the editor opens with the first key
    QWidget* ed = editorAberto(grade.get());
    ASSERT_NE(ed, nullptr);
    digita(ed, QStringLiteral("2345673"));
    tecla(ed, Qt::Key_Return);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("12345673"));
    EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("VALOR"))->asFloat(), 30.0);
    EXPECT_EQ(grade->currentIndex().column(), 1);

    digita(grade.get(), QStringLiteral("2"));
    tecla(editorAberto(grade.get()), Qt::Key_Return);
    // VALOR is read only: Enter goes to COBRAR.
    EXPECT_EQ(grade->currentIndex().column(), 3);
    EXPECT_EQ(ds->state(), db::State::Insert);
    tecla(grade.get(), Qt::Key_Return);              // arriving at the last column saves
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = '12345673' AND QTD = 2 AND VALOR = 30 AND COBRAR = 'S'")), 1);
    EXPECT_EQ(grade->currentIndex().column(), 0);

    // On the last column Enter does nothing.
    grade->setCurrentIndex(grade->dataModel()->index(0, 4));
    tecla(grade.get(), Qt::Key_Return);
    EXPECT_EQ(grade->currentIndex().column(), 4);
}

TEST_F(GradeEditavel, PickListStoresTheCodeAndEscCancelsTheLine)
{
    // Without the key column COBRAR is the last one, and it is edited: the
    // Enter that closes its editor ends the line and saves it.
    grade->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80},
                       {QStringLiteral("QTD"), QStringLiteral("Qtde"), 40},
                       {QStringLiteral("VALOR"), QStringLiteral("Valor"), 70},
                       {QStringLiteral("COBRAR"), QStringLiteral("Cobrar"), 50}});
    tecla(grade.get(), Qt::Key_Insert);
    digita(grade.get(), QStringLiteral("9"));
    tecla(editorAberto(grade.get()), Qt::Key_Return);
    grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), 3));
    tecla(grade.get(), Qt::Key_F2);
    auto* combo = qobject_cast<QComboBox*>(editorAberto(grade.get()));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), 0);
    combo->setCurrentIndex(1);
    tecla(combo, Qt::Key_Return);
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = '9' AND COBRAR = 'N'")), 1);

    // A new line left with Esc is not saved.
    tecla(grade.get(), Qt::Key_Insert);
    digita(grade.get(), QStringLiteral("8"));
    tecla(editorAberto(grade.get()), Qt::Key_Return);
    EXPECT_EQ(ds->state(), db::State::Insert);
    tecla(grade.get(), Qt::Key_Escape);
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(grade->dataModel()->rowCount(), 1);
    EXPECT_EQ(linhas(), 1);
}

// A grid whose last column is the one typed into (a name beside a read-only
// code): Enter there is the end of the line and saves it, both from the open
// editor and from the cell; a read-only last column still takes Enter as
// nothing, and so does a line that is not being changed.
TEST_F(GradeEditavel, EnterOnAnEditedLastColumnSavesTheLine)
{
    grade->setColumns({{QStringLiteral("ID"), QStringLiteral("Id"), 40}, {QStringLiteral("CODIGO"), QStringLiteral("Código"), 80}});
    grade->setFieldReadOnly(QStringLiteral("ID"), true);
    grade->setFieldEditor(QStringLiteral("CODIGO"), {});

    tecla(grade.get(), Qt::Key_Insert);
    ASSERT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(grade->currentIndex().column(), 1);
    digita(grade.get(), QStringLiteral("P"));   // the editor opens with the first key
    ASSERT_NE(editorAberto(grade.get()), nullptr);
    digita(editorAberto(grade.get()), QStringLiteral("ERFIL"));
    tecla(editorAberto(grade.get()), Qt::Key_Return);
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = 'PERFIL'")), 1);
    EXPECT_EQ(grade->currentIndex().column(), 0);

    // The value written by a rule, Enter on the cell itself.
    tecla(grade.get(), Qt::Key_Insert);
    ds->fieldByName(QStringLiteral("CODIGO"))->setValue(QStringLiteral("OUTRO"));
    grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), 1));
    tecla(grade.get(), Qt::Key_Return);
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 2);

    // Browsing: nothing to save, nothing moves.
    grade->setCurrentIndex(grade->dataModel()->index(0, 1));
    tecla(grade.get(), Qt::Key_Return);
    EXPECT_EQ(grade->currentIndex().column(), 1);
    EXPECT_EQ(ds->state(), db::State::Browse);

    // A read-only last column: Enter there saves nothing.
    grade->setColumns({{QStringLiteral("CODIGO"), QStringLiteral("Código"), 80}, {QStringLiteral("VALOR"), QStringLiteral("Valor"), 70}});
    tecla(grade.get(), Qt::Key_Insert);
    ds->fieldByName(QStringLiteral("CODIGO"))->setValue(QStringLiteral("TERCEIRO"));
    grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), 1));
    tecla(grade.get(), Qt::Key_Return);
    EXPECT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(linhas(), 2);
}

// A list that only suggests (a diet, a route): what is typed into a new line,
// the key that opened the editor first, is what the line keeps; on a line
// that has a value the first key replaces it. A list of codes stays closed.
TEST_F(GradeEditavel, TypedTextInASuggestingListIsKept)
{
    ui::GridEditor sugestoes;
    sugestoes.pickList = {QStringLiteral("10000001"), QStringLiteral("10000002")};
    sugestoes.typed = true;
    grade->setFieldEditor(QStringLiteral("CODIGO"), sugestoes);

    tecla(grade.get(), Qt::Key_Insert);
    ASSERT_EQ(grade->currentIndex().column(), 0);
    digita(grade.get(), QStringLiteral("2"));   // the key that opens the editor
    auto* combo = qobject_cast<QComboBox*>(editorAberto(grade.get()));
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isEditable());
    digita(combo, QStringLiteral("0000009"));
    tecla(combo, Qt::Key_Return);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("20000009"));
    EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("VALOR"))->asFloat(), 90.0);
    ds->post();

    // The stored line: the first key replaces its text.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grade->setCurrentIndex(grade->dataModel()->index(0, 0));
    digita(grade.get(), QStringLiteral("3"));
    combo = qobject_cast<QComboBox*>(editorAberto(grade.get()));
    ASSERT_NE(combo, nullptr);
    tecla(combo, Qt::Key_Return);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("3"));
    ds->cancel();

    // The charge flag's list of codes takes no typing.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grade->setCurrentIndex(grade->dataModel()->index(0, 3));
    tecla(grade.get(), Qt::Key_F2);
    combo = qobject_cast<QComboBox*>(editorAberto(grade.get()));
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
}

// A list cell without a value opens with nothing chosen, and leaving it
// writes nothing; a key that starts no item chooses none. A value that is
// an item opens chosen.
TEST_F(GradeEditavel, AListCellWithoutAValueOpensWithNoneChosenAndLeavingItWritesNothing)
{
    tecla(grade.get(), Qt::Key_Insert);
    ds->fieldByName(QStringLiteral("COBRAR"))->clear();
    grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), 3));
    digita(grade.get(), QStringLiteral("7"));
    auto* combo = qobject_cast<QComboBox*>(editorAberto(grade.get()));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_EQ(combo->currentText(), QString());
    tecla(combo, Qt::Key_Return);
    EXPECT_TRUE(ds->fieldByName(QStringLiteral("COBRAR"))->isNull());

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (ds->state() == db::State::Browse) tecla(grade.get(), Qt::Key_Insert);
    ds->fieldByName(QStringLiteral("COBRAR"))->setValue(QStringLiteral("N"));
    grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), 3));
    tecla(grade.get(), Qt::Key_F2);
    combo = qobject_cast<QComboBox*>(editorAberto(grade.get()));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("N - Não"));
    ds->cancel();
}

TEST_F(GradeEditavel, LookupsByF1LetterAndEllipsisOnlyOnLookupColumns)
{
    QList<QPair<int, QString>> pedidos;
    grade->onLookup = [&](db::Field* f, int key, const QString& first) {
        pedidos.append({key, first});
        f->dataSet()->fieldByName(QStringLiteral("CODIGO"))->setValue(QStringLiteral("10000005"));
    };
    tecla(grade.get(), Qt::Key_Insert);
    tecla(grade.get(), Qt::Key_F1);
    tecla(grade.get(), Qt::Key_B);
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(pedidos[0], qMakePair(int(Qt::Key_F1), QString()));
    EXPECT_EQ(pedidos[1], qMakePair(int(Qt::Key_B), QStringLiteral("B")));
    EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("VALOR"))->asFloat(), 50.0);

    // The ellipsis of the open editor, and F1 inside it: the typed text is dropped.
    digita(grade.get(), QStringLiteral("7"));
    auto* botao = editorAberto(grade.get())->findChild<QToolButton*>(QStringLiteral("BotaoReticencias"));
    ASSERT_NE(botao, nullptr);
    botao->click();
    QApplication::processEvents();
    EXPECT_EQ(pedidos.size(), 3);
    EXPECT_EQ(pedidos[2].first, 0);
    digita(grade.get(), QStringLiteral("7"));
    tecla(editorAberto(grade.get()), Qt::Key_F1);
    QApplication::processEvents();
    EXPECT_EQ(pedidos.size(), 4);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("10000005"));

    // A letter on a column without lookup opens nothing.
    grade->setCurrentIndex(grade->dataModel()->index(ds->recNo(), 1));
    tecla(grade.get(), Qt::Key_F1);
    EXPECT_EQ(pedidos.size(), 4);
}

// A grid without lines has no current cell: F1 and the lookup letters act
// on the column Ins would begin a line in (the code, or the quantity when
// the code may not be typed), and open its lookup instead of doing nothing
// or typing the letter into a new line. Where that column opens no lookup
// by the key, the key does what it did.
TEST_F(GradeEditavel, F1AndLettersOnAnEmptyGridOpenTheLookupOfTheFirstEditableColumn)
{
    QList<QPair<int, QString>> pedidos;
    QString campo;
    grade->onLookup = [&](db::Field* f, int key, const QString& first) {
        campo = f->fieldName();
        pedidos.append({key, first});
    };
    const struct {
        const char* caso;
        const char* busca;   // the column with a lookup, null for none
        bool letras;         // its lookup opens by letters
        bool codigoFixo;     // the code column may not be typed
        bool inclui;         // the dataset stores new lines
        Qt::Key tecla;
        int pedido;          // the key the lookup got, -1 for no lookup
        const char* primeira;
        const char* digitado;   // what a new line's open editor holds, null for no line
    } casos[] = {
        {"F1", "CODIGO", true, false, true, Qt::Key_F1, Qt::Key_F1, "", nullptr},
        {"letter", "CODIGO", true, false, true, Qt::Key_B, Qt::Key_B, "B", nullptr},
        {"F1, the code read only", "QTD", true, true, true, Qt::Key_F1, Qt::Key_F1, "", nullptr},
        {"lookup on a later column", "QTD", true, false, true, Qt::Key_F1, -1, "", nullptr},
        {"letters not for the lookup", "CODIGO", false, false, true, Qt::Key_B, -1, "", "b"},
        {"F1 without lookup", nullptr, true, false, true, Qt::Key_F1, -1, "", nullptr},
        {"letter without lookup", nullptr, true, false, true, Qt::Key_B, -1, "", "b"},
        {"no new lines stored", "CODIGO", true, false, false, Qt::Key_F1, -1, "", nullptr},
    };
    const QString inclusao = QStringLiteral("INSERT INTO LINHA (ID, CODIGO, QTD, COBRAR, VALOR) "
                                            "VALUES (:ID, :CODIGO, :QTD, :COBRAR, :VALOR)");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        ui::GridEditor busca;
        busca.lookup = true;
        busca.letters = c.letras;
        for (const QString coluna : {QStringLiteral("CODIGO"), QStringLiteral("QTD")})
            grade->setFieldEditor(coluna, c.busca && coluna == QLatin1String(c.busca) ? busca : ui::GridEditor());
        grade->setFieldReadOnly(QStringLiteral("CODIGO"), c.codigoFixo);
        ds->setInsertSql(c.inclui ? inclusao : QString());
        pedidos.clear();
        campo.clear();
        grade->setFocus();
        ASSERT_EQ(grade->model()->rowCount(), 0);
        ASSERT_FALSE(grade->currentIndex().isValid());

        tecla(grade.get(), c.tecla);
        if (c.pedido < 0) {
            EXPECT_TRUE(pedidos.isEmpty());
        } else {
            EXPECT_EQ(pedidos.size(), 1);
            if (!pedidos.isEmpty())
                EXPECT_EQ(pedidos[0], qMakePair(c.pedido, QString::fromLatin1(c.primeira)));
            EXPECT_EQ(campo, QLatin1String(c.busca));
        }
        auto* editor = qobject_cast<QLineEdit*>(editorAberto(grade.get()));
        if (c.digitado) {
            EXPECT_EQ(ds->state(), db::State::Insert);
            ASSERT_NE(editor, nullptr);
            EXPECT_EQ(editor->text(), QLatin1String(c.digitado));
            EXPECT_EQ(grade->currentIndex().column(), 0);
            tecla(editor, Qt::Key_Escape);
            tecla(grade.get(), Qt::Key_Escape);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            EXPECT_EQ(ds->state(), db::State::Browse);
            EXPECT_EQ(editor, nullptr);
        }
    }

    // What the lookup picks on the empty grid is the code of its new line.
    ds->setInsertSql(inclusao);
    grade->setFieldReadOnly(QStringLiteral("CODIGO"), false);
    grade->setFieldEditor(QStringLiteral("QTD"), {});
    grade->setFieldEditor(QStringLiteral("CODIGO"), {true, {}, false});
    grade->onLookup = [this](db::Field* f, int, const QString&) {
        ds->append();
        f->setValue(QStringLiteral("10000004"));
    };
    tecla(grade.get(), Qt::Key_F1);
    EXPECT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(ds->fieldByName(QStringLiteral("CODIGO"))->asString(), QStringLiteral("10000004"));
    EXPECT_DOUBLE_EQ(ds->fieldByName(QStringLiteral("VALOR"))->asFloat(), 40.0);
}

TEST_F(GradeEditavel, CtrlDelAsksAndDeletesOnlyOnYes)
{
    for (int i = 0; i < 2; ++i) {
        tecla(grade.get(), Qt::Key_Insert);
        digita(grade.get(), QStringLiteral("1"));
        tecla(editorAberto(grade.get()), Qt::Key_Return);
        ds->post();
    }
    ASSERT_EQ(linhas(), 2);
    ScriptedMessages msgs;
    msgs.expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir"), ui::Answer::No)
        .expect(ui::MsgKind::Confirmation, QStringLiteral("Excluir"), ui::Answer::Yes);
    tecla(grade.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(linhas(), 2);
    tecla(grade.get(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(linhas(), 1);
}

namespace {

// The grid inside a window beside another box, as the account pages hold
// their grids: the focus can leave the grid for something else of the window.
struct GradeNaJanela {
    explicit GradeNaJanela(ui::DBGrid* g) : grade(g)
    {
        auto* lay = new QVBoxLayout(&janela);
        lay->addWidget(grade);
        fora = new QLineEdit(&janela);
        fora->setObjectName(QStringLiteral("Fora"));
        lay->addWidget(fora);
        cancelar = new QPushButton(QStringLiteral("Cancelar"), &janela);
        lay->addWidget(cancelar);
        janela.resize(420, 260);
        janela.show();
        janela.activateWindow();
        ativa = QTest::qWaitForWindowActive(&janela);
        grade->setFocus();
        QApplication::processEvents();
    }
    ~GradeNaJanela()
    {
        // The fixture owns the grid.
        grade->setParent(nullptr);
    }
    QWidget janela;
    ui::DBGrid* grade;
    QLineEdit* fora = nullptr;
    QPushButton* cancelar = nullptr;
    bool ativa = false;
};

}  // namespace

// A line changed in the grid and left by a click elsewhere in the window is
// saved by the grid itself: with its editor still open, and after it closed.
// A new line left untouched is dropped rather than saved empty; focus going
// to another window (a lookup, a message) leaves the line as it is.
TEST_F(GradeEditavel, ALineLeftForAnotherBoxOfTheWindowIsSaved)
{
    ds->append();
    ds->fieldByName(QStringLiteral("CODIGO"))->setValue(QStringLiteral("10000002"));
    ds->fieldByName(QStringLiteral("QTD"))->setValue(1);
    ds->post();
    GradeNaJanela j(grade.get());
    ASSERT_TRUE(j.ativa);
    ASSERT_TRUE(grade->hasFocus());

    // The quantity typed, the editor still open, a click on the other box.
    grade->setCurrentIndex(grade->dataModel()->index(0, 1));
    digita(grade.get(), QStringLiteral("4"));
    ASSERT_NE(editorAberto(grade.get()), nullptr);
    j.fora->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE ID = 1 AND QTD = 4")), 1);

    // A value written by a rule with no editor open, the focus on the grid,
    // then elsewhere.
    grade->setFocus();
    QApplication::processEvents();
    ds->edit();
    ds->fieldByName(QStringLiteral("QTD"))->setValue(7);
    j.fora->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE ID = 1 AND QTD = 7")), 1);

    // Ins and away: no empty line is stored, none stays pending.
    grade->setFocus();
    QApplication::processEvents();
    tecla(grade.get(), Qt::Key_Insert);
    ASSERT_EQ(ds->state(), db::State::Insert);
    j.fora->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(), 1);
    EXPECT_EQ(grade->dataModel()->rowCount(), 1);

    // Defaults a rule writes into every new line are no typing: such a line
    // is not saved half empty; it waits, as the window may fill it elsewhere.
    ds->afterInsert = [](db::DataSet& d) { d.fieldByName(QStringLiteral("QTD"))->setValue(1); };
    grade->setFocus();
    QApplication::processEvents();
    tecla(grade.get(), Qt::Key_Insert);
    ASSERT_TRUE(ds->modified());
    j.fora->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(linhas(), 1);
    ds->cancel();

    // A code picked by the lookup is typing: the new line is saved.
    grade->onLookup = [](db::Field* f, int, const QString&) { f->setValue(QStringLiteral("10000006")); };
    grade->setFocus();
    QApplication::processEvents();
    tecla(grade.get(), Qt::Key_Insert);
    tecla(grade.get(), Qt::Key_F1);
    j.fora->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = '10000006' AND QTD = 1 AND VALOR = 60")), 1);
    ds->afterInsert = nullptr;
    grade->onLookup = nullptr;

    // A button of the window takes the focus ("Cancelar" about to drop the
    // line): the grid leaves the line to the button's action.
    grade->setFocus();
    QApplication::processEvents();
    ds->edit();
    ds->fieldByName(QStringLiteral("QTD"))->setValue(9);
    j.cancelar->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Edit);
    EXPECT_EQ(linhas(QStringLiteral("WHERE QTD = 9")), 0);
    ds->cancel();

    // Another window takes the focus (the lookup the line asked for): the
    // line is still being typed when the focus comes back.
    grade->setFocus();
    QApplication::processEvents();
    tecla(grade.get(), Qt::Key_Insert);
    ds->fieldByName(QStringLiteral("QTD"))->setValue(3);
    QLineEdit outra;
    outra.show();
    outra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&outra));
    outra.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Insert);
    EXPECT_EQ(linhas(), 2);
}

// The line left for another box of the window is refused by a save that
// something else began meanwhile (a master line chosen saves its detail
// first), its message still up: the grid does not save the line again
// behind that box, so the refusal is told once.
TEST_F(GradeEditavel, ALineRefusedWhileItsMessageIsUpIsNotSavedAgainBehindIt)
{
    ds->append();
    ds->fieldByName(QStringLiteral("CODIGO"))->setValue(QStringLiteral("10000002"));
    ds->post();
    GradeNaJanela j(grade.get());
    ASSERT_TRUE(j.ativa);
    int recusas = 0;
    ds->beforePost = [&recusas, &j](db::DataSet&) {
        ++recusas;
        // The program's box: modal, its own event loop running until the
        // user dismisses it.
        QMessageBox caixa(QMessageBox::Warning, QStringLiteral("Aviso"), QStringLiteral("Informe a quantidade."),
                          QMessageBox::Ok, &j.janela);
        QTimer::singleShot(30, &caixa, &QMessageBox::accept);
        caixa.exec();
        db::abort();
    };
    grade->setCurrentIndex(grade->dataModel()->index(0, 1));
    ds->edit();
    ds->fieldByName(QStringLiteral("QTD"))->setValue(5);
    j.fora->setFocus();
    ui::runGuarded([this] { ds->checkBrowseMode(); });
    QApplication::processEvents();
    EXPECT_EQ(recusas, 1);
    EXPECT_EQ(ds->state(), db::State::Edit);
    ds->beforePost = nullptr;
    ds->cancel();
}

// A line typed in the grid, its cell's editor still open, is saved when its
// page is turned and when its window is closed. A save refused on the close
// keeps the window open, its refusal told; closed again with the line
// unchanged, the user is asked whether to drop it: "Não" keeps the window,
// "Sim" drops the line and closes.
TEST_F(GradeEditavel, ALineTypedIsSavedWhenItsPageIsTurnedOrItsWindowClosed)
{
    // What the steps below do not expect is recorded and failed, not shown.
    ScriptedMessages fora;
    QWidget janela;
    auto* abas = new QTabWidget(&janela);
    (new QVBoxLayout(&janela))->addWidget(abas);
    auto* linhasPagina = new QWidget;
    (new QVBoxLayout(linhasPagina))->addWidget(grade.get());
    auto* outraPagina = new QWidget;
    (new QVBoxLayout(outraPagina))->addWidget(new QLineEdit(outraPagina));
    abas->addTab(linhasPagina, QStringLiteral("Itens"));
    abas->addTab(outraPagina, QStringLiteral("Outros"));
    janela.resize(420, 260);
    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    const auto digitaLinha = [this](const QString& codigo) {
        grade->setFocus();
        QApplication::processEvents();
        tecla(grade.get(), Qt::Key_Insert);
        // Key by key where the focus is: the first opens the cell's editor.
        for (QChar c : codigo) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        ASSERT_NE(editorAberto(grade.get()), nullptr);
    };

    digitaLinha(QStringLiteral("10000003"));
    QTest::mouseClick(abas->tabBar(), Qt::LeftButton, {}, abas->tabBar()->tabRect(1).center());
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = '10000003'")), 1);

    abas->setCurrentIndex(0);
    digitaLinha(QStringLiteral("10000004"));
    EXPECT_TRUE(janela.close());
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = '10000004'")), 1);

    janela.show();
    janela.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
    ds->beforePost = [](db::DataSet&) { throw db::Error(QStringLiteral("Informe a quantidade.")); };
    digitaLinha(QStringLiteral("10000005"));
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Warning, QStringLiteral("Informe a quantidade."));
        EXPECT_FALSE(janela.close());
        m.verifyDone();
    }
    EXPECT_TRUE(janela.isVisible());
    EXPECT_EQ(ds->state(), db::State::Insert);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("descartando"), ui::Answer::No);
        EXPECT_FALSE(janela.close());
        m.verifyDone();
    }
    EXPECT_EQ(ds->state(), db::State::Insert);
    {
        ScriptedMessages m;
        m.expect(ui::MsgKind::Confirmation, QStringLiteral("descartando"), ui::Answer::Yes);
        EXPECT_TRUE(janela.close());
        m.verifyDone();
    }
    EXPECT_EQ(ds->state(), db::State::Browse);
    EXPECT_EQ(linhas(QStringLiteral("WHERE CODIGO = '10000005'")), 0);
    ds->beforePost = nullptr;
    grade->setParent(nullptr);
}

// Choosing another line while a cell's editor is open saves the line left
// and puts the cursor on the cell chosen, not on the column after it nor on
// the last line.
TEST_F(GradeEditavel, ChoosingAnotherLineWithTheEditorOpenSavesAndStaysOnTheChosenCell)
{
    for (int i = 1; i <= 3; ++i) {
        ds->append();
        ds->fieldByName(QStringLiteral("CODIGO"))->setValue(QStringLiteral("1000000%1").arg(i));
        ds->fieldByName(QStringLiteral("QTD"))->setValue(i);
        ds->post();
    }
    GradeNaJanela j(grade.get());
    ASSERT_TRUE(j.ativa);
    const struct {
        int coluna;   // the column typed into on the first line
        const char* texto;
        const char* onde;
    } casos[] = {
        {1, "9", "WHERE ID = 1 AND QTD = 9"},
        {0, "10000008", "WHERE ID = 1 AND CODIGO = '10000008' AND VALOR = 80"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.texto);
        grade->setCurrentIndex(grade->dataModel()->index(0, caso.coluna));
        const QString texto = QLatin1String(caso.texto);
        digita(grade.get(), texto.left(1));   // the editor opens with the first key
        ASSERT_NE(editorAberto(grade.get()), nullptr);
        digita(editorAberto(grade.get()), texto.mid(1));
        grade->setCurrentIndex(grade->dataModel()->index(1, caso.coluna));
        QApplication::processEvents();
        EXPECT_EQ(ds->state(), db::State::Browse);
        EXPECT_EQ(linhas(QLatin1String(caso.onde)), 1);
        EXPECT_EQ(grade->currentIndex(), grade->dataModel()->index(1, caso.coluna));
        EXPECT_EQ(ds->recNo(), 1);
        // The closed editor goes before the next case looks for one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(editorAberto(grade.get()), nullptr);
    }
}
