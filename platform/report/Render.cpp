#include "platform/report/Render.h"

#include <QtCore/QBuffer>
#include <QtCore/QByteArray>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QPageLayout>
#include <QtGui/QPageSize>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPdfWriter>
#include <QtGui/QTextDocument>
#include <QtPrintSupport/QPrinter>
#include <QtPrintSupport/QPrinterInfo>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "platform/report/Barcode.h"
#include "platform/report/Document.h"
#include "platform/report/PdfForm.h"
#include "platform/report/TextMetrics.h"

namespace report {

namespace {

struct Scale {
    double k;   // device pixels per mm
    QRectF operator()(const QRectF& r) const { return {r.x() * k, r.y() * k, r.width() * k, r.height() * k}; }
    double operator()(double mm) const { return mm * k; }
};

Qt::Alignment horizontal(Align a)
{
    switch (a) {
    case Align::Center: return Qt::AlignHCenter;
    case Align::Right: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

Qt::Alignment vertical(VAlign a)
{
    switch (a) {
    case VAlign::Center: return Qt::AlignVCenter;
    case VAlign::Bottom: return Qt::AlignBottom;
    default: return Qt::AlignTop;
    }
}

QPen pen(const QColor& color, double width)
{
    QPen p(color.isValid() ? color : QColor(Qt::black));
    p.setWidthF(std::max(width, 0.5));
    p.setCapStyle(Qt::FlatCap);
    return p;
}

void drawFrame(QPainter& p, const Element& e, const Scale& s)
{
    const QRectF r = s(e.rect);
    if (e.background.isValid()) p.fillRect(r, e.background);
    if (!e.frame.any()) return;
    p.setPen(pen(e.frame.color, s(e.frame.width)));
    if (e.frame.top) p.drawLine(r.topLeft(), r.topRight());
    if (e.frame.bottom) p.drawLine(r.bottomLeft(), r.bottomRight());
    if (e.frame.left) p.drawLine(r.topLeft(), r.bottomLeft());
    if (e.frame.right) p.drawLine(r.topRight(), r.bottomRight());
}

// Whether a line (not justified) leaves ink nowhere its clip would cut: its
// glyphs inside the box's sides, its line well inside the clip's height.
// Measured on the reference device, which tells ink in whole pixels; one of
// its pixels to spare covers another resolution's rounding. (A tenth of a
// millimetre, a hair more than a pixel, clipped every line whose first
// glyph starts in the pixel next to its box's side: most figures and codes.)
bool renderTextInsideClip(const Element& e)
{
    const metrics::TextExtent x = metrics::textExtent(e.text, e.font);
    const double w = e.rect.width();
    double origin = 0;
    if (e.align == Align::Right) origin = w - x.advance;
    else if (e.align == Align::Center) origin = (w - x.advance) / 2;
    const double spare = metrics::refToMm(1);
    return origin + x.inkLeft >= spare && origin + x.inkRight <= w - spare && x.height <= e.rect.height() * 1.8;
}

void drawText(QPainter& p, const Element& e, const Scale& s)
{
    const QRectF r = s(e.rect);
    p.setFont(metrics::toQFont(e.font));
    p.setPen(e.color);
    // A line inside its box needs no clip: a form prints hundreds of them a
    // page, and each clip is a saved state, a path and a restore in the
    // page's content.
    if (e.align != Align::Justify && renderTextInsideClip(e)) {
        p.drawText(r, horizontal(e.align) | vertical(e.valign) | Qt::TextSingleLine | Qt::TextDontClip, e.text);
        return;
    }
    // Clip at the sides only: a line may be a little taller than its box.
    p.save();
    p.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), r.height() * 3), Qt::IntersectClip);
    const QStringList words = e.text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (e.align == Align::Justify && words.size() > 1) {
        const QFontMetricsF fm(p.font(), p.device());
        double used = 0;
        for (const QString& w : words) used += fm.horizontalAdvance(w);
        const double gap = (r.width() - used) / (words.size() - 1);
        double x = r.left();
        for (const QString& w : words) {
            p.drawText(QRectF(x, r.top(), r.width(), r.height()), Qt::AlignLeft | vertical(e.valign) | Qt::TextDontClip, w);
            x += fm.horizontalAdvance(w) + gap;
        }
    } else {
        p.drawText(r, horizontal(e.align) | vertical(e.valign) | Qt::TextSingleLine | Qt::TextDontClip, e.text);
    }
    p.restore();
}

void drawRichText(QPainter& p, const Element& e, const Scale& s)
{
    // Laid out on the reference device, as the paginator measured it, and
    // scaled to the device.
    QTextDocument doc;
    metrics::setUpRichText(doc, e.text, e.font, e.textWidth);
    // A text shrunk to its box is laid out wider and drawn smaller.
    const double f = s.k / metrics::mmToRef(1.0) * e.scale;
    p.save();
    p.translate(s(e.rect.left()), s(e.rect.top()));
    p.scale(f, f);
    const QRectF clip(0, metrics::mmToRef(e.offset / e.scale), metrics::mmToRef(e.rect.width() / e.scale),
                      metrics::mmToRef(e.rect.height() / e.scale));
    p.translate(0, -clip.top());
    p.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.clip = clip;
    ctx.palette.setColor(QPalette::Text, e.color);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

void drawImage(QPainter& p, const Element& e, const Scale& s)
{
    QRectF r = s(e.rect);
    if (e.keepAspect && !e.image.isNull()) {
        QSizeF fitted = QSizeF(e.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
        r = QRectF(r.center().x() - fitted.width() / 2, r.center().y() - fitted.height() / 2, fitted.width(), fitted.height());
    }
    p.drawImage(r, e.image);
}

// Distance between the lines of a hatched fill and their width, mm: a
// 3 mm marker shows four lines, plainly apart on screen and on paper.
constexpr double kHatchStep = 0.7;
constexpr double kHatchWidth = 0.15;

// The hatching of a shape's inside: lines of its background colour, laid
// out in millimetres from the shape's corner and clipped to its outline.
void drawHatch(QPainter& p, const Element& e, const Scale& s)
{
    const QRectF r = e.rect;
    QPainterPath outline;
    if (e.shape == ShapeType::Ellipse) outline.addEllipse(s(r));
    else outline.addRect(s(r));
    p.save();
    p.setClipPath(outline, Qt::IntersectClip);
    p.setPen(pen(e.background, s(kHatchWidth)));
    p.setBrush(Qt::NoBrush);
    const auto line = [&](double x1, double y1, double x2, double y2) {
        p.drawLine(QPointF(s(x1), s(y1)), QPointF(s(x2), s(y2)));
    };
    const double diag = kHatchStep * std::sqrt(2.0);
    const bool rising = e.brush == BrushStyle::BDiagonal || e.brush == BrushStyle::DiagCross;
    const bool falling = e.brush == BrushStyle::FDiagonal || e.brush == BrushStyle::DiagCross;
    // "/": x + y constant; "\": x - y constant.
    if (rising)
        for (double c = r.left() + r.top() + diag / 2; c < r.right() + r.bottom(); c += diag)
            line(c - r.bottom(), r.bottom(), c - r.top(), r.top());
    if (falling)
        for (double c = r.left() - r.bottom() + diag / 2; c < r.right() - r.top(); c += diag)
            line(c + r.top(), r.top(), c + r.bottom(), r.bottom());
    if (e.brush == BrushStyle::Cross) {
        for (double y = r.top() + kHatchStep / 2; y < r.bottom(); y += kHatchStep) line(r.left(), y, r.right(), y);
        for (double x = r.left() + kHatchStep / 2; x < r.right(); x += kHatchStep) line(x, r.top(), x, r.bottom());
    }
    p.restore();
}

void drawShape(QPainter& p, const Element& e, const Scale& s)
{
    const QRectF r = s(e.rect);
    const bool area = e.shape == ShapeType::Rectangle || e.shape == ShapeType::Ellipse;
    const bool hatched = area && e.background.isValid() && e.brush != BrushStyle::Solid;
    if (hatched) drawHatch(p, e, s);
    p.setPen(pen(e.color, s(e.penWidth)));
    p.setBrush(e.background.isValid() && !hatched ? QBrush(e.background) : Qt::NoBrush);
    switch (e.shape) {
    case ShapeType::Rectangle: p.drawRect(r); break;
    case ShapeType::Ellipse: p.drawEllipse(r); break;
    case ShapeType::HorizontalLine: p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y())); break;
    case ShapeType::VerticalLine: p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom())); break;
    }
    p.setBrush(Qt::NoBrush);
}

void drawBarcode(QPainter& p, const Element& e, const Scale& s)
{
    if (!e.symbol || !e.symbol->ok) return;
    const BarcodeSymbol& sym = *e.symbol;
    const QRectF r = s(e.rect);
    double sx = r.width() / sym.size.width();
    double sy = r.height() / sym.size.height();
    QPointF origin = r.topLeft();
    if (e.barcode == BarcodeType::QrCode) {
        // Square modules, centred.
        sx = sy = std::min(sx, sy);
        origin = QPointF(r.center().x() - sym.size.width() * sx / 2, r.center().y() - sym.size.height() * sy / 2);
    }
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor ink = e.color.isValid() ? e.color : QColor(Qt::black);
    for (const QRectF& bar : sym.bars)
        p.fillRect(QRectF(origin.x() + bar.x() * sx, origin.y() + bar.y() * sy, bar.width() * sx, bar.height() * sy), ink);
    p.setPen(ink);
    for (const BarcodeSymbol::Text& t : sym.texts) {
        QFont f(metrics::toQFont(Font(QStringLiteral("Arial"), 8)));
        f.setPixelSize(std::max(1, qRound(t.size * std::min(sx, sy))));
        p.setFont(f);
        const QFontMetricsF fm(f, p.device());
        const double w = fm.horizontalAdvance(t.text);
        double x = origin.x() + t.baseline.x() * sx;
        if (t.halign == 0) x -= w / 2;
        else if (t.halign == 2) x -= w;
        p.drawText(QPointF(x, origin.y() + t.baseline.y() * sy), t.text);
    }
    p.restore();
}

QPageLayout pageLayout(const Page& page)
{
    const QSizeF portrait = page.orientation == Orientation::Landscape ? page.size.transposed() : page.size;
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void drawElement(QPainter& painter, const Element& e, const Scale& s)
{
    switch (e.kind) {
    case ElementKind::Frame: drawFrame(painter, e, s); break;
    case ElementKind::Text: drawText(painter, e, s); break;
    case ElementKind::RichText: drawRichText(painter, e, s); break;
    case ElementKind::Image: drawImage(painter, e, s); break;
    case ElementKind::Shape: drawShape(painter, e, s); break;
    case ElementKind::Barcode: drawBarcode(painter, e, s); break;
    }
}

// Draws the page's elements but those `skip` marks.
void renderElements(QPainter& painter, const Page& page, double dpi, const std::vector<char>* skip)
{
    const Scale s{dpi / 25.4};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (size_t i = 0; i < page.elements.size(); ++i)
        if (!skip || !(*skip)[i]) drawElement(painter, page.elements[i], s);
    painter.restore();
}

// ---------------------------------------------------------------------------
// What every page of a job draws alike: a form's boxes, captions, rules and
// logos. A PDF holds it once, as a form XObject each page draws first.

bool sameFont(const Font& a, const Font& b)
{
    return a.size == b.size && a.bold == b.bold && a.italic == b.italic && a.underline == b.underline &&
           a.strikeOut == b.strikeOut && a.family == b.family;
}

bool sameElement(const Element& a, const Element& b)
{
    if (a.kind != b.kind || a.rect != b.rect || a.text != b.text || a.color != b.color || a.background != b.background) return false;
    switch (a.kind) {
    case ElementKind::Text:
        return a.align == b.align && a.valign == b.valign && sameFont(a.font, b.font);
    case ElementKind::RichText:
        return a.offset == b.offset && a.textWidth == b.textWidth && a.scale == b.scale && sameFont(a.font, b.font);
    case ElementKind::Image:
        return a.keepAspect == b.keepAspect && (a.image.cacheKey() == b.image.cacheKey() || a.image == b.image);
    case ElementKind::Shape:
        return a.shape == b.shape && a.penWidth == b.penWidth && a.brush == b.brush;
    case ElementKind::Barcode:
        return a.barcode == b.barcode && (a.symbol == b.symbol || (a.symbol && b.symbol && a.symbol->ok == b.symbol->ok));
    case ElementKind::Frame:
        return a.frame.left == b.frame.left && a.frame.top == b.frame.top && a.frame.right == b.frame.right &&
               a.frame.bottom == b.frame.bottom && a.frame.width == b.frame.width && a.frame.color == b.frame.color;
    }
    return false;
}

size_t elementHash(const Element& e)
{
    return qHashMulti(0, static_cast<int>(e.kind), e.rect.x(), e.rect.y(), e.rect.width(), e.rect.height(), e.text);
}

// Where an element may leave ink, mm: its box, a text's line where its
// alignment puts it, half a pen around lines, and a little to spare.
QRectF inkBounds(const Element& e)
{
    constexpr double spare = 0.3;
    QRectF r = e.rect;
    switch (e.kind) {
    case ElementKind::Text: {
        const double h = metrics::lineHeight(e.font);
        double top = r.top();
        if (e.valign == VAlign::Center) top = r.center().y() - h / 2;
        else if (e.valign == VAlign::Bottom) top = r.bottom() - h;
        r = r.united(QRectF(r.left(), top, r.width(), h));
        break;
    }
    case ElementKind::Shape: r.adjust(-e.penWidth / 2, -e.penWidth / 2, e.penWidth / 2, e.penWidth / 2); break;
    case ElementKind::Frame: r.adjust(-e.frame.width / 2, -e.frame.width / 2, e.frame.width / 2, e.frame.width / 2); break;
    case ElementKind::Barcode: r.adjust(-1, -1, 1, 1); break;
    default: break;
    }
    return r.adjusted(-spare, -spare, spare, spare);
}

// The one colour an element draws in, or nothing when it draws in more
// (a filled box, a picture). Two marks of one colour make the same pixels
// whichever comes first, so only marks of other colours keep their order.
std::optional<QRgb> singleColour(const Element& e)
{
    const auto ink = [](const QColor& c) { return c.isValid() ? c.rgba() : qRgb(0, 0, 0); };
    switch (e.kind) {
    case ElementKind::Text:
    case ElementKind::Shape:
    case ElementKind::Barcode:
        if (e.background.isValid()) return std::nullopt;
        return ink(e.color);
    case ElementKind::Frame:
        if (e.background.isValid()) return std::nullopt;
        return ink(e.frame.color);
    default: return std::nullopt;
    }
}

struct SharedContent {
    Page form;                              // the shared elements, in the order they are drawn
    std::vector<std::vector<char>> onForm;  // by page and element: drawn by the form
};

// The elements every page of the job holds alike, drawn first on each page:
// only those no element of another colour drawn before them on some page
// could cover or be covered by.
SharedContent sharedContent(const Document& doc)
{
    SharedContent shared;
    const int pages = doc.pageCount();
    if (pages < 2) return shared;
    const Page& first = doc.pages.front();
    for (const Page& p : doc.pages)
        if (p.size != first.size || p.orientation != first.orientation) return shared;
    const int n = static_cast<int>(first.elements.size());
    QMultiHash<size_t, int> byHash;
    for (int i = n - 1; i >= 0; --i) byHash.insert(elementHash(first.elements[i]), i);
    // match[p][i]: the element of page p that is element i of the first page.
    std::vector<std::vector<int>> match(pages, std::vector<int>(n, -1));
    std::vector<char> everywhere(n, 1);
    for (int i = 0; i < n; ++i) match[0][i] = i;
    for (int p = 1; p < pages; ++p) {
        const std::vector<Element>& els = doc.pages[p].elements;
        for (int j = 0; j < static_cast<int>(els.size()); ++j)
            for (auto it = byHash.constFind(elementHash(els[j])); it != byHash.cend() && it.key() == elementHash(els[j]); ++it)
                if (match[p][it.value()] < 0 && sameElement(first.elements[it.value()], els[j])) {
                    match[p][it.value()] = j;
                    break;
                }
        for (int i = 0; i < n; ++i)
            if (match[p][i] < 0) everywhere[i] = 0;
    }
    std::vector<char> fixed = everywhere;
    std::vector<QRectF> ink(n);
    std::vector<std::optional<QRgb>> colour(n);
    for (int i = 0; i < n; ++i)
        if (fixed[i]) {
            ink[i] = inkBounds(first.elements[i]);
            colour[i] = singleColour(first.elements[i]);
        }
    // Drawn first, a shared element must not change places with an element
    // of another colour it touches, nor with another shared one.
    for (bool changed = true; changed;) {
        changed = false;
        for (int p = 0; p < pages; ++p) {
            const std::vector<Element>& els = doc.pages[p].elements;
            std::vector<int> which(els.size(), -1);
            for (int i = 0; i < n; ++i)
                if (fixed[i]) which[match[p][i]] = i;
            struct Mark {
                QRectF ink;
                std::optional<QRgb> colour;
            };
            std::vector<Mark> before;
            int last = -1;
            for (size_t j = 0; j < els.size(); ++j) {
                const int i = which[j];
                if (i >= 0) {
                    bool ok = i > last;
                    for (size_t k = 0; ok && k < before.size(); ++k)
                        if (!(colour[i] && before[k].colour == colour[i]) && before[k].ink.intersects(ink[i])) ok = false;
                    if (ok) {
                        last = i;
                        continue;
                    }
                    fixed[i] = 0;
                    changed = true;
                }
                const Element& e = els[j];
                before.push_back({inkBounds(e), singleColour(e)});
            }
        }
    }
    shared.form.size = first.size;
    shared.form.orientation = first.orientation;
    for (int i = 0; i < n; ++i)
        if (fixed[i]) shared.form.elements.push_back(first.elements[i]);
    if (shared.form.elements.empty()) return shared;
    shared.onForm.resize(pages);
    for (int p = 0; p < pages; ++p) {
        shared.onForm[p].assign(doc.pages[p].elements.size(), 0);
        for (int i = 0; i < n; ++i)
            if (fixed[i]) shared.onForm[p][match[p][i]] = 1;
    }
    return shared;
}

// The pages as a PDF, at the resolution the pages are drawn at, but the
// elements `skip` marks; empty when the writer failed.
QByteArray writePdf(const Document& doc, const std::vector<std::vector<char>>* skip)
{
    constexpr int dpi = 300;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(dpi);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Tavrolin"));
        writer.setPageLayout(pageLayout(doc.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer)) return {};
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) {
                writer.setPageLayout(pageLayout(doc.pages[i]));
                writer.newPage();
            }
            renderElements(painter, doc.pages[i], dpi, skip ? &(*skip)[i] : nullptr);
        }
        if (!painter.end()) return {};
    }
    return buffer.data();
}

}  // namespace

void renderPage(QPainter& painter, const Page& page, double dpi)
{
    renderElements(painter, page, dpi, nullptr);
}

QImage renderPageImage(const Document& doc, int index, double dpi)
{
    if (index < 0 || index >= doc.pageCount()) return {};
    const Page& page = doc.pages[index];
    const QSize px(qRound(page.size.width() * dpi / 25.4), qRound(page.size.height() * dpi / 25.4));
    QImage img(px, QImage::Format_RGB32);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    renderPage(p, page, dpi);
    return img;
}

bool exportPdf(const Document& doc, const QString& path, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (doc.pages.empty()) return fail(QStringLiteral("O relatório não tem páginas"));
    QFile::remove(path);
    // What the pages share is written once and drawn by each; the pages are
    // written whole when there is nothing shared or the two could not be
    // joined.
    const SharedContent shared = sharedContent(doc);
    QByteArray pdf;
    if (!shared.form.elements.empty()) {
        Document form;
        form.pages.push_back(shared.form);
        const QByteArray pages = writePdf(doc, &shared.onForm);
        pdf = pdfform::join(pages, writePdf(form, nullptr));
    }
    if (pdf.isEmpty()) pdf = writePdf(doc, nullptr);
    QFile file(path);
    if (pdf.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    }
    file.close();
    // Never report a file that is not there.
    const QFileInfo written(path);
    if (!written.exists() || written.size() == 0)
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1").arg(path));
    if (error) error->clear();
    return true;
}

namespace {
PrinterStandIn& printerStandInSlot()
{
    static PrinterStandIn standIn;
    return standIn;
}
}  // namespace

PrinterStandIn setPrinterStandIn(PrinterStandIn standIn) { return std::exchange(printerStandInSlot(), std::move(standIn)); }

bool hasPrinterStandIn() { return bool(printerStandInSlot()); }

bool print(const Document& doc, const PrintOptions& options, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    if (doc.pages.empty()) return fail(QStringLiteral("O relatório não tem páginas"));
    if (options.outputFile.isEmpty() && printerStandInSlot()) return printerStandInSlot()(doc, options, error);
    QPrinter printer(QPrinter::HighResolution);
    if (!options.outputFile.isEmpty()) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(options.outputFile);
    } else {
        if (!options.printerName.isEmpty()) {
            if (QPrinterInfo::printerInfo(options.printerName).isNull())
                return fail(QStringLiteral("Impressora não encontrada: %1").arg(options.printerName));
            printer.setPrinterName(options.printerName);
        }
        if (!printer.isValid()) return fail(QStringLiteral("Nenhuma impressora disponível"));
    }
    printer.setDocName(doc.title.isEmpty() ? QStringLiteral("Relatório") : doc.title);
    printer.setCopyCount(std::max(1, options.copies));
    printer.setCollateCopies(options.collate);
    switch (options.duplex) {
    case PrintOptions::Duplex::None: printer.setDuplex(QPrinter::DuplexNone); break;
    case PrintOptions::Duplex::LongSide: printer.setDuplex(QPrinter::DuplexLongSide); break;
    case PrintOptions::Duplex::ShortSide: printer.setDuplex(QPrinter::DuplexShortSide); break;
    }
    printer.setFullPage(true);
    const int from = options.fromPage > 0 ? options.fromPage - 1 : 0;
    const int to = options.toPage > 0 ? std::min(options.toPage, doc.pageCount()) - 1 : doc.pageCount() - 1;
    if (from > to) return fail(QStringLiteral("Intervalo de páginas inválido"));
    printer.setPageLayout(pageLayout(doc.pages[from]));
    QPainter painter;
    if (!painter.begin(&printer)) return fail(QStringLiteral("Não foi possível iniciar a impressão"));
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            printer.setPageLayout(pageLayout(doc.pages[i]));
            printer.newPage();
        }
        renderPage(painter, doc.pages[i], printer.resolution());
    }
    if (!painter.end()) return fail(QStringLiteral("Não foi possível concluir a impressão"));
    if (!options.outputFile.isEmpty() && QFileInfo(options.outputFile).size() == 0)
        return fail(QStringLiteral("Não foi possível gravar o arquivo %1").arg(options.outputFile));
    if (error) error->clear();
    return true;
}

}  // namespace report
