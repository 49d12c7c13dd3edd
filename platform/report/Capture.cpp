#include "platform/report/Capture.h"

#include <QtCore/QRectF>
#include <algorithm>

#include "platform/report/Document.h"
#include "platform/report/TextMetrics.h"

namespace report {

TextCapture captureText(const Document& doc)
{
    TextCapture cap;
    cap.pageCount = doc.pageCount();
    for (const Page& page : doc.pages) {
        for (const Element& e : page.elements) {
            QString text;
            switch (e.kind) {
            case ElementKind::Frame: continue;
            case ElementKind::Text:
            case ElementKind::Barcode: text = e.text; break;
            case ElementKind::RichText: text = e.plainText; break;
            case ElementKind::Image: text = QStringLiteral("[imagem]"); break;
            case ElementKind::Shape: text = QStringLiteral("[forma]"); break;
            }
            cap.items.push_back({page.number, e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height(), text});
        }
    }
    return cap;
}

std::vector<CapturedItem> TextCapture::find(const QString& text) const
{
    std::vector<CapturedItem> found;
    for (const CapturedItem& i : items)
        if (i.text == text) found.push_back(i);
    return found;
}

const CapturedItem* TextCapture::first(const QString& text) const
{
    for (const CapturedItem& i : items)
        if (i.text == text) return &i;
    return nullptr;
}

QStringList TextCapture::texts(int page) const
{
    QStringList out;
    for (const CapturedItem& i : items)
        if (page == 0 || i.page == page) out << i.text;
    return out;
}

QString TextCapture::toString() const
{
    QString out;
    for (const CapturedItem& i : items) {
        QString text = i.text;
        text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        out += QStringLiteral("%1 (%2, %3) %4\n")
                   .arg(i.page)
                   .arg(i.x, 0, 'f', 1)
                   .arg(i.y, 0, 'f', 1)
                   .arg(text);
    }
    return out;
}

namespace {

// Rounding of the measures: a text that misses its box by less is whole.
constexpr double kCaptureFolga = 0.2;

// Where a text line puts ink: as wide as the text (no wider than its box,
// which cuts it), at its alignment, one line high at its vertical alignment.
QRectF captureTinta(const Element& e)
{
    const double w = std::min(metrics::textWidth(e.text, e.font), e.rect.width());
    const double h = std::min(metrics::lineHeight(e.font), e.rect.height());
    double x = e.rect.left();
    if (e.align == Align::Right) x = e.rect.right() - w;
    else if (e.align == Align::Center) x = e.rect.left() + (e.rect.width() - w) / 2;
    double y = e.rect.top();
    if (e.valign == VAlign::Bottom) y = e.rect.bottom() - h;
    else if (e.valign == VAlign::Center) y = e.rect.top() + (e.rect.height() - h) / 2;
    return QRectF(x, y, w, h);
}

bool captureTexto(const Element& e) { return e.kind == ElementKind::Text && !e.text.trimmed().isEmpty(); }

}  // namespace

std::vector<CutText> cutTexts(const Document& doc)
{
    std::vector<CutText> out;
    for (const Page& page : doc.pages)
        for (const Element& e : page.elements) {
            if (!captureTexto(e) || e.align == Align::Justify) continue;
            const double needed = metrics::textWidth(e.text, e.font);
            if (needed > e.rect.width() + kCaptureFolga) out.push_back({page.number, e.text, e.rect.width(), needed});
        }
    return out;
}

std::vector<Overprint> overprints(const Document& doc)
{
    std::vector<Overprint> out;
    for (const Page& page : doc.pages) {
        std::vector<std::pair<const Element*, QRectF>> tintas;
        for (const Element& e : page.elements)
            if (captureTexto(e)) tintas.emplace_back(&e, captureTinta(e));
        for (size_t i = 0; i < tintas.size(); ++i)
            for (size_t j = i + 1; j < tintas.size(); ++j) {
                const QRectF comum = tintas[i].second.intersected(tintas[j].second);
                if (comum.width() > kCaptureFolga && comum.height() > kCaptureFolga)
                    out.push_back({page.number, tintas[i].first->text, tintas[j].first->text});
            }
    }
    return out;
}

}  // namespace report
