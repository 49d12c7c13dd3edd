#pragma once
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

class QEvent;
class QGroupBox;
class QResizeEvent;
class QStyle;

namespace ui {

class KeptPlaceLayout;

// The place of one control in its panel, kept whether the control shows or
// not. A control shown or hidden in a laid-out panel makes Qt lay the panel
// out again whole, and every panel above it, even when it keeps its room
// (QSizePolicy::retainSizeWhenHidden). Held here, in a place whose layout
// places nothing, showing or hiding it lays nothing out: the place stays in
// the panel, the same size, and the control fills it when shown. The panel
// hears of the control only when the control's own sizes change (a longer
// text).
class KeptPlace : public QWidget {
    friend class KeptPlaceLayout;
    Q_OBJECT
public:
    // The size of the place: the control's own, or the largest it has had
    // (a caption or value that changes with the record and should not move
    // its neighbours each time it gets shorter or longer).
    enum class Size { Own, Largest };

    // Puts `control` into a new place where it stood in its panel's layout
    // (the same cell, stretch and alignment); null, and nothing changed, when
    // the control stands in no layout of its parent. The control keeps its
    // name, window, focus order and visibility. A control already held keeps
    // its place (asked for the largest, it keeps the largest from then on).
    static KeptPlace* hold(QWidget* control, Size size = Size::Own);

    // The place holding `control`, when one does.
    static KeptPlace* of(const QWidget* control);

    QWidget* control() const { return m_control; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    explicit KeptPlace(QWidget* control);
    // Takes the control's sizes and limits; tells the panel when the sizes
    // its layout uses changed (a direction the policy ignores does not count).
    void follow(bool tell);
    // A group box's minimum size hint: its title's size (which Qt shapes
    // anew each time it is asked), widened to its layout's minimum. What the
    // title's part was is kept while title, font, style and frame stay.
    QSize groupBoxMinimum(const QGroupBox* box);

    // (Null once the control is gone: the place then stays empty.)
    QPointer<QWidget> m_control;
    Size m_size = Size::Own;
    QSize m_hint, m_minimumHint, m_minimum, m_maximum;

    // What the last group box hint asked of Qt showed of its title's part,
    // per direction: its size, where the hint exceeded the layout's minimum;
    // otherwise only that it was no larger than that minimum (`exact` false).
    struct TitlePart {
        QString title;
        QFont font;
        const QStyle* style = nullptr;
        bool checkable = false, flat = false, valid = false;
        int width = 0, height = 0;
        bool exactWidth = false, exactHeight = false;
    };
    TitlePart m_title;
};

}  // namespace ui
