/*
 * Joins documents and fills in page numbers, which depend on the total and so are redone for all
 * pages after each append: 3 pages plus 2 turn the second document's first page into 4 of 5.
 */
#include "platform/report/Document.h"

#include "platform/report/TextMetrics.h"

namespace report {

namespace {

QString pageText(const QString& format, int page, int total)
{
    QString t = format;
    t.replace(QLatin1String("%1"), QString::number(page));
    t.replace(QLatin1String("%2"), QString::number(total));
    return t;
}

}  // namespace

void Document::append(Document&& other)
{
    for (Page& p : other.pages) pages.push_back(std::move(p));
    for (const QString& w : other.warnings) warnings << w;
    for (const QString& b : other.emptyBands) emptyBands << b;
    for (DeepBand& b : other.deepBands) deepBands.push_back(std::move(b));
    if (title.isEmpty()) title = other.title;
    numberPages();
}

void Document::numberPages()
{
    const int total = pageCount();
    for (int i = 0; i < total; ++i) {
        Page& page = pages[i];
        page.number = i + 1;
        for (Element& e : page.elements)
            if (e.pending) fillPageNumber(e, page.number, total);
    }
}

void Document::fillPageNumber(Element& e, int page, int total)
{
    // Built from format, not from the previous text, so numbering can be repeated.
    e.text = pageText(e.format, page, total);
    // The width changes with the digits (9 to 10), so the box is refitted from the anchor.
    if (e.autoSize) e.rect = metrics::fitToText(e.anchor, e.align, metrics::textWidth(e.text, e.font));
}

}  // namespace report
