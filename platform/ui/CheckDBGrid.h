#pragma once
// A data grid whose yes/no columns show a check box the user ticks with the
// mouse or the space bar; each tick is written to the row and posted at once.
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QAbstractItemView>
#include <functional>

#include "platform/ui/DBControls.h"

namespace ui {

struct CheckColumn {
    bool check = false;
    // Values meaning ticked / not ticked, several separated by ";". A tick
    // writes the first of the other list.
    QString valueChecked = QStringLiteral("S");
    QString valueUnchecked = QStringLiteral("N");
};

class CheckDBGrid : public DBGrid {
    Q_OBJECT
public:
    explicit CheckDBGrid(QWidget* parent = nullptr);

    void setCheckColumn(int column, const CheckColumn& settings);
    CheckColumn checkColumn(int column) const { return m_checks.value(column); }
    bool isCheckColumn(int column) const { return m_checks.value(column).check; }
    // False: the grid begins no new row (its rows come from elsewhere):
    // neither the down arrow on the last row, Ins, nor a key typed into the
    // empty grid appends one.
    bool allowAppend = true;

    // Drawn ticked: the cell's text is exactly the ticked value (letter case counts).
    bool isChecked(int row, int column) const;
    // Ticks or unticks the selected cell of a check column and posts the row.
    // A read-only field is left alone.
    void toggle();
    // Several whole rows chosen at once: Ctrl+click adds or drops a row,
    // Shift+click a range; a plain click chooses its row alone.
    void setMultiSelect(bool on);
    bool multiSelect() const { return m_multi; }
    // The chosen rows in grid order; without a multiple choice, the current row.
    QList<int> selectedRowNumbers() const;
    // The window's own click handler, run after the tick.
    std::function<void(const QModelIndex&)> onCellClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    QHash<int, CheckColumn> m_checks;
    QAbstractItemView::EditTriggers m_editing;
    bool m_editingSaved = false;
    bool m_multi = false;
};

}  // namespace ui
