/*
 * Drives a CheckDBGrid with synthetic mouse and key events over a four-row table and checks what
 * reaches the table, the dataset's state and the selected rows. The fixture chains database,
 * dataset, data source and grid, and each test starts from a fresh copy of that chain. Grid rows
 * count from 0 while INDICE counts from 1, so row n holds the record n + 1.
 */
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtWidgets/QApplication>
#include <gtest/gtest.h>
#include <memory>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/CheckDBGrid.h"
#include "tests/support/TestDatabase.h"

using namespace ui;

namespace {

// Messages with a read mark: "S", "s", none and "N".
class CheckGrid : public ::testing::Test {
protected:
    // The grid is linked and configured before the dataset opens, so the rows arrive in a grid
    // that already has its check column. The modify statement finds its record by the key's old
    // value, which is why the key field is named too.
    void SetUp() override
    {
        banco = tav::test::scratchDatabase(QStringLiteral(
            "CREATE TABLE CARTA (INDICE INTEGER NOT NULL PRIMARY KEY, LIDA CHAR(1));\n"
            "INSERT INTO CARTA VALUES (1, 'S');\nINSERT INTO CARTA VALUES (2, 's');\n"
            "INSERT INTO CARTA VALUES (3, NULL);\nINSERT INTO CARTA VALUES (4, 'N');\n"));
        ds = std::make_unique<db::DataSet>(banco.get(), banco->defaultTransaction());
        ds->setSql(QStringLiteral("SELECT INDICE, LIDA FROM CARTA ORDER BY INDICE"));
        ds->setModifySql(QStringLiteral("UPDATE CARTA SET LIDA = :LIDA WHERE INDICE = :OLD_INDICE"));
        ds->keyFields = QStringLiteral("INDICE");
        fonte = std::make_unique<db::DataSource>(ds.get());
        grade = std::make_unique<CheckDBGrid>();
        grade->setDataSource(fonte.get());
        grade->setCheckColumn(1, CheckColumn{true});
        grade->resize(300, 200);
        grade->show();
        ds->open();
    }
    // Takes the chain down from the grid to the database, since each object was given a raw
    // pointer to the one before it. The rollback needs the database alive and comes after the
    // dataset that used the transaction is gone.
    void TearDown() override
    {
        grade.reset();
        fonte.reset();
        ds.reset();
        banco->defaultTransaction()->rollback();
        banco.reset();
    }
    // Clicks the centre of the check column's cell. The events go to the viewport, because
    // visualRect gives viewport coordinates and an item view takes its mouse input there. The
    // release reports no button still held, as a real one does.
    void clica(int linha)
    {
        const QPoint ponto = grade->visualRect(grade->dataModel()->index(linha, 1)).center();
        for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(tipo, ponto, grade->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                          tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(grade->viewport(), &e);
        }
    }
    void tecla(int k)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, k == Qt::Key_Space ? QStringLiteral(" ") : QString());
        QApplication::sendEvent(grade.get(), &e);
    }
    // Reads the table with a query of its own instead of asking the dataset, so a value held only
    // in the edit buffer would not pass. It shares the dataset's transaction and therefore sees
    // updates not yet committed.
    QString gravado(int indice)
    {
        db::Query q(banco.get(), banco->defaultTransaction());
        q.setSql(QStringLiteral("SELECT LIDA FROM CARTA WHERE INDICE = :I"));
        q.setParam(QStringLiteral("I"), indice);
        q.open();
        return q.fieldByName(QStringLiteral("LIDA"))->asString();
    }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<db::DataSet> ds;
    std::unique_ptr<db::DataSource> fonte;
    std::unique_ptr<CheckDBGrid> grade;
};

}  // namespace

TEST_F(CheckGrid, UmCliqueGravaOValorOpostoNaHora)
{
    // The lower-case "s" of row 1 is the odd case: it shows as unticked, yet the click writes "N",
    // as for a ticked row. NULL and "N" both show unticked and become "S".
    const struct {
        int linha;
        bool marcado;
        const char* depois;
    } casos[] = {{0, true, "N"}, {1, false, "N"}, {2, false, "S"}, {3, false, "S"}};
    for (const auto& c : casos) {
        EXPECT_EQ(grade->isChecked(c.linha, 1), c.marcado) << c.linha;
        clica(c.linha);
        // Browse straight after the click means the change was posted, with no edit left open for
        // the user to confirm.
        EXPECT_EQ(ds->state(), db::State::Browse) << c.linha;
        EXPECT_EQ(gravado(c.linha + 1).toStdString(), c.depois) << c.linha;
        EXPECT_EQ(grade->isChecked(c.linha, 1), QLatin1String(c.depois) == QLatin1String("S")) << c.linha;
    }
    // Again: back to ticked; the space bar does the same.
    clica(0);
    EXPECT_EQ(gravado(1).toStdString(), "S");
    // Row 0 went from "S" to "N" in the loop and back to "S" by the second click, which also left
    // it current, so the space bar acts on it and writes "N".
    tecla(Qt::Key_Space);
    EXPECT_EQ(gravado(1).toStdString(), "N");
    grade->grab();   // the check box is drawn without trouble
}

TEST_F(CheckGrid, ColunaSomenteLeituraIgnoraCliqueEEspaco)
{
    ds->fieldByName(QStringLiteral("LIDA"))->readOnly = true;
    clica(0);
    tecla(Qt::Key_Space);
    EXPECT_EQ(gravado(1).toStdString(), "S");
    EXPECT_EQ(ds->state(), db::State::Browse);
}

TEST_F(CheckGrid, SemAcrescimoASetaNaUltimaLinhaNaoCriaLinha)
{
    grade->allowAppend = false;
    grade->setCurrentIndex(grade->dataModel()->index(3, 0));
    tecla(Qt::Key_Down);
    EXPECT_EQ(ds->state(), db::State::Browse);
    // The record number counts from 0 here: 3 is the last of the four rows, where the caret
    // already stood.
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(grade->dataModel()->rowCount(), 4);
}

TEST_F(CheckGrid, SemAcrescimoNemInsNemUmaTeclaNaGradeVaziaComecamLinha)
{
    // With an insert statement and an editable grid, appending is possible in every other respect,
    // so allowAppend alone decides the outcome of the cases below.
    ds->setInsertSql(QStringLiteral("INSERT INTO CARTA (INDICE, LIDA) VALUES (:INDICE, :LIDA)"));
    grade->setEditable(true);
    const auto digita = [this](int k, const QString& texto) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, texto);
        QApplication::sendEvent(grade.get(), &e);
    };
    const struct {
        bool acrescimo;
        bool vazia;
    } casos[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const auto& c : casos) {
        grade->allowAppend = c.acrescimo;
        ds->close();
        ds->setSql(c.vazia ? QStringLiteral("SELECT INDICE, LIDA FROM CARTA WHERE 1 = 0") : QStringLiteral("SELECT INDICE, LIDA FROM CARTA ORDER BY INDICE"));
        ds->open();
        // Counted after reopening and before the key, so the check measures only what the key
        // added: Insert on the full table gives 5 rows from 4 when appending is allowed, and still
        // 4 when it is not.
        const int linhas = grade->dataModel()->rowCount();
        grade->setFocus();
        if (c.vazia) {
            digita(Qt::Key_7, QStringLiteral("7"));
        } else {
            grade->setCurrentIndex(grade->dataModel()->index(linhas - 1, 0));
            digita(Qt::Key_Insert, QString());
        }
        EXPECT_EQ(ds->state(), c.acrescimo ? db::State::Insert : db::State::Browse) << c.acrescimo << c.vazia;
        EXPECT_EQ(grade->dataModel()->rowCount(), c.acrescimo ? linhas + 1 : linhas) << c.acrescimo << c.vazia;
        // Drops the row just begun, so the next case does not close the dataset in the middle of
        // an insert.
        if (ds->state() != db::State::Browse) ds->cancel();
    }
}

TEST_F(CheckGrid, VariasLinhasEscolhidasComCtrlEShift)
{
    // Clicks in column 0, away from the check boxes, so the modifiers are tested on row selection
    // alone.
    const auto clicaCom = [this](int linha, Qt::KeyboardModifiers mod) {
        const QPoint ponto = grade->visualRect(grade->dataModel()->index(linha, 0)).center();
        for (QEvent::Type tipo : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(tipo, ponto, grade->viewport()->mapToGlobal(ponto), Qt::LeftButton,
                          tipo == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, mod);
            QApplication::sendEvent(grade->viewport(), &e);
        }
    };
    // Without the multiple choice: the current row alone, whatever the keys.
    clicaCom(1, Qt::NoModifier);
    clicaCom(3, Qt::ControlModifier);
    EXPECT_EQ(grade->selectedRowNumbers(), QList<int>({3}));
    grade->setMultiSelect(true);
    clicaCom(0, Qt::NoModifier);
    clicaCom(2, Qt::ControlModifier);
    // The plain click leaves {0} and Ctrl adds row 2; a second Ctrl click on row 0 then takes it
    // out again, leaving {2}.
    EXPECT_EQ(grade->selectedRowNumbers(), QList<int>({0, 2}));
    clicaCom(0, Qt::ControlModifier);
    EXPECT_EQ(grade->selectedRowNumbers(), QList<int>({2}));
    // Shift: from the row clicked last to this one.
    clicaCom(1, Qt::NoModifier);
    // The plain click on row 1 set the anchor, so Shift on row 3 takes in row 2 as well, though it
    // was never clicked in this step.
    clicaCom(3, Qt::ShiftModifier);
    EXPECT_EQ(grade->selectedRowNumbers(), QList<int>({1, 2, 3}));
    clicaCom(2, Qt::NoModifier);
    EXPECT_EQ(grade->selectedRowNumbers(), QList<int>({2}));
    // Choosing rows ticks nothing.
    EXPECT_EQ(gravado(3).toStdString(), "");
}
