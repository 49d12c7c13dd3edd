#include "platform/ui/ValueLabel.h"

#include <QtCore/QEvent>
#include <QtCore/QChar>
#include <QtCore/QLatin1Char>
#include <QtGui/QTextDocument>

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
    const QSize s = QLabel::sizeHint();
    m_sizes.insert(text(), s);
    return s;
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
