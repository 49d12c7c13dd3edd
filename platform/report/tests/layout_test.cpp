#include <gtest/gtest.h>

#include <QtCore/QStringList>
#include <QtGui/QFontMetricsF>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "tests/support/TestDatabase.h"

using namespace report;

namespace {

// The cut texts, one a line, for a failure's message.
std::string cortadosTexto(const std::vector<CutText>& cortados)
{
    std::string out;
    for (const CutText& c : cortados)
        out += QStringLiteral("%1: %2 (%3 de %4, %5 linhas)\n").arg(c.page).arg(c.text).arg(c.needed).arg(c.width).arg(c.lines).toStdString();
    return out;
}

}  // namespace

namespace {

// 60 patients; insurer and ward give two group levels; each has 0 to 2 items.
QString script()
{
    QString s = QStringLiteral(
        "CREATE TABLE PAC (CODIGO INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(40), CONVENIO VARCHAR(10),"
        " SETOR VARCHAR(10), OBS VARCHAR(2000));\n"
        "CREATE TABLE ITEM (ID INTEGER NOT NULL PRIMARY KEY, CODIGO INTEGER, DESCR VARCHAR(30));\n");
    for (int i = 1; i <= 60; ++i) {
        const char* conv = i <= 25 ? "AMIL" : i <= 45 ? "SUS" : "UNIMED";
        const char* setor = (i % 10) < 5 ? "CLINICA" : "UTI";
        s += QStringLiteral("INSERT INTO PAC VALUES (%1, 'Paciente %2', '%3', '%4', NULL);\n")
                 .arg(i).arg(i, 2, 10, QLatin1Char('0')).arg(QLatin1String(conv), QLatin1String(setor));
    }
    int id = 0;
    for (int i = 1; i <= 3; ++i)
        for (int k = 1; k <= i - 1; ++k)
            s += QStringLiteral("INSERT INTO ITEM VALUES (%1, %2, 'Item %2.%3');\n").arg(++id).arg(i).arg(k);
    return s;
}

class ReportLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_db = tav::test::scratchDatabase(script()).release(); }
    static void TearDownTestSuite()
    {
        delete s_db;
        s_db = nullptr;
    }

    void SetUp() override { q = std::make_unique<db::Query>(s_db, s_db->defaultTransaction()); }

    db::Query& select(const QString& where = {}, const QString& order = QStringLiteral("CODIGO"))
    {
        q->close();
        q->setSql(QStringLiteral("SELECT * FROM PAC %1 ORDER BY %2").arg(where, order));
        q->open();
        return *q;
    }

    static db::Database* s_db;
    std::unique_ptr<db::Query> q;
};

db::Database* ReportLayout::s_db = nullptr;

// A list of patients: header, page number, footer, one row per patient.
void listing(Report& r, db::Query& q)
{
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    r.setDataSet(&q);
    Band& header = r.addBand(BandType::PageHeader, 20);
    header.addLabel(0, 0, 100, 8, QStringLiteral("Relatório de Pacientes"), Font("Arial", 14, true));
    header.addSystemData(120, 0, 70, 6, SystemData::PageNumberOfTotal).setAlign(Align::Right).setAutoSize();
    r.addBand(BandType::Detail, 10).addDbText(0, 0, 80, 5, QStringLiteral("NOME"));
    r.addBand(BandType::PageFooter, 10).addLabel(0, 2, 50, 5, QStringLiteral("Rodapé"));
}

TEST_F(ReportLayout, SixtyRowsFillThreePagesWithHeaderAndFooterOnEach)
{
    db::Query& ds = select();
    ds.setRecNo(5);
    Report r;
    listing(r, ds);
    const TextCapture cap = captureText(r.layout());

    // 297 - 20 of margins - 20 of header - 10 of footer leaves 247 mm: 24 rows a page.
    ASSERT_EQ(cap.pageCount, 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QStringList texts = cap.texts(page);
        EXPECT_EQ(texts.count(QStringLiteral("Relatório de Pacientes")), 1);
        EXPECT_EQ(texts.count(QStringLiteral("Rodapé")), 1);
        EXPECT_TRUE(texts.contains(QStringLiteral("Página %1 de 3").arg(page)));
    }
    const auto footers = cap.find(QStringLiteral("Rodapé"));
    for (const auto& f : footers) EXPECT_NEAR(f.y, 297 - 10 - 10 + 2, 0.01);

    // The page number is held at the right edge of its box whatever its width.
    const CapturedItem* number = cap.first(QStringLiteral("Página 1 de 3"));
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->x + number->width, 10 + 120 + 70, 0.01);
    EXPECT_GT(number->x, 10 + 120);

    // Every row once, in order, the first of each page right under the header.
    QStringList names;
    for (const auto& item : cap.items)
        if (item.text.startsWith(QLatin1String("Paciente "))) names << item.text;
    ASSERT_EQ(names.size(), 60);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(names[i], QStringLiteral("Paciente %1").arg(i + 1, 2, 10, QLatin1Char('0')));
    for (const char* first : {"Paciente 01", "Paciente 25", "Paciente 49"}) {
        const CapturedItem* row = cap.first(QLatin1String(first));
        EXPECT_NEAR(row->y, 30, 0.01) << first;
    }
    EXPECT_EQ(cap.first(QStringLiteral("Paciente 24"))->page, 1);
    EXPECT_EQ(cap.first(QStringLiteral("Paciente 25"))->page, 2);
    // The grid over the dataset finds its row where it was.
    EXPECT_EQ(ds.recNo(), 5);
}

// A footer whose height follows its page (one that lists as many lines as
// the page has): the page header sets it, and the body fills what it leaves.
TEST_F(ReportLayout, APageHeaderGivesTheFooterItsPagesHeight)
{
    Report r;
    listing(r, select());
    Band* footer = r.band(BandType::PageFooter);
    r.band(BandType::PageHeader)->beforePrint = [&r, footer](Band&) {
        footer->height = r.pageNumber() == 2 ? 40 : 10;
        return true;
    };
    const TextCapture cap = captureText(r.layout());
    // Page 1: 297 - 20 - 20 - 10 = 247 mm, 24 rows; page 2: 217 mm, 21 rows; page 3 the other 15.
    ASSERT_EQ(cap.pageCount, 3);
    EXPECT_EQ(cap.first(QStringLiteral("Paciente 24"))->page, 1);
    EXPECT_EQ(cap.first(QStringLiteral("Paciente 25"))->page, 2);
    EXPECT_EQ(cap.first(QStringLiteral("Paciente 45"))->page, 2);
    EXPECT_EQ(cap.first(QStringLiteral("Paciente 46"))->page, 3);
    const auto footers = cap.find(QStringLiteral("Rodapé"));
    ASSERT_EQ(footers.size(), 3u);
    EXPECT_NEAR(footers[0].y, 297 - 10 - 10 + 2, 0.01);
    EXPECT_NEAR(footers[1].y, 297 - 10 - 40 + 2, 0.01);
    EXPECT_NEAR(footers[2].y, 297 - 10 - 10 + 2, 0.01);
    EXPECT_TRUE(overprints(r.layout()).empty());
}

TEST_F(ReportLayout, PageHeaderCanBeLeftOffTheFirstPageAndFooterOffTheLast)
{
    Report r;
    listing(r, select());
    r.printPageHeaderOnFirstPage = false;
    r.printPageFooterOnLastPage = false;
    const TextCapture cap = captureText(r.layout());
    ASSERT_EQ(cap.pageCount, 3);
    EXPECT_FALSE(cap.texts(1).contains(QStringLiteral("Relatório de Pacientes")));
    EXPECT_TRUE(cap.texts(2).contains(QStringLiteral("Relatório de Pacientes")));
    EXPECT_TRUE(cap.texts(2).contains(QStringLiteral("Rodapé")));
    EXPECT_FALSE(cap.texts(3).contains(QStringLiteral("Rodapé")));
    EXPECT_NEAR(cap.first(QStringLiteral("Paciente 01"))->y, 10, 0.01);
}

// Group footers report the group that ends, so they must see its last row
// and its own count; an outer break closes the inner group even when the
// inner value repeats (AMIL/UTI then SUS/UTI here).
TEST_F(ReportLayout, TwoGroupLevelsBreakOnTheirFieldsAndFootersSeeTheEndingGroup)
{
    db::Query& ds = select(QStringLiteral("WHERE CODIGO IN (20, 21, 25, 26, 27)"), QStringLiteral("CONVENIO, SETOR, CODIGO"));
    Report r;
    r.setDataSet(&ds);
    int countConvenio = 0, countSetor = 0;
    Band& g1 = r.addGroupHeader(5, QStringLiteral("CONVENIO"));
    g1.addExpression(0, 0, 80, 5, [&] { return "C " + ds.fieldByName("CONVENIO")->asString(); });
    g1.beforePrint = [&](Band&) { countConvenio = 0; return true; };
    Band& g2 = r.addGroupHeader(5, [&] { return ds.fieldByName("SETOR")->value(); });
    g2.addDbText(0, 0, 80, 5, QStringLiteral("SETOR"));
    g2.beforePrint = [&](Band&) { countSetor = 0; return true; };
    Band& d = r.addBand(BandType::Detail, 5);
    d.addDbText(0, 0, 80, 5, QStringLiteral("CODIGO"));
    d.beforePrint = [&](Band&) { ++countConvenio; ++countSetor; return true; };
    r.addGroupFooter(g2, 5).addExpression(0, 0, 80, 5, [&] {
        return QStringLiteral("fim %1 %2").arg(ds.fieldByName("SETOR")->asString()).arg(countSetor);
    });
    r.addGroupFooter(g1, 5).addExpression(0, 0, 80, 5, [&] {
        return QStringLiteral("fim %1 %2").arg(ds.fieldByName("CONVENIO")->asString()).arg(countConvenio);
    });

    const QStringList expected = {
        "C AMIL", "CLINICA", "20", "21", "fim CLINICA 2", "UTI", "25", "fim UTI 1", "fim AMIL 3",
        "C SUS", "UTI", "26", "27", "fim UTI 2", "fim SUS 2"};
    EXPECT_EQ(captureText(r.layout()).texts(), expected);
}

TEST_F(ReportLayout, GroupHeaderCanStartEachGroupOnANewPage)
{
    db::Query& ds = select();
    Report r;
    r.setDataSet(&ds);
    Band& g = r.addGroupHeader(8, QStringLiteral("CONVENIO"));
    g.addDbText(0, 0, 50, 5, QStringLiteral("CONVENIO"));
    g.forceNewPage = true;
    r.addBand(BandType::Detail, 4).addDbText(0, 0, 80, 4, QStringLiteral("NOME"));
    const TextCapture cap = captureText(r.layout());
    ASSERT_EQ(cap.pageCount, 3);
    EXPECT_EQ(cap.first(QStringLiteral("AMIL"))->page, 1);   // no blank page before the first group
    EXPECT_EQ(cap.first(QStringLiteral("SUS"))->page, 2);
    EXPECT_EQ(cap.first(QStringLiteral("UNIMED"))->page, 3);
    EXPECT_NEAR(cap.first(QStringLiteral("SUS"))->y, 10, 0.01);
}

TEST_F(ReportLayout, FiveGroupLevelsAreRefused)
{
    Report r;
    for (int i = 0; i < Report::maxGroupLevels; ++i) r.addGroupHeader(5, QStringLiteral("CONVENIO"));
    EXPECT_THROW(r.addGroupHeader(5, QStringLiteral("SETOR")), std::logic_error);
}

TEST_F(ReportLayout, BeforePrintSkipsTheBandItsChildrenAndItsRowCount)
{
    db::Query& ds = select(QStringLiteral("WHERE CODIGO <= 6"));
    Report r;
    r.setDataSet(&ds);
    Band& d = r.addBand(BandType::Detail, 5);
    d.addDbText(0, 0, 50, 5, QStringLiteral("CODIGO"));
    d.addSystemData(60, 0, 20, 5, SystemData::DetailNumber);
    d.beforePrint = [&](Band&) { return ds.fieldByName("CODIGO")->asInteger() % 2 == 0; };
    d.addChild(5).addExpression(0, 0, 50, 5, [&] { return "obs " + ds.fieldByName("CODIGO")->asString(); });
    const TextCapture cap = captureText(r.layout());
    EXPECT_EQ(cap.texts(), (QStringList{"2", "1", "obs 2", "4", "2", "obs 4", "6", "3", "obs 6"}));
    // The child prints right under its parent.
    EXPECT_NEAR(cap.first(QStringLiteral("obs 2"))->y, cap.first(QStringLiteral("2"))->y + 5, 0.01);
}

struct MemoCase {
    bool stretch;
    bool grows;
};

class MemoBand : public ReportLayout, public ::testing::WithParamInterface<MemoCase> {};

// A long memo in a stretching band takes as many lines as it needs and pushes
// down what is printed under it; a fixed band keeps its height and the memo
// takes a smaller size inside its box (what even the floor leaves out is cut,
// and told: below).
TEST_P(MemoBand, GrowsTheBandOnlyWhenItStretches)
{
    const QString text = QStringLiteral("Paciente refere dor abdominal difusa há três dias, com piora "
                                        "progressiva, febre não aferida e náuseas. Nega vômitos.");
    Report r;
    Band& d = r.addBand(BandType::Detail, 12);
    d.autoStretch = GetParam().stretch;
    d.addMemo(0, 0, 60, 5, text);
    d.addLabel(0, 7, 60, 5, QStringLiteral("Assinatura"));
    d.addLabel(70, 0, 30, 5, QStringLiteral("Lado"));
    r.addBand(BandType::Summary, 5).addLabel(0, 0, 30, 5, QStringLiteral("Fim"));
    const Document doc = r.layout();
    const TextCapture cap = captureText(doc);

    QStringList lines;
    double lastLine = 0;
    for (const auto& item : cap.items)
        if (item.x == 10 && item.text != "Assinatura" && item.text != "Fim") {
            lines << item.text;
            lastLine = item.y + item.height;
        }
    const double signature = cap.first(QStringLiteral("Assinatura"))->y;
    const double end = cap.first(QStringLiteral("Fim"))->y;
    EXPECT_NEAR(cap.first(QStringLiteral("Lado"))->y, 10, 0.01);   // beside the memo: stays
    if (GetParam().grows) {
        EXPECT_GE(lines.size(), 3);
        EXPECT_EQ(lines.join(' '), text);
        EXPECT_NEAR(signature, lastLine + 2, 0.01);   // keeps its 2 mm under the memo
        EXPECT_NEAR(end, signature + 5, 0.01);        // and the band ends 0 mm under it
        EXPECT_TRUE(cutTexts(doc).empty());
    } else {
        EXPECT_GE(lines.size(), 2);
        EXPECT_EQ(lines.join(' '), text);
        EXPECT_LE(lastLine, 15 + 0.01);   // inside the memo's 5 mm
        EXPECT_NEAR(signature, 17, 0.01);
        EXPECT_NEAR(end, 22, 0.01);
        EXPECT_TRUE(cutTexts(doc).empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Stretch, MemoBand, ::testing::Values(MemoCase{true, true}, MemoCase{false, false}));

TEST_F(ReportLayout, AMemoLongerThanAPageContinuesOnTheNextPagesUnderTheHeader)
{
    QStringList paragraphs;
    for (int i = 1; i <= 120; ++i) paragraphs << QStringLiteral("Linha %1 da evolução").arg(i);
    Report r;
    r.addBand(BandType::PageHeader, 15).addLabel(0, 0, 50, 5, QStringLiteral("Evolução"));
    Band& d = r.addBand(BandType::Detail, 5);
    d.autoStretch = true;
    d.addMemo(0, 0, 150, 5, paragraphs.join('\n')).setFrame(Frame::box());
    const TextCapture cap = captureText(r.layout());
    ASSERT_GE(cap.pageCount, 2);
    QStringList lines;
    for (const auto& item : cap.items)
        if (item.text.startsWith(QLatin1String("Linha "))) {
            lines << item.text;
            EXPECT_LE(item.y + item.height, 287 + 0.01) << item.text.toStdString();
        }
    EXPECT_EQ(lines, paragraphs);
    for (int page = 2; page <= cap.pageCount; ++page) {
        EXPECT_TRUE(cap.texts(page).contains(QStringLiteral("Evolução")));
        const auto it = std::find_if(cap.items.begin(), cap.items.end(), [&](const CapturedItem& i) {
            return i.page == page && i.text.startsWith(QLatin1String("Linha "));
        });
        ASSERT_NE(it, cap.items.end());
        EXPECT_NEAR(it->y, 25, 0.01);
    }
}

TEST_F(ReportLayout, SummaryComesOnceAfterTheLastRowAndMovesToANewPageWhenFull)
{
    for (int rows : {10, 24}) {
        SCOPED_TRACE(rows);
        db::Query& ds = select(QStringLiteral("WHERE CODIGO <= %1").arg(rows));
        Report r;
        listing(r, ds);
        r.addBand(BandType::Summary, 15).addExpression(0, 5, 80, 5, [&r] {
            return QStringLiteral("Total: %1 pacientes").arg(r.detailNumber());
        });
        const TextCapture cap = captureText(r.layout());
        const auto totals = cap.find(QStringLiteral("Total: %1 pacientes").arg(rows));
        ASSERT_EQ(totals.size(), 1u);
        const CapturedItem* last = cap.first(QStringLiteral("Paciente %1").arg(rows, 2, 10, QLatin1Char('0')));
        if (rows == 10) {
            EXPECT_EQ(cap.pageCount, 1);
            EXPECT_NEAR(totals[0].y, last->y + 10 + 5, 0.01);
        } else {
            // 24 rows fill page 1: the summary needs a page of its own, with header and footer.
            EXPECT_EQ(cap.pageCount, 2);
            EXPECT_EQ(totals[0].page, 2);
            EXPECT_TRUE(cap.texts(2).contains(QStringLiteral("Página 2 de 2")));
        }
    }
}

// A band reaches down to its lowest item, whatever its nominal height: the
// next row starts under it, and a band that has no room left for its items
// on the page goes whole to the next one instead of printing over the footer.
TEST_F(ReportLayout, ABandReachesDownToItsLowestItem)
{
    {
        db::Query& ds = select(QStringLiteral("WHERE CODIGO <= 3"));
        Report r;
        r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
        r.setDataSet(&ds);
        Band& det = r.addBand(BandType::Detail, 4);
        det.addDbText(0, 0, 80, 4, QStringLiteral("NOME"));
        det.addLabel(0, 5, 80, 5, QStringLiteral("segunda linha"));
        const TextCapture cap = captureText(r.layout());
        // Rows 10 mm apart (the second line's bottom), from the top margin.
        for (int i = 1; i <= 3; ++i) EXPECT_NEAR(cap.first(QStringLiteral("Paciente 0%1").arg(i))->y, 10 + 10 * (i - 1), 0.01) << i;
    }
    for (int rows : {10, 24}) {
        SCOPED_TRACE(rows);
        db::Query& ds = select(QStringLiteral("WHERE CODIGO <= %1").arg(rows));
        Report r;
        listing(r, ds);
        // Nominal height 2, its signature line placed from 6 to 11 mm.
        Band& fim = r.addBand(BandType::Summary, 2);
        fim.addLabel(0, 0, 80, 2, QStringLiteral("Total"));
        fim.addLabel(0, 6, 80, 5, QStringLiteral("Assinatura"));
        const Document doc = r.layout();
        const TextCapture cap = captureText(doc);
        const CapturedItem* assinatura = cap.first(QStringLiteral("Assinatura"));
        ASSERT_NE(assinatura, nullptr);
        if (rows == 10) {
            // Right under the last row: 30 + 10 rows of 10 mm, then 6.
            EXPECT_EQ(assinatura->page, 1);
            EXPECT_NEAR(assinatura->y, 136, 0.01);
        } else {
            // 24 rows end at 270; the footer starts at 277: 7 mm are left,
            // the band needs 11. Page 2, under the header (30) plus 6.
            EXPECT_EQ(cap.pageCount, 2);
            EXPECT_EQ(assinatura->page, 2);
            EXPECT_NEAR(assinatura->y, 36, 0.01);
            EXPECT_EQ(cap.first(QStringLiteral("Total"))->page, 2);
        }
        EXPECT_TRUE(overprints(doc).empty());
    }
}

// A band with nothing to draw still takes its height: where the page has no
// room left for it, it goes to the next page, and what follows it comes
// after it there.
TEST_F(ReportLayout, ABandWithNothingToDrawTakesItsRoomWhereverItGoes)
{
    struct Caso {
        int rows;
        int page;       // where the line after the empty band prints
        double y;       // mm from the sheet's top
        int pageCount;
    };
    // The body runs from 30 mm (margin and header) to 277 mm (footer): 24
    // rows of 10 mm end at 270, leaving 7 mm, too little for the 15 mm band.
    const Caso casos[] = {
        {10, 1, 30 + 10 * 10 + 15 + 2, 1},
        {24, 2, 30 + 15 + 2, 2},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.rows);
        db::Query& ds = select(QStringLiteral("WHERE CODIGO <= %1").arg(c.rows));
        Report r;
        listing(r, ds);
        Band& vazio = r.addBand(BandType::Summary, 15);
        vazio.addExpression(0, 0, 80, 5, [] { return QString(); });
        vazio.addChild(8).addLabel(0, 2, 50, 5, QStringLiteral("Fim da lista"));
        const TextCapture cap = captureText(r.layout());
        EXPECT_EQ(cap.pageCount, c.pageCount);
        const CapturedItem* fim = cap.first(QStringLiteral("Fim da lista"));
        ASSERT_NE(fim, nullptr);
        EXPECT_EQ(fim->page, c.page);
        EXPECT_NEAR(fim->y, c.y, 0.01);
    }
}

TEST_F(ReportLayout, TitleAndColumnHeaderPrintOnTheirPages)
{
    Report r;
    listing(r, select());
    r.addBand(BandType::Title, 12).addLabel(0, 0, 80, 8, QStringLiteral("Título"));
    r.addBand(BandType::ColumnHeader, 6).addLabel(0, 0, 80, 5, QStringLiteral("Nome"));
    const TextCapture cap = captureText(r.layout());
    EXPECT_EQ(cap.find(QStringLiteral("Título")).size(), 1u);
    EXPECT_NEAR(cap.first(QStringLiteral("Título"))->y, 30, 0.01);   // under the page header
    const auto columns = cap.find(QStringLiteral("Nome"));
    ASSERT_EQ(static_cast<int>(columns.size()), cap.pageCount);
    EXPECT_NEAR(columns[0].y, 42, 0.01);
    EXPECT_NEAR(columns[1].y, 30, 0.01);
    EXPECT_NEAR(cap.first(QStringLiteral("Paciente 01"))->y, 48, 0.01);
}

TEST_F(ReportLayout, SubDetailRunsOverTheItemsOfEachRow)
{
    db::Query& master = select(QStringLiteral("WHERE CODIGO <= 3"));
    db::DataSource source(&master);
    db::Query items(s_db, s_db->defaultTransaction());
    items.setSql(QStringLiteral("SELECT * FROM ITEM WHERE CODIGO = :CODIGO ORDER BY ID"));
    items.setMasterSource(&source);
    items.open();
    Report r;
    r.setDataSet(&master);
    r.addBand(BandType::Detail, 5).addDbText(0, 0, 50, 5, QStringLiteral("NOME"));
    Band& sub = r.addSubDetail(5, &items);
    sub.addDbText(10, 0, 50, 5, QStringLiteral("DESCR"));
    r.addSubDetailHeader(sub, 5).addLabel(10, 0, 50, 5, QStringLiteral("Itens"));
    r.addSubDetailFooter(sub, 5).addExpression(10, 0, 50, 5, [&] { return "de " + items.fieldByName("CODIGO")->asString(); });
    EXPECT_EQ(captureText(r.layout()).texts(),
              (QStringList{"Paciente 01", "Paciente 02", "Itens", "Item 2.1", "de 2", "Paciente 03", "Itens",
                           "Item 3.1", "Item 3.2", "de 3"}));
}

// A band over rows that printed none is told, by where its rows come
// from: the detail over no patient, and a sub-detail whose every master row
// had no item; a sub-detail that printed for one master row is not.
TEST_F(ReportLayout, BandsOverRowsThatPrintedNoneAreTold)
{
    db::Query& master = select(QStringLiteral("WHERE CODIGO <= 3"));
    db::DataSource source(&master);
    db::Query items(s_db, s_db->defaultTransaction());
    items.setSql(QStringLiteral("SELECT * FROM ITEM WHERE CODIGO = :CODIGO ORDER BY ID"));
    items.setMasterSource(&source);
    items.open();
    const auto report = [&](db::Query& rows) {
        auto r = std::make_unique<Report>();
        r->setDataSet(&rows);
        r->addBand(BandType::Detail, 5).addDbText(0, 0, 50, 5, QStringLiteral("NOME"));
        r->addSubDetail(5, &items).addDbText(10, 0, 50, 5, QStringLiteral("DESCR"));
        return r;
    };
    EXPECT_TRUE(report(master)->layout().emptyBands.isEmpty());

    EXPECT_EQ(report(select(QStringLiteral("WHERE CODIGO = 1")))->layout().emptyBands, QStringList{QStringLiteral("subdetalhe (FROM ITEM)")});

    db::Query& none = select(QStringLiteral("WHERE CODIGO < 0"));
    Document doc = report(none)->layout();
    EXPECT_EQ(doc.emptyBands, QStringList{QStringLiteral("detalhe (FROM PAC)")});
    // Rows every one of which the form skipped printed none either.
    db::Query& skipped = select(QStringLiteral("WHERE CODIGO <= 3"));
    auto r = report(skipped);
    r->band(BandType::Detail)->beforePrint = [](Band&) { return false; };
    EXPECT_EQ(r->layout().emptyBands, QStringList{QStringLiteral("detalhe (FROM PAC)")});
    // A job of several reports tells each one's.
    Document job;
    job.append(std::move(doc));
    job.append(report(select(QStringLiteral("WHERE CODIGO = 1")))->layout());
    EXPECT_EQ(job.emptyBands, (QStringList{QStringLiteral("detalhe (FROM PAC)"), QStringLiteral("subdetalhe (FROM ITEM)")}));
}

// A signature band with no room left under its text takes the text's last
// two lines with it to the next page, never standing there alone; without
// the flag it goes alone.
TEST(ReportKeepWithPrevious, ASignatureTakesTheLastLinesOfItsTextAlong)
{
    const auto termo = [](bool junto, int linhas) {
        auto r = std::make_unique<Report>();
        r->setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
        Band& texto = r->addBand(BandType::Title, linhas * 4.5);
        for (int i = 0; i < linhas; ++i) texto.addLabel(0, i * 4.5, 100, 4, QStringLiteral("Linha %1").arg(i));
        Band& s = r->addBand(BandType::Summary, 30);
        s.addShape(40, 20, 100, 0.3, ShapeType::HorizontalLine);
        s.addLabel(40, 21, 100, 5, QStringLiteral("Assinatura"));
        s.keepWithPrevious = junto;
        return captureText(r->layout());
    };
    // 60 lines take 270 of the page's 277 mm: the 30 of the signature do not fit.
    const TextCapture junto = termo(true, 60);
    ASSERT_EQ(junto.pageCount, 2);
    EXPECT_EQ(junto.texts(2), (QStringList{QStringLiteral("Linha 58"), QStringLiteral("Linha 59"), QStringLiteral("[forma]"),
                                          QStringLiteral("Assinatura")}));
    EXPECT_EQ(junto.texts(1).size(), 58);
    EXPECT_NEAR(junto.first(QStringLiteral("Linha 58"))->y, 10, 0.01);
    EXPECT_NEAR(junto.first(QStringLiteral("Assinatura"))->y, 10 + 9 + 21, 0.01);

    const TextCapture sozinha = termo(false, 60);
    ASSERT_EQ(sozinha.pageCount, 2);
    EXPECT_EQ(sozinha.texts(2), (QStringList{QStringLiteral("[forma]"), QStringLiteral("Assinatura")}));
}

struct PaperCase {
    const char* name;
    Paper paper;
    Orientation orientation;
    QSizeF custom;
    QSizeF expected;
};

class PaperGeometry : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperGeometry, PagesHaveTheSheetSizeAndBandsSitOnItsMargins)
{
    const PaperCase& c = GetParam();
    Report r;
    const Margins m{5, 6, 7, 8};
    if (c.paper == Paper::Custom) r.setCustomPage(c.custom.width(), c.custom.height(), c.orientation, m);
    else r.setPage(c.paper, c.orientation, m);
    const double bodyWidth = c.expected.width() - 12;
    r.addBand(BandType::PageFooter, 4)
        .addLabel(0, 0, bodyWidth, 4, QStringLiteral("fim"))
        .setAlign(Align::Right)
        .setAutoSize();
    r.addBand(BandType::Detail, 4).addLabel(0, 0, 20, 4, QStringLiteral("início"));
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_NEAR(doc.pages[0].size.width(), c.expected.width(), 0.001);
    EXPECT_NEAR(doc.pages[0].size.height(), c.expected.height(), 0.001);
    const TextCapture cap = captureText(doc);
    EXPECT_NEAR(cap.first(QStringLiteral("início"))->x, 5, 0.001);
    EXPECT_NEAR(cap.first(QStringLiteral("início"))->y, 6, 0.001);
    const CapturedItem* end = cap.first(QStringLiteral("fim"));
    EXPECT_NEAR(end->y, c.expected.height() - 8 - 4, 0.001);
    EXPECT_NEAR(end->x + end->width, c.expected.width() - 7, 0.001);
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PaperGeometry,
    ::testing::Values(PaperCase{"A4", Paper::A4, Orientation::Portrait, {}, {210, 297}},
                      PaperCase{"A4Landscape", Paper::A4, Orientation::Landscape, {}, {297, 210}},
                      PaperCase{"A5", Paper::A5, Orientation::Portrait, {}, {148, 210}},
                      PaperCase{"CartaLandscape", Carta, Orientation::Landscape, {}, {279.4, 215.9}},
                      PaperCase{"Oficio", Paper::Oficio, Orientation::Portrait, {}, {215.9, 355.6}},
                      PaperCase{"EnvelopeDL", Paper::EnvelopeDL, Orientation::Landscape, {}, {220, 110}},
                      PaperCase{"EnvelopeC5", Paper::EnvelopeC5, Orientation::Landscape, {}, {229, 162}},
                      PaperCase{"Envelope10", Paper::Envelope10, Orientation::Landscape, {}, {241.3, 104.775}},
                      PaperCase{"CustomLabel", Paper::Custom, Orientation::Portrait, {100, 50}, {100, 50}},
                      PaperCase{"CustomLandscape", Paper::Custom, Orientation::Landscape, {100, 150}, {150, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PaperNames, ConfigurationNamesMapToPapers)
{
    EXPECT_EQ(paperFromName(QStringLiteral("carta")), Paper::Letter);
    EXPECT_EQ(paperFromName(QStringLiteral("Ofício")), Paper::Oficio);
    EXPECT_EQ(paperFromName(QStringLiteral("#10")), Paper::Envelope10);
    EXPECT_EQ(paperFromName(QStringLiteral("desconhecido")), Paper::A4);
}

TEST(CompositeReport, PagesFollowOneAnotherAndAreNumberedAcrossTheJob)
{
    Report front, back;
    front.setPage(Paper::A4);
    back.setPage(Paper::A5, Orientation::Landscape);
    for (Report* r : {&front, &back}) {
        r->addBand(BandType::PageFooter, 5).addSystemData(0, 0, 60, 5, SystemData::PageNumberOfTotal);
        r->title = r == &front ? QStringLiteral("frente") : QStringLiteral("verso");
    }
    front.addBand(BandType::Detail, 10).addLabel(0, 0, 40, 5, QStringLiteral("Frente"));
    // The back runs to two pages.
    Band& d = back.addBand(BandType::Detail, 100);
    d.addLabel(0, 0, 40, 5, QStringLiteral("Verso"));
    d.addChild(100).addLabel(0, 0, 40, 5, QStringLiteral("Verso 2"));

    Composite job;
    job.add(front);
    job.add(back);
    const Document doc = job.layout();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_NEAR(doc.pages[0].size.width(), 210, 0.001);
    EXPECT_NEAR(doc.pages[1].size.width(), 210, 0.001);
    EXPECT_NEAR(doc.pages[1].size.height(), 148, 0.001);
    EXPECT_EQ(doc.pages[1].orientation, Orientation::Landscape);
    const TextCapture cap = captureText(doc);
    EXPECT_EQ(cap.texts(1), (QStringList{"Frente", "Página 1 de 3"}));
    EXPECT_EQ(cap.texts(2), (QStringList{"Verso", "Página 2 de 3"}));
    EXPECT_EQ(cap.texts(3), (QStringList{"Verso 2", "Página 3 de 3"}));
}

TEST(SystemDataItems, DateTimeAndTitleFollowTheReport)
{
    Report r;
    r.title = QStringLiteral("Censo");
    r.printDateTime = QDateTime(QDate(2024, 2, 29), QTime(7, 5));
    Band& d = r.addBand(BandType::Detail, 5);
    d.addSystemData(0, 0, 30, 5, SystemData::Date);
    d.addSystemData(40, 0, 30, 5, SystemData::Time);
    d.addSystemData(80, 0, 50, 5, SystemData::DateTime, QStringLiteral("'Emitido em' dd/MM/yy"));
    d.addSystemData(140, 0, 30, 5, SystemData::Title);
    EXPECT_EQ(captureText(r.layout()).texts(), (QStringList{"29/02/2024", "07:05", "Emitido em 29/02/24", "Censo"}));
}

TEST(ReportCapture, TextsCutAtTheirBoxesAndTextsPrintedOverOthersAreFound)
{
    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    Band& b = r.addBand(BandType::Title, 60);
    const Font f(QStringLiteral("Arial"), 10);
    // Twenty characters of 10 pt need far more than 5 mm and far less than 100.
    b.addLabel(0, 0, 5, 5, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), f);
    b.addLabel(0, 10, 100, 5, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), f);
    b.addLabel(0, 20, 5, 5, QStringLiteral("ABCDEFGHIJKLMNOPQRST"), f).setAlign(Align::Right);
    // Two boxes on one line: apart, then the first running into the second's text.
    b.addLabel(0, 30, 40, 5, QStringLiteral("Esquerda"), f);
    b.addLabel(60, 30, 40, 5, QStringLiteral("Direita"), f);
    b.addLabel(0, 40, 100, 5, QStringLiteral("Um texto longo que passa por baixo"), f);
    b.addLabel(30, 40, 40, 5, QStringLiteral("Outro"), f);
    // A wide box whose short text ends before the next box's text: no overprint.
    b.addLabel(0, 50, 100, 5, QStringLiteral("Curto"), f);
    b.addLabel(40, 50, 40, 5, QStringLiteral("Ao lado"), f);
    const Document d = r.layout();

    const std::vector<CutText> cortados = cutTexts(d);
    ASSERT_EQ(cortados.size(), 2u);
    for (const CutText& c : cortados) {
        EXPECT_EQ(c.text, QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        EXPECT_DOUBLE_EQ(c.width, 5.0);
        EXPECT_GT(c.needed, 20.0);
    }
    const std::vector<Overprint> sobre = overprints(d);
    ASSERT_EQ(sobre.size(), 1u);
    EXPECT_EQ(sobre[0].first, QStringLiteral("Um texto longo que passa por baixo"));
    EXPECT_EQ(sobre[0].second, QStringLiteral("Outro"));
    EXPECT_EQ(sobre[0].page, 1);
}

// Texts on one line closer than half a space read as one word: a value
// whose box ends where the next caption begins is told, a space between
// them or a line between them is not, nor a bracket against a letter, and
// one over the other is an overprint only. The texts are drawn as given.
TEST(ReportCapture, TextsOnOneLineCloserThanHalfASpaceAreFound)
{
    const Font f(QStringLiteral("Arial"), 8);
    Document d;
    Page pagina;
    pagina.size = QSizeF(210, 297);
    pagina.number = 1;
    const auto texto = [&](double x, double y, const QString& t, Align a = Align::Left, double w = 0) {
        Element e;
        e.text = t;
        e.font = f;
        e.align = a;
        e.rect = QRectF(x, y, w > 0 ? w : metrics::textWidth(t, f), 4);
        pagina.elements.push_back(e);
    };
    const double valor = metrics::textWidth(QStringLiteral("550,45"), f);
    const double espaco = metrics::textWidth(QStringLiteral(" "), f);
    texto(10, 10, QStringLiteral("550,45"));
    texto(10 + valor, 10, QStringLiteral("Med."));
    texto(10, 20, QStringLiteral("550,46"));
    texto(10 + valor + espaco, 20, QStringLiteral("Mat."));
    // The right-aligned amounts of two columns side by side, the second filling its box.
    texto(30, 30, QStringLiteral("0,00"), Align::Right, 10);
    texto(40, 30, QStringLiteral("6.999.999,99"), Align::Right);
    // One line under the other.
    texto(10, 40, QStringLiteral("111,11"));
    texto(10 + valor, 45, QStringLiteral("Abaixo"));
    // A box drawn in parts, "(", "X" and ") SIM" side by side, is meant to touch.
    const double abre = metrics::textWidth(QStringLiteral("("), f), xis = metrics::textWidth(QStringLiteral("X"), f);
    texto(10, 50, QStringLiteral("("));
    texto(10 + abre, 50, QStringLiteral("X"));
    texto(10 + abre + xis, 50, QStringLiteral(") SIM"));
    // One over the other.
    texto(10, 60, QStringLiteral("Um texto longo que passa por baixo"));
    texto(20, 60, QStringLiteral("Outro"));
    d.pages.push_back(pagina);
    const std::vector<CloseTexts> perto = closeTexts(d);
    ASSERT_EQ(perto.size(), 2u);
    EXPECT_EQ(perto[0].first, QStringLiteral("550,45"));
    EXPECT_EQ(perto[0].second, QStringLiteral("Med."));
    EXPECT_NEAR(perto[0].gap, 0, 0.01);
    EXPECT_EQ(perto[1].first, QStringLiteral("0,00"));
    EXPECT_EQ(perto[1].second, QStringLiteral("6.999.999,99"));
    EXPECT_EQ(overprints(d).size(), 1u);
}

// A text shrunk to its box keeps half a space off the side it is not
// aligned to, so that boxes side by side never print their texts as one: a
// caption in a box just its width before its value, right-aligned amounts
// of two columns each filling its box, a name filling its box before the
// next field. Only a text that cannot keep it at the smallest size takes
// the whole box. (A right-aligned value against a caption that follows it
// is its form's to part: the check tells it.)
TEST(ReportFit, TextsShrunkToTheirBoxesKeepHalfASpaceOffItsSide)
{
    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    Band& b = r.addBand(BandType::Title, 60);
    const Font f(QStringLiteral("Arial"), 8);
    const double rotulo = metrics::textWidth(QStringLiteral("Honorários:"), f);
    b.addLabel(0, 0, rotulo, 4, QStringLiteral("Honorários:"), f);
    b.addLabel(rotulo, 0, 20, 4, QStringLiteral("550,45"), f);
    const double grande = metrics::textWidth(QStringLiteral("6.999.999,99"), f);
    b.addLabel(30, 10, 10, 4, QStringLiteral("0,00"), f).setAlign(Align::Right);
    b.addLabel(40, 10, grande - 1, 4, QStringLiteral("6.999.999,99"), f).setAlign(Align::Right);
    const QString nome = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI");
    b.addLabel(0, 20, 60, 4, nome, f);
    b.addLabel(60, 20, 30, 4, QStringLiteral("Prontuário: 52"), f);
    // 2 mm for "ABCDEFGHIJKL" even at 6 pt: the whole box, then cut.
    b.addLabel(0, 30, 2, 4, QStringLiteral("ABCDEFGHIJKL"), f);
    const Document d = r.layout();
    EXPECT_TRUE(closeTexts(d).empty()) << closeTexts(d).size();
    for (const Element& e : d.pages[0].elements) {
        if (e.text != QStringLiteral("Honorários:") && e.text != QStringLiteral("6.999.999,99") && e.text != nome) continue;
        EXPECT_LT(e.font.size, 8) << e.text.toStdString();
        EXPECT_LE(metrics::textWidth(e.text, e.font), e.rect.width() - metrics::textWidth(QStringLiteral(" "), e.font) / 2 + 0.01)
            << e.text.toStdString();
    }
    EXPECT_EQ(cutTexts(d).size(), 1u);
}

}  // namespace

namespace {

// A one-line text wider than its box prints smaller, down to the floor; past
// it the text wraps inside the box at the largest size whose lines fit, else
// it stays cut and the document says so. A clipped item keeps its size.
TEST(ReportFit, LongTextsShrinkThenWrapAndOnlyThenAreCutAndTold)
{
    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    Band& b = r.addBand(BandType::Title, 80);
    const Font f(QStringLiteral("Arial"), 10);
    const QString nome = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLEY");   // 51 characters
    b.addLabel(0, 0, 80, 5, nome, f);                                  // fits at a smaller size
    b.addLabel(0, 10, 40, 10, nome, f);                                // lines inside the box
    b.addLabel(0, 20, 20, 4, nome, f);                                 // no room: cut, and told
    b.addLabel(0, 30, 80, 5, nome, f).setFit(Fit::Clip);               // cut on purpose
    b.addLabel(0, 40, 200, 5, nome, f);                                // fits as it is
    b.addLabel(0, 50, 20, 4, nome, f).setAlign(Align::Justify);        // justified, no room: cut and told too
    const Document d = r.layout();
    std::vector<const Element*> linhas[6];
    for (const Element& e : d.pages[0].elements) linhas[std::clamp(int(e.rect.top() - 10 + 0.01) / 10, 0, 5)].push_back(&e);
    // 51 capitals of 10 pt need about 113 mm: in 80 mm about 7 pt, the
    // largest size that fits.
    ASSERT_EQ(linhas[0].size(), 1u);
    const Element& menor = *linhas[0][0];
    EXPECT_LE(metrics::textWidth(menor.text, menor.font), 80.01);
    EXPECT_GT(metrics::textWidth(menor.text, Font(QStringLiteral("Arial"), menor.font.size + 0.2)), 80);
    EXPECT_GT(menor.font.size, 6.5);
    EXPECT_LT(menor.font.size, 7.5);
    // Too wide for 40 mm even at 6 pt: lines inside the 10 mm box, no wider than it.
    ASSERT_GE(linhas[1].size(), 2u);
    QStringList partes;
    for (const Element* e : linhas[1]) {
        partes << e->text;
        EXPECT_GE(e->font.size, minimumFontSize);
        EXPECT_LE(metrics::textWidth(e->text, e->font), 40.01);
        EXPECT_GE(e->rect.top(), 20 - 0.01);
        EXPECT_LE(e->rect.bottom(), 30 + 0.01);
    }
    EXPECT_EQ(partes.join(QLatin1Char(' ')), nome);
    // No room in 20 x 4 mm: cut at the floor; a clipped item and one that fits keep their size.
    ASSERT_EQ(linhas[2].size(), 1u);
    EXPECT_EQ(linhas[2][0]->font.size, minimumFontSize);
    ASSERT_EQ(linhas[3].size(), 1u);
    EXPECT_EQ(linhas[3][0]->font.size, 10);
    ASSERT_EQ(linhas[4].size(), 1u);
    EXPECT_EQ(linhas[4][0]->font.size, 10);
    ASSERT_EQ(linhas[5].size(), 1u);
    EXPECT_EQ(linhas[5][0]->font.size, minimumFontSize);
    const std::vector<CutText> cortados = cutTexts(d);
    ASSERT_EQ(cortados.size(), 3u) << cortadosTexto(cortados);
    EXPECT_DOUBLE_EQ(cortados[0].width, 20.0);
    EXPECT_DOUBLE_EQ(cortados[1].width, 80.0);
    EXPECT_DOUBLE_EQ(cortados[2].width, 20.0);
    ASSERT_EQ(d.warnings.size(), 2);
    EXPECT_TRUE(d.warnings[0].contains(nome)) << d.warnings[0].toStdString();

    // In a band that stretches, the lines keep the item's size and the band
    // grows under them: what follows moves down.
    Report e;
    e.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    Band& estica = e.addBand(BandType::Title, 5);
    estica.autoStretch = true;
    estica.addLabel(0, 0, 40, 4, nome, f);
    e.addBand(BandType::Summary, 5).addLabel(0, 0, 50, 4, QStringLiteral("Depois"), f);
    const Document de = e.layout();
    const TextCapture c = captureText(de);
    ASSERT_GE(c.items.size(), 3u) << c.toString().toStdString();
    QStringList texto;
    double fundo = 0;
    for (const CapturedItem& i : c.items)
        if (i.text != QLatin1String("Depois")) {
            texto << i.text;
            fundo = std::max(fundo, i.y + i.height);
        }
    EXPECT_EQ(texto.join(QLatin1Char(' ')), nome);
    ASSERT_NE(c.first(QStringLiteral("Depois")), nullptr);
    EXPECT_GE(c.first(QStringLiteral("Depois"))->y, fundo - 0.01);
    EXPECT_TRUE(cutTexts(de).empty());
}

// An amount wider than its column even at the smallest size (a negative
// 9.999.999,99 in 13 mm at 6.5 pt) is never broken after its comma into two
// numbers, in a band that grows or not: it keeps one line, shrunk to the
// box, and nothing is told cut.
TEST(ReportLayoutFit, AnAmountIsNeverBrokenAcrossLines)
{
    const Font f(QStringLiteral("Arial"), 6.5);
    const QString valor = QStringLiteral("-9.999.999,99");
    for (const bool estica : {true, false}) {
        Report r;
        r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
        Band& b = r.addBand(BandType::Title, 5);
        b.autoStretch = estica;
        b.addLabel(0, 0, 13, 3.5, valor, f).setAlign(Align::Right);
        const Document d = r.layout();
        const TextCapture c = captureText(d);
        ASSERT_EQ(c.items.size(), 1u) << estica << "\n" << c.toString().toStdString();
        EXPECT_EQ(c.items[0].text, valor);
        const Element& e = d.pages[0].elements[0];
        EXPECT_LE(metrics::textWidth(e.text, e.font), 13.01);
        EXPECT_TRUE(cutTexts(d).empty()) << estica;
    }
}

// Text over a rich text, a picture or a code is an overprint too; pictures
// side by side or over one another are not; nothing past the sheet's edge.
// Memo lines a band that does not grow has no room for: the box takes them
// at a smaller size, down to the floor; what still does not fit (or does
// not fit a box that keeps its size) is not drawn, and the check of cut
// texts tells of it (the page it would have been on, how many lines, the
// box's height and the height the text needs). A band that grows shows
// every line at the item's own size and nothing is told.
TEST(ReportCapture, MemoLinesClippedByABandThatDoesNotGrowShrinkOrAreCutTexts)
{
    const Font f(QStringLiteral("Arial"), 10);
    const double lh = metrics::lineHeight(f);
    const QString tres = QStringLiteral("Primeira linha\nSegunda linha\nTerceira linha");
    const QString duas = QStringLiteral("Data de\nRealização");
    QStringList dez;
    for (int i = 1; i <= 10; ++i) dez << QStringLiteral("Linha %1").arg(i);
    const auto monta = [&](bool estica) {
        Report r;
        r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
        // The first page full, so that the memos print on the second.
        r.addBand(BandType::Title, 20).addLabel(0, 0, 50, 5, QStringLiteral("Topo"), f);
        r.addBand(BandType::Detail, 250).addLabel(0, 0, 50, 5, QStringLiteral("Meio"), f);
        Band& b = r.addBand(BandType::Summary, 30);
        b.autoStretch = estica;
        // Two lines in a box a line and a half high: smaller, both shown.
        Item& menor = b.addMemo(0, 0, 60, lh * 1.5, duas);
        menor.font = f;
        // Three lines in a box that keeps its size: the first only.
        Item& fixo = b.addMemo(70, 0, 60, lh * 1.2, tres);
        fixo.font = f;
        fixo.setFit(Fit::Clip);
        // Ten lines in a box a line high: even at the floor most are left out.
        b.addLabel(140, 0, 40, lh * 1.2, dez.join(QLatin1Char('\n')), f).setWordWrap();
        return r.layout();
    };
    const Document d = monta(false);
    ASSERT_EQ(d.pageCount(), 2);
    const TextCapture c = captureText(d);
    for (const char* t : {"Data de", "Realização", "Primeira linha", "Linha 1", "Linha 2"})
        EXPECT_TRUE(c.contains(QString::fromUtf8(t))) << t << "\n" << c.toString().toStdString();
    for (const char* t : {"Segunda linha", "Linha 3"}) EXPECT_FALSE(c.contains(QString::fromUtf8(t))) << t;
    for (const Element& e : d.pages[1].elements) {
        if (e.text == QLatin1String("Realização")) {
            EXPECT_LT(e.font.size, 10);
            EXPECT_GE(e.font.size, minimumFontSize);
        }
        if (e.text == QLatin1String("Primeira linha")) EXPECT_EQ(e.font.size, 10);
        if (e.text == QLatin1String("Linha 1")) EXPECT_EQ(e.font.size, minimumFontSize);
    }
    const std::vector<CutText> cortados = cutTexts(d);
    ASSERT_EQ(cortados.size(), 2u);
    EXPECT_EQ(cortados[0].page, 2);
    EXPECT_EQ(cortados[0].text, QStringLiteral("Segunda linha Terceira linha"));
    EXPECT_EQ(cortados[0].lines, 2);
    EXPECT_NEAR(cortados[0].width, lh * 1.2, 0.01);
    EXPECT_NEAR(cortados[0].needed, lh * 3, 0.01);
    EXPECT_EQ(cortados[1].page, 2);
    EXPECT_TRUE(cortados[1].text.startsWith(QStringLiteral("Linha 3 Linha 4"))) << cortados[1].text.toStdString();
    EXPECT_EQ(cortados[1].lines, 8);
    EXPECT_NEAR(cortados[1].needed, metrics::lineHeight(Font(QStringLiteral("Arial"), minimumFontSize)) * 10, 0.01);

    const Document e = monta(true);
    const TextCapture ce = captureText(e);
    for (const char* t : {"Realização", "Terceira linha", "Linha 10"}) EXPECT_TRUE(ce.contains(QString::fromUtf8(t))) << t;
    for (const Element& el : e.pages[1].elements)
        if (el.kind == ElementKind::Text && el.text != QLatin1String("Meio")) EXPECT_EQ(el.font.size, 10) << el.text.toStdString();
    EXPECT_TRUE(cutTexts(e).empty());
}

TEST(ReportCapture, TextOverRichTextPicturesAndCodesAndItemsOutsideTheSheet)
{
    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    Band& b = r.addBand(BandType::Title, 120);
    const Font f(QStringLiteral("Arial"), 10);
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::black);
    b.addRichText(0, 0, 100, 20, QStringLiteral("<p>Evolução <b>estável</b></p>"));
    b.addLabel(5, 1, 60, 5, QStringLiteral("Sobre o texto rico"), f);
    b.addImage(0, 30, 40, 20, img);
    b.addImage(20, 35, 40, 20, img);
    b.addLabel(10, 40, 60, 5, QStringLiteral("Sobre a figura"), f);
    b.addBarcode(0, 70, 60, 15, BarcodeType::Code128, QStringLiteral("123456"));
    b.addLabel(10, 75, 40, 5, QStringLiteral("Sobre o código"), f);
    b.addLabel(185, 100, 45, 5, QStringLiteral("Passa da borda da folha"), f);
    const Document d = r.layout();
    QStringList sobre;
    for (const Overprint& o : overprints(d)) sobre << o.first + QStringLiteral(" / ") + o.second;
    EXPECT_EQ(sobre, (QStringList{QStringLiteral("Evolução estável / Sobre o texto rico"), QStringLiteral("[imagem] / Sobre a figura"),
                                  QStringLiteral("[imagem] / Sobre a figura"), QStringLiteral("[código 123456] / Sobre o código")}));
    const std::vector<OutsideSheet> fora = outsideSheet(d);
    ASSERT_EQ(fora.size(), 1u);
    EXPECT_EQ(fora[0].text, QStringLiteral("Passa da borda da folha"));
}

}  // namespace

namespace {

// A frame marked to follow the band grows with it and a rule at its foot
// moves down with it; an unmarked frame keeps its height.
TEST(ReportLayout2, ShapesThatFollowAStretchedBand)
{
    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    Band& b = r.addBand(BandType::Title, 10);
    b.autoStretch = true;
    const Font f(QStringLiteral("Arial"), 10);
    QString longo;
    for (int i = 0; i < 12; ++i) longo += QStringLiteral("palavra%1 ").arg(i);
    b.addMemo(2, 1, 40, 5, longo.trimmed()).font = f;
    ShapeItem& moldura = b.addShape(0, 0, 50, 10, ShapeType::Rectangle);
    moldura.followsStretch = true;
    ShapeItem& pe = b.addShape(0, 9.8, 50, 0.2, ShapeType::HorizontalLine);
    pe.followsStretch = true;
    b.addShape(60, 0, 20, 10, ShapeType::Rectangle);
    const Document d = r.layout();
    ASSERT_EQ(d.pageCount(), 1);
    std::vector<QRectF> formas;
    double fundoTexto = 0;
    for (const Element& e : d.pages[0].elements) {
        if (e.kind == ElementKind::Shape) formas.push_back(e.rect);
        if (e.kind == ElementKind::Text) fundoTexto = std::max(fundoTexto, e.rect.bottom());
    }
    ASSERT_EQ(formas.size(), 3u);
    // The memo takes more than 10 mm: the band grew by what it took beyond its own 5.
    const double cresceu = fundoTexto - 10 - 6;
    ASSERT_GT(cresceu, 1.0);
    EXPECT_NEAR(formas[0].height(), 10 + cresceu, 0.01);
    EXPECT_NEAR(formas[1].top(), 10 + 9.8 + cresceu, 0.01);
    EXPECT_NEAR(formas[2].height(), 10, 0.01);
}

}  // namespace

namespace {

// A rich text in a box that does not grow is drawn smaller, down to the
// floor (6 pt of its 10), before it leaves anything out; what the floor
// still leaves out below the box, or past its right side (a table wider
// than the box), is a cut text, never a silent clip. The same texts in a
// band that grows keep their size and grow it.
TEST(ReportCapture, RichTextsInBoxesThatDoNotGrowShrinkOrAreCutTexts)
{
    const Font f(QStringLiteral("Arial"), 10);
    const double lh = metrics::lineHeight(f);
    const auto paragrafos = [](int n) {
        QString html;
        for (int i = 1; i <= n; ++i) html += QStringLiteral("<p>Parágrafo %1</p>").arg(i);
        return html;
    };
    // A table 2000 pixels wide (of 96 to the inch: about 529 mm) in a box of 50.
    const QString tabela = QStringLiteral("<table width=\"2000\"><tr><td>Coluna larga</td></tr></table>");
    const auto monta = [&](bool estica) {
        Report r;
        r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
        Band& b = r.addBand(BandType::Title, 40);
        b.autoStretch = estica;
        // Three paragraphs (with the space between them) in a box about two
    // and a half lines high: smaller, all shown.
        b.addRichText(0, 0, 50, lh * 3.2, paragrafos(3)).font = f;
        // Twenty paragraphs in a box a line high: most left out even at the floor.
        b.addRichText(60, 0, 50, lh * 1.2, paragrafos(20)).font = f;
        // Three paragraphs in a box that keeps its size: the first only.
        RichTextItem& fixo = b.addRichText(120, 0, 50, lh * 1.2, paragrafos(3));
        fixo.font = f;
        fixo.setFit(Fit::Clip);
        b.addRichText(0, 20, 50, 10, tabela).font = f;
        return r.layout();
    };
    const Document d = monta(false);
    ASSERT_EQ(d.pageCount(), 1);
    std::vector<const Element*> ricos;
    for (const Element& e : d.pages[0].elements)
        if (e.kind == ElementKind::RichText) ricos.push_back(&e);
    ASSERT_EQ(ricos.size(), 4u);
    EXPECT_LT(ricos[0]->scale, 1.0);
    EXPECT_GE(ricos[0]->scale, minimumFontSize / 10 - 1e-9);
    EXPECT_DOUBLE_EQ(ricos[1]->scale, minimumFontSize / 10);
    EXPECT_DOUBLE_EQ(ricos[2]->scale, 1.0);
    EXPECT_DOUBLE_EQ(ricos[3]->scale, minimumFontSize / 10);
    // Each keeps its box and is laid out as wide as the box at its size.
    EXPECT_NEAR(ricos[0]->rect.height(), lh * 3.2, 0.01);
    EXPECT_NEAR(ricos[0]->textWidth * ricos[0]->scale, 50, 0.01);

    const std::vector<CutText> cortados = cutTexts(d);
    ASSERT_EQ(cortados.size(), 3u) << cortadosTexto(cortados);
    // The table: cut at the box's right side, 529 mm drawn at six tenths.
    EXPECT_EQ(cortados[0].lines, 0);
    EXPECT_EQ(cortados[0].text, QStringLiteral("Coluna larga"));
    EXPECT_NEAR(cortados[0].width, 50, 0.01);
    EXPECT_NEAR(cortados[0].needed, 2000 * 25.4 / 96 * 0.6, 1.0);
    // The twenty paragraphs: all but the first left out, the box and the text's heights.
    EXPECT_EQ(cortados[1].lines, 19);
    EXPECT_TRUE(cortados[1].text.startsWith(QStringLiteral("Parágrafo 2 Parágrafo 3"))) << cortados[1].text.toStdString();
    EXPECT_TRUE(cortados[1].text.endsWith(QStringLiteral("Parágrafo 19 Parágrafo 20"))) << cortados[1].text.toStdString();
    EXPECT_NEAR(cortados[1].width, lh * 1.2, 0.01);
    EXPECT_GT(cortados[1].needed, lh * 1.2 * 3);
    // The box that keeps its size: the second and third paragraphs.
    EXPECT_EQ(cortados[2].lines, 2);
    EXPECT_EQ(cortados[2].text, QStringLiteral("Parágrafo 2 Parágrafo 3"));

    const Document e = monta(true);
    for (const Element& el : e.pages[0].elements)
        if (el.kind == ElementKind::RichText) EXPECT_DOUBLE_EQ(el.scale, 1.0) << el.plainText.toStdString();
    // Only the table, which no height helps, is still cut.
    const std::vector<CutText> ce = cutTexts(e);
    ASSERT_EQ(ce.size(), 1u) << cortadosTexto(ce);
    EXPECT_EQ(ce[0].text, QStringLiteral("Coluna larga"));
}

}  // namespace

// The widths a long report asks for are remembered per font: more texts
// than the memory keeps (it is emptied and fills again), texts of one
// length that differ, short texts and long ones, and fonts of one family
// and size that differ only in weight: each remembered width is the width
// measured anew.
TEST(TextWidths, RememberedWidthsAreTheMeasuredOnes)
{
    const Font normal(QStringLiteral("Arial"), 7), negrito(QStringLiteral("Arial"), 7, true);
    const auto medida = [](const QString& t, const Font& f) {
        return metrics::refToMm(QFontMetricsF(metrics::toQFont(f), metrics::referenceDevice()).horizontalAdvance(t));
    };
    QStringList textos = {QStringLiteral("WWW"), QStringLiteral("iii"), QStringLiteral("mmm"), QString(), QStringLiteral("PACIENTE HIPERTENSO, TRAZER EXAMES")};
    for (int i = 0; i < 8500; ++i) textos << QString::number(i) << QStringLiteral("PACIENTE %1").arg(i);
    std::vector<double> medidas;
    for (const QString& t : textos)
        for (const Font* f : {&normal, &negrito}) medidas.push_back(medida(t, *f));
    for (int volta = 0; volta < 2; ++volta) {
        size_t k = 0;
        for (const QString& t : textos)
            for (const Font* f : {&normal, &negrito}) {
                const double w = metrics::textWidth(t, *f);
                if (w != medidas[k++]) {
                    ADD_FAILURE() << "volta " << volta << ": " << t.toStdString() << (f->bold ? " (negrito)" : "") << " " << w
                                  << " em vez de " << medidas[k - 1];
                    return;
                }
            }
    }
    EXPECT_GT(metrics::textWidth(QStringLiteral("WWW"), normal), metrics::textWidth(QStringLiteral("iii"), normal));
    EXPECT_GT(metrics::textWidth(QStringLiteral("mmm"), negrito), metrics::textWidth(QStringLiteral("mmm"), normal));
}

// A width found again by where a text's characters lie is the width of the
// characters there now: a text changed after it was measured, one made over
// a buffer that changed, and one made where a measured text was let go are
// each measured as they read.
TEST(TextWidths, ATextChangedAfterItWasMeasuredIsMeasuredAsItReads)
{
    const Font f(QStringLiteral("Arial"), 7);
    const auto medida = [&f](const QString& t) {
        return metrics::refToMm(QFontMetricsF(metrics::toQFont(f), metrics::referenceDevice()).horizontalAdvance(t));
    };
    ASSERT_NE(medida(QStringLiteral("WWWW")), medida(QStringLiteral("WiWW")));

    QString editado(4, QLatin1Char('W'));
    EXPECT_EQ(metrics::textWidth(editado, f), medida(QStringLiteral("WWWW")));
    editado[1] = QLatin1Char('i');
    EXPECT_EQ(metrics::textWidth(editado, f), medida(QStringLiteral("WiWW")));

    QChar buffer[4] = {QLatin1Char('W'), QLatin1Char('W'), QLatin1Char('W'), QLatin1Char('W')};
    const QString sobre = QString::fromRawData(buffer, 4);
    EXPECT_EQ(metrics::textWidth(sobre, f), medida(QStringLiteral("WWWW")));
    buffer[0] = buffer[2] = QLatin1Char('i');
    EXPECT_EQ(metrics::textWidth(sobre, f), medida(QStringLiteral("iWiW")));

    for (int i = 0; i < 50; ++i) {
        const QChar c = i % 2 ? QLatin1Char('m') : QLatin1Char('l');
        const QString t(5, c);
        EXPECT_EQ(metrics::textWidth(t, f), medida(t)) << i;
    }
}
