#pragma once
#include <QtCore/QHash>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtWidgets/QLabel>

class QEvent;

namespace ui {

// A label whose text follows the record a window shows (a name, a count, a
// caption that changes with the kind of record). A QLabel measures its text
// three times, shaping it each time, whenever its text changed and its panel
// is laid out; this one keeps the size of each text it has shown, so going
// back to a caption or value seen before costs a lookup, and a new plain
// one-line text is measured once, by its advance rather than a layout, from
// the advances of its characters and of their pairs, learnt once per font.
class ValueLabel : public QLabel {
    Q_OBJECT
public:
    explicit ValueLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Wrapped, the height of the lines its text takes at that width.
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Plain text on one line, without mnemonic or picture: its minimum size
    // is its size, whatever the width offered.
    bool oneLine() const;
    // Plain text without a line break, mnemonic or picture, wrapped or not.
    bool plainLine() const;
    // The size of a text that is one line, from the sizes kept when it was
    // seen before; an invalid size for any other text.
    QSize lineHint() const;
    // One line of printable Latin-1 text, not selectable: measured by
    // lineSize() as QLabel would, without laying the text out.
    bool latinLine() const;
    QSize lineSize() const;

    // Sizes by text; emptied when full, and when font, style, margins or
    // text format change.
    mutable QHash<QString, QSize> m_sizes;
    mutable Qt::TextFormat m_sizesFormat = Qt::AutoText;
    // The advances of the label's font (shared by the labels with that font),
    // found again when the font or style changes.
    struct Advances;
    mutable Advances* m_advances = nullptr;
};

}  // namespace ui
