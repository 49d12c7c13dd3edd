#pragma once
// A bar whose items wrap: they sit in a row, left to right, and go on to the
// next row when the bar is narrower than their sum, so that a window's
// button bar never makes the window wider than a small screen. Items keep
// their size hints; spacers and stretches take no room.
#include <QtCore/QList>
#include <QtWidgets/QLayout>

class QBoxLayout;

namespace ui {

class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int spacing = 4);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arranja(const QRect& rect, bool aplica) const;
    QList<QLayoutItem*> m_itens;
    int m_espaco;
};

// Moves every item of `barra` into a flow layout put in its place in its
// parent box layout, in the same order and with the same object name; the
// flow layout is returned (`barra` is deleted).
FlowLayout* wrapBar(QBoxLayout* barra);

}  // namespace ui
