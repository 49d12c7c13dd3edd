#include "platform/report/TextMetrics.h"

#include <QtCore/QHash>
#include <QtGui/QFontMetricsF>
#include <QtGui/QAbstractTextDocumentLayout>
#include <QtGui/QImage>
#include <QtGui/QTextDocument>
#include <QtGui/QTextLayout>
#include <cstring>
#include <memory>

namespace report::metrics {

namespace metricsmemo {

// A form prints the same captions in the same fonts on every page: the
// fonts, widths, line heights and line breaks are worked out once per run of
// the program (per thread) and kept. They are kept per font, so that a
// lookup hashes only the text: a map of a year asks for tens of thousands
// of widths in a handful of fonts.
struct WrapKey {
    QString text;
    double width;
    bool operator==(const WrapKey& o) const { return width == o.width && text == o.text; }
};

size_t qHash(const WrapKey& k, size_t seed = 0) noexcept { return qHashMulti(seed, k.text, k.width); }

int fontFlags(const Font& font)
{
    return (font.bold ? 1 : 0) | (font.italic ? 2 : 0) | (font.underline ? 4 : 0) | (font.strikeOut ? 8 : 0);
}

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

// The widths of the texts of one font, in an open table whose slots keep
// the text's hash beside its width: a long report asks for a width on
// every line it prints, most of them of texts it has measured before.
class WidthTable {
public:
    static quint64 hashOf(const QString& text)
    {
        // Not for a table an outsider fills: a quick mix of the characters.
        const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
        const size_t bytes = static_cast<size_t>(text.size()) * sizeof(QChar);
        quint64 h = 0x9E3779B97F4A7C15ull ^ bytes;
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            quint64 v;
            std::memcpy(&v, p + i, 8);
            h = (h ^ v) * 0xFF51AFD7ED558CCDull;
            h ^= h >> 29;
        }
        if (i < bytes) {
            quint64 v = 0;
            std::memcpy(&v, p + i, bytes - i);
            h = (h ^ v) * 0xC4CEB9FE1A85EC53ull;
            h ^= h >> 32;
        }
        return h != 0 ? h : 1;   // 0 marks an empty slot
    }
    const double* find(const QString& text, quint64 h) const
    {
        if (m_slots.empty()) return nullptr;
        for (size_t i = h & m_mask;; i = (i + 1) & m_mask) {
            const Slot& s = m_slots[i];
            if (s.hash == 0) return nullptr;
            if (s.hash == h && s.holds(text)) return &s.width;
        }
    }
    void insert(const QString& text, quint64 h, double width)
    {
        if (m_count >= kBound) clear();
        if ((m_count + 1) * 2 > m_slots.size()) grow();
        size_t i = h & m_mask;
        while (m_slots[i].hash != 0) i = (i + 1) & m_mask;
        m_slots[i].set(h, width, text);
        ++m_count;
    }

private:
    // A short text is kept in its slot, so that finding it reads one line
    // of memory; a longer one in a string of its own.
    static constexpr int kInline = 11;
    struct alignas(64) Slot {
        quint64 hash = 0;
        double width = 0;
        quint16 size = 0;
        char16_t inl[kInline] = {};
        QString text;
        bool holds(const QString& t) const
        {
            if (t.size() > kInline) return size == kInline + 1 && text == t;
            return size == t.size() && std::memcmp(inl, t.constData(), sizeof(char16_t) * static_cast<size_t>(size)) == 0;
        }
        void set(quint64 h, double w, const QString& t)
        {
            hash = h;
            width = w;
            if (t.size() > kInline) {
                size = kInline + 1;
                text = t;
            } else {
                size = static_cast<quint16>(t.size());
                std::memcpy(inl, t.constData(), sizeof(char16_t) * static_cast<size_t>(size));
                text = QString();
            }
        }
    };
    static constexpr size_t kBound = 16384;
    void clear()
    {
        m_slots.clear();
        m_count = 0;
    }
    void grow()
    {
        std::vector<Slot> old = std::move(m_slots);
        const size_t size = old.empty() ? 64 : old.size() * 2;
        m_slots.assign(size, Slot{});
        m_mask = size - 1;
        for (Slot& s : old) {
            if (s.hash == 0) continue;
            size_t i = s.hash & m_mask;
            while (m_slots[i].hash != 0) i = (i + 1) & m_mask;
            m_slots[i] = std::move(s);
        }
    }
    std::vector<Slot> m_slots;
    size_t m_mask = 0;
    size_t m_count = 0;
};

// What is known of one font. Each table is emptied when it reaches its
// bound, so a long run of the program keeps a few tens of thousands at most.
struct FontMemo {
    QString family;
    double size;
    int flags;
    QFont qfont;
    double lineHeight = -1;
    QHash<QString, TextExtent> extents;
    WidthTable widths;
    // The texts measured last, by where their characters lie: a text shared
    // from line to line (an insurer read once for many rows, a caption) is
    // found by its address without reading it. Each slot holds its text, so
    // the characters at that address are the ones measured until it gives
    // the slot up.
    struct Recent {
        QString text;
        double width = 0;
    };
    static constexpr size_t kRecent = 64;
    Recent recent[kRecent];
    QHash<WrapKey, std::vector<Line>> wraps;
    explicit FontMemo(const Font& f) : family(f.family), size(f.size), flags(fontFlags(f)), qfont(makeQFont(f)) {}
    bool is(const Font& f) const { return size == f.size && flags == fontFlags(f) && family == f.family; }
};

constexpr qsizetype kMemoBound = 16384;
constexpr size_t kFontBound = 256;

FontMemo& memoOf(const Font& font)
{
    thread_local std::vector<std::unique_ptr<FontMemo>> memos;
    thread_local FontMemo* last = nullptr;
    // Items of one band mostly share their font: the last one is tried first.
    if (last && last->is(font)) return *last;
    for (const auto& m : memos)
        if (m->is(font)) return *(last = m.get());
    if (memos.size() >= kFontBound) memos.clear();
    memos.push_back(std::make_unique<FontMemo>(font));
    return *(last = memos.back().get());
}

}  // namespace metricsmemo

QFont toQFont(const Font& font) { return metricsmemo::memoOf(font).qfont; }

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
    metricsmemo::FontMemo& m = metricsmemo::memoOf(font);
    // Only a text with a shared block of its own: the characters of one made
    // over outside memory (a literal, raw data) are not held by the slot.
    const bool shared = text.data_ptr().isMutable();
    metricsmemo::FontMemo::Recent* recent = nullptr;
    if (shared) {
        recent = &m.recent[(reinterpret_cast<quintptr>(text.constData()) / sizeof(void*)) % metricsmemo::FontMemo::kRecent];
        if (recent->text.constData() == text.constData() && recent->text.size() == text.size()) return recent->width;
    }
    const quint64 h = metricsmemo::WidthTable::hashOf(text);
    double w;
    if (const double* known = m.widths.find(text, h)) {
        w = *known;
    } else {
        w = textExtent(text, font).advance;
        m.widths.insert(text, h, w);
    }
    if (recent) {
        recent->text = text;
        recent->width = w;
    }
    return w;
}

TextExtent textExtent(const QString& text, const Font& font)
{
    metricsmemo::FontMemo& m = metricsmemo::memoOf(font);
    if (const auto it = m.extents.constFind(text); it != m.extents.cend()) return it.value();
    if (m.extents.size() >= metricsmemo::kMemoBound) m.extents.clear();
    QFontMetricsF fm(m.qfont, referenceDevice());
    const QRectF ink = fm.boundingRect(text);
    const TextExtent x{refToMm(fm.horizontalAdvance(text)), refToMm(ink.left()), refToMm(ink.right()), refToMm(fm.height())};
    m.extents.insert(text, x);
    return x;
}

double lineHeight(const Font& font)
{
    metricsmemo::FontMemo& m = metricsmemo::memoOf(font);
    if (m.lineHeight < 0) {
        QFontMetricsF fm(m.qfont, referenceDevice());
        m.lineHeight = refToMm(fm.lineSpacing());
    }
    return m.lineHeight;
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
    // Most texts have no carriage return at all: they are given back as they are.
    if (!text.contains(QLatin1Char('\r'))) return text;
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
    metricsmemo::FontMemo& m = metricsmemo::memoOf(font);
    const metricsmemo::WrapKey key{text, width};
    if (const auto it = m.wraps.constFind(key); it != m.wraps.cend()) return it.value();
    if (m.wraps.size() >= metricsmemo::kMemoBound) m.wraps.clear();
    return m.wraps.insert(key, metricsmemo::wrapLines(text, font, width)).value();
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
