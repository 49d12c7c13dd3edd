#pragma once
#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <memory>
#include <vector>

#include "platform/report/Item.h"
#include "platform/report/Page.h"

namespace report {

struct BarcodeSymbol;

enum class ElementKind { Text, RichText, Image, Shape, Barcode, Frame };

// One thing drawn on a page, positioned in millimetres from the sheet's
// top-left corner. Text elements are single lines: the paginator breaks
// memos into lines so every renderer draws the same lines.
struct Element {
    // The small members first, side by side: a long report holds tens of
    // thousands of elements, and padding between them would be paid in each.
    ElementKind kind = ElementKind::Text;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    ShapeType shape = ShapeType::Rectangle;
    BrushStyle brush = BrushStyle::Solid;   // Shape: fill of `background`
    BarcodeType barcode = BarcodeType::Code128;
    SystemData what = SystemData::PageNumber;
    bool keepAspect = true;
    // Page numbers are known only when the job is complete.
    bool pending = false;
    bool autoSize = false;
    QRectF rect;
    QString text;          // Text: the line; Barcode: the data; RichText: the HTML
    QString plainText;     // RichText: its plain text
    Font font;
    QColor color = QColorConstants::Black;   // made inline: every element is made with it
    QColor background;     // Frame, Shape
    Frame frame;           // Frame
    double penWidth = 0.2; // Shape, mm
    QImage image;
    std::shared_ptr<const BarcodeSymbol> symbol;
    double offset = 0;     // RichText: mm of the text above this piece (a text split across pages)
    double textWidth = 0;  // RichText: width the text was laid out to, mm
    double scale = 1;      // RichText: drawn at this fraction of its size (a box that does not grow)
    QString format;        // page items: the format of their text
    QRectF anchor;         // the item's own rectangle, for autosize
};

// Lines of a memo (or of a wrapped text) that its box, in a band that does
// not grow, had no room for: never drawn, kept so that the check of cut
// texts tells of them.
struct ClippedLines {
    QRectF box;            // the item's box on the page, mm
    QString text;          // the lines not shown, one after the other
    double needed = 0;     // mm the whole text needs, from the box's top
    int lines = 0;         // lines not shown
};

struct Page {
    QSizeF size;           // mm, as the sheet lies
    Orientation orientation = Orientation::Portrait;
    int number = 0;        // within the job, from 1
    // Where the page's body begins (under its headers) and ends (the
    // footer's top), how far down the headers drew and how far the body's
    // bands did, mm from the sheet's top: headers that reach past the body's
    // top print under it, a body that reaches past its end over the footer.
    // 0 when not laid out by bands.
    double bodyTop = 0;
    double bodyBottom = 0;
    double headerReach = 0;
    double bodyReach = 0;
    std::vector<Element> elements;
    std::vector<ClippedLines> clipped;
};

// A band with items below its nominal height, where it was first placed.
struct DeepBand {
    QString band;          // "rodapé de grupo de 5.0 mm, itens até 15.7 mm (\"Líquido:\")"
    int report = 0;        // the reports laid out before it (reportsLaidOut, as it was)
    int page = 0;          // of the report that laid it out, from 1
    double room = 0;       // mm the page's body had left for it
    double nominal = 0;    // its height with what its texts grew, mm
    double extent = 0;     // down to its lowest item, mm
};

// Reports laid out so far by this program. The report (by that count) and
// its page (from 1) whose body is made shorter, and by how many mm; none as
// printed: the forms check lays a form out again with the page of a deep
// band short enough that the band fits by its height and not by its extent.
inline int reportsLaidOut = 0;
inline int shortenedReport = -1;
inline int shortenedPage = 0;
inline double bodyShortening = 0;

struct Document {
    QString title;
    std::vector<Page> pages;
    QStringList warnings;  // e.g. data a barcode could not encode
    // The bands that run over rows (a detail over the report's dataset, a
    // sub-detail over its own) and printed none, each as "detalhe (FROM
    // TABELA)": a form printed empty, told apart from one that printed.
    QStringList emptyBands;
    // The bands with items placed below their nominal height, each once:
    // the bands whose extent, not their height, decides where they fit.
    std::vector<DeepBand> deepBands;
    bool duplex = false;   // the job is meant for both sides of the sheet (front and back)
    int copies = 1;        // copies the print dialog offers by default

    int pageCount() const { return static_cast<int>(pages.size()); }
    // Appends the pages of another document and numbers the pages again.
    void append(Document&& other);
    // Numbers the pages from 1 and fills page number items.
    void numberPages();
    // Fills one page number item of page `page` of `total`.
    static void fillPageNumber(Element& e, int page, int total);
};

}  // namespace report
