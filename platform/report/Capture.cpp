#include "platform/report/Capture.h"

#include <QtCore/QRectF>
#include <QtGui/QTextDocument>
#include <algorithm>
#include <utility>
#include <vector>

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
            case ElementKind::Shape: text = shapeDescription(e); break;
            }
            cap.items.push_back({page.number, e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height(), text});
        }
    }
    return cap;
}

QString shapeDescription(const Element& e)
{
    const bool area = e.shape == ShapeType::Rectangle || e.shape == ShapeType::Ellipse;
    if (!area || !e.background.isValid()) return QStringLiteral("[forma]");
    switch (e.brush) {
    case BrushStyle::Solid: break;
    case BrushStyle::BDiagonal: return QStringLiteral("[forma hachurada /]");
    case BrushStyle::FDiagonal: return QStringLiteral("[forma hachurada \\]");
    case BrushStyle::Cross: return QStringLiteral("[forma hachurada +]");
    case BrushStyle::DiagCross: return QStringLiteral("[forma hachurada x]");
    }
    return QStringLiteral("[forma]");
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

// Where a rich text puts ink: its laid-out lines as wide as the widest, the
// piece of it this element shows (a text split across pages shows a part).
QRectF captureTintaRica(const Element& e)
{
    QTextDocument doc;
    metrics::setUpRichText(doc, e.text, e.font, e.textWidth > 0 ? e.textWidth : e.rect.width());
    const double largura = std::min(metrics::refToMm(doc.idealWidth()) * e.scale, e.rect.width());
    const double altura = std::clamp(metrics::refToMm(doc.size().height()) * e.scale - e.offset, 0.0, e.rect.height());
    return QRectF(e.rect.left(), e.rect.top(), largura, altura);
}

// Where a picture puts ink: its rectangle, or the part its kept proportions fill.
QRectF captureTintaImagem(const Element& e)
{
    if (!e.keepAspect || e.image.isNull()) return e.rect;
    const QSizeF cabe = QSizeF(e.image.size()).scaled(e.rect.size(), Qt::KeepAspectRatio);
    return QRectF(e.rect.center().x() - cabe.width() / 2, e.rect.center().y() - cabe.height() / 2, cabe.width(), cabe.height());
}

// What of a page's elements takes ink that text must not cover: text lines,
// rich texts, pictures, bar and QR codes (frames and shapes are drawn under
// or around text on purpose). Empty rectangle: nothing drawn.
QRectF captureTintaDe(const Element& e)
{
    switch (e.kind) {
    case ElementKind::Text: return captureTexto(e) ? captureTinta(e) : QRectF();
    case ElementKind::RichText: return e.plainText.trimmed().isEmpty() ? QRectF() : captureTintaRica(e);
    case ElementKind::Image: return e.image.isNull() ? QRectF() : captureTintaImagem(e);
    case ElementKind::Barcode: return e.symbol ? e.rect : QRectF();
    default: return {};
    }
}

QString captureNome(const Element& e)
{
    switch (e.kind) {
    case ElementKind::RichText: return e.plainText.simplified().left(60);
    case ElementKind::Image: return QStringLiteral("[imagem]");
    case ElementKind::Barcode: return QStringLiteral("[código %1]").arg(e.text);
    default: return e.text;
    }
}

}  // namespace

std::vector<CutText> cutTexts(const Document& doc)
{
    std::vector<CutText> out;
    for (const Page& page : doc.pages)
        for (const Element& e : page.elements) {
            if (!captureTexto(e)) continue;
            const double needed = metrics::textWidth(e.text, e.font);
            if (needed > e.rect.width() + kCaptureFolga) out.push_back({page.number, e.text, e.rect.width(), needed});
        }
    // A rich text wider than its box (a table, a picture, a word that does
    // not break) even at the size it was drawn: the box cuts its right side.
    // Told once, by its first piece.
    for (const Page& page : doc.pages)
        for (const Element& e : page.elements) {
            if (e.kind != ElementKind::RichText || e.offset > 0 || e.plainText.trimmed().isEmpty()) continue;
            QTextDocument rica;
            metrics::setUpRichText(rica, e.text, e.font, e.textWidth > 0 ? e.textWidth : e.rect.width());
            const double needed = metrics::refToMm(rica.size().width()) * e.scale;
            if (needed > e.rect.width() + kCaptureFolga) out.push_back({page.number, captureNome(e), e.rect.width(), needed});
        }
    for (const Page& page : doc.pages)
        for (const ClippedLines& c : page.clipped) out.push_back({page.number, c.text, c.box.height(), c.needed, c.lines});
    return out;
}

std::vector<Overprint> overprints(const Document& doc)
{
    std::vector<Overprint> out;
    for (const Page& page : doc.pages) {
        std::vector<std::pair<const Element*, QRectF>> tintas;
        for (const Element& e : page.elements) {
            const QRectF t = captureTintaDe(e);
            if (!t.isEmpty()) tintas.emplace_back(&e, t);
        }
        for (size_t i = 0; i < tintas.size(); ++i)
            for (size_t j = i + 1; j < tintas.size(); ++j) {
                // Pictures and codes may lie side by side or on one another
                // (a logo in a frame); text over any of them may not.
                if (tintas[i].first->kind != ElementKind::Text && tintas[j].first->kind != ElementKind::Text) continue;
                const QRectF comum = tintas[i].second.intersected(tintas[j].second);
                if (comum.width() > kCaptureFolga && comum.height() > kCaptureFolga)
                    out.push_back({page.number, captureNome(*tintas[i].first), captureNome(*tintas[j].first)});
            }
    }
    return out;
}

std::vector<CloseTexts> closeTexts(const Document& doc)
{
    std::vector<CloseTexts> out;
    for (const Page& page : doc.pages) {
        std::vector<std::pair<const Element*, QRectF>> linhas;
        for (const Element& e : page.elements)
            if (captureTexto(e)) linhas.emplace_back(&e, captureTinta(e));
        for (size_t i = 0; i < linhas.size(); ++i)
            for (size_t j = i + 1; j < linhas.size(); ++j) {
                auto a = linhas[i], b = linhas[j];
                if (a.second.left() > b.second.left()) std::swap(a, b);
                // On one line: their inks share half the lower one's height.
                const double comumAltura = std::min(a.second.bottom(), b.second.bottom()) - std::max(a.second.top(), b.second.top());
                if (comumAltura < std::min(a.second.height(), b.second.height()) / 2) continue;
                const double folga = b.second.left() - a.second.right();
                // One over the other is an overprint, told there.
                if (std::min(a.second.right(), b.second.right()) - b.second.left() > kCaptureFolga && comumAltura > kCaptureFolga) continue;
                // Only a letter or digit against a letter or digit reads as one
                // word; "(", "X" and ")" of a box drawn in parts are meant to touch.
                const QString ea = a.first->text.trimmed(), eb = b.first->text.trimmed();
                if (!ea.back().isLetterOrNumber() || !eb.front().isLetterOrNumber()) continue;
                const Font& menor = a.first->font.size <= b.first->font.size ? a.first->font : b.first->font;
                if (folga < metrics::textWidth(QStringLiteral(" "), menor) / 2)
                    out.push_back({page.number, a.first->text, b.first->text, folga});
            }
    }
    return out;
}

std::vector<OutsideSheet> outsideSheet(const Document& doc)
{
    std::vector<OutsideSheet> out;
    for (const Page& page : doc.pages) {
        const QRectF folha = QRectF(QPointF(0, 0), page.size).adjusted(-kCaptureFolga, -kCaptureFolga, kCaptureFolga, kCaptureFolga);
        for (const Element& e : page.elements) {
            QRectF tinta = captureTintaDe(e);
            if (e.kind == ElementKind::Frame || e.kind == ElementKind::Shape) tinta = e.rect;
            if (tinta.isNull()) continue;
            const QRectF t = tinta.normalized();
            const bool dentro = t.left() >= folha.left() && t.right() <= folha.right() && t.top() >= folha.top() &&
                                t.bottom() <= folha.bottom();
            if (!dentro)
                out.push_back({page.number, e.kind == ElementKind::Frame ? QStringLiteral("[moldura]")
                                            : e.kind == ElementKind::Shape ? shapeDescription(e)
                                                                           : captureNome(e),
                               tinta});
        }
    }
    return out;
}

}  // namespace report
