#pragma once
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <vector>

#include "platform/report/Item.h"

class QTextDocument;

namespace report {

class Report;

enum class BandType {
    Title,          // once, at the top of the first page
    PageHeader,     // top of every page
    ColumnHeader,   // under the page header, on every page while details print
    Detail,         // once per row of the report's dataset
    SubDetail,      // once per row of its own dataset, after each detail row
    GroupHeader,    // when its group's expression changes value
    GroupFooter,    // before the next group of its header starts, and at the end
    Child,          // right after its parent band
    Summary,        // once, after the last detail
    PageFooter      // bottom of every page
};

// A horizontal strip of a report. Heights are in millimetres; items are
// placed from the band's top-left, which lies on the page's left margin.
class Band {
public:
    Band(Report* report, BandType type, double height);
    ~Band();
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandType type() const { return m_type; }
    Report* report() const { return m_report; }

    double height;
    // Grows to fit memos and rich texts; items below a grown item move down with it.
    bool autoStretch = false;
    // Starts a new page unless the page has no band of the body yet.
    bool forceNewPage = false;
    // Never alone at the top of a page (a signature under its text): when
    // it has no room left, the last two lines of the band before it go
    // with it to the next page.
    bool keepWithPrevious = false;
    // Titles of a detail's lines (its child, say, over its sub-details):
    // once printed, printed again at the top of every page the detail's
    // lines continue on, until the next detail row or the summary.
    bool repeatOnNewPage = false;
    // Called before the band prints; returning false skips it (and its children).
    std::function<bool(Band&)> beforePrint;

    // Group headers: the value whose change breaks the group.
    std::function<QVariant()> groupExpression;
    int groupLevel() const { return m_level; }       // 0 is the outermost group
    Band* groupFooter() const { return m_partner; }  // of a header
    Band* groupHeader() const { return m_partner; }  // of a footer

    // Sub-details: the dataset they run over, and their optional header and footer.
    db::Query* dataSet() const { return m_dataSet; }
    // Points a sub-detail at other rows before it prints (the detail band's
    // beforePrint, say, giving each master row rows of its own); none skips it.
    void setDataSet(db::Query* ds) { m_dataSet = ds; }
    Band* subHeader() const { return m_subHeader; }
    Band* subFooter() const { return m_subFooter; }

    // The band printed right after this one.
    Band& addChild(double height);
    Band* child() const { return m_child.get(); }

    Item& addLabel(double x, double y, double w, double h, const QString& text, const Font& font = {});
    // A field of the band's dataset (the report's, or the sub-detail's), or of `ds`.
    Item& addDbText(double x, double y, double w, double h, const QString& field, db::Query* ds = nullptr);
    Item& addExpression(double x, double y, double w, double h, std::function<QString()> expression);
    // Multi-line, word-wrapped text.
    Item& addMemo(double x, double y, double w, double h, const QString& text);
    Item& addMemo(double x, double y, double w, double h, std::function<QString()> expression);
    Item& addDbMemo(double x, double y, double w, double h, const QString& field, db::Query* ds = nullptr);
    RichTextItem& addRichText(double x, double y, double w, double h, const QString& html);
    RichTextItem& addRichText(double x, double y, double w, double h, const QTextDocument& document);
    RichTextItem& addRichText(double x, double y, double w, double h, std::function<QString()> html);
    ImageItem& addImage(double x, double y, double w, double h, const QImage& image);
    ImageItem& addDbImage(double x, double y, double w, double h, const QString& field, db::Query* ds = nullptr);
    ShapeItem& addShape(double x, double y, double w, double h, ShapeType shape, double penWidth = 0.2);
    SystemDataItem& addSystemData(double x, double y, double w, double h, SystemData what,
                                  const QString& format = {});
    BarcodeItem& addBarcode(double x, double y, double w, double h, BarcodeType type, const QString& data);
    BarcodeItem& addBarcode(double x, double y, double w, double h, BarcodeType type,
                            std::function<QString()> data);
    BarcodeItem& addDbBarcode(double x, double y, double w, double h, BarcodeType type,
                              const QString& field, db::Query* ds = nullptr);

    const std::vector<std::unique_ptr<Item>>& items() const { return m_items; }

private:
    friend class Report;
    Item& add(std::unique_ptr<Item> item);

    Report* m_report;
    BandType m_type;
    std::vector<std::unique_ptr<Item>> m_items;
    std::unique_ptr<Band> m_child;
    int m_level = -1;
    Band* m_partner = nullptr;
    db::Query* m_dataSet = nullptr;
    Band* m_subHeader = nullptr;
    Band* m_subFooter = nullptr;
};

}  // namespace report
