#include "platform/ui/ComboWidth.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QModelIndex>
#include <QtCore/QObject>
#include <QtCore/QRect>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOption>
#include <algorithm>
#include <memory>

namespace ui {

namespace {

// The room the style keeps around the box's text field (frame, arrow) and
// two pixels on each side of the text.
int roomAround(const QComboBox* box)
{
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.rect = QRect(0, 0, std::max(box->width(), 100), std::max(box->height(), box->fontMetrics().height() + 8));
    return opt.rect.width() - box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box).width() + 4;
}

int widestOf(const QComboBox* box, int first, int last)
{
    const QFontMetrics fm = box->fontMetrics();
    int widest = 0;
    for (int i = first; i <= last && i < box->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
    return widest;
}

}  // namespace

void fitWidestItem(QComboBox* box)
{
    if (!box) return;
    const int floor = box->minimumWidth();
    // Items added one by one (a list filled from a query) measure only the
    // new ones against the widest so far.
    auto widest = std::make_shared<int>(widestOf(box, 0, box->count() - 1));
    const auto apply = [box, floor, widest] { box->setMinimumWidth(std::max(floor, *widest > 0 ? *widest + roomAround(box) : 0)); };
    const auto again = [box, widest, apply] {
        *widest = widestOf(box, 0, box->count() - 1);
        apply();
    };
    QAbstractItemModel* m = box->model();
    QObject::connect(m, &QAbstractItemModel::rowsInserted, box, [box, widest, apply](const QModelIndex&, int first, int last) {
        if (const int w = widestOf(box, first, last); w > *widest) {
            *widest = w;
            apply();
        }
    });
    QObject::connect(m, &QAbstractItemModel::rowsRemoved, box, again);
    QObject::connect(m, &QAbstractItemModel::modelReset, box, again);
    QObject::connect(m, &QAbstractItemModel::dataChanged, box, again);
    apply();
}

}  // namespace ui
