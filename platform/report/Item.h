#pragma once
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtGui/QImage>
#include <functional>
#include <utility>

namespace db {
class Query;
}

namespace report {

enum class Align { Left, Center, Right, Justify };
enum class VAlign { Top, Center, Bottom };

// Font of an item. Arial, Times New Roman and Courier New print with their
// metric twins (Liberation Sans, Serif and Mono) so forms keep their layout.
struct Font {
    QString family = QStringLiteral("Arial");
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;   // a line through the text (a suspended item, say)

    Font() = default;
    Font(QString family, double size, bool bold = false, bool italic = false)
        : family(std::move(family)), size(size), bold(bold), italic(italic) {}
};

// Borders drawn around an item.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 0.2;   // mm
    QColor color = QColorConstants::Black;

    static Frame box(double width = 0.2);
    bool any() const { return left || top || right || bottom; }
};

// What a one-line text does when it is wider than its box. Shrink: the font
// gets smaller down to `minimumFontSize`; past that the text wraps inside the
// box when the box is tall enough, else it is cut and the document says so in
// its warnings. Clip: the box cuts it (fixed-width columns of a text print).
enum class Fit { Shrink, Clip };
// The smallest font a shrunk text prints with (points): still readable on paper.
constexpr double minimumFontSize = 6.0;

enum class ItemKind { Label, DbText, Expression, Memo, RichText, Image, Shape, SystemData, Barcode };
enum class ShapeType { Rectangle, HorizontalLine, VerticalLine, Ellipse };
// How a shape's inside is filled with its background colour: whole, or
// hatched with thin lines of that colour (diagonal rising to the right,
// falling to the right, horizontal and vertical, or both diagonals) over
// what lies beneath. The hatching is drawn as lines a fixed distance apart
// in millimetres, so screen, paper and PDF show the same pattern.
enum class BrushStyle { Solid, BDiagonal, FDiagonal, Cross, DiagCross };
enum class BarcodeType { Code128, Code39, Ean13, Interleaved2of5, QrCode };
// What a system data item shows. Page items take a format where %1 is the
// page number and %2 the pages of the whole job; dates take a Qt date format.
enum class SystemData { PageNumber, PageCount, PageNumberOfTotal, Date, Time, DateTime, Title, DetailNumber };

// Something printed in a band, placed in millimetres from the band's top-left.
// Its content comes from fixed text, a field of a dataset or an expression
// evaluated when the band prints (the first of these that is set, from the
// expression down).
class Item {
public:
    virtual ~Item();
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    ItemKind kind() const { return m_kind; }

    QRectF rect;                 // mm, relative to the band
    Font font;
    Align align = Align::Left;
    VAlign valign = VAlign::Top;
    QColor color = QColor(Qt::black);
    QColor background;           // invalid: transparent
    Frame frame;
    bool autoSize = false;       // the width follows the text, anchored by the alignment
    bool wordWrap = false;       // breaks the text into lines (memos always do)
    Fit fit = Fit::Shrink;       // one-line text wider than its box
    bool visible = true;

    QString text;                // fixed text (HTML for rich text)
    QString fieldName;           // a field of `dataSet`
    db::Query* dataSet = nullptr;   // null: the dataset of the band
    std::function<QString()> expression;

    Item& setFont(const Font& f) { font = f; return *this; }
    Item& setAlign(Align a) { align = a; return *this; }
    Item& setVAlign(VAlign a) { valign = a; return *this; }
    Item& setFrame(const Frame& f) { frame = f; return *this; }
    Item& setColor(const QColor& c) { color = c; return *this; }
    Item& setAutoSize(bool on = true) { autoSize = on; return *this; }
    Item& setWordWrap(bool on = true) { wordWrap = on; return *this; }
    Item& setFit(Fit f) { fit = f; return *this; }

protected:
    Item(ItemKind kind, const QRectF& rect) : rect(rect), m_kind(kind) {}
    friend class Band;

private:
    ItemKind m_kind;
};

class RichTextItem : public Item {
public:
    RichTextItem(const QRectF& rect) : Item(ItemKind::RichText, rect) {}
};

class ImageItem : public Item {
public:
    ImageItem(const QRectF& rect) : Item(ItemKind::Image, rect) {}
    QImage image;                // a field (a blob holding JPEG or PNG) takes its place when set
    bool keepAspect = true;      // fit inside the rectangle without distortion, centred
};

class ShapeItem : public Item {
public:
    ShapeItem(const QRectF& rect, ShapeType shape) : Item(ItemKind::Shape, rect), shape(shape) {}
    ShapeType shape;
    double penWidth = 0.2;       // mm
    BrushStyle brush = BrushStyle::Solid;   // fill of `background`, when that is set
    // In a band that stretches: a frame or a vertical rule grows with the
    // band, a rule along its foot moves down with it.
    bool followsStretch = false;
};

class SystemDataItem : public Item {
public:
    SystemDataItem(const QRectF& rect, SystemData what) : Item(ItemKind::SystemData, rect), what(what) {}
    SystemData what;
    QString format;              // empty: the default of `what`
};

class BarcodeItem : public Item {
public:
    BarcodeItem(const QRectF& rect, BarcodeType type) : Item(ItemKind::Barcode, rect), type(type) {}
    BarcodeType type;
    bool showText = true;        // human-readable digits under linear codes
};

// The family that prints for a family a form names.
QString mapFontFamily(const QString& family);
// Default format of a system data item.
QString defaultFormat(SystemData what);

}  // namespace report
