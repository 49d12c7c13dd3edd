#include "platform/report/TextMetrics.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QImage>
#include <QtGui/QTextLayout>

namespace report::metrics {

QFont toQFont(const Font& font)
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
    QFontMetricsF fm(toQFont(font), referenceDevice());
    return refToMm(fm.horizontalAdvance(text));
}

double lineHeight(const Font& font)
{
    QFontMetricsF fm(toQFont(font), referenceDevice());
    return refToMm(fm.lineSpacing());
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

std::vector<Line> wrap(const QString& text, const Font& font, double width)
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

}  // namespace report::metrics
