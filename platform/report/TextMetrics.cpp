#include "platform/report/TextMetrics.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>

namespace report::metrics {

namespace metricsmemo {

// A form prints the same captions in the same fonts on every page: the
// fonts, widths, line heights and line breaks are worked out once per run of
// the program (per thread) and kept, a few thousand at most.
struct MetricsKey {
    QString family;
    double size;
    int flags;
    QString text;
    double width;
    bool operator==(const MetricsKey& o) const
    {
        return size == o.size && flags == o.flags && width == o.width && family == o.family && text == o.text;
    }
};

size_t qHash(const MetricsKey& k, size_t seed = 0) noexcept
{
    return qHashMulti(seed, k.family, k.size, k.flags, k.text, k.width);
}

MetricsKey metricsKey(const Font& font, const QString& text = QString(), double width = 0)
{
    const int flags = (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) | (font.strikeOut ? 8 : 0);
    return {font.family, font.size, flags, text, width};
}

template <typename V>
struct MetricsCache {
    QHash<MetricsKey, V> values;
    template <typename F>
    const V& get(const MetricsKey& key, F&& make)
    {
        if (const auto it = values.constFind(key); it != values.cend()) return it.value();
        if (values.size() >= 8192) values.clear();
        return values.insert(key, make()).value();
    }
};

QFont makeQFont(const Font& font)
{
    QFont f(mapFontFamily(font.family));
    f.setPointSizeF(font.size > 0 ? font.size : 10);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // Unhinted outlines scale linearly, so a line measured here is as wide on
    // paper, in the PDF and on screen.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::ForceOutline);
    return f;
}

}  // namespace metricsmemo

QFont toQFont(const Font& font)
{
    thread_local metricsmemo::MetricsCache<QFont> fonts;
    return fonts.get(metricsmemo::metricsKey(font), [&] { return metricsmemo::makeQFont(font); });
}

QPaintDevice* referenceDevice()
{
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_RGB32);
        const int dpm = qRound(referenceDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

double textWidth(const QString& text, const Font& font)
{
    return textExtent(text, font).advance;
}

TextExtent textExtent(const QString& text, const Font& font)
{
    thread_local metricsmemo::MetricsCache<TextExtent> extents;
    return extents.get(metricsmemo::metricsKey(font, text), [&] {
        QFontMetricsF fm(toQFont(font), referenceDevice());
        const QRectF ink = fm.boundingRect(text);
        return TextExtent{refToMm(fm.horizontalAdvance(text)), refToMm(ink.left()), refToMm(ink.right()), refToMm(fm.height())};
    });
}

double lineHeight(const Font& font)
{
    thread_local metricsmemo::MetricsCache<double> heights;
    return heights.get(metricsmemo::metricsKey(font), [&] {
        QFontMetricsF fm(toQFont(font), referenceDevice());
        return refToMm(fm.lineSpacing());
    });
}

QRectF fitToText(const QRectF& anchor, Align align, double width)
{
    QRectF r = anchor;
    r.setWidth(width);
    if (align == Align::Right) r.moveRight(anchor.right());
    else if (align == Align::Center) r.moveLeft(anchor.center().x() - width / 2);
    return r;
}

QString normalizeBreaks(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

namespace metricsmemo {

std::vector<Line> wrapLines(const QString& text, const Font& font, double width)
{
    std::vector<Line> lines;
    const QFont qf = toQFont(font);
    const double widthPx = mmToRef(width);
    const QStringList paragraphs = normalizeBreaks(text).split(QLatin1Char('\n'));
    for (const QString& para : paragraphs) {
        if (para.isEmpty()) {
            lines.push_back({QString(), true});
            continue;
        }
        QTextLayout layout(para, qf, referenceDevice());
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(opt);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) break;
            line.setLineWidth(widthPx);
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QString piece = para.mid(line.textStart(), line.textLength());
            while (!piece.isEmpty() && piece.back().isSpace()) piece.chop(1);
            lines.push_back({piece, i == layout.lineCount() - 1});
        }
    }
    return lines;
}

}  // namespace metricsmemo

std::vector<Line> wrap(const QString& text, const Font& font, double width)
{
    thread_local metricsmemo::MetricsCache<std::vector<Line>> wrapped;
    return wrapped.get(metricsmemo::metricsKey(font, text, width), [&] { return metricsmemo::wrapLines(text, font, width); });
}

void setUpRichText(QTextDocument& doc, const QString& source, const Font& font, double width)
{
    doc.documentLayout()->setPaintDevice(referenceDevice());
    doc.setDefaultFont(toQFont(font));
    doc.setDocumentMargin(0);
    if (Qt::mightBeRichText(source)) doc.setHtml(source);
    else doc.setPlainText(normalizeBreaks(source));
    doc.setTextWidth(mmToRef(width));
}

}  // namespace report::metrics
