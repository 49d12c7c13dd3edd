#include "platform/ui/ValueLabel.h"

#include <QtCore/QEvent>
#include <QtCore/QChar>
#include <QtCore/QLatin1Char>
#include <QtCore/QMargins>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QPixmap>
#include <QtGui/QTextDocument>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <array>
#include <bitset>
#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace ui {

namespace {
constexpr int kValueLabelSizes = 32;
constexpr int kValueLabelUnknown = INT_MIN;

// In 1/64 of a pixel, the unit Qt adds advances in: sums of them are exact.
int valueLabelSixtyFourths(qreal px) { return static_cast<int>(std::lround(px * 64)); }
}  // namespace

// What one font's lines of Latin-1 measure, learnt a character and a pair of
// characters at a time from Qt's own measure of them. Shaping a line moves
// each glyph by its own advance and by the kerning with the next, so a line's
// advance is the sum of its characters' advances and of what each adjacent
// pair adds (or takes) beside them (letter and word spacing add up likewise).
// A ligature breaks that; latinLine() leaves texts that may have one to QLabel.
struct ValueLabel::Advances {
    Advances(const QFont& f, int d)
        : font(f), dpi(d), metrics(f), height(metrics.height())
    {
        own.fill(kValueLabelUnknown);
    }

    int ownOf(char16_t c)
    {
        int& a = own[c];
        if (a == kValueLabelUnknown) a = valueLabelSixtyFourths(metrics.horizontalAdvance(QString(QChar(c))));
        return a;
    }

    int pairOf(char16_t c, char16_t next)
    {
        std::unique_ptr<std::array<int, 256>>& linha = pairs[c];
        if (!linha) {
            linha = std::make_unique<std::array<int, 256>>();
            linha->fill(kValueLabelUnknown);
        }
        int& p = (*linha)[next];
        if (p == kValueLabelUnknown) {
            const QChar dois[] = {QChar(c), QChar(next)};
            p = valueLabelSixtyFourths(metrics.horizontalAdvance(QString(dois, 2))) - ownOf(c) - ownOf(next);
        }
        return p;
    }

    qreal rightBearingOf(char16_t c)
    {
        if (!bearingKnown[c]) {
            bearing[c] = metrics.rightBearing(QChar(c));
            bearingKnown[c] = true;
        }
        return bearing[c];
    }

    // The advance of a line of printable Latin-1, as QFontMetricsF gives it.
    qreal advance(const QString& t)
    {
        long long soma = 0;
        char16_t antes = 0;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const char16_t c = t[i].unicode();
            soma += ownOf(c);
            if (i > 0) soma += pairOf(antes, c);
            antes = c;
        }
        return static_cast<qreal>(soma) / 64;
    }

    // The advances of a font on a screen of that resolution, shared by the
    // labels with it and kept for the program's life: few fonts, each learnt
    // once (never freed: a font must not outlive the application's fonts).
    static Advances* of(const QFont& f, int dpi)
    {
        static auto* fontes = new std::vector<Advances*>;
        const auto achada = std::find_if(fontes->begin(), fontes->end(), [&](const Advances* a) { return a->dpi == dpi && a->font == f; });
        return achada != fontes->end() ? *achada : fontes->emplace_back(new Advances(f, dpi));
    }

    // The label's font as it has it (resolved for its screen), and that
    // screen's resolution, which QFont's comparison leaves out.
    const QFont font;
    const int dpi;
    const QFontMetricsF metrics;
    const qreal height;
    std::array<int, 256> own;
    std::array<std::unique_ptr<std::array<int, 256>>, 256> pairs;
    std::array<qreal, 256> bearing{};
    std::bitset<256> bearingKnown;
};

ValueLabel::ValueLabel(QWidget* parent) : QLabel(parent) {}

bool ValueLabel::oneLine() const { return !wordWrap() && plainLine(); }

bool ValueLabel::plainLine() const
{
    if (!pixmap().isNull() || textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText) return false;
    const QString& t = text();
    if (textFormat() == Qt::AutoText && Qt::mightBeRichText(t)) return false;
    return !t.contains(QLatin1Char('\n')) && !t.contains(QChar::LineSeparator) && !t.contains(QLatin1Char('&'));
}

QSize ValueLabel::lineHint() const
{
    // A text kept was one line; it still is while nothing but the text
    // changes (a picture set empties the text).
    const QString& t = text();
    if (wordWrap() || (t.isEmpty() && !pixmap().isNull())) return {};
    if (textFormat() != m_sizesFormat) {
        m_sizes.clear();
        m_sizesFormat = textFormat();
    }
    const auto achado = m_sizes.constFind(t);
    if (achado != m_sizes.constEnd()) return *achado;
    if (!oneLine()) return {};
    if (m_sizes.size() >= kValueLabelSizes) m_sizes.clear();
    const QSize s = latinLine() ? lineSize() : QLabel::sizeHint();
    m_sizes.insert(t, s);
    return s;
}

QSize ValueLabel::sizeHint() const
{
    const QSize s = lineHint();
    return s.isValid() ? s : QLabel::sizeHint();
}

bool ValueLabel::latinLine() const
{
    // A selectable text is laid out as a document, and an empty one may stand
    // for a picture or a film: QLabel measures those.
    const QString& t = text();
    if (t.isEmpty() || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))) return false;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const char16_t u = t[i].unicode();
        // Printable Latin-1 without the soft hyphen: one script, left to
        // right, in the label's own font, no tab stops.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff) return false;
        // An f before a letter may join it in one glyph (fi, fl, ff, ffi),
        // whose advance and overhang are no sum of the letters'.
        if (u == 'f' && i + 1 < t.size() && t[i + 1].isLetter()) return false;
    }
    return true;
}

QSize ValueLabel::lineSize() const
{
    // What QLabel works out for one plain line (QLabelPrivate::sizeForWidth),
    // from the line's advance instead of a laid-out bounding rectangle: the
    // line is as wide as its glyphs' advances plus the overhang of its last
    // glyph past its advance, rounded up, and as high
    // as the font; then the margin on each side, the indent (or, framed
    // without one, the width of an "x" less the margins) on the side the
    // text is aligned to, and the contents margins, which hold the frame.
    ensurePolished();
    const QString& t = text();
    if (!m_advances) m_advances = Advances::of(font(), logicalDpiY());
    Advances& medidas = *m_advances;
    const qreal sobra = std::max<qreal>(0, -medidas.rightBearingOf(t.back().unicode()));
    const int largura = static_cast<int>(std::ceil(medidas.advance(t) + sobra));
    const int altura = static_cast<int>(std::ceil(medidas.height));
    int hextra = 2 * margin(), vextra = hextra;
    int recuo = indent();
    if (recuo < 0 && frameWidth()) recuo = QFontMetrics(font()).horizontalAdvance(QLatin1Char('x')) - margin() * 2;
    if (recuo > 0) {
        const Qt::Alignment a = QStyle::visualAlignment(layoutDirection(), alignment());
        if (a & (Qt::AlignLeft | Qt::AlignRight)) hextra += recuo;
        if (a & (Qt::AlignTop | Qt::AlignBottom)) vextra += recuo;
    }
    const QMargins m = contentsMargins();
    return QSize(largura + hextra + m.left() + m.right(), altura + vextra + m.top() + m.bottom()).expandedTo(minimumSize());
}

int ValueLabel::heightForWidth(int width) const
{
    // Wrapped, a plain line that the width holds whole is one line high:
    // QLabel finds that by laying the text out, the line's advance tells it.
    if (wordWrap() && plainLine() && latinLine()) {
        const QSize s = lineSize();
        if (s.width() <= width) return s.height();
    }
    return QLabel::heightForWidth(width);
}

QSize ValueLabel::minimumSizeHint() const
{
    // One line of plain text is as wide and as high whatever width it is
    // offered: QLabel works that out twice more to find the same size.
    const QSize s = lineHint();
    return s.isValid() ? s : QLabel::minimumSizeHint();
}

void ValueLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_sizes.clear();
        m_advances = nullptr;
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

}  // namespace ui
