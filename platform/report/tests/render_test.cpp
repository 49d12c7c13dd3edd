/*
 * Checks the report engine from bar code encoding to printed output. Most tests build a Report
 * from bands and items, call layout() to get a Document, then look at that one Document through
 * captureText, renderPageImage, exportPdf, print or PreviewDialog; a few fill Document pages by
 * hand to fix exact positions. Positions are in millimetres and are turned into pixels with dpi /
 * 25.4, so the expected places come from the margins plus the item's offset in its band. PDF files
 * go under fixed names in the test directory and are read back as bytes or passed to pdftotext and
 * pdftoppm. Tests that click the print button must arrange the answer to the dialog or message
 * before the click.
 */
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QStandardPaths>
#include <QtGui/QPainter>
#include <QtGui/QTextDocument>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>
#include <QtPrintSupport/QPrintDialog>
#include <QtPrintSupport/QPrinter>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollArea>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "platform/report/Barcode.h"
#include "platform/report/Capture.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/TestDatabase.h"

using namespace report;

namespace {

struct BarcodeCase {
    // Becomes the last part of the GoogleTest name, so it must be unique in the table and hold
    // just letters, digits or underscores.
    const char* name;
    BarcodeType type;
    // UTF-8 text, decoded with fromUtf8 before encoding, so accented data such as the QR case
    // reaches the encoder whole.
    const char* data;
    // Whether the encoder must accept the data; a refusal must also come with an error text.
    bool valid;
};

class BarcodeEncoding : public ::testing::TestWithParam<BarcodeCase> {};

TEST_P(BarcodeEncoding, EncodesValidDataAndRefusesTheRest)
{
    const BarcodeCase& c = GetParam();
    const BarcodeSymbol sym = encodeBarcode(c.type, QString::fromUtf8(c.data));
    EXPECT_EQ(sym.ok, c.valid) << sym.error.toStdString();
    if (c.valid) {
        EXPECT_GT(sym.bars.size(), 5u);
        EXPECT_GT(sym.size.width(), 0);
        // Bars are placed relative to the symbol's own corner, and a bar reaching past sym.size
        // would be drawn outside the box the symbol is scaled to.
        for (const QRectF& bar : sym.bars) EXPECT_TRUE(QRectF(QPointF(0, 0), sym.size).contains(bar));
    } else {
        EXPECT_FALSE(sym.error.isEmpty());
    }
}

// The EAN rows turn on the check digit. For 789100031550 the digits weighted 1, 3, 1, 3... sum to
// 73, so 7 brings the total to 80: twelve digits get the 7 added, thirteen ending in 7 pass, and
// thirteen ending in 8 are refused. Letters and a wrong length are refused as well.
INSTANTIATE_TEST_SUITE_P(
    Symbologies, BarcodeEncoding,
    ::testing::Values(BarcodeCase{"Code128", BarcodeType::Code128, "ATD-000123", true},
                      BarcodeCase{"Code39", BarcodeType::Code39, "PAC123", true},
                      BarcodeCase{"Ean13Twelve", BarcodeType::Ean13, "789100031550", true},
                      BarcodeCase{"Ean13WithCheck", BarcodeType::Ean13, "7891000315507", true},
                      BarcodeCase{"Ean13WrongCheck", BarcodeType::Ean13, "7891000315508", false},
                      BarcodeCase{"Ean13Letters", BarcodeType::Ean13, "78910003155A", false},
                      BarcodeCase{"Ean13Short", BarcodeType::Ean13, "7891000", false},
                      BarcodeCase{"Interleaved", BarcodeType::Interleaved2of5, "00123456", true},
                      BarcodeCase{"InterleavedLetters", BarcodeType::Interleaved2of5, "12A4", false},
                      BarcodeCase{"Qr", BarcodeType::QrCode, "Paciente: Ana Souza; prontuário 123", true},
                      BarcodeCase{"Empty", BarcodeType::Code128, "", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The printed digits may come as several texts, so they are joined in order and stripped of spaces
// before comparing. Passing false as the third argument leaves the digits out.
TEST(BarcodeEncoding, EanPrintsItsDigitsUnderTheBarsAndQrIsSquare)
{
    const BarcodeSymbol ean = encodeBarcode(BarcodeType::Ean13, QStringLiteral("789100031550"));
    QString digits;
    for (const auto& t : ean.texts) digits += t.text;
    EXPECT_EQ(digits.remove(' '), QStringLiteral("7891000315507"));   // check digit added
    EXPECT_TRUE(encodeBarcode(BarcodeType::Ean13, QStringLiteral("789100031550"), false).texts.empty());
    const BarcodeSymbol qr = encodeBarcode(BarcodeType::QrCode, QStringLiteral("123"));
    EXPECT_DOUBLE_EQ(qr.size.width(), qr.size.height());
    EXPECT_TRUE(qr.texts.empty());
}

// Counts the pixels of r that are darker than mid grey. The loops are clamped to the image, so a
// rectangle reaching past the page is cut and one wholly outside gives 0. Pure red also counts as
// dark: its qGray is 255 * 11 / 32, or 87.
int darkPixels(const QImage& img, const QRect& r)
{
    int n = 0;
    for (int y = std::max(0, r.top()); y <= std::min(img.height() - 1, r.bottom()); ++y)
        for (int x = std::max(0, r.left()); x <= std::min(img.width() - 1, r.right()); ++x)
            if (qGray(img.pixel(x, y)) < 128) ++n;
    return n;
}

// Turns a captured box, in millimetres from the page's corner, into pixels. toAlignedRect rounds
// outwards, so the result covers the whole box and may take in part of a pixel beyond it; blank
// areas are therefore measured a little away from any ink.
QRect pixels(const CapturedItem& i, double dpi)
{
    const double k = dpi / 25.4;
    return QRectF(i.x * k, i.y * k, i.width * k, i.height * k).toAlignedRect();
}

// Codes print as bars inside their boxes, and the capture gives their data.
TEST(BarcodeItems, DrawBarsInTheirBoxAndCaptureTheirData)
{
    Report r;
    Band& d = r.addBand(BandType::Detail, 60);
    d.addBarcode(0, 0, 60, 15, BarcodeType::Code128, QStringLiteral("ATD-000123"));
    d.addBarcode(70, 0, 60, 40, BarcodeType::QrCode, [] { return QStringLiteral("prontuário 123"); });
    // Letters cannot be carried by EAN-13, so this item must give the single warning below, yet
    // its data still appears in the capture and its box stays blank.
    d.addBarcode(140, 0, 40, 15, BarcodeType::Ean13, QStringLiteral("ABC"));
    d.addBarcode(0, 45, 60, 10, BarcodeType::Interleaved2of5, QStringLiteral("123456"));
    const Document doc = r.layout();
    const TextCapture cap = captureText(doc);
    EXPECT_EQ(cap.texts(), (QStringList{"ATD-000123", "prontuário 123", "ABC", "123456"}));
    ASSERT_EQ(doc.warnings.size(), 1);
    EXPECT_TRUE(doc.warnings[0].startsWith(QLatin1String("ABC:")));

    const double dpi = 150;
    const QImage img = renderPageImage(doc, 0, dpi);
    for (const char* data : {"ATD-000123", "prontuário 123", "123456"}) {
        const QRect box = pixels(*cap.first(QString::fromUtf8(data)), dpi);
        const int dark = darkPixels(img, box);
        // Bars and gaps must share the box: between a fifth and four fifths of its pixels dark. An
        // empty box fails the lower bound, a solid block the upper one.
        EXPECT_GT(dark, box.width() * box.height() / 5) << data;
        EXPECT_LT(dark, box.width() * box.height() * 4 / 5) << data;
    }
    // Nothing for data the code cannot carry.
    EXPECT_EQ(darkPixels(img, pixels(*cap.first(QStringLiteral("ABC")), dpi)), 0);
    // The QR code keeps square modules: a 40 mm square centred in its 60 x 40 box.
    EXPECT_EQ(darkPixels(img, pixels({1, 81, 10, 8, 40, {}}, dpi)), 0);
    EXPECT_EQ(darkPixels(img, pixels({1, 131, 10, 8, 40, {}}, dpi)), 0);
    EXPECT_GT(darkPixels(img, pixels({1, 90, 10, 3, 3, {}}, dpi)), 0);   // a finder pattern's corner
}

// A line wider than its box is cut at the box's sides, whatever its
// alignment; a line inside its box prints whole.
TEST(TextItems, LinesAreCutAtTheSidesOfTheirBoxOnly)
{
    // Twenty-four wide letters, far longer than a 10 mm box, so the text overflows whichever side
    // the alignment leaves open.
    const QString largo = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWW");
    Report r;
    Band& d = r.addBand(BandType::Detail, 40);
    d.addLabel(20, 0, 10, 6, largo).setFit(Fit::Clip);
    d.addLabel(100, 10, 10, 6, largo).setFit(Fit::Clip).setAlign(Align::Right);
    d.addLabel(150, 20, 10, 6, largo).setFit(Fit::Clip).setAlign(Align::Center);
    d.addLabel(20, 30, 40, 6, QStringLiteral("WWW"));
    const Document doc = r.layout();
    const double dpi = 150, k = dpi / 25.4, x0 = r.page().margins.left, y0 = r.page().margins.top;
    const QImage img = renderPageImage(doc, 0, dpi);
    // A 6 mm high strip of the page in pixels, from x1 to x2 and starting at y, all measured from
    // the margins like the labels themselves.
    const auto faixa = [&](double x1, double x2, double y) {
        return QRectF((x0 + x1) * k, (y0 + y) * k, (x2 - x1) * k, 6 * k).toAlignedRect();
    };
    // Each pair looks for ink inside the box and for none beyond it, keeping half a millimetre
    // from the side so that rounding to whole pixels cannot bring in the text's cut edge.
    // Left-aligned text would spill to the right, right-aligned text to the left and centred text
    // to both sides.
    EXPECT_GT(darkPixels(img, faixa(20.5, 29.5, 0)), 0);
    EXPECT_EQ(darkPixels(img, faixa(30.5, 80, 0)), 0);
    EXPECT_GT(darkPixels(img, faixa(100.5, 109.5, 10)), 0);
    EXPECT_EQ(darkPixels(img, faixa(60, 99.5, 10)), 0);
    EXPECT_GT(darkPixels(img, faixa(150.5, 159.5, 20)), 0);
    EXPECT_EQ(darkPixels(img, faixa(120, 149.5, 20)), 0);
    EXPECT_EQ(darkPixels(img, faixa(160.5, 190, 20)), 0);
    EXPECT_GT(darkPixels(img, faixa(20, 60, 30)), 0);
}

TEST(PictureItems, ImagesShapesAndFramesDrawWhereTheyArePlaced)
{
    QImage red(40, 20, QImage::Format_RGB32);
    red.fill(Qt::red);
    Report r;
    Band& d = r.addBand(BandType::Detail, 50);
    d.addImage(0, 0, 40, 20, red);
    d.addShape(50, 0, 30, 20, ShapeType::Rectangle, 0.5).background = QColor(Qt::black);
    d.addLabel(0, 30, 40, 8, QStringLiteral("moldura")).setFrame(Frame::box(0.5));
    d.addImage(100, 0, 20, 20, QImage());   // no picture: nothing printed
    const Document doc = r.layout();
    const TextCapture cap = captureText(doc);
    // Four items are placed but three are captured: the label with the null image leaves no entry,
    // while a real image and a shape are named by a bracketed word.
    EXPECT_EQ(cap.texts(), (QStringList{"[imagem]", "[forma]", "moldura"}));
    const QImage img = renderPageImage(doc, 0, 100);
    const double k = 100 / 25.4;
    // The samples are the middles of the items once the 10 mm margins are added: the image covers
    // 10 to 50 mm by 10 to 30 mm, so its centre is at 30, 20; the black shape starts at 60 mm and
    // has its centre at 75, 20.
    EXPECT_EQ(QColor(img.pixel(qRound(30 * k), qRound(20 * k))), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(qRound(75 * k), qRound(20 * k))), QColor(Qt::black));
    EXPECT_EQ(QColor(img.pixel(qRound(100 * k), qRound(20 * k))), QColor(Qt::white));
    EXPECT_LT(qGray(img.pixel(qRound(30 * k), qRound(40 * k))), 128);   // the frame's top border
}

// The band and its box start 5 mm high, too low for three paragraphs, so the captured height shows
// whether the stretch took place.
TEST(RichTextItems, CaptureTheirTextAndStretchTheBand)
{
    QTextDocument source;
    source.setHtml(QStringLiteral("<p><b>Prescrição</b></p><p>Dipirona 500 mg</p><p>Soro fisiológico</p>"));
    Report r;
    Band& d = r.addBand(BandType::Detail, 5);
    d.autoStretch = true;
    d.addRichText(0, 0, 100, 5, source);
    r.addBand(BandType::Summary, 5).addLabel(0, 0, 20, 5, QStringLiteral("fim"));
    const Document doc = r.layout();
    const TextCapture cap = captureText(doc);
    ASSERT_EQ(cap.items.size(), 2u);
    EXPECT_EQ(cap.items[0].text, QStringLiteral("Prescrição\nDipirona 500 mg\nSoro fisiológico"));
    EXPECT_GT(cap.items[0].height, 12);
    // The summary follows the stretched detail: 10 mm of top margin plus the height the rich text
    // grew to. Were the band left at its declared 5 mm, the label would sit at 15 mm.
    EXPECT_NEAR(cap.first(QStringLiteral("fim"))->y, 10 + cap.items[0].height, 0.01);
    const QImage img = renderPageImage(doc, 0, 100);
    EXPECT_GT(darkPixels(img, pixels(cap.items[0], 100)), 50);
}

// A rich text in a box that does not grow draws shrunk inside it: its third
// paragraph, which at its own size would start past the box's foot, shows in
// the box's lower part, and nothing is drawn below the box.
TEST(RichTextItems, ShrunkToTheirBoxDrawInsideIt)
{
    Report r;
    r.setPage(Paper::A4, Orientation::Portrait, {10, 10, 10, 10});
    // No autoStretch here, so the 13 mm box keeps its height and the text has to shrink; the
    // band's 60 mm leave white space below the box in which stray ink would show.
    Band& d = r.addBand(BandType::Title, 60);
    d.addRichText(0, 0, 100, 13, QStringLiteral("<p>A</p><p>B</p><p>Terceiro parágrafo, bem mais longo que os outros dois</p>"));
    const Document doc = r.layout();
    ASSERT_EQ(doc.pageCount(), 1);
    const Element* rico = nullptr;
    // The pointer refers into doc's own element list, so doc must outlive it and keep its pages
    // unchanged.
    for (const Element& e : doc.pages[0].elements)
        if (e.kind == ElementKind::RichText) rico = &e;
    ASSERT_NE(rico, nullptr);
    EXPECT_LT(rico->scale, 1.0);
    // Shrinking must make the whole text fit: a scale below 1 with text still cut off would be
    // reported here.
    EXPECT_TRUE(cutTexts(doc).empty());
    const QImage img = renderPageImage(doc, 0, 100);
    // The strip runs from 40 mm rightwards and from 19 to 22.4 mm down, inside a box that ends at
    // 23 mm. The paragraphs A and B are single letters at the left, so ink this far right belongs
    // to the third one.
    EXPECT_GT(darkPixels(img, pixels({1, 40, 10 + 9, 30, 3.4, {}}, 100)), 20);
    // Starts half a millimetre below the box's foot, at 23.5 mm, and takes in the full width
    // between the margins.
    EXPECT_EQ(darkPixels(img, pixels({1, 10, 10 + 13.5, 190, 30, {}}, 100)), 0);
}

// A sample form: header, rows, page numbers, a barcode.
Document sample(int rows)
{
    Report r;
    r.title = QStringLiteral("Amostra");
    r.setPage(Paper::A4, Orientation::Portrait, {15, 10, 10, 10});
    Band& h = r.addBand(BandType::PageHeader, 25);
    h.addLabel(0, 0, 185, 8, QStringLiteral("Hospital Tavrolin"), Font("Arial", 16, true)).setAlign(Align::Center);
    h.addSystemData(0, 10, 185, 5, SystemData::PageNumberOfTotal).setAlign(Align::Right);
    h.addShape(0, 20, 185, 0, ShapeType::HorizontalLine, 0.3);
    Band& d = r.addBand(BandType::Detail, 8);
    d.addExpression(0, 1, 100, 5, [&r] { return QStringLiteral("Linha %1").arg(r.detailNumber()); });
    // Returning false keeps the band from printing, so a count of 0 rows gives no line.
    d.beforePrint = [&r, rows](Band&) { return r.detailNumber() <= rows; };
    d.addBarcode(120, 0, 60, 7, BarcodeType::Code128, QStringLiteral("000123"));
    Band& f = r.addBand(BandType::PageFooter, 8);
    f.addLabel(0, 2, 185, 5, QStringLiteral("Rodapé do relatório"), Font("Times New Roman", 9, false, true));
    // Without a dataset the detail prints once: a child chain gives the rows.
    Band* last = &d;
    // Each child hangs from the one before it, which keeps the rows in order. The detail itself is
    // row 1, so the loop adds rows - 1 children, and i = 1 prints as row 2.
    for (int i = 1; i < rows; ++i) {
        last = &last->addChild(8);
        last->addExpression(0, 1, 100, 5, [i] { return QStringLiteral("Linha %1").arg(i + 1); });
    }
    return r.layout();
}

// Gives an empty array when the file cannot be opened, so a missing file shows up in the callers
// as a failed content check.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(PdfExport, WritesAPdfWithOnePagePerDocumentPageOfItsSize)
{
    Report r;
    // Landscape swaps the sides given: 100 x 150 becomes a page 150 mm wide and 100 mm high, as
    // the first MediaBox must show.
    r.setCustomPage(100, 150, Orientation::Landscape);
    r.addBand(BandType::Detail, 5).addLabel(0, 0, 50, 5, QStringLiteral("etiqueta"));
    Composite job;
    job.add(r);
    Report second;
    second.setPage(Paper::A4);
    second.addBand(BandType::Detail, 5).addLabel(0, 0, 50, 5, QStringLiteral("folha"));
    job.add(second);
    const QString path = tav::test::tempDir() + QStringLiteral("/saida.pdf");
    // Starts with a text in it so that the check after the export proves that success clears an
    // earlier error.
    QString error = QStringLiteral("antes");
    ASSERT_TRUE(job.exportPdf(path, &error)) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    const QByteArray pdf = readFile(path);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // The character after the name matters: a bare "/Type /Page" would also match the page tree's
    // "/Type /Pages" and count too many.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 2) ;
    // 150 x 100 mm and 210 x 297 mm in points.
    const QRegularExpression box(QStringLiteral("/MediaBox \\[0 0 ([0-9.]+) ([0-9.]+)\\]"));
    QList<QSizeF> sizes;
    for (auto it = box.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    ASSERT_EQ(sizes.size(), 2);
    // A point is 1/72 inch, so 150 mm gives 425.2 points and 100 mm gives 283.5; half a point of
    // tolerance allows for rounding in the file.
    EXPECT_NEAR(sizes[0].width(), 150 / 25.4 * 72, 0.5);
    EXPECT_NEAR(sizes[0].height(), 100 / 25.4 * 72, 0.5);
    EXPECT_NEAR(sizes[1].width(), 210 / 25.4 * 72, 0.5);
    EXPECT_NEAR(sizes[1].height(), 297 / 25.4 * 72, 0.5);
}

TEST(PdfExport, ReportsFailureWhenTheFileCannotBeWritten)
{
    const Document doc = sample(3);
    // The directories in this path do not exist, so the file cannot be created. The error must
    // name the path, and nothing may be left behind.
    const QString path = tav::test::tempDir() + QStringLiteral("/nao/existe/saida.pdf");
    QString error;
    EXPECT_FALSE(exportPdf(doc, path, &error));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(path));
}

// The PDF is drawn from the same pages as the capture: page 2 of the PDF
// holds the lines the capture puts on page 2, and none of page 1.
TEST(PdfExport, PdfPagesHoldTheCapturedText)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext not installed";
    const Document doc = sample(40);
    const TextCapture cap = captureText(doc);
    ASSERT_EQ(cap.pageCount, 2);
    const QString path = tav::test::tempDir() + QStringLiteral("/amostra.pdf");
    ASSERT_TRUE(exportPdf(doc, path));
    for (int page = 1; page <= 2; ++page) {
        // The page is extracted alone by giving it as both first and last page, and "-" sends the
        // text to standard output, where it is read.
        QProcess p;
        p.start(pdftotext, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                            QStringLiteral("-layout"), path, QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        const QStringList here = cap.texts(page);
        for (const CapturedItem& item : cap.items) {
            // Bars and lines are no letters.
            if (item.text == QLatin1String("000123") || item.text == QLatin1String("[forma]")) continue;
            // Word boundaries keep "Linha 1" from being found inside "Linha 10", which would
            // report a row on a page that does not hold it. The text is escaped so that its
            // punctuation is matched literally.
            const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(item.text)));
            // Compares two answers, not just presence: an item must be in the PDF page's text
            // exactly when the capture puts it on that page, so text on the wrong page fails too.
            EXPECT_EQ(text.contains(word), here.contains(item.text))
                << "page " << page << ": " << item.text.toStdString();
        }
    }
}

// The clip paths of a PDF's page contents ("W n" and "W* n").
int pdfClips(const QByteArray& pdf)
{
    int clips = 0;
    for (qsizetype at = pdf.indexOf("stream\n"); at >= 0; at = pdf.indexOf("stream\n", at + 7)) {
        const qsizetype end = pdf.indexOf("endstream", at);
        if (end < 0) break;
        QByteArray z = pdf.mid(at + 7, end - at - 7);
        // qUncompress wants the length first; a large one only sizes its buffer.
        z.prepend(QByteArray::fromHex("00ffffff"));
        const QByteArray content = qUncompress(z);
        clips += content.count("W n") + content.count("W* n");
        // Resuming at end + 7 steps past the "stream" inside "endstream", which begins at end + 3
        // and would otherwise be taken for the start of another stream.
        at = end;
    }
    return clips;
}

// A line is clipped to its box only when its ink may leave it: ink one pixel
// of the reference device inside the box's side is inside at the printer's
// resolution too, and draws without a clip; a line wider than its box is
// still cut at its sides.
TEST(PdfExport, OnlyLinesThatMayLeaveTheirBoxAreClipped)
{
    const Font f(QStringLiteral("Arial"), 7);
    const double pixel = metrics::refToMm(1);
    // A figure whose ink starts in the reference device's first pixel inside its box.
    QString junto;
    for (const QString t : {QStringLiteral("22"), QStringLiteral("40.00.001-0"), QStringLiteral("08:00 a"), QStringLiteral("4"),
                            QStringLiteral("7"), QStringLiteral("9")})
        if (std::abs(metrics::textExtent(t, f).inkLeft - pixel) < 1e-9) {
            junto = t;
            break;
        }
    ASSERT_FALSE(junto.isEmpty()) << "no figure starts one pixel inside its box in this font";
    // Builds the element directly instead of through a Report, so the rectangle and text reach the
    // export exactly as given.
    const auto linha = [&](double y, double w, const QString& t) {
        Element e;
        e.kind = ElementKind::Text;
        e.rect = QRectF(10, y, w, 4);
        e.text = t;
        e.font = f;
        return e;
    };
    struct Caso {
        const char* nome;
        Element e;
        // Clips expected in the whole file. Any clip around the page or another item would be
        // counted too, so 0 means that the contents draw without clipping at all.
        int clips;
    };
    const std::vector<Caso> casos{{"one pixel inside", linha(10, 30, junto), 0},
                                  {"wider than its box", linha(20, 5, QStringLiteral("WWWWWWWWWW")), 1},
                                  {"well inside", linha(30, 30, QStringLiteral("11")), 0}};
    for (const Caso& c : casos) {
        Document doc;
        Page p;
        p.size = QSizeF(210, 148);
        p.orientation = Orientation::Landscape;
        p.elements.push_back(c.e);
        doc.pages.push_back(std::move(p));
        const QString path = tav::test::tempDir() + QStringLiteral("/recorte.pdf");
        ASSERT_TRUE(exportPdf(doc, path));
        EXPECT_EQ(pdfClips(readFile(path)), c.clips) << c.nome;
    }
}

// A form's pages: a box with its caption, a logo and a red foot on every
// page; each page's own value in the box; and a text a grey band, the same
// on every page, is drawn over (the band must still cover it).
Document formPages(int count)
{
    QImage logo(30, 12, QImage::Format_RGB32);
    logo.fill(QColor(20, 90, 200));
    const auto text = [](const QRectF& r, const QString& t, const QColor& ink = Qt::black) {
        Element e;
        e.kind = ElementKind::Text;
        e.rect = r;
        e.text = t;
        e.font = Font(QStringLiteral("Arial"), 9);
        e.color = ink;
        return e;
    };
    Document doc;
    for (int i = 0; i < count; ++i) {
        Page p;
        p.size = QSizeF(210, 148);
        p.orientation = Orientation::Landscape;
        Element box;
        box.kind = ElementKind::Shape;
        box.rect = QRectF(10, 10, 80, 12);
        box.penWidth = 0.3;
        p.elements.push_back(box);
        p.elements.push_back(text(QRectF(11, 10.5, 60, 4), QStringLiteral("1 - Registro ANS")));
        p.elements.push_back(text(QRectF(11, 15, 60, 5), QStringLiteral("valor %1").arg(i + 1)));
        // Lies at 100 to 160 mm by 40 to 45 mm, wholly within the band pushed next, which spans 95
        // to 175 by 38 to 48 mm, so none of it may show.
        p.elements.push_back(text(QRectF(100, 40, 60, 5), QStringLiteral("coberto %1").arg(i + 1)));
        Element band;
        band.kind = ElementKind::Frame;
        band.rect = QRectF(95, 38, 80, 10);
        band.background = QColor(200, 200, 200);
        p.elements.push_back(band);
        p.elements.push_back(text(QRectF(96, 39, 60, 5), QStringLiteral("faixa")));
        Element img;
        img.kind = ElementKind::Image;
        img.rect = QRectF(150, 8, 30, 12);
        img.image = logo;
        p.elements.push_back(img);
        p.elements.push_back(text(QRectF(10, 130, 120, 5), QStringLiteral("Assinatura do beneficiário"), Qt::red));
        doc.pages.push_back(std::move(p));
    }
    doc.numberPages();
    return doc;
}

// Renders one page at 100 dpi and returns the PNG's bytes, or an empty array if the tool does not
// finish within 30 seconds or writes no file.
QByteArray pagePng(const QString& pdftoppm, const QString& pdf, int page)
{
    const QString out = tav::test::tempDir() + QStringLiteral("/pagina");
    // The output name is the same for every call, so the old image goes first; otherwise a failed
    // run would return the previous page's picture.
    QFile::remove(out + QStringLiteral(".png"));
    QProcess p;
    p.start(pdftoppm, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), QStringLiteral("-r"),
                       QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, out});
    if (!p.waitForFinished(30000)) return {};
    return readFile(out + QStringLiteral(".png"));
}

// What every page shares is written once in the file, and each page still
// prints pixel for pixel as it prints alone.
TEST(PdfExport, SharedContentIsWrittenOnceAndPagesPrintAsAlone)
{
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm not installed";
    const Document doc = formPages(3);
    const QString job = tav::test::tempDir() + QStringLiteral("/formulario.pdf");
    ASSERT_TRUE(exportPdf(doc, job));
    const QByteArray pdf = readFile(job);
    // One form object for three pages: the shared content is stored once and used by each of them.
    EXPECT_EQ(pdf.count("/Subtype /Form"), 1);
    EXPECT_EQ(pdf.count("/Type /Page\n"), 3);
    for (int i = 0; i < 3; ++i) {
        Document alone;
        alone.pages.push_back(doc.pages[i]);
        const QString single = tav::test::tempDir() + QStringLiteral("/sozinha.pdf");
        ASSERT_TRUE(exportPdf(alone, single));
        const QByteArray expected = pagePng(pdftoppm, single, 1);
        // Two failed renderings would both be empty and compare equal, so the expected picture
        // must exist before the comparison means anything.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_TRUE(pagePng(pdftoppm, job, i + 1) == expected) << "page " << i + 1;
    }
}

// Hatched fills: lines of the fill colour over white, in the direction the
// style names, clipped to the outline; the capture says which hatching; the
// PDF shows the same pattern the screen does.
struct Hachura {
    BrushStyle brush;
    ShapeType shape;
    // The text the capture must give for the shape, with the direction of the hatching as a sign.
    const char* descricao;
    // Steps are in image coordinates, where y grows downwards, so 1, -1 climbs to the right like a
    // slash. Both are 0 where lines run in two directions, and the walk along them is then
    // skipped.
    int dx, dy;   // a walk along the lines: the ink does not change
    int cx, cy;   // a walk across them: it changes at every line
};

// Walks steps pixels from a point and counts the switches between ink and white; crossing one line
// entirely gives 2. The channel sum is 765 for white and 256 for the fill used here, so the limit
// of 600 also counts partly covered edge pixels as ink. The walk has no bounds check and must stay
// inside the image.
int inkChanges(const QImage& img, QPoint from, int dx, int dy, int steps)
{
    int changes = 0;
    bool last = false;
    for (int i = 0; i < steps; ++i) {
        const QColor c(img.pixel(from.x() + dx * i, from.y() + dy * i));
        const bool ink = c.red() + c.green() + c.blue() < 600;
        if (i > 0 && ink != last) ++changes;
        last = ink;
    }
    return changes;
}

// The part of the box covered by ink, from 0 to 1, with the same limit as inkChanges. The box must
// not be empty and must lie inside the image.
double inkShare(const QImage& img, const QRect& box)
{
    int ink = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c(img.pixel(x, y));
            if (c.red() + c.green() + c.blue() < 600) ++ink;
        }
    return double(ink) / (box.width() * box.height());
}

TEST(ShapeItems, HatchedFillsDrawTheirLinesAlikeOnScreenAndInPdf)
{
    // Covers both single diagonals, both crossed patterns and the solid fill, which must draw its
    // plain colour and be captured without a sign.
    const Hachura casos[] = {
        {BrushStyle::BDiagonal, ShapeType::Ellipse, "[forma hachurada /]", 1, -1, 1, 1},
        {BrushStyle::FDiagonal, ShapeType::Rectangle, "[forma hachurada \\]", 1, 1, 1, -1},
        {BrushStyle::Cross, ShapeType::Rectangle, "[forma hachurada +]", 0, 0, 1, 0},
        {BrushStyle::DiagCross, ShapeType::Rectangle, "[forma hachurada x]", 0, 0, 1, 0},
        {BrushStyle::Solid, ShapeType::Rectangle, "[forma]", 1, 0, 0, 0},
    };
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const double dpi = 300, k = dpi / 25.4;
    for (const Hachura& c : casos) {
        SCOPED_TRACE(c.descricao);
        Report r;
        // With no margins, the shape's place in the band is its place on the page: 10 to 40 mm
        // both ways, with its centre at 25 mm.
        r.setCustomPage(60, 60, Orientation::Portrait, Margins{0, 0, 0, 0});
        ShapeItem& s = r.addBand(BandType::Detail, 40).addShape(10, 10, 30, 30, c.shape, 0.3);
        s.background = QColor(128, 0, 128);
        s.brush = c.brush;
        const Document doc = r.layout();
        EXPECT_EQ(captureText(doc).texts(), QStringList{QString::fromUtf8(c.descricao)});

        const QImage tela = renderPageImage(doc, 0, dpi);
        // Half a step off the centre: between two lines of any hatching.
        const QPoint centro(qRound(25 * k), qRound(25.35 * k));
        const int passos = qRound(8 * k);
        // A 10 mm square in the middle of the shape, clear of the outline, and inside the ellipse
        // too.
        const QRect miolo(qRound(20 * k), qRound(20 * k), qRound(10 * k), qRound(10 * k));
        const double share = inkShare(tela, miolo);
        if (c.brush == BrushStyle::Solid) {
            EXPECT_EQ(QColor(tela.pixel(centro)), QColor(128, 0, 128));
            continue;
        }
        // Lines, not a solid fill, and white between them.
        EXPECT_GT(share, 0.1);
        EXPECT_LT(share, 0.7);
        // Ten changes are about five lines in a walk of 8 mm, or 94 pixels at 300 dpi. A solid
        // fill or an empty shape would give none.
        EXPECT_GE(inkChanges(tela, centro, c.cx, c.cy, passos), 10);
        if (c.dx || c.dy) {
            const QPoint naLinha = [&] {
                // A point on a line: the first ink across from the centre.
                for (int i = 0; i < passos; ++i) {
                    const QPoint q = centro + QPoint(c.cx * i, c.cy * i);
                    const QColor cor(tela.pixel(q));
                    // A lower limit than inkChanges uses: under 300 the pixel is almost the full
                    // fill colour, so the walk starts in the core of a line and not on its blended
                    // edge.
                    if (cor.red() + cor.green() + cor.blue() < 300) return q;
                }
                return centro;
            }();
            // Half the distance is walked, and one change is allowed because pixel steps may drift
            // off the line's edge before the end. A walk across the lines would change many times.
            EXPECT_LE(inkChanges(tela, naLinha, c.dx, c.dy, passos / 2), 1);
        }
        // Nothing outside the outline: the ellipse leaves its box's corners white.
        if (c.shape == ShapeType::Ellipse)
            EXPECT_EQ(QColor(tela.pixel(qRound(11 * k), qRound(11 * k))), QColor(Qt::white));

        // The screen checks above have already run, so a machine without the tool loses just the
        // comparison with the PDF.
        if (pdftoppm.isEmpty()) continue;
        const QString pdf = tav::test::tempDir() + QStringLiteral("/hachura.pdf");
        ASSERT_TRUE(exportPdf(doc, pdf));
        const QString out = tav::test::tempDir() + QStringLiteral("/hachura");
        QFile::remove(out + QStringLiteral(".png"));
        QProcess p;
        p.start(pdftoppm, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, out});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QImage papel(out + QStringLiteral(".png"));
        ASSERT_FALSE(papel.isNull());
        // Both pictures are made at the same dpi, so the same pixel positions apply. The
        // tolerances allow for the two renderers blending edges differently: a quarter of the ink
        // share, and two changes, or one line.
        EXPECT_NEAR(inkShare(papel, miolo), share, share / 4);
        EXPECT_NEAR(inkChanges(papel, centro, c.cx, c.cy, passos), inkChanges(tela, centro, c.cx, c.cy, passos), 2);
    }
}

TEST(Printing, PrintsToAFileAndRefusesAnUnknownPrinter)
{
    const Document doc = sample(40);
    PrintOptions options;
    options.outputFile = tav::test::tempDir() + QStringLiteral("/impresso.pdf");
    // Page numbers here count from 1. The sample has two pages, so starting at the second leaves
    // one in the file.
    options.fromPage = 2;
    QString error;
    ASSERT_TRUE(print(doc, options, &error)) << error.toStdString();
    const QByteArray pdf = readFile(options.outputFile);
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_EQ(pdf.count("/MediaBox"), 1);   // page 2 only

    PrintOptions unknown;
    unknown.printerName = QStringLiteral("Impressora Que Nao Existe");
    EXPECT_FALSE(print(doc, unknown, &error));
    EXPECT_EQ(error, QStringLiteral("Impressora não encontrada: Impressora Que Nao Existe"));
}

TEST(Preview, ShowsThePagesWithNavigationAndZoom)
{
    // The buttons and the status label are found by object name, so renaming one in the dialog
    // breaks these tests.
    PreviewDialog dlg(sample(40));
    auto* status = dlg.findChild<QLabel*>(QStringLiteral("status"));
    auto* next = dlg.findChild<QPushButton*>(QStringLiteral("next"));
    auto* prior = dlg.findChild<QPushButton*>(QStringLiteral("prior"));
    ASSERT_TRUE(status && next && prior);
    EXPECT_EQ(status->text(), QStringLiteral("Página 1 de 2 - 100%"));
    EXPECT_FALSE(prior->isEnabled());
    EXPECT_EQ(dlg.pageImage().size(), QSize(794, 1123));   // A4 at 96 dpi
    const QImage first = dlg.pageImage();
    next->click();
    // currentPage counts from 0 while the status text counts from 1, so the second page is 1 here
    // and "Página 2" there.
    EXPECT_EQ(dlg.currentPage(), 1);
    EXPECT_FALSE(next->isEnabled());
    EXPECT_NE(dlg.pageImage(), first);
    EXPECT_EQ(status->text(), QStringLiteral("Página 2 de 2 - 100%"));
    // click() on a disabled button does nothing, so the dialog must stay on its last page.
    next->click();
    EXPECT_EQ(dlg.currentPage(), 1);
    dlg.findChild<QPushButton*>(QStringLiteral("zoomIn"))->click();
    EXPECT_EQ(status->text(), QStringLiteral("Página 2 de 2 - 125%"));
    EXPECT_GT(dlg.pageImage().width(), 794);
}

// The printer dialog the preview's print button opens, answered by `faz`
// once it is the modal window.
void quandoImprimir(std::function<void(QPrintDialog*)> faz, bool& visto)
{
    auto tenta = std::make_shared<std::function<void(int)>>();
    *tenta = [faz = std::move(faz), &visto, tenta](int vezes) {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            visto = true;
            faz(d);
            return;
        }
        if (vezes < 5000) QTimer::singleShot(1, [tenta, vezes] { (*tenta)(vezes + 1); });
    };
    QTimer::singleShot(0, [tenta] { (*tenta)(0); });
}

// Callers lock what was printed by the preview's outcome: a cancelled printer
// dialog is no print, one that went out is.
TEST(Preview, TellsWhetherThePrintWentOut)
{
    PreviewDialog dlg(sample(3));
    dlg.show();
    auto* imprimir = dlg.findChild<QPushButton*>(QStringLiteral("print"));
    ASSERT_TRUE(imprimir);
    bool visto = false;
    quandoImprimir([](QPrintDialog* d) { d->reject(); }, visto);
    imprimir->click();
    ASSERT_TRUE(visto);
    EXPECT_FALSE(dlg.printed());

    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("saida.pdf"));
    // Reset so that the second check cannot pass on the dialog seen in the first round.
    visto = false;
    quandoImprimir(
        [&arquivo](QPrintDialog* d) {
            // Printing to a file: the dialog's own file name field.
            if (auto* nome = d->findChild<QLineEdit*>(QStringLiteral("filename"))) nome->setText(arquivo);
            // The file name is set on the printer as well as in the dialog's field, so the job
            // goes to the file even where the dialog has no such field.
            d->printer()->setOutputFileName(arquivo);
            d->accept();
        },
        visto);
    imprimir->click();
    ASSERT_TRUE(visto);
    EXPECT_TRUE(QFile::exists(arquivo));
    EXPECT_TRUE(dlg.printed());
}

// A printer standing in for the system's takes every printer job, and the
// preview's print button, asking no printer, hands it the document; a job
// for a PDF file is still written to the file. Its refusal is a failed print.
TEST(Printing, APrinterStandingInTakesThePrinterJobs)
{
    struct Trabalho {
        QString titulo;
        int paginas = 0;
        int copias = 0;
    };
    std::vector<Trabalho> trabalhos;
    bool aceita = true;
    const auto volta = setPrinterStandIn([&](const Document& doc, const PrintOptions& o, QString* erro) {
        trabalhos.push_back({doc.title, doc.pageCount(), o.copies});
        if (!aceita && erro) *erro = QStringLiteral("Impressora desligada");
        return aceita;
    });
    struct Devolve {
        PrinterStandIn antes;
        ~Devolve() { setPrinterStandIn(std::move(antes)); }
    } devolve{volta};
    ASSERT_TRUE(hasPrinterStandIn());

    Document doc = sample(40);
    doc.title = QStringLiteral("Ficha");
    doc.copies = 2;
    PrintOptions direto;
    direto.printerName = QStringLiteral("Impressora Que Nao Existe");
    QString erro;
    EXPECT_TRUE(print(doc, direto, &erro)) << erro.toStdString();
    ASSERT_EQ(trabalhos.size(), 1u);
    EXPECT_EQ(trabalhos[0].titulo, QStringLiteral("Ficha"));
    EXPECT_EQ(trabalhos[0].paginas, 2);

    // A document without pages is refused before it reaches any printer.
    EXPECT_FALSE(print(Document{}, PrintOptions{}, &erro));
    EXPECT_EQ(erro, QStringLiteral("O relatório não tem páginas"));
    EXPECT_EQ(trabalhos.size(), 1u);

    PrintOptions arquivo;
    arquivo.outputFile = tav::test::tempDir() + QStringLiteral("/substituta.pdf");
    ASSERT_TRUE(print(doc, arquivo, &erro)) << erro.toStdString();
    EXPECT_TRUE(readFile(arquivo.outputFile).startsWith("%PDF-"));
    EXPECT_EQ(trabalhos.size(), 1u);

    PreviewDialog dlg(doc);
    dlg.show();
    auto* imprimir = dlg.findChild<QPushButton*>(QStringLiteral("print"));
    ASSERT_TRUE(imprimir);
    // A printer dialog, were one opened, is turned down and told.
    bool dialogo = false;
    QTimer vigia;
    // An open dialog would hold up click() below, so the timer turns it down from within its event
    // loop; the test then fails on dialogo instead of hanging.
    QObject::connect(&vigia, &QTimer::timeout, [&dialogo] {
        if (auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            dialogo = true;
            d->reject();
        }
    });
    vigia.start(5);
    imprimir->click();
    EXPECT_FALSE(dialogo);
    EXPECT_TRUE(dlg.printed());
    ASSERT_EQ(trabalhos.size(), 2u);
    // The 2 was set on the document, so the preview must carry it over into the options it prints
    // with.
    EXPECT_EQ(trabalhos[1].copias, 2);

    aceita = false;
    PreviewDialog recusada(doc);
    recusada.show();
    tav::test::ScriptedMessages mensagens;
    mensagens.expect(ui::MsgKind::Error, QStringLiteral("Impressora desligada"));
    recusada.findChild<QPushButton*>(QStringLiteral("print"))->click();
    EXPECT_FALSE(recusada.printed());
    EXPECT_EQ(trabalhos.size(), 3u);
}

TEST(Preview, PageWidthFollowsTheWindowUntilTheUserZooms)
{
    PreviewDialog dlg(sample(3));
    dlg.resize(1000, 700);
    dlg.show();
    dlg.setFitToWidth(true);
    auto* vista = dlg.findChild<QScrollArea*>()->viewport();
    // The page fits when it is no wider than the viewport and falls short of it by less than 60
    // pixels, which leaves room for a border around the page.
    const auto cabe = [&] {
        const int largura = dlg.pageImage().width();
        return largura <= vista->width() && largura > vista->width() - 60;
    };
    EXPECT_TRUE(cabe()) << dlg.pageImage().width() << " " << vista->width();
    const double antes = dlg.zoom();
    dlg.resize(1300, 700);
    // Lets the events of the resize be handled before the zoom is read; the same wait below makes
    // sure that an unchanged zoom is not just a resize still pending.
    QApplication::processEvents();
    EXPECT_GT(dlg.zoom(), antes);
    EXPECT_TRUE(cabe()) << dlg.pageImage().width() << " " << vista->width();
    // Choosing a zoom by hand ends the fit to width, so the next resize must leave the zoom
    // exactly as it was.
    dlg.findChild<QPushButton*>(QStringLiteral("zoomOut"))->click();
    const double escolhido = dlg.zoom();
    dlg.resize(1100, 700);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(dlg.zoom(), escolhido);
}

}  // namespace
