// A grid over a detail dataset that reopens for each row of its master:
// on the same columns the grid keeps what was done to its columns and
// takes in the new rows; on other columns it takes the new ones.
#include <QtCore/QCoreApplication>
#include <QtCore/QAbstractItemModel>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPixmap>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QScrollBar>
#include <gtest/gtest.h>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "tests/support/TestDatabase.h"

namespace {

// Items per group, group by group (group 4 has none).
constexpr int kGridRereadItems[] = {5, 2, 8, 0};
const QString kGridRereadDetail = QStringLiteral("SELECT ID, NOME, QTD, OBS FROM ITEM WHERE GRUPO = :ID ORDER BY ID");

class GridReread : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_db = tav::test::scratchDatabase(QStringLiteral(
                   "CREATE TABLE GRUPO (ID INTEGER NOT NULL PRIMARY KEY);\n"
                   "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, GRUPO INTEGER,\n"
                   "  NOME VARCHAR(30), QTD INTEGER, OBS VARCHAR(20));\n"
                   "INSERT INTO GRUPO (ID) VALUES (1);\n"
                   "INSERT INTO GRUPO (ID) VALUES (2);\n"
                   "INSERT INTO GRUPO (ID) VALUES (3);\n"
                   "INSERT INTO GRUPO (ID) VALUES (4);\n"))
                   .release();
        int id = 0;
        for (int g = 0; g < 4; ++g)
            for (int i = 0; i < kGridRereadItems[g]; ++i, ++id)
                s_db->executeImmediate(QStringLiteral("INSERT INTO ITEM (ID, GRUPO, NOME, QTD, OBS) "
                                                      "VALUES (%1, %2, 'G%2 item %3', %3, 'obs')")
                                           .arg(id)
                                           .arg(g + 1)
                                           .arg(i));
        s_db->defaultTransaction()->commit();
    }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override
    {
        master = new db::Query(s_db, s_db->defaultTransaction());
        master->setSql(QStringLiteral("SELECT ID FROM GRUPO ORDER BY ID"));
        masterSource = new db::DataSource(master);
        detail = new db::DataSet(s_db, s_db->defaultTransaction());
        detail->setSql(kGridRereadDetail);
        detail->setModifySql(QStringLiteral("UPDATE ITEM SET NOME = :NOME, QTD = :QTD, OBS = :OBS WHERE ID = :OLD_ID"));
        detail->keyFields = QStringLiteral("ID");
        detail->setMasterSource(masterSource);
        source = new db::DataSource(detail);
        grid = new ui::DBGrid;
        grid->resize(500, 300);
        grid->setDataSource(source);
        grid->show();
        master->open();
        detail->open();
        QCoreApplication::processEvents();
        model = grid->dataModel();
        QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; });
    }
    void TearDown() override
    {
        delete grid;
        delete source;
        delete detail;
        delete masterSource;
        delete master;
        s_db->defaultTransaction()->rollback();
    }

    // Moves the master to group g (1-based): the detail reads its items.
    void toGroup(int g)
    {
        master->setRecNo(g - 1);
        QCoreApplication::processEvents();
    }
    QString cell(int row, int column) const { return model->data(model->index(row, column)).toString(); }
    // The row the grid shows as the dataset's: current from the first column, selected whole.
    bool showsRow(int row) const
    {
        const QItemSelection wholeRow(model->index(row, 0), model->index(row, model->columnCount() - 1));
        return grid->currentIndex() == model->index(row, 0) && grid->selectionModel()->selection() == wholeRow;
    }

    static inline db::Database* s_db = nullptr;
    db::Query* master = nullptr;
    db::DataSource* masterSource = nullptr;
    db::DataSet* detail = nullptr;
    db::DataSource* source = nullptr;
    ui::DBGrid* grid = nullptr;
    ui::DataSetModel* model = nullptr;
    int resets = 0;
};

TEST_F(GridReread, TheSameColumnsKeepWhatWasDoneToThem)
{
    grid->setColumns({{QStringLiteral("NOME"), QStringLiteral("Item"), 100, true},
                      {QStringLiteral("QTD"), QString(), 60, true},
                      {QStringLiteral("OBS"), QString(), 80, true}});
    QCoreApplication::processEvents();
    resets = 0;
    // What a window or the user did to the columns after they were read.
    grid->setColumnHidden(1, true);
    grid->setColumnWidth(0, 123);
    grid->horizontalHeader()->setSortIndicator(2, Qt::DescendingOrder);

    toGroup(3);
    EXPECT_EQ(model->rowCount(), 8);
    EXPECT_EQ(cell(7, 0), QStringLiteral("G3 item 7"));
    EXPECT_TRUE(grid->isColumnHidden(1));
    EXPECT_FALSE(grid->isColumnHidden(2));
    EXPECT_EQ(grid->columnWidth(0), 123);
    EXPECT_EQ(grid->columnWidth(2), 80);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 2);
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(resets, 0);

    // A title from the field's label the window changed is painted again
    // on the next reading; an unchanged one is not.
    grid->setColumns({{QStringLiteral("NOME"), QString(), 100, true}});
    int titlesChanged = 0;
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, model, [&] { ++titlesChanged; });
    toGroup(2);
    EXPECT_EQ(titlesChanged, 0);
    detail->fieldByName(QStringLiteral("NOME"))->displayLabel = QStringLiteral("Descrição");
    toGroup(1);
    EXPECT_EQ(titlesChanged, 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
}

TEST_F(GridReread, OtherColumnsAreTakenWhole)
{
    grid->setColumnHidden(1, true);
    grid->setColumnWidth(0, 123);
    resets = 0;

    detail->setSql(QStringLiteral("SELECT OBS, QTD FROM ITEM WHERE GRUPO = :ID ORDER BY ID"));
    toGroup(2);
    EXPECT_EQ(resets, 1);
    ASSERT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("OBS"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("QTD"));
    EXPECT_FALSE(grid->isColumnHidden(1));
    EXPECT_EQ(model->rowCount(), 2);
    EXPECT_EQ(cell(1, 1), QStringLiteral("1"));
    EXPECT_TRUE(showsRow(0));

    // A column list set again applies its widths, over one the user dragged.
    grid->setColumns({{QStringLiteral("QTD"), QString(), 70, true}});
    grid->setColumnWidth(0, 200);
    grid->setColumns({{QStringLiteral("QTD"), QString(), 70, true}});
    EXPECT_EQ(grid->columnWidth(0), 70);
}

// Given columns over a select whose columns moved, or whose field a column
// shows takes another width: each column is read again from its field.
TEST_F(GridReread, GivenColumnsFollowTheirFieldsWhereverTheyStand)
{
    grid->setColumns({{QStringLiteral("NOME"), QString(), 100, true}, {QStringLiteral("OBS"), QString(), 0, true}});
    toGroup(2);
    resets = 0;
    detail->setSql(QStringLiteral("SELECT ID, OBS, QTD, NOME FROM ITEM WHERE GRUPO = :ID ORDER BY ID"));
    toGroup(3);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cell(7, 0), QStringLiteral("G3 item 7"));
    EXPECT_EQ(cell(7, 1), QStringLiteral("obs"));
    // The same columns again: only the rows are read.
    toGroup(1);
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(cell(4, 0), QStringLiteral("G1 item 4"));
    detail->fieldByName(QStringLiteral("OBS"))->displayWidth = 20;
    toGroup(2);
    EXPECT_EQ(resets, 2);
    EXPECT_EQ(grid->columnWidth(1), 20 * grid->fontMetrics().averageCharWidth() + 8);
}

TEST_F(GridReread, RowCountsFollowEachReading)
{
    // From 5 rows to fewer, more, none and back.
    for (int g : {2, 3, 4, 1, 3}) {
        SCOPED_TRACE(g);
        toGroup(g);
        const int n = kGridRereadItems[g - 1];
        EXPECT_EQ(model->rowCount(), n);
        EXPECT_EQ(grid->verticalHeader()->count(), n);
        if (n == 0) {
            EXPECT_FALSE(grid->currentIndex().isValid());
            EXPECT_FALSE(grid->selectionModel()->hasSelection());
            continue;
        }
        EXPECT_EQ(cell(0, 1), QStringLiteral("G%1 item 0").arg(g));
        EXPECT_EQ(cell(n - 1, 1), QStringLiteral("G%1 item %2").arg(g).arg(n - 1));
        EXPECT_EQ(detail->recNo(), 0);
        EXPECT_TRUE(showsRow(0));
    }
    EXPECT_EQ(resets, 0);
}

TEST_F(GridReread, TheCurrentRowFollowsTheDataSet)
{
    // The user on the last of 5 rows; the next group has 2: the rows under
    // the grid's current row go, and the dataset stays on its first row.
    grid->setCurrentIndex(model->index(4, 2));
    EXPECT_EQ(detail->recNo(), 4);
    toGroup(2);
    EXPECT_EQ(detail->recNo(), 0);
    EXPECT_EQ(detail->fieldByName(QStringLiteral("NOME"))->asString(), QStringLiteral("G2 item 0"));
    EXPECT_TRUE(showsRow(0));

    // The user on row 1 of 2; the next group has 8: back to the first row.
    grid->setCurrentIndex(model->index(1, 1));
    EXPECT_EQ(detail->recNo(), 1);
    toGroup(3);
    EXPECT_EQ(detail->recNo(), 0);
    EXPECT_TRUE(showsRow(0));

    // The dataset moving moves the grid, and the grid the dataset.
    detail->setRecNo(6);
    EXPECT_EQ(grid->currentIndex().row(), 6);
    grid->setCurrentIndex(model->index(3, 1));
    EXPECT_EQ(detail->recNo(), 3);

    // A user who unselected the row gets it selected again, as on any reading.
    grid->setCurrentIndex(model->index(0, 0));
    grid->selectionModel()->clearSelection();
    ASSERT_FALSE(showsRow(0));
    toGroup(1);
    EXPECT_TRUE(showsRow(0));
}

TEST_F(GridReread, ANewFontSizesTheColumnsAgain)
{
    detail->fieldByName(QStringLiteral("OBS"))->displayWidth = 20;
    grid->setColumns({{QStringLiteral("NOME"), QString(), 100, true}, {QStringLiteral("OBS"), QString(), 0, true}});
    const auto expected = [this] { return 20 * grid->fontMetrics().averageCharWidth() + 8; };
    const int before = expected();
    EXPECT_EQ(grid->columnWidth(1), before);

    QFont bigger = grid->font();
    bigger.setPointSize(bigger.pointSize() * 2);
    grid->setFont(bigger);
    toGroup(3);
    ASSERT_GT(expected(), before);
    EXPECT_EQ(grid->columnWidth(1), expected());
}

TEST_F(GridReread, AnEditorOpenInACellGoesWithTheRows)
{
    grid->setEditable(true);
    grid->setFocus();
    grid->setCurrentIndex(model->index(1, 1));
    grid->edit(model->index(1, 1));
    ASSERT_NE(grid->indexWidget(model->index(1, 1)), nullptr);
    toGroup(3);
    EXPECT_EQ(grid->indexWidget(model->index(1, 1)), nullptr);
    EXPECT_EQ(model->rowCount(), 8);
    EXPECT_TRUE(showsRow(0));
}

TEST_F(GridReread, ARowsOnlyReadingPaintsAsAReset)
{
    // A second grid over the same detail read again, reset on every reading.
    db::DataSet detail2(s_db, s_db->defaultTransaction());
    detail2.setSql(kGridRereadDetail);
    detail2.setMasterSource(masterSource);
    db::DataSource source2(&detail2);
    ui::DBGrid resetting;
    resetting.resize(grid->size());
    resetting.setDataSource(&source2);
    resetting.dataModel()->canKeepColumns = [] { return false; };
    resetting.show();
    detail2.open();
    for (ui::DBGrid* g : {grid, &resetting}) {
        g->setColumns({{QStringLiteral("NOME"), QStringLiteral("Item"), 300, true},
                       {QStringLiteral("QTD"), QString(), 300, true},
                       {QStringLiteral("OBS"), QString(), 80, true}});
        g->setCurrentIndex(g->dataModel()->index(4, 2));
    }
    QCoreApplication::processEvents();
    resets = 0;
    for (int g : {2, 3, 1}) {
        SCOPED_TRACE(g);
        toGroup(g);
        EXPECT_EQ(grid->grab().toImage(), resetting.grab().toImage());
    }
    // Scrolled away from the dataset's row, which stays current.
    for (ui::DBGrid* g : {grid, &resetting}) {
        g->setCurrentIndex(g->dataModel()->index(0, 0));
        g->horizontalScrollBar()->setValue(g->horizontalScrollBar()->maximum());
    }
    toGroup(2);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->grab().toImage(), resetting.grab().toImage());
    EXPECT_EQ(resets, 0);
}

TEST_F(GridReread, AColumnIsFoundByItsFieldNameInAnyCase)
{
    // The first column of a name wins; names outside ASCII are compared folded.
    grid->setColumns({{QStringLiteral("nome"), QString(), 0, true},
                      {QStringLiteral("QTD"), QString(), 0, true},
                      {QStringLiteral("NOME"), QString(), 0, true},
                      {QStringLiteral("Ação"), QString(), 0, true}});
    const struct {
        const char* name;
        int column;
    } cases[] = {{"NOME", 0}, {"nome", 0}, {"Nome", 0}, {"qtd", 1}, {"QTD", 1}, {"OBS", -1}, {"", -1},
                 {"AÇÃO", 3}, {"ação", 3}};
    for (const auto& c : cases)
        EXPECT_EQ(model->columnOfField(QString::fromUtf8(c.name)), c.column) << c.name;
    grid->setColumns({{QStringLiteral("QTD"), QString(), 0, true}, {QStringLiteral("NOME"), QString(), 0, true}});
    EXPECT_EQ(model->columnOfField(QStringLiteral("nome")), 1);
    EXPECT_EQ(model->columnOfField(QStringLiteral("Ação")), -1);
}

}  // namespace

namespace {

// The size a plain header gives the same model, font and sort indicator.
QSize gridRereadPlainHint(const QHeaderView& grade, QAbstractItemModel* model)
{
    QHeaderView plain(grade.orientation());
    plain.setModel(model);
    plain.setFont(grade.font());
    plain.setSortIndicatorShown(grade.isSortIndicatorShown());
    plain.setSortIndicator(grade.sortIndicatorSection(), grade.sortIndicatorOrder());
    return plain.sizeHint();
}

}  // namespace

// The grid's headers keep the sizes of the titles they measured: every
// change a plain header would measure anew still shows in their sizes.
TEST_F(GridReread, TheHeadersSizeTheirTitlesAsAPlainHeader)
{
    QHeaderView* titles = grid->horizontalHeader();
    QHeaderView* rows = grid->verticalHeader();
    const auto confere = [&](const char* passo) {
        EXPECT_EQ(titles->sizeHint(), gridRereadPlainHint(*titles, model)) << passo;
        EXPECT_EQ(rows->sizeHint(), gridRereadPlainHint(*rows, model)) << passo;
    };
    toGroup(1);
    confere("group of 5");
    const QSize antes = titles->sizeHint();
    detail->fieldByName(QStringLiteral("OBS"))->displayLabel = QStringLiteral("Observação do item, por extenso");
    toGroup(3);
    ASSERT_GT(titles->sizeHint().width(), antes.width());
    confere("longer title, group of 8");
    detail->fieldByName(QStringLiteral("OBS"))->displayLabel.clear();
    toGroup(2);
    confere("title back, group of 2");
    titles->setSortIndicatorShown(true);
    titles->setSortIndicator(1, Qt::DescendingOrder);
    // Qt keeps its own size of the header until a title changes.
    titles->headerDataChanged(Qt::Horizontal, 0, model->columnCount() - 1);
    confere("sort indicator");
    QFont bigger = grid->font();
    bigger.setPointSize(bigger.pointSize() * 2);
    grid->setFont(bigger);
    toGroup(3);
    ASSERT_GT(rows->sizeHint().height(), 0);
    confere("bigger font");
}
