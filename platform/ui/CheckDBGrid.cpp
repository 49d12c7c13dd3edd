/*
 * Shows check boxes in chosen grid columns and turns a click or the space bar into a posted change
 * of the row's field. setCheckColumn keeps a column's values and gives it a painting delegate,
 * which asks isChecked for the state to draw. Mouse and key handlers let the base grid act first,
 * then call toggle, which works on the current cell. currentChanged swaps the edit triggers as
 * check cells are entered and left, and the key handler also holds back new rows when allowAppend
 * is false.
 */
#include "platform/ui/CheckDBGrid.h"

#include <algorithm>

#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionButton>
#include <QtWidgets/QStyledItemDelegate>

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"

namespace ui {

namespace {

// Paints the grid's own cell (and the window's hook), then the check box over it.
class CheckGridDelegate : public QStyledItemDelegate {
public:
    // The base delegate is borrowed, not owned: it is the one the grid had when setCheckColumn
    // ran, so one given to the grid later is not used by columns already set.
    CheckGridDelegate(CheckDBGrid* grid, QAbstractItemDelegate* base) : QStyledItemDelegate(grid), m_grid(grid), m_base(base) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (m_base)
            m_base->paint(p, option, index);
        else
            QStyledItemDelegate::paint(p, option, index);
        p->save();
        // Covers what the base just drew, or the field's text would show around the box.
        p->fillRect(option.rect, option.palette.brush(option.state & QStyle::State_Selected ? QPalette::Highlight
                                                                                         : QPalette::Base));
        QStyleOptionButton box;
        box.rect = option.rect;
        box.state = QStyle::State_Enabled | (m_grid->isChecked(index.row(), index.column()) ? QStyle::State_On : QStyle::State_Off);
        QStyle* style = m_grid->style() ? m_grid->style() : QApplication::style();
        const QRect indicador = style->subElementRect(QStyle::SE_CheckBoxIndicator, &box, m_grid);
        // Moves the indicator so that its centre falls on the cell's. A cell at 0,0 of 100x20 has
        // centre 49,9; a 13x13 indicator at 2,3 has centre 8,9, so the box starts at 43,3.
        box.rect = QRect(option.rect.center() - indicador.center() + indicador.topLeft(), indicador.size());
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, p, m_grid);
        p->restore();
    }

private:
    CheckDBGrid* m_grid;
    QAbstractItemDelegate* m_base;
};

// Letter case is ignored but spaces count. An empty list splits into one empty item, so it matches
// an empty value.
bool checkGridInList(const QString& value, const QString& list)
{
    for (const QString& item : list.split(QLatin1Char(';')))
        if (value.compare(item, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

CheckDBGrid::CheckDBGrid(QWidget* parent) : DBGrid(parent) {}

void CheckDBGrid::setCheckColumn(int column, const CheckColumn& settings)
{
    m_checks.insert(column, settings);
    if (settings.check)
        setItemDelegateForColumn(column, new CheckGridDelegate(this, itemDelegate()));
    else
        setItemDelegateForColumn(column, nullptr);
    viewport()->update();
}

bool CheckDBGrid::isChecked(int row, int column) const
{
    return dataModel()->index(row, column).data(Qt::DisplayRole).toString() == m_checks.value(column).valueChecked;
}

void CheckDBGrid::toggle()
{
    const QModelIndex atual = currentIndex();
    if (!atual.isValid() || !isCheckColumn(atual.column())) return;
    db::Field* field = dataModel()->columnField(atual.column());
    if (!field || field->readOnly) return;
    auto* ds = qobject_cast<db::DataSet*>(field->dataSet());
    if (!ds) return;
    const CheckColumn c = m_checks.value(atual.column());
    // A click or a key: a refusal (a right, a lock) ends here, with its one
    // message, and the box keeps its value.
    const bool ok = runGuarded([&] {
        ds->edit();
        // A boolean field is negated without looking at the lists; a null one reads as false and
        // becomes true.
        if (field->value().typeId() == QMetaType::Bool) {
            field->setValue(!field->value().toBool());
        } else if (checkGridInList(field->asString(), c.valueChecked)) {
            // With "S;1" ticked and "N;0" unticked, a field holding "1" gets "N"; one holding "0",
            // nothing or an unknown text gets "S" below.
            field->setAsString(c.valueUnchecked.section(QLatin1Char(';'), 0, 0));
        } else {
            field->setAsString(c.valueChecked.section(QLatin1Char(';'), 0, 0));
        }
        ds->post();
    });
    // A failed post can leave the row in edit, so the change is dropped. A row still being
    // inserted is not cancelled here.
    if (!ok && ds->state() == db::State::Edit) runGuarded([ds] { ds->cancel(); });
}

void CheckDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    DBGrid::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    if (isCheckColumn(index.column()) && index == currentIndex()) toggle();
    if (onCellClick) onCellClick(index);
}

void CheckDBGrid::keyPressEvent(QKeyEvent* event)
{
    db::Query* q = dataModel()->query();
    // Taken before the base handler moves the current cell. In an empty grid with no current cell
    // both sides are -1, so it counts as the last row too.
    const bool naUltima = q && q->active() && currentIndex().row() == dataModel()->rowCount() - 1;
    if (!allowAppend) {
        // The keypad flag is dropped so that Ins on the numeric keypad is caught as well.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        const QString texto = event->text();
        const bool insere = event->key() == Qt::Key_Insert && mods == Qt::NoModifier;
        const bool digitaNaVazia = dataModel()->rowCount() == 0 && !texto.isEmpty() && texto.at(0).isPrint() &&
                                   !(mods & (Qt::ControlModifier | Qt::AltModifier));
        if (insere || digitaNaVazia) {
            event->accept();
            return;
        }
    }
    DBGrid::keyPressEvent(event);
    if (event->key() == Qt::Key_Space && isCheckColumn(currentIndex().column())) toggle();
    // The base grid has already handled the key here, so a row it began is cancelled rather than
    // prevented.
    if (!allowAppend && naUltima && event->key() == Qt::Key_Down) {
        if (auto* ds = qobject_cast<db::DataSet*>(q); ds && ds->state() == db::State::Insert) ds->cancel();
        event->accept();
    }
}

void CheckDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // A check cell never opens a text editor.
    if (previous.isValid() && isCheckColumn(previous.column()) && m_editingSaved) {
        // Restoring comes before saving: going from one check cell to another puts the old
        // triggers back and saves them again, so m_editing never takes NoEditTriggers from this
        // method.
        setEditTriggers(m_editing);
        m_editingSaved = false;
    }
    if (current.isValid() && isCheckColumn(current.column()) && !m_editingSaved) {
        m_editing = editTriggers();
        m_editingSaved = true;
        setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    // Last, because an item view may open an editor on this change, by the triggers then in force.
    DBGrid::currentChanged(current, previous);
}

void CheckDBGrid::setMultiSelect(bool on)
{
    m_multi = on;
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

QList<int> CheckDBGrid::selectedRowNumbers() const
{
    QList<int> linhas;
    if (m_multi && selectionModel())
        for (const QModelIndex& i : selectionModel()->selectedRows()) linhas << i.row();
    // The selection model gives rows in no promised order: row 5 and then row 2 chosen by
    // Ctrl+click must come out as 2, 5.
    std::sort(linhas.begin(), linhas.end());
    if (linhas.isEmpty() && currentIndex().isValid()) linhas << currentIndex().row();
    return linhas;
}

}  // namespace ui
