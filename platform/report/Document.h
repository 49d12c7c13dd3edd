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
    std::vector<Element> elements;
    std::vector<ClippedLines> clipped;
};

struct Document {
    QString title;
    std::vector<Page> pages;
    QStringList warnings;  // e.g. data a barcode could not encode
    // The bands that run over rows (a detail over the report's dataset, a
    // sub-detail over its own) and printed none, each as "detalhe (FROM
    // TABELA)": a form printed empty, told apart from one that printed.
    QStringList emptyBands;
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
