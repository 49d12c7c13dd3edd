#include "platform/report/Paginator.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QSizeF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QTextBlock>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <stdexcept>

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/TextMetrics.h"

namespace report {

namespace {

constexpr double eps = 0.01;   // mm

struct FlagGuard {
    bool& flag;
    bool old;
    explicit FlagGuard(bool& f, bool value) : flag(f), old(f) { flag = value; }
    ~FlagGuard() { flag = old; }
};

Element frameElement(const Item& item, const QRectF& rect)
{
    Element e;
    e.kind = ElementKind::Frame;
    e.rect = rect;
    e.frame = item.frame;
    e.background = item.background;
    return e;
}

bool hasFrame(const Item& item) { return item.frame.any() || item.background.isValid(); }

// Where a dataset reads its rows, for the list of bands that printed none:
// the FROM of its statement, up to the next clause.
QString source(const db::Query* q)
{
    const QString sql = q->sql().join(QLatin1Char(' ')).simplified();
    static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(.*?)(?:\\s+(?:WHERE|GROUP|ORDER|UNION|PLAN|ROWS)\\b|$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = from.match(sql);
    return m.hasMatch() ? QStringLiteral("FROM ") + m.captured(1).left(120) : sql.left(120);
}

// What a one-line text keeps off its box's side when it is shrunk to fit:
// half a space of its font, the least gap that reads as one (the forms check
// tells texts closer than that).
double folga(const Font& font) { return metrics::textWidth(QStringLiteral(" "), font) / 2; }

// A band's kind as the list of deep bands names it.
QString bandName(BandType t)
{
    switch (t) {
    case BandType::Title: return QStringLiteral("título");
    case BandType::PageHeader: return QStringLiteral("cabeçalho de página");
    case BandType::ColumnHeader: return QStringLiteral("cabeçalho de colunas");
    case BandType::Detail: return QStringLiteral("detalhe");
    case BandType::SubDetail: return QStringLiteral("subdetalhe");
    case BandType::GroupHeader: return QStringLiteral("cabeçalho de grupo");
    case BandType::GroupFooter: return QStringLiteral("rodapé de grupo");
    case BandType::Child: return QStringLiteral("banda filha");
    case BandType::Summary: return QStringLiteral("resumo");
    case BandType::PageFooter: return QStringLiteral("rodapé de página");
    }
    return {};
}

void translate(Element& e, double dx, double dy)
{
    e.rect.translate(dx, dy);
    e.anchor.translate(dx, dy);
}

}  // namespace

Paginator::Paginator(Report& report) : m_r(report) {}

Document Paginator::run()
{
    m_report = reportsLaidOut++;
    m_now = m_r.printDateTime.isValid() ? m_r.printDateTime : QDateTime::currentDateTime();
    m_doc.title = m_r.title;
    m_r.m_pageNumber = 0;
    m_r.m_detailNumber = 0;
    m_detailRows = 0;
    m_subRows.clear();
    for (const Band* sub : m_r.m_subDetails) m_subRows.push_back({sub, 0, {}});
    db::Query* ds = m_r.m_dataSet;
    const std::vector<Band*>& groups = m_r.m_groups;
    const int levels = static_cast<int>(groups.size());
    auto groupValue = [&](int i) { return groups[i]->groupExpression ? groups[i]->groupExpression() : QVariant(); };
    auto footers = [&](int from) {
        for (int i = levels - 1; i >= from; --i) printBand(groups[i]->groupFooter(), ds);
    };

    openPage();
    printBand(m_r.band(BandType::Title), ds);
    m_columnHeaders = true;
    printBand(m_r.band(BandType::ColumnHeader), ds);
    m_bodyTop = m_cursor;

    if (ds) {
        if (!ds->active()) ds->open();
        const db::Bookmark saved = ds->bookmark();
        ds->first();
        if (!ds->eof()) {
            std::vector<QVariant> values(levels);
            for (int i = 0; i < levels; ++i) {
                values[i] = groupValue(i);
                printBand(groups[i], ds);
            }
            for (;;) {
                printDetail(ds);
                ds->next();
                if (ds->eof()) break;
                int broken = -1;
                for (int i = 0; i < levels && broken < 0; ++i)
                    if (groupValue(i) != values[i]) broken = i;
                if (broken < 0) continue;
                // Footers show the last row of the group that ends.
                ds->prior();
                footers(broken);
                ds->next();
                for (int i = broken; i < levels; ++i) {
                    values[i] = groupValue(i);
                    printBand(groups[i], ds);
                }
            }
            footers(0);
        }
        if (saved.valid()) ds->gotoBookmark(saved);
    } else {
        for (Band* g : groups) printBand(g, ds);
        printDetail(ds);
        footers(0);
    }

    m_columnHeaders = false;
    m_repeat = nullptr;
    printBand(m_r.band(BandType::Summary), ds);
    closePage(true);
    if (ds && m_detailRows == 0) m_doc.emptyBands << QStringLiteral("detalhe (%1)").arg(source(ds));
    // A sub-detail is empty when none of the rows it followed gave it a row
    // (a sub-detail without a dataset is one the form skips).
    if (!ds || m_detailRows > 0)
        for (const SubRows& s : m_subRows)
            if (s.rows == 0 && !s.source.isEmpty()) m_doc.emptyBands << QStringLiteral("subdetalhe (%1)").arg(s.source);
    const int total = m_doc.pageCount();
    for (int i = 0; i < total; ++i) m_doc.pages[static_cast<size_t>(i)].number = i + 1;
    for (const auto& [page, k] : m_pending) Document::fillPageNumber(m_doc.pages[page].elements[k], static_cast<int>(page) + 1, total);
    return std::move(m_doc);
}

void Paginator::printDetail(db::Query* ds)
{
    m_repeat = nullptr;
    ++m_r.m_detailNumber;
    Band* detail = m_r.band(BandType::Detail);
    if (detail && !printBand(detail, ds)) {
        --m_r.m_detailNumber;
        return;
    }
    ++m_detailRows;
    printSubDetails();
}

void Paginator::printSubDetails()
{
    for (Band* sub : m_r.m_subDetails) {
        db::Query* q = sub->dataSet();
        if (!q) continue;
        SubRows* rows = nullptr;
        for (SubRows& s : m_subRows)
            if (s.band == sub) rows = &s;
        if (rows && rows->source.isEmpty()) rows->source = source(q);
        if (!q->active()) q->open();
        q->first();
        if (q->eof()) continue;
        printBand(sub->subHeader(), q);
        int printed = 0;
        while (!q->eof()) {
            if (printBand(sub, q)) ++printed;
            q->next();
        }
        if (rows) rows->rows += printed;
        printBand(sub->subFooter(), q);
    }
}

bool Paginator::printBand(Band* band, db::Query* ds)
{
    if (!band) return false;
    if (band->beforePrint && !band->beforePrint(*band)) return false;
    if (band->forceNewPage && !m_fixed && m_cursor > m_bodyTop + eps) newPage();
    // The band is laid out straight after the elements of the page: when it
    // fits there, as nearly every band does, its elements stay where they
    // were made; else they are taken off and go to the pages that follow.
    Page& page = m_doc.pages.back();
    Block& b = m_band;
    b.elements.swap(page.elements);
    b.first = b.elements.size();
    b.cuts.clear();
    b.clipped.clear();
    b.height = 0;
    bool fits = false;
    {
        // The page gets its elements back whatever happens to the band.
        struct Back {
            Page& page;
            Block& b;
            ~Back() { page.elements.swap(b.elements); }
        } back{page, b};
        render(*band, ds, b);
        fits = m_fixed || b.height <= available() + eps;
        if (fits && !m_fixed) m_lastFirst = b.first;
        if (fits && !m_fixed && !m_deep.count(band)) tellDeep(*band, b);
        if (fits) {
            const double x = m_r.page().margins.left;
            const size_t pageIndex = m_doc.pages.size() - 1;
            for (size_t k = b.first; k < b.elements.size(); ++k) {
                Element& e = b.elements[k];
                translate(e, x, m_cursor);
                if (e.pending) m_pending.emplace_back(pageIndex, k);
                if (!m_fixed) page.bodyReach = std::max(page.bodyReach, e.rect.bottom());
            }
            for (ClippedLines& c : b.clipped) {
                c.box.translate(x, m_cursor);
                page.clipped.push_back(std::move(c));
            }
            m_cursor += b.height;
        }
    }
    if (!fits) {
        Block rest;
        rest.elements.assign(std::make_move_iterator(page.elements.begin() + static_cast<std::ptrdiff_t>(b.first)),
                             std::make_move_iterator(page.elements.end()));
        page.elements.erase(page.elements.begin() + static_cast<std::ptrdiff_t>(b.first), page.elements.end());
        rest.cuts = std::move(b.cuts);
        rest.clipped = std::move(b.clipped);
        rest.height = b.height;
        b.cuts.clear();
        b.clipped.clear();
        Block carried;
        if (band->keepWithPrevious && rest.height <= m_bodyBottom - m_pageTop && carryLastLines(carried)) {
            newPage();
            put(std::move(carried));
        }
        place(std::move(rest));
    }
    if (band->repeatOnNewPage && !m_fixed) m_repeat = band;
    printBand(band->child(), ds);
    return true;
}

void Paginator::tellDeep(const Band& band, const Block& b)
{
    // The band's item drawn lowest below the band's nominal height, if any.
    const Piece* fundo = nullptr;
    for (const Piece& p : m_pieces)
        if ((p.last > p.first || p.lastClip > p.firstClip) && p.item->rect.bottom() > band.height + eps &&
            (!fundo || p.item->rect.bottom() > fundo->item->rect.bottom()))
            fundo = &p;
    if (!fundo) return;
    m_deep.insert(&band);
    QString texto;
    for (size_t k = fundo->first; k < fundo->last && texto.isEmpty(); ++k) texto = b.elements[k].text.left(60);
    DeepBand d;
    d.band = QStringLiteral("%1 de %2 mm, itens até %3 mm (\"%4\")")
                 .arg(bandName(band.type()))
                 .arg(band.height, 0, 'f', 1)
                 .arg(fundo->item->rect.bottom(), 0, 'f', 1)
                 .arg(texto);
    d.report = m_report;
    d.page = m_doc.pageCount();
    d.room = available();
    // What its height and growth give, and what its items reach (laid out
    // from the band's top, not yet moved to the page).
    d.nominal = m_heightOnly;
    d.extent = m_heightOnly;
    for (size_t k = b.first; k < b.elements.size(); ++k) d.extent = std::max(d.extent, b.elements[k].rect.bottom());
    m_doc.deepBands.push_back(std::move(d));
}

QString Paginator::value(const Item& item, db::Query* ds) const
{
    if (item.expression) return item.expression();
    if (!item.fieldName.isEmpty()) {
        db::Query* q = item.dataSet ? item.dataSet : ds;
        if (!q) throw std::logic_error("report: field " + item.fieldName.toStdString() + " without a dataset");
        db::Field* f = q->fieldByName(item.fieldName);
        if (!q->active() || q->recNo() < 0) return {};
        return f->displayText();
    }
    return item.text;
}

void Paginator::render(Band& band, db::Query* ds, Block& out)
{
    // Every item's elements go straight into the band's block, in item
    // order; each piece remembers which elements and clipped lines are its
    // own, so that a grown item pushes them down in place.
    out.cuts.reserve(band.items().size());
    std::vector<Piece>& pieces = m_pieces;
    pieces.clear();
    for (const auto& owned : band.items()) {
        const Item& item = *owned;
        if (!item.visible) continue;
        Piece p;
        p.item = &item;
        p.first = out.elements.size();
        p.firstClip = out.clipped.size();
        renderItem(item, band, ds, out, p.height);
        p.last = out.elements.size();
        p.lastClip = out.clipped.size();
        pieces.push_back(p);
    }

    // The band reaches down to its lowest item: one placed below the
    // band's nominal height is still the band's, and what follows (the
    // next band, the page footer) starts under it.
    const auto lowest = [&pieces](const std::vector<double>* shift) {
        double bottom = 0;
        for (size_t i = 0; i < pieces.size(); ++i)
            // An item that draws nothing (an empty text) takes no room.
            if (pieces[i].last > pieces[i].first || pieces[i].lastClip > pieces[i].firstClip)
                bottom = std::max(bottom, pieces[i].item->rect.top() + (shift ? (*shift)[i] : 0.0) + pieces[i].height);
        return bottom;
    };

    // Nothing grew (most bands): every item stays where it was placed.
    if (std::none_of(pieces.begin(), pieces.end(), [](const Piece& p) { return p.height > p.item->rect.height(); })) {
        m_heightOnly = band.height;
        out.height = std::max(band.height, lowest(nullptr));
        return;
    }

    // An item that grew pushes down the items that start below it.
    std::vector<size_t> order(pieces.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return pieces[a].item->rect.top() < pieces[b].item->rect.top();
    });
    std::vector<double> shift(pieces.size(), 0.0);
    double growth = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        const Piece& pj = pieces[order[j]];
        double s = 0;
        for (size_t i = 0; i < j; ++i) {
            const Piece& pi = pieces[order[i]];
            const double grown = pi.height - pi.item->rect.height();
            if (grown > eps && pi.item->rect.bottom() <= pj.item->rect.top() + eps)
                s = std::max(s, shift[order[i]] + grown);
        }
        shift[order[j]] = s;
        growth = std::max(growth, s + std::max(0.0, pj.height - pj.item->rect.height()));
    }

    out.height = band.height + (band.autoStretch ? growth : 0);
    m_heightOnly = out.height;
    if (band.autoStretch) out.height = std::max(out.height, lowest(&shift));
    else
        for (const Piece& p : pieces)
            if (p.last > p.first || p.lastClip > p.firstClip) out.height = std::max(out.height, p.item->rect.bottom());
    for (size_t i = 0; i < pieces.size(); ++i) {
        const Piece& p = pieces[i];
        if (band.autoStretch && growth > eps && p.item->kind() == ItemKind::Shape &&
            static_cast<const ShapeItem*>(p.item)->followsStretch)
            for (size_t k = p.first; k < p.last; ++k) {
                Element& e = out.elements[k];
                if (e.shape == ShapeType::HorizontalLine) e.rect.translate(0, growth - shift[i]);
                else e.rect.setHeight(e.rect.height() + growth - shift[i]);
            }
        if (shift[i] == 0.0) continue;
        for (size_t k = p.first; k < p.last; ++k) {
            translate(out.elements[k], 0, shift[i]);
            for (double& c : out.cuts[k - out.first]) c += shift[i];
        }
        for (size_t k = p.firstClip; k < p.lastClip; ++k) out.clipped[k].box.translate(0, shift[i]);
    }
}

void Paginator::renderItem(const Item& item, const Band& band, db::Query* ds, Block& out, double& height)
{
    const QRectF r = item.rect;
    height = r.height();
    auto push = [&](Element&& e, std::vector<double> cuts = {}) {
        out.elements.push_back(std::move(e));
        out.cuts.push_back(std::move(cuts));
    };
    auto textElement = [&](const QString& text, const QRectF& rect) {
        Element e;
        e.kind = ElementKind::Text;
        e.rect = rect;
        e.text = text;
        e.font = item.font;
        e.align = item.align;
        e.valign = item.valign;
        e.color = item.color;
        return e;
    };
    // A line of text made in its place in the block (a map of a year has
    // tens of thousands): no copy of the element on the way.
    auto pushText = [&](QString text, const QRectF& rect) -> Element& {
        Element& e = out.elements.emplace_back();
        out.cuts.emplace_back();
        e.kind = ElementKind::Text;
        e.rect = rect;
        e.text = std::move(text);
        e.font = item.font;
        e.align = item.align;
        e.valign = item.valign;
        e.color = item.color;
        return e;
    };

    // A one-line text wider than its box: a smaller font, down to the floor;
    // then lines inside the box at the largest size whose lines fit it; in a
    // band that stretches, lines at the item's own size that grow the band;
    // else cut, and said in the document's warnings.
    auto pushFitted = [&](Element&& e) {
        const double needed = metrics::textWidth(e.text, e.font);
        if (item.fit == Fit::Clip || item.autoSize || needed <= e.rect.width() - folga(e.font) + eps) {
            push(std::move(e));
            return;
        }
        if (e.font.size <= 0) e.font.size = 10;
        const double floor = std::min(e.font.size, minimumFontSize);
        Font font = e.font;
        // Unhinted outlines: the width nearly follows the size; steps down
        // cover the rest. A shrunk text keeps half a space off its box's
        // side first, so that it never reads into the next box's text; only
        // when that cannot be, it takes the whole box.
        for (const bool juntoDaBorda : {false, true}) {
            const double largura = juntoDaBorda ? e.rect.width() : e.rect.width() - folga(e.font);
            if (largura <= 0) continue;
            for (double size = std::floor(e.font.size * largura / needed * 10) / 10; size >= floor - eps; size -= 0.1) {
                font.size = std::max(size, floor);
                if (metrics::textWidth(e.text, font) <= largura + eps) {
                    e.font = font;
                    push(std::move(e));
                    return;
                }
            }
        }
        // One word (an amount, a code) is never broken into lines, which
        // would read as two numbers: below the floor, it takes the size
        // that fits its box, down to a size still read on paper.
        if (!std::any_of(e.text.cbegin(), e.text.cend(), [](QChar c) { return c.isSpace(); })) {
            constexpr double menorLegivel = 4.5;
            for (double size = floor - 0.1; size >= menorLegivel - eps; size -= 0.1) {
                font.size = size;
                if (metrics::textWidth(e.text, font) <= e.rect.width() + eps) {
                    e.font = font;
                    push(std::move(e));
                    return;
                }
            }
            m_doc.warnings << QStringLiteral("Texto cortado na página %1: %2").arg(m_r.m_pageNumber).arg(e.text);
            e.font.size = menorLegivel;
            push(std::move(e));
            return;
        }
        const auto lines = [&](const Font& f, std::vector<metrics::Line>& out) {
            out = metrics::wrap(e.text, f, e.rect.width() - folga(f));
            for (const metrics::Line& l : out)
                if (metrics::textWidth(l.text, f) > e.rect.width() + eps) return false;
            return out.size() > 1;
        };
        std::vector<metrics::Line> partes;
        bool achou = false;
        if (band.autoStretch) {
            font = e.font;
            achou = lines(font, partes);
            if (achou) height = std::max(height, metrics::lineHeight(font) * partes.size() + (e.rect.top() - r.top()));
        } else {
            for (double size = e.font.size; size >= floor - eps && !achou; size -= 0.5) {
                font.size = std::max(size, floor);
                achou = lines(font, partes) && metrics::lineHeight(font) * partes.size() <= e.rect.height() + eps;
            }
        }
        if (!achou) {
            m_doc.warnings << QStringLiteral("Texto cortado na página %1: %2").arg(m_r.m_pageNumber).arg(e.text);
            e.font.size = floor;
            push(std::move(e));
            return;
        }
        const double lh = metrics::lineHeight(font);
        double top = e.rect.top();
        if (!band.autoStretch) {
            if (e.valign == VAlign::Center) top += (e.rect.height() - lh * partes.size()) / 2;
            else if (e.valign == VAlign::Bottom) top = e.rect.bottom() - lh * partes.size();
        }
        for (size_t i = 0; i < partes.size(); ++i) {
            Element piece = e;
            piece.text = partes[i].text;
            piece.font = font;
            piece.valign = VAlign::Top;
            piece.rect = QRectF(e.rect.left(), top + i * lh, e.rect.width(), lh);
            if (piece.align == Align::Justify) piece.align = Align::Left;
            push(std::move(piece));
        }
    };

    switch (item.kind()) {
    case ItemKind::Label:
    case ItemKind::DbText:
    case ItemKind::Expression:
    case ItemKind::Memo: {
        // One look for line breaks: most texts have none at all.
        const QString raw = value(item, ds);
        const bool breaks = std::any_of(raw.cbegin(), raw.cend(), [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); });
        const QString text = breaks ? metrics::normalizeBreaks(raw) : raw;
        if (item.kind() == ItemKind::Memo || item.wordWrap) {
            Font font = item.font;
            // Lines keep half a space off the box's side, as one-line texts do.
            std::vector<metrics::Line> lines = metrics::wrap(text, font, r.width() - folga(font));
            double lh = metrics::lineHeight(font);
            const auto cabem = [&r](double altura) { return std::max<size_t>(1, static_cast<size_t>((r.height() + eps) / altura)); };
            if (!band.autoStretch && item.fit == Fit::Shrink && lines.size() > cabem(lh)) {
                // A box that does not grow takes its lines at a smaller
                // size, down to the floor, before it leaves any out.
                if (font.size <= 0) font.size = 10;
                const double floor = std::min(font.size, minimumFontSize);
                Font menor = font;
                for (double size = font.size - 0.5; size > floor - 0.5 + eps; size -= 0.5) {
                    menor.size = std::max(size, floor);
                    std::vector<metrics::Line> l = metrics::wrap(text, menor, r.width() - folga(menor));
                    const bool coube = l.size() <= cabem(metrics::lineHeight(menor));
                    if (coube || menor.size <= floor + eps) {
                        font = menor;
                        lines = std::move(l);
                        lh = metrics::lineHeight(font);
                        if (coube) break;
                    }
                }
                // At the smallest size the lines take the whole width before any is left out.
                if (lines.size() > cabem(lh)) {
                    std::vector<metrics::Line> inteira = metrics::wrap(text, font, r.width());
                    if (inteira.size() < lines.size()) lines = std::move(inteira);
                }
            }
            size_t shown = lines.size();
            if (band.autoStretch) {
                height = std::max(r.height(), lh * lines.size());
            } else {
                // A band that does not stretch clips the memo to its rectangle.
                shown = std::min(lines.size(), cabem(lh));
            }
            if (shown < lines.size()) {
                // What the box leaves out is told, not silently lost.
                ClippedLines c;
                c.box = r;
                c.needed = lh * lines.size();
                QStringList resto;
                for (size_t i = shown; i < lines.size(); ++i)
                    if (!lines[i].text.trimmed().isEmpty()) resto << lines[i].text;
                c.lines = static_cast<int>(resto.size());
                c.text = resto.join(QLatin1Char(' '));
                if (c.lines > 0) out.clipped.push_back(std::move(c));
            }
            if (hasFrame(item)) push(frameElement(item, QRectF(r.left(), r.top(), r.width(), height)));
            for (size_t i = 0; i < shown; ++i) {
                if (lines[i].text.isEmpty()) continue;
                Element& e = pushText(std::move(lines[i].text), QRectF(r.left(), r.top() + i * lh, r.width(), lh));
                e.font = font;
                e.valign = VAlign::Top;
                // The last line of a justified paragraph keeps its natural spacing.
                if (e.align == Align::Justify && lines[i].endsParagraph) e.align = Align::Left;
            }
            break;
        }
        QString line = text;
        if (breaks) line.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QRectF rect = r;
        if (item.autoSize) rect = metrics::fitToText(r, item.align, metrics::textWidth(line, item.font));
        if (hasFrame(item)) push(frameElement(item, rect));
        if (line.isEmpty()) break;
        // The line as it is when it fits its box (nearly always); else fitted.
        if (item.fit == Fit::Clip || item.autoSize || metrics::textWidth(line, item.font) <= rect.width() - folga(item.font) + eps)
            pushText(std::move(line), rect);
        else
            pushFitted(textElement(line, rect));
        break;
    }
    case ItemKind::SystemData: {
        const auto& sys = static_cast<const SystemDataItem&>(item);
        const QString format = sys.format.isEmpty() ? defaultFormat(sys.what) : sys.format;
        Element e = textElement(QString(), r);
        switch (sys.what) {
        case SystemData::PageNumber:
        case SystemData::PageCount:
        case SystemData::PageNumberOfTotal:
            e.pending = true;
            e.what = sys.what;
            e.format = format;
            e.autoSize = item.autoSize;
            e.anchor = r;
            break;
        case SystemData::Date: e.text = m_now.date().toString(format); break;
        case SystemData::Time: e.text = m_now.time().toString(format); break;
        case SystemData::DateTime: e.text = m_now.toString(format); break;
        case SystemData::Title: e.text = m_r.title; break;
        case SystemData::DetailNumber: e.text = QString::number(m_r.m_detailNumber); break;
        }
        if (!e.pending && item.autoSize) e.rect = metrics::fitToText(r, item.align, metrics::textWidth(e.text, item.font));
        if (hasFrame(item)) push(frameElement(item, e.rect));
        if (e.pending) push(std::move(e));
        else pushFitted(std::move(e));
        break;
    }
    case ItemKind::RichText: {
        const QString source = value(item, ds);
        if (source.isEmpty()) break;
        QTextDocument doc;
        metrics::setUpRichText(doc, source, item.font, r.width());
        // Its size drawn at `scale`, in mm.
        const auto drawn = [&doc](double scale) {
            const QSizeF size = doc.size();
            return QSizeF(metrics::refToMm(size.width()) * scale, metrics::refToMm(size.height()) * scale);
        };
        const auto fits = [&r](const QSizeF& size) { return size.width() <= r.width() + eps && size.height() <= r.height() + eps; };
        double scale = 1;
        if (!band.autoStretch && item.fit == Fit::Shrink && !fits(drawn(1))) {
            // A box that does not grow takes the text at a smaller size,
            // down to the floor, before it leaves any of it out.
            const double size = item.font.size > 0 ? item.font.size : 10;
            const double floor = std::min(1.0, minimumFontSize / size);
            for (double s = 0.95; scale > floor; s -= 0.05) {
                scale = std::max(s, floor);
                doc.setTextWidth(metrics::mmToRef(r.width() / scale));
                if (fits(drawn(scale))) break;
            }
        }
        const double textHeight = drawn(scale).height();
        if (band.autoStretch) height = std::max(r.height(), textHeight);
        // Where the text may be split between pages: under each of its
        // lines; the lines past a box that does not grow are told.
        std::vector<double> cuts;
        QStringList resto;
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
            const QRectF br = doc.documentLayout()->blockBoundingRect(b);
            const QTextLayout* layout = b.layout();
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const double under = metrics::refToMm(br.top() + line.y() + line.height()) * scale;
                cuts.push_back(r.top() + under);
                const QString texto = b.text().mid(line.textStart(), line.textLength()).trimmed();
                if (!band.autoStretch && under > r.height() + eps && !texto.isEmpty()) resto << texto;
            }
        }
        if (!resto.isEmpty()) {
            ClippedLines c;
            c.box = r;
            c.needed = textHeight;
            c.lines = static_cast<int>(resto.size());
            c.text = resto.join(QLatin1Char(' '));
            out.clipped.push_back(std::move(c));
        }
        if (hasFrame(item)) push(frameElement(item, QRectF(r.left(), r.top(), r.width(), height)));
        Element e;
        e.kind = ElementKind::RichText;
        e.rect = QRectF(r.left(), r.top(), r.width(), height);
        e.text = source;
        e.plainText = doc.toPlainText();
        e.font = item.font;
        e.color = item.color;
        e.textWidth = r.width() / scale;
        e.scale = scale;
        push(std::move(e), std::move(cuts));
        break;
    }
    case ItemKind::Image: {
        const auto& img = static_cast<const ImageItem&>(item);
        QImage image = img.image;
        if (!img.fieldName.isEmpty()) {
            db::Query* q = img.dataSet ? img.dataSet : ds;
            image = QImage();
            if (q && q->active() && q->recNo() >= 0) image.loadFromData(q->fieldByName(img.fieldName)->asBytes());
        }
        if (hasFrame(item)) push(frameElement(item, r));
        if (image.isNull()) break;
        Element e;
        e.kind = ElementKind::Image;
        e.rect = r;
        e.image = image;
        e.keepAspect = img.keepAspect;
        push(std::move(e));
        break;
    }
    case ItemKind::Shape: {
        const auto& shape = static_cast<const ShapeItem&>(item);
        Element e;
        e.kind = ElementKind::Shape;
        e.rect = r;
        e.shape = shape.shape;
        e.penWidth = shape.penWidth;
        e.brush = shape.brush;
        e.color = item.color;
        e.background = item.background;
        push(std::move(e));
        break;
    }
    case ItemKind::Barcode: {
        const auto& bc = static_cast<const BarcodeItem&>(item);
        const QString data = value(item, ds);
        if (hasFrame(item)) push(frameElement(item, r));
        if (data.isEmpty()) break;
        auto symbol = std::make_shared<BarcodeSymbol>(encodeBarcode(bc.type, data, bc.showText));
        if (!symbol->ok) m_doc.warnings << QStringLiteral("%1: %2").arg(data, symbol->error);
        Element e;
        e.kind = ElementKind::Barcode;
        e.rect = r;
        e.text = data;
        e.barcode = bc.type;
        e.color = item.color;
        e.font = item.font;
        e.symbol = std::move(symbol);
        push(std::move(e));
        break;
    }
    }
}

bool Paginator::carryLastLines(Block& carried)
{
    if (m_fixed) return false;
    Page& page = m_doc.pages.back();
    const size_t first = m_lastFirst;
    if (first >= page.elements.size()) return false;
    std::vector<double> tops;
    for (size_t k = first; k < page.elements.size(); ++k)
        if (page.elements[k].kind == ElementKind::Text) tops.push_back(page.elements[k].rect.top());
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end(), [](double a, double b) { return std::abs(a - b) <= eps; }), tops.end());
    if (tops.size() < 3) return false;
    const double cut = tops[tops.size() - 2];
    if (cut <= m_pageTop + eps) return false;
    // Only lines go: a frame or a picture across the cut stays whole, and a
    // page number keeps its place among the page's elements.
    for (size_t k = first; k < page.elements.size(); ++k) {
        const Element& e = page.elements[k];
        if (e.pending || (e.rect.top() < cut - eps && e.rect.bottom() > cut + eps)) return false;
    }
    const double x = m_r.page().margins.left;
    std::vector<Element> stays;
    for (size_t k = first; k < page.elements.size(); ++k) {
        Element& e = page.elements[k];
        if (e.rect.top() >= cut - eps) {
            translate(e, -x, -cut);
            carried.elements.push_back(std::move(e));
        } else {
            stays.push_back(std::move(e));
        }
    }
    page.elements.erase(page.elements.begin() + static_cast<std::ptrdiff_t>(first), page.elements.end());
    for (Element& e : stays) page.elements.push_back(std::move(e));
    for (auto c = page.clipped.begin(); c != page.clipped.end();)
        if (c->box.top() >= cut - eps) {
            c->box.translate(-x, -cut);
            carried.clipped.push_back(std::move(*c));
            c = page.clipped.erase(c);
        } else {
            ++c;
        }
    carried.height = m_cursor - cut;
    m_cursor = cut;
    return true;
}

void Paginator::put(Block&& block)
{
    Page& page = m_doc.pages.back();
    if (!m_fixed) m_lastFirst = page.elements.size();
    const double x = m_r.page().margins.left;
    const size_t pageIndex = m_doc.pages.size() - 1;
    for (Element& e : block.elements) {
        translate(e, x, m_cursor);
        if (!m_fixed) page.bodyReach = std::max(page.bodyReach, e.rect.bottom());
        if (e.pending) m_pending.emplace_back(pageIndex, page.elements.size());
        page.elements.push_back(std::move(e));
    }
    for (ClippedLines& c : block.clipped) {
        c.box.translate(x, m_cursor);
        page.clipped.push_back(std::move(c));
    }
    m_cursor += block.height;
}

void Paginator::place(Block&& block)
{
    if (m_fixed || block.height <= available() + eps) {
        put(std::move(block));
        return;
    }
    if (m_cursor > m_bodyTop + eps) newPage();
    // A band taller than a whole page continues on the next ones.
    while (block.height > available() + eps && available() > 1.0) {
        Block head, tail;
        split(block, findCut(block, available()), head, tail);
        put(std::move(head));
        newPage();
        block = std::move(tail);
    }
    put(std::move(block));
}

double Paginator::findCut(const Block& block, double limit)
{
    std::vector<double> candidates;
    for (size_t i = 0; i < block.elements.size(); ++i) {
        candidates.push_back(block.elements[i].rect.top());
        candidates.push_back(block.elements[i].rect.bottom());
        for (double c : block.cuts[i]) candidates.push_back(c);
    }
    std::sort(candidates.begin(), candidates.end(), std::greater<double>());
    for (double c : candidates) {
        if (c > limit + eps || c < eps) continue;
        bool clean = true;
        for (size_t i = 0; i < block.elements.size() && clean; ++i) {
            const Element& e = block.elements[i];
            if (e.rect.bottom() <= c + eps || e.rect.top() >= c - eps || e.kind == ElementKind::Frame) continue;
            const auto& cuts = block.cuts[i];
            clean = std::any_of(cuts.begin(), cuts.end(), [c](double k) { return std::abs(k - c) <= eps; });
        }
        if (clean) return c;
    }
    return limit;
}

void Paginator::split(const Block& block, double cut, Block& head, Block& tail)
{
    head.height = cut;
    tail.height = block.height - cut;
    // A clipped memo never splits: its lines go where its box begins.
    for (const ClippedLines& c : block.clipped) {
        if (c.box.top() < cut - eps) {
            head.clipped.push_back(c);
        } else {
            ClippedLines t = c;
            t.box.translate(0, -cut);
            tail.clipped.push_back(std::move(t));
        }
    }
    for (size_t i = 0; i < block.elements.size(); ++i) {
        const Element& e = block.elements[i];
        const auto& cuts = block.cuts[i];
        std::vector<double> tailCuts;
        for (double c : cuts)
            if (c > cut + eps) tailCuts.push_back(c - cut);
        if (e.rect.bottom() <= cut + eps) {
            head.elements.push_back(e);
            head.cuts.push_back(cuts);
        } else if (e.rect.top() >= cut - eps) {
            Element t = e;
            translate(t, 0, -cut);
            tail.elements.push_back(std::move(t));
            tail.cuts.push_back(std::move(tailCuts));
        } else if (e.kind == ElementKind::Frame || e.kind == ElementKind::RichText) {
            Element top = e, rest = e;
            top.rect.setBottom(cut);
            rest.rect = QRectF(e.rect.left(), 0, e.rect.width(), e.rect.bottom() - cut);
            if (e.kind == ElementKind::Frame) {
                top.frame.bottom = false;
                rest.frame.top = false;
            } else {
                rest.offset = e.offset + (cut - e.rect.top());
            }
            head.elements.push_back(std::move(top));
            head.cuts.push_back({});
            tail.elements.push_back(std::move(rest));
            tail.cuts.push_back(std::move(tailCuts));
        } else {
            // Cannot be split: stays whole on this page.
            head.elements.push_back(e);
            head.cuts.push_back({});
        }
    }
}

void Paginator::openPage()
{
    const PageSetup& ps = m_r.page();
    Page page;
    page.size = ps.size();
    page.orientation = ps.orientation;
    // Pages of one report hold about as many elements as the one before:
    // room for a few more, so that the footer of a page as full as the last
    // one does not move the whole page to a block twice as large.
    if (!m_doc.pages.empty()) {
        const size_t antes = m_doc.pages.back().elements.size();
        page.elements.reserve(antes + antes / 8 + 16);
    }
    m_doc.pages.push_back(std::move(page));
    m_r.m_pageNumber = m_doc.pageCount();
    m_cursor = ps.margins.top;
    {
        FlagGuard fixed(m_fixed, true);
        if (m_r.m_pageNumber > 1 || m_r.printPageHeaderOnFirstPage)
            printBand(m_r.band(BandType::PageHeader), m_r.m_dataSet);
        if (m_columnHeaders) printBand(m_r.band(BandType::ColumnHeader), m_r.m_dataSet);
        if (m_repeat) printBand(m_repeat, m_r.m_dataSet);
    }
    m_bodyTop = m_pageTop = m_cursor;
    Page& nova = m_doc.pages.back();
    nova.bodyTop = m_bodyTop;
    for (const Element& e : nova.elements) nova.headerReach = std::max(nova.headerReach, e.rect.bottom());
    // Measured once the headers printed: a page header may give the footer
    // the height of its own page (a footer that lists as many lines as the
    // page has), and the body then takes the room it leaves.
    const Band* footer = m_r.band(BandType::PageFooter);
    m_bodyBottom = ps.height() - ps.margins.bottom - (footer ? footer->height : 0) -
                   (m_report == shortenedReport && m_doc.pageCount() == shortenedPage ? bodyShortening : 0);
    m_doc.pages.back().bodyBottom = m_bodyBottom;
}

void Paginator::closePage(bool last)
{
    Band* footer = m_r.band(BandType::PageFooter);
    if (!footer || (last && !m_r.printPageFooterOnLastPage)) return;
    const PageSetup& ps = m_r.page();
    m_cursor = ps.height() - ps.margins.bottom - footer->height;
    FlagGuard fixed(m_fixed, true);
    printBand(footer, m_r.m_dataSet);
}

void Paginator::newPage()
{
    closePage(false);
    openPage();
}

}  // namespace report
