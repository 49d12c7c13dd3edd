/*
 * Draws a centimetre scale with the paragraph's indent marks and turns drags of those marks into
 * block format changes in the linked editor. No indent is cached here: painting, hit testing and
 * dragging work from the caret's block format, textLeft and textWidth, so the editor's signals
 * need only ask for a repaint. A press picks the mark, moves and the release apply it through
 * moveMark, and m_dragging carries the choice between them.
 */
#include "platform/ui/TextRuler.h"

#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPolygon>
#include <QtGui/QTextBlock>
#include <QtGui/QTextBlockFormat>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTextEdit>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr int kReguaAltura = 22;
constexpr int kReguaMarca = 5;   // half the width of a mark's triangle
// Document units are points (as the RTF twips are read); a centimetre of them.
constexpr double kReguaPontosPorCm = 72.0 / 2.54;

}  // namespace

TextRuler::TextRuler(QWidget* parent) : QWidget(parent)
{
    // Without tracking, move events come only while a button is held, and the cursor could not
    // change when the mouse merely passes over a mark.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QTextEdit* TextRuler::editor() const { return m_editor; }

QSize TextRuler::sizeHint() const { return {400, kReguaAltura}; }
QSize TextRuler::minimumSizeHint() const { return {60, kReguaAltura}; }

void TextRuler::setEditor(QTextEdit* editor)
{
    if (m_editor)
        disconnect(m_editor, nullptr, this, nullptr);
    m_editor = editor;
    if (m_editor) {
        connect(m_editor, &QTextEdit::cursorPositionChanged, this, qOverload<>(&QWidget::update));
        connect(m_editor->document(), &QTextDocument::contentsChanged, this, qOverload<>(&QWidget::update));
        connect(m_editor->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }
    update();
}

// Both widgets are mapped to the window they share, so the ruler and the editor must sit in the
// same top-level window. With the viewport at x 12, the ruler at 10 and a margin of 4, the text
// starts at 6; scrolled by 30 it starts at -24.
int TextRuler::textLeft() const
{
    if (!m_editor)
        return 0;
    const QWidget* vp = m_editor->viewport();
    const int margem = int(m_editor->document()->documentMargin());
    return vp->mapTo(window(), QPoint(0, 0)).x() - mapTo(window(), QPoint(0, 0)).x() + margem -
           m_editor->horizontalScrollBar()->value();
}

int TextRuler::textWidth() const
{
    if (!m_editor)
        return width();
    return std::max(0, m_editor->viewport()->width() - 2 * int(m_editor->document()->documentMargin()));
}

// The first-line indent counts from the left margin and may be negative. With the text at 6 and
// 400 wide, a left margin of 36, an indent of -18 and a right margin of 50 put the marks at 24, 42
// and 356.
int TextRuler::markPosition(Mark mark) const
{
    const QTextBlockFormat f = m_editor ? m_editor->textCursor().blockFormat() : QTextBlockFormat();
    switch (mark) {
    case Mark::FirstLine: return textLeft() + int(std::lround(f.leftMargin() + f.textIndent()));
    case Mark::Left: return textLeft() + int(std::lround(f.leftMargin()));
    case Mark::Right: return textLeft() + textWidth() - int(std::lround(f.rightMargin()));
    case Mark::None: break;
    }
    return -1;
}

void TextRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const int esquerda = textLeft();
    const int largura = textWidth();
    p.fillRect(QRect(esquerda, 3, largura, height() - 6), palette().base());
    p.setPen(palette().text().color());
    QFont f = font();
    // A font sized in pixels reports a point size of -1; the lower bound turns that into 5 points.
    f.setPointSizeF(std::max(5.0, f.pointSizeF() * 0.7));
    p.setFont(f);
    for (int cm = 0;; ++cm) {
        // Each tick is rounded from its own centimetre, so the error does not add up: 28, 57, 85.
        const int x = esquerda + int(std::lround(cm * kReguaPontosPorCm));
        if (x > esquerda + largura)
            break;
        p.drawLine(x, height() - 8, x, height() - 4);
        if (cm > 0)
            p.drawText(QRect(x - 10, 2, 20, 10), Qt::AlignCenter, QString::number(cm));
    }
    if (!m_editor)
        return;
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(palette().button());
    const auto triangulo = [&p](int x, bool paraBaixo) {
        const int y = paraBaixo ? 0 : kReguaAltura;
        const int ponta = paraBaixo ? kReguaMarca + 2 : kReguaAltura - kReguaMarca - 2;
        p.drawPolygon(QPolygon({QPoint(x - kReguaMarca, y), QPoint(x + kReguaMarca, y), QPoint(x, ponta)}));
    };
    triangulo(markPosition(Mark::FirstLine), true);
    triangulo(markPosition(Mark::Left), false);
    triangulo(markPosition(Mark::Right), false);
}

TextRuler::Mark TextRuler::markAt(const QPoint& pos) const
{
    if (!m_editor)
        return Mark::None;
    // The half of the ruler decides between the first-line and left marks, which share one x when
    // the indent is 0. The right mark is tried second in both halves, so it loses where two marks
    // are within reach.
    const bool topo = pos.y() < height() / 2;
    // The first-line mark hangs from the top, the other two stand on the bottom.
    const Mark candidatas[] = {topo ? Mark::FirstLine : Mark::Left, Mark::Right};
    for (const Mark m : candidatas)
        if (std::abs(pos.x() - markPosition(m)) <= kReguaMarca + 1)
            return m;
    return Mark::None;
}

void TextRuler::moveMark(Mark mark, int x)
{
    if (!m_editor || m_editor->isReadOnly())
        return;
    QTextCursor c = m_editor->textCursor();
    QTextBlockFormat f = c.blockFormat();
    const double pos = std::clamp(double(x - textLeft()), 0.0, double(textWidth()));
    // Starts empty because the merge writes only the properties set here; the selected paragraphs
    // keep their other formatting.
    QTextBlockFormat novo;
    switch (mark) {
    // Dragged to 20 with a left margin of 36, the indent becomes -16, a hanging first line.
    case Mark::FirstLine: novo.setTextIndent(pos - f.leftMargin()); break;
    case Mark::Left:
        // The first line keeps its place against the left indent.
        novo.setLeftMargin(std::min(pos, textWidth() - f.rightMargin() - 1));
        novo.setTextIndent(f.textIndent());
        break;
    // The upper bound leaves one unit of text: with a width of 400 and a left margin of 36, a drag
    // to 20 asks for 380 and gets 363.
    case Mark::Right: novo.setRightMargin(std::clamp(textWidth() - pos, 0.0, textWidth() - f.leftMargin() - 1)); break;
    case Mark::None: return;
    }
    c.mergeBlockFormat(novo);
    update();
}

void TextRuler::mousePressEvent(QMouseEvent* e)
{
    m_dragging = e->button() == Qt::LeftButton ? markAt(e->position().toPoint()) : Mark::None;
}

void TextRuler::mouseMoveEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    if (m_dragging != Mark::None)
        moveMark(m_dragging, pos.x());
    else
        setCursor(markAt(pos) != Mark::None ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void TextRuler::mouseReleaseEvent(QMouseEvent* e)
{
    if (m_dragging != Mark::None)
        moveMark(m_dragging, e->position().toPoint().x());
    m_dragging = Mark::None;
}

}  // namespace ui
