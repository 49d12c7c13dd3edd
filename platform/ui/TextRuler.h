#pragma once
#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class QTextEdit;

namespace ui {

// The ruler over a rich-text editor: a scale in centimetres and the three
// indent marks of the caret's paragraph (first line and left at the left,
// right at the right). The marks follow the caret; dragging one sets that
// indent on the selected paragraphs. A read-only editor's marks do not move.
class TextRuler : public QWidget {
    Q_OBJECT
public:
    enum class Mark { None, FirstLine, Left, Right };

    explicit TextRuler(QWidget* parent = nullptr);

    void setEditor(QTextEdit* editor);
    QTextEdit* editor() const;

    // Where a mark stands, in the ruler's pixels.
    int markPosition(Mark mark) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    // The left edge of the text and its width, in ruler pixels.
    int textLeft() const;
    int textWidth() const;
    Mark markAt(const QPoint& p) const;
    void moveMark(Mark mark, int x);

    QPointer<QTextEdit> m_editor;
    Mark m_dragging = Mark::None;
};

}  // namespace ui
