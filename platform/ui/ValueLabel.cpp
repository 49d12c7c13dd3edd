#include "platform/ui/ValueLabel.h"

#include <QtCore/QEvent>
#include <QtCore/QChar>
#include <QtCore/QLatin1Char>
#include <QtCore/QMargins>
#include <QtGui/QFontMetrics>
#include <QtGui/QFontMetricsF>
#include <QtGui/QTextDocument>
#include <QtWidgets/QStyle>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr int kValueLabelSizes = 32;
}

ValueLabel::ValueLabel(QWidget* parent) : QLabel(parent) {}

bool ValueLabel::oneLine() const
{
    if (wordWrap() || !pixmap().isNull() || textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText) return false;
    const QString& t = text();
    if (textFormat() == Qt::AutoText && Qt::mightBeRichText(t)) return false;
    return !t.contains(QLatin1Char('\n')) && !t.contains(QChar::LineSeparator) && !t.contains(QLatin1Char('&'));
}

QSize ValueLabel::sizeHint() const
{
    if (!oneLine()) return QLabel::sizeHint();
    const auto achado = m_sizes.constFind(text());
    if (achado != m_sizes.constEnd()) return *achado;
    if (m_sizes.size() >= kValueLabelSizes) m_sizes.clear();
    const QSize s = latinLine() ? lineSize() : QLabel::sizeHint();
    m_sizes.insert(text(), s);
    return s;
}

bool ValueLabel::latinLine() const
{
    // A selectable text is laid out as a document, and an empty one may stand
    // for a picture or a film: QLabel measures those.
    const QString& t = text();
    if (t.isEmpty() || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))) return false;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        // Printable Latin-1 without the soft hyphen: one script, left to
        // right, in the label's own font, no tab stops.
        if (u < 0x20 || (u >= 0x7f && u < 0xa0) || u == 0xad || u > 0xff) return false;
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
    const QFontMetricsF fm(font());
    const qreal sobra = std::max<qreal>(0, -fm.rightBearing(t.back()));
    const int largura = static_cast<int>(std::ceil(fm.horizontalAdvance(t) + sobra));
    const int altura = static_cast<int>(std::ceil(fm.height()));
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

QSize ValueLabel::minimumSizeHint() const
{
    // One line of plain text is as wide and as high whatever width it is
    // offered: QLabel works that out twice more to find the same size.
    return oneLine() ? sizeHint() : QLabel::minimumSizeHint();
}

void ValueLabel::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutDirectionChange:
        m_sizes.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

}  // namespace ui
