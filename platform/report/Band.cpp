/*
 * Fills a report band with items. The add methods share one path: build an item on a rectangle,
 * set where its content comes from if it has a source (a fixed value, a callback or a dataset
 * field), and hand it to the private add, which takes ownership and returns a reference for
 * further setup. Callbacks and field names are only stored here, not evaluated. Child bands form a
 * chain in which each band owns the next.
 */
#include "platform/report/Band.h"

#include <QtGui/QTextDocument>

namespace report {

namespace {
// Converts nothing: the values must already be millimetres, and w and h are sizes, not corners, so
// mm(10, 5, 40, 6) ends at x 50 and y 11.
QRectF mm(double x, double y, double w, double h) { return {x, y, w, h}; }
}

Band::Band(Report* report, BandType type, double height) : height(height), m_report(report), m_type(type) {}

// Frees the items and, through m_child, the whole chain after this band, so references handed out
// by the add methods end here.
Band::~Band() = default;

Item& Band::add(std::unique_ptr<Item> item)
{
    // The vector holds pointers, so its growth moves no item and earlier references stay valid.
    // The item must not be null, since it is dereferenced at once.
    m_items.push_back(std::move(item));
    return *m_items.back();
}

Band& Band::addChild(double h)
{
    // Children chain: a second call adds a child after the last one.
    Band* last = this;
    while (last->m_child) last = last->m_child.get();
    // On a band A, addChild(5) then addChild(8) gives A, 5, 8. The child takes the report but no
    // other setting, such as autoStretch.
    last->m_child = std::make_unique<Band>(m_report, BandType::Child, h);
    return *last->m_child;
}

Item& Band::addLabel(double x, double y, double w, double h, const QString& text, const Font& font)
{
    auto item = std::unique_ptr<Item>(new Item(ItemKind::Label, mm(x, y, w, h)));
    item->text = text;
    item->font = font;
    return add(std::move(item));
}

Item& Band::addDbText(double x, double y, double w, double h, const QString& field, db::Query* ds)
{
    auto item = std::unique_ptr<Item>(new Item(ItemKind::DbText, mm(x, y, w, h)));
    item->fieldName = field;
    // A null ds is stored as it is; which dataset it then stands for is not decided here.
    item->dataSet = ds;
    return add(std::move(item));
}

Item& Band::addExpression(double x, double y, double w, double h, std::function<QString()> expression)
{
    auto item = std::unique_ptr<Item>(new Item(ItemKind::Expression, mm(x, y, w, h)));
    item->expression = std::move(expression);
    return add(std::move(item));
}

Item& Band::addMemo(double x, double y, double w, double h, const QString& text)
{
    auto item = std::unique_ptr<Item>(new Item(ItemKind::Memo, mm(x, y, w, h)));
    item->text = text;
    item->wordWrap = true;
    return add(std::move(item));
}

Item& Band::addMemo(double x, double y, double w, double h, std::function<QString()> expression)
{
    auto item = std::unique_ptr<Item>(new Item(ItemKind::Memo, mm(x, y, w, h)));
    item->expression = std::move(expression);
    item->wordWrap = true;
    return add(std::move(item));
}

Item& Band::addDbMemo(double x, double y, double w, double h, const QString& field, db::Query* ds)
{
    auto item = std::unique_ptr<Item>(new Item(ItemKind::Memo, mm(x, y, w, h)));
    item->fieldName = field;
    item->dataSet = ds;
    item->wordWrap = true;
    return add(std::move(item));
}

RichTextItem& Band::addRichText(double x, double y, double w, double h, const QString& html)
{
    auto item = std::make_unique<RichTextItem>(mm(x, y, w, h));
    item->text = html;
    // The cast holds because add returns the very object just moved in, whose type is known here;
    // the other typed adders rely on the same.
    return static_cast<RichTextItem&>(add(std::move(item)));
}

RichTextItem& Band::addRichText(double x, double y, double w, double h, const QTextDocument& document)
{
    // The HTML is taken now, so later edits to the document do not reach the item, and the
    // document need not outlive the call.
    return addRichText(x, y, w, h, document.toHtml());
}

RichTextItem& Band::addRichText(double x, double y, double w, double h, std::function<QString()> html)
{
    auto item = std::make_unique<RichTextItem>(mm(x, y, w, h));
    item->expression = std::move(html);
    return static_cast<RichTextItem&>(add(std::move(item)));
}

ImageItem& Band::addImage(double x, double y, double w, double h, const QImage& image)
{
    auto item = std::make_unique<ImageItem>(mm(x, y, w, h));
    item->image = image;
    return static_cast<ImageItem&>(add(std::move(item)));
}

ImageItem& Band::addDbImage(double x, double y, double w, double h, const QString& field, db::Query* ds)
{
    auto item = std::make_unique<ImageItem>(mm(x, y, w, h));
    item->fieldName = field;
    item->dataSet = ds;
    return static_cast<ImageItem&>(add(std::move(item)));
}

ShapeItem& Band::addShape(double x, double y, double w, double h, ShapeType shape, double penWidth)
{
    auto item = std::make_unique<ShapeItem>(mm(x, y, w, h), shape);
    item->penWidth = penWidth;
    return static_cast<ShapeItem&>(add(std::move(item)));
}

SystemDataItem& Band::addSystemData(double x, double y, double w, double h, SystemData what,
                                    const QString& format)
{
    auto item = std::make_unique<SystemDataItem>(mm(x, y, w, h), what);
    item->format = format;
    return static_cast<SystemDataItem&>(add(std::move(item)));
}

BarcodeItem& Band::addBarcode(double x, double y, double w, double h, BarcodeType type, const QString& data)
{
    auto item = std::make_unique<BarcodeItem>(mm(x, y, w, h), type);
    // The data is not checked here: an EAN-13 of 5 digits is stored all the same.
    item->text = data;
    return static_cast<BarcodeItem&>(add(std::move(item)));
}

BarcodeItem& Band::addBarcode(double x, double y, double w, double h, BarcodeType type,
                              std::function<QString()> data)
{
    auto item = std::make_unique<BarcodeItem>(mm(x, y, w, h), type);
    item->expression = std::move(data);
    return static_cast<BarcodeItem&>(add(std::move(item)));
}

BarcodeItem& Band::addDbBarcode(double x, double y, double w, double h, BarcodeType type,
                                const QString& field, db::Query* ds)
{
    auto item = std::make_unique<BarcodeItem>(mm(x, y, w, h), type);
    item->fieldName = field;
    item->dataSet = ds;
    return static_cast<BarcodeItem&>(add(std::move(item)));
}

}  // namespace report
