/*
 * Builds a banded report piece by piece and turns it into pages to be written, printed or
 * previewed. One list owns the bands, while groups, sub-details and header-footer links are plain
 * pointers into it. Adding bands lays nothing out: each output call runs a fresh layout through a
 * Paginator and hands the resulting document to the free function of the same name. A composite
 * does likewise with its reports' documents joined in order.
 */
#include "platform/report/Report.h"

#include <stdexcept>

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Paginator.h"
#include "platform/report/Preview.h"
#include "platform/report/Render.h"

namespace report {

Report::Report() = default;
Report::~Report() = default;

void Report::setPage(Paper paper, Orientation orientation, const Margins& margins)
{
    m_page.paper = paper;
    m_page.orientation = orientation;
    m_page.margins = margins;
}

void Report::setCustomPage(double width, double height, Orientation orientation, const Margins& margins)
{
    m_page.paper = Paper::Custom;
    m_page.customSize = QSizeF(width, height);
    m_page.orientation = orientation;
    m_page.margins = margins;
}

// Each band has its own heap block, so references given to callers and pointers in the group and
// sub-detail lists stay valid as m_bands grows.
Band& Report::own(BandType type, double height)
{
    m_bands.push_back(std::make_unique<Band>(this, type, height));
    return *m_bands.back();
}

Band& Report::addBand(BandType type, double height)
{
    switch (type) {
    case BandType::GroupHeader:
    case BandType::GroupFooter:
    case BandType::SubDetail:
    case BandType::Child:
        throw std::invalid_argument("report: groups, sub-details and children have their own calls");
    default:
        break;
    }
    if (band(type)) throw std::logic_error("report: a band of this type is already there");
    return own(type, height);
}

Band* Report::band(BandType type) const
{
    for (const auto& b : m_bands)
        if (b->type() == type) return b.get();
    return nullptr;
}

Band& Report::addGroupHeader(double height, std::function<QVariant()> expression)
{
    // Checked before the band is made, so a refused fifth level leaves the report unchanged.
    if (static_cast<int>(m_groups.size()) >= maxGroupLevels)
        throw std::logic_error("report: at most four group levels");
    Band& b = own(BandType::GroupHeader, height);
    b.groupExpression = std::move(expression);
    // The size before the push is the level: 0 for the first header, 3 for the fourth.
    b.m_level = static_cast<int>(m_groups.size());
    m_groups.push_back(&b);
    return b;
}

Band& Report::addGroupHeader(double height, const QString& field)
{
    // The dataset is looked up when the expression runs, so setDataSet() may come after this call;
    // with none set the value is an invalid QVariant.
    return addGroupHeader(height, [this, field]() -> QVariant {
        if (!m_dataSet) return {};
        return m_dataSet->fieldByName(field)->value();
    });
}

Band& Report::addGroupFooter(Band& header, double height)
{
    if (header.type() != BandType::GroupHeader || header.m_report != this)
        throw std::invalid_argument("report: a group footer needs a group header of the same report");
    if (header.m_partner) throw std::logic_error("report: the group already has a footer");
    Band& b = own(BandType::GroupFooter, height);
    b.m_level = header.m_level;
    // Header and footer point at each other; the header's link is also what makes a second footer
    // throw.
    b.m_partner = &header;
    header.m_partner = &b;
    return b;
}

Band& Report::addSubDetail(double height, db::Query* ds)
{
    Band& b = own(BandType::SubDetail, height);
    b.m_dataSet = ds;
    m_subDetails.push_back(&b);
    return b;
}

Band& Report::addSubDetailHeader(Band& subDetail, double height)
{
    if (subDetail.type() != BandType::SubDetail) throw std::invalid_argument("report: not a sub-detail");
    Band& b = own(BandType::Child, height);
    subDetail.m_subHeader = &b;
    return b;
}

Band& Report::addSubDetailFooter(Band& subDetail, double height)
{
    if (subDetail.type() != BandType::SubDetail) throw std::invalid_argument("report: not a sub-detail");
    Band& b = own(BandType::Child, height);
    subDetail.m_subFooter = &b;
    return b;
}

Document Report::layout()
{
    Paginator p(*this);
    return p.run();
}

bool Report::exportPdf(const QString& path, QString* error)
{
    // Qualified because the member's own name hides the free function.
    return report::exportPdf(layout(), path, error);
}

bool Report::print(const PrintOptions& options, QString* error)
{
    return report::print(layout(), options, error);
}

void Report::preview(QWidget* parent)
{
    report::preview(layout(), parent);
}

Document Composite::layout()
{
    Document doc;
    doc.title = title;
    // One report's layout finishes before the next starts, so reports sharing a dataset run it in
    // turn.
    for (Report* r : m_reports) doc.append(r->layout());
    return doc;
}

bool Composite::exportPdf(const QString& path, QString* error)
{
    return report::exportPdf(layout(), path, error);
}

bool Composite::print(const PrintOptions& options, QString* error)
{
    return report::print(layout(), options, error);
}

void Composite::preview(QWidget* parent)
{
    report::preview(layout(), parent);
}

}  // namespace report
