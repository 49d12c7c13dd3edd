// In-place editing of the data grid: the editor of each column kind, the
// keyboard flow of a line (Enter to the next editable column, the post after
// the last, Esc, Ins, Ctrl+Del) and the lookups of lookup columns.
#include "platform/ui/DBGridEdicao.h"

#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <algorithm>
#include <QtGui/QKeyEvent>
#include <QtGui/QValidator>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/EditMask.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace ui {

namespace {

bool dbGridEdicaoNumerico(db::FieldType t)
{
    return t == db::FieldType::Integer || t == db::FieldType::LargeInt || t == db::FieldType::Float ||
           t == db::FieldType::Numeric;
}

// F1 inside the editor of a lookup column: the typed text is dropped and the
// lookup opens, as it does from the grid.
class DBGridEdicaoTeclaF1 : public QObject {
public:
    DBGridEdicaoTeclaF1(DBGrid* grid, QObject* parent) : QObject(parent), m_grid(grid) {}

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_F1) {
            DBGrid* g = m_grid;
            QTimer::singleShot(0, g, [g] { g->lookupKey(Qt::Key_F1, QString()); });
            if (auto* w = qobject_cast<QWidget*>(obj))
                w->setProperty("dbGridDescartar", true);
            g->setFocus();
            return true;
        }
        return QObject::eventFilter(obj, e);
    }

private:
    DBGrid* m_grid;
};

void dbGridMarcaDigitada(DBGrid* grid)
{
    if (auto* ds = dynamic_cast<db::DataSet*>(grid->dataModel()->query())) ds->markTyped();
}

QString dbGridEdicaoCodigo(const QString& item)
{
    const int dash = item.indexOf(QLatin1Char('-'));
    return (dash < 0 ? item : item.left(dash)).trimmed();
}

}  // namespace

QWidget* dbGridCriaEditor(DBGrid* grid, QWidget* parent, const QModelIndex& index)
{
    db::Field* f = grid->dataModel()->columnField(index.column());
    if (!f || !grid->isColumnEditable(index.column()))
        return nullptr;
    const GridEditor ed = grid->fieldEditor(f->fieldName());
    if (!ed.pickList.isEmpty()) {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("EditorGrade"));
        combo->addItems(ed.pickList);
        QObject::connect(combo, &QComboBox::activated, grid, [grid] { dbGridMarcaDigitada(grid); });
        if (ed.typed) {
            combo->setEditable(true);
            // The text stays as typed: no item is added nor completed into it.
            combo->setInsertPolicy(QComboBox::NoInsert);
            combo->setCompleter(nullptr);
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, grid, [grid] { dbGridMarcaDigitada(grid); });
            if (f->dataType() == db::FieldType::String && f->size() > 0)
                combo->lineEdit()->setMaxLength(f->size());
        }
        return combo;
    }
    auto* line = new QLineEdit(parent);
    line->setObjectName(QStringLiteral("EditorGrade"));
    line->setFrame(false);
    // A cell being typed into is a line written, its text not in the field
    // yet: no road out takes it for a blank new line.
    QObject::connect(line, &QLineEdit::textEdited, grid, [grid] { dbGridMarcaDigitada(grid); });
    const EditMask mask = EditMask::parse(f->editMask);
    if (!mask.isEmpty())
        line->setInputMask(mask.inputMask);
    else if (f->dataType() == db::FieldType::String && f->size() > 0)
        line->setMaxLength(f->size());
    if (dbGridEdicaoNumerico(f->dataType()))
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (ed.lookup) {
        // The ellipsis button at the right end of the cell.
        auto* lay = new QHBoxLayout(line);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addStretch();
        auto* botao = new QToolButton(line);
        botao->setObjectName(QStringLiteral("BotaoReticencias"));
        botao->setText(QStringLiteral("…"));
        botao->setCursor(Qt::ArrowCursor);
        botao->setFocusPolicy(Qt::NoFocus);
        lay->addWidget(botao);
        QObject::connect(botao, &QToolButton::clicked, grid, [grid, line] {
            line->setProperty("dbGridDescartar", true);
            grid->setFocus();
            QTimer::singleShot(0, grid, [grid] { grid->lookupKey(0, QString()); });
        });
        line->installEventFilter(new DBGridEdicaoTeclaF1(grid, line));
    }
    return line;
}

void dbGridMostraNoEditor(DBGrid* grid, QWidget* editor, const QModelIndex& index)
{
    db::Field* f = grid->dataModel()->columnField(index.column());
    db::Query* q = grid->dataModel()->query();
    if (!f || !q)
        return;
    const QString texto = index.row() == q->recNo() ? f->text() : q->displayTextAt(index.row(), f->index());
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        const bool codigo = grid->fieldEditor(f->fieldName()).storeCode;
        // A cell whose value is none of the items shows none chosen, not the
        // first: leaving it writes nothing the user did not pick.
        int escolhido = -1;
        for (int i = 0; i < combo->count() && escolhido < 0; ++i) {
            const QString item = combo->itemText(i);
            if ((codigo && dbGridEdicaoCodigo(item) == texto.trimmed()) || item == texto) escolhido = i;
        }
        combo->setCurrentIndex(escolhido);
        // A typed list shows the cell's own text, selected so that the key
        // that opened the editor replaces it as in a plain cell.
        if (combo->isEditable()) {
            combo->setEditText(texto);
            combo->lineEdit()->selectAll();
        }
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(texto);
    }
}

void dbGridGravaDoEditor(DBGrid* grid, QWidget* editor, const QModelIndex& index)
{
    if (editor->property("dbGridDescartar").toBool())
        return;
    db::Field* f = grid->dataModel()->columnField(index.column());
    if (!f)
        return;
    if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        if (!combo->isEditable() && combo->currentIndex() < 0)
            return;
        const QString item = combo->currentText();
        grid->writeCell(index, grid->fieldEditor(f->fieldName()).storeCode ? dbGridEdicaoCodigo(item) : item);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        const EditMask mask = EditMask::parse(f->editMask);
        grid->writeCell(index, mask.isEmpty() ? line->text() : mask.value(line->displayText()));
    }
}

// ---------------------------------------------------------------- DBGrid

void DBGrid::setEditable(bool on)
{
    m_editable = on;
    if (on && !m_focusWatch)
        m_focusWatch = connect(qApp, &QApplication::focusChanged, this, &DBGrid::focusMoved);
    setEditTriggers(on ? (QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked)
                       : QAbstractItemView::NoEditTriggers);
}

void DBGrid::setFieldEditor(const QString& fieldName, const GridEditor& editor)
{
    m_editors.insert(fieldName.toUpper(), editor);
}

GridEditor DBGrid::fieldEditor(const QString& fieldName) const { return m_editors.value(fieldName.toUpper()); }

bool DBGrid::isColumnEditable(int column) const
{
    if (!m_editable || column < 0 || column >= m_model->columnCount() || isColumnHidden(column))
        return false;
    db::Field* f = m_model->columnField(column);
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    // A line at rest is typed into only by a user who may change it; on a
    // dataset without lines, what is typed is a new line.
    const db::Change muda = ds && ds->recNo() < 0 ? db::Change::Insert : db::Change::Edit;
    return f && ds && ds->canModify() && !f->readOnly && !f->isCalculated() && !isFieldReadOnly(f->fieldName()) &&
           (ds->state() != db::State::Browse || ds->allows(muda, this));
}

int DBGrid::keyColumn() const
{
    if (currentIndex().isValid())
        return currentIndex().column();
    // A grid without a current cell (one without lines) stands where Ins
    // would begin a line, so that F1 or a letter there opens that column's
    // lookup as on its cell.
    for (int c = 0; c < m_model->columnCount(); ++c)
        if (isColumnEditable(c))
            return c;
    return -1;
}

bool DBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A grid that is not edited in place keeps the view's own handling (the
    // check boxes of a check grid go through it).
    if (m_editable && index.isValid() && trigger != QAbstractItemView::NoEditTriggers && !isColumnEditable(index.column()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in an editor ends the cell and goes on as Enter on the grid; an
    // editor closed because another line was chosen does not (the move itself
    // saves the line left).
    if (m_editable && hint == QAbstractItemDelegate::SubmitModelCache && !m_changingCell &&
        !editor->property("dbGridDescartar").toBool())
        enterKey();
}

void DBGrid::focusMoved(QWidget* from, QWidget* to)
{
    if (!m_editable || !from || (from != this && !isAncestorOf(from)))
        return;
    if (to && (to == this || isAncestorOf(to)))
        return;
    // A lookup or a message the line opened, or another program: the line is
    // still being typed when the focus comes back.
    if (!to || to->window() != window())
        return;
    // A button of the window decides itself: "Cancelar" drops the line, a
    // save or "Calc." writes it; saving on the way to it would undo a cancel.
    if (qobject_cast<QAbstractButton*>(to))
        return;
    // After the focus change is over: the editor has written its cell, and a
    // refusal's message does not open inside the change.
    QTimer::singleShot(0, this, [this] { postLeftLine(); });
}

void DBGrid::postLeftLine()
{
    QWidget* agora = QApplication::focusWidget();
    if (!agora || agora == this || isAncestorOf(agora) || agora->window() != window())
        return;
    // A box another window shows (a save begun elsewhere refusing this very
    // line, the focus not yet moved to it) is deciding the line: saving it
    // again behind the box would tell the refusal twice.
    if (QWidget* caixa = QApplication::activeModalWidget(); caixa && caixa != window())
        return;
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    if (!ds || !ds->active() || (ds->state() != db::State::Edit && ds->state() != db::State::Insert))
        return;
    // A line the grid began and left untouched is dropped, a changed one is
    // saved as leaving it for another line would (with the window's own
    // save where it gave the dataset one). A new line that holds only what
    // rules put in it (the user typed nothing into it here) waits as it is:
    // it may be typed in another box of the window, and is neither saved
    // half empty nor thrown away. So does any line begun elsewhere (a
    // button's "Incluir" or "Alterar" that sends the user to another box):
    // it stays until the user saves or cancels it. A line whose save was
    // just refused, unchanged since, is not saved again on the way to the
    // box the refusal named: its message is told once.
    const bool nova = ds->state() == db::State::Insert;
    if (!ds->modified()) {
        if (!m_lineBegun)
            return;
        runGuarded([ds] { ds->cancel(); });
        m_model->reload();
    } else if ((!nova || m_lineTyped) && !m_refusedUnchanged) {
        if (!runGuarded([ds] { ds->checkBrowseMode(); })) {
            m_refusedUnchanged = true;
            // Left by a page turned (the focus went to the new page): the
            // user is brought back to the refused line on its page.
            if (!isVisible() && window()->isVisible())
                focusControl(this);
        }
    }
    followDataSet();
}

bool DBGrid::settleLine(bool closing)
{
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    if (!ds || !ds->active() || (ds->state() != db::State::Edit && ds->state() != db::State::Insert))
        return true;
    // What the open editor holds is the cell's: written before anything
    // (the same text again is no change of a line refused).
    if (QWidget* f = QApplication::focusWidget(); f && f != this && isAncestorOf(f) && state() == QAbstractItemView::EditingState) {
        const bool recusada = m_refusedUnchanged;
        db::Field* campo = m_model->columnField(currentIndex().column());
        const QVariant antes = campo ? campo->value() : QVariant();
        commitData(f);
        if (recusada && campo && campo->value() == antes)
            m_refusedUnchanged = true;
    }
    if (!ds->active() || (ds->state() != db::State::Edit && ds->state() != db::State::Insert))
        return true;
    const bool nova = ds->state() == db::State::Insert;
    if (!ds->modified()) {
        if (m_lineBegun) {
            runGuarded([ds] { ds->cancel(); });
            m_model->reload();
            followDataSet();
        }
        return true;
    }
    // A new line begun elsewhere, with nothing typed here, is the window's.
    if (nova && !m_lineTyped)
        return true;
    if (m_refusedUnchanged) {
        // Told once already: turning a page leaves it as it is; closing asks.
        if (!closing)
            return true;
        if (!ui::confirm(QStringLiteral("A linha da grade não foi gravada.\nFechar assim mesmo, descartando-a?")))
            return false;
        // The editor's text goes with the line: the editor is closed first,
        // writing nowhere, so that nothing moves the line while it goes.
        if (QWidget* f = QApplication::focusWidget(); f && f != this && isAncestorOf(f) && state() == QAbstractItemView::EditingState) {
            f->setProperty("dbGridDescartar", true);
            closeEditor(f, QAbstractItemDelegate::RevertModelCache);
        }
        runGuarded([ds] { ds->cancel(); });
        m_model->reload();
        return true;
    }
    const bool ok = runGuarded([ds] { ds->checkBrowseMode(); });
    if (ok && ds->state() == db::State::Browse) {
        followDataSet();
        return true;
    }
    m_refusedUnchanged = true;
    // Refused on a page turned with the focus left in the hidden grid: the
    // user is brought back to the line, not left with the focus nowhere.
    if (!closing && !isVisible()) {
        QWidget* f = QApplication::focusWidget();
        if (!f || !f->isVisible()) focusControl(this);
    }
    return !closing;
}

bool DBGrid::writeCell(const QModelIndex& index, const QVariant& value)
{
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    db::Field* f = m_model->columnField(index.column());
    if (!ds || !f || !ds->active() || index.row() != ds->recNo())
        return false;
    const QString texto = value.toString();
    // An editor left untouched does not put a saved line into editing.
    if (ds->state() == db::State::Browse && texto == f->text())
        return true;
    return runGuarded([&] {
        if (ds->state() == db::State::Browse) {
            ds->edit();
            m_lineBegun = true;
        }
        const QScopedValueRollback<bool> usuario(m_userWriting, true);
        f->setAsString(texto);
    });
}

bool DBGrid::lookupKey(int key, const QString& first)
{
    const int col = keyColumn();
    db::Field* f = m_model->columnField(col);
    if (!f || !onLookup || !fieldEditor(f->fieldName()).lookup || !isColumnEditable(col))
        return false;
    runGuarded([&] {
        const QScopedValueRollback<bool> usuario(m_userWriting, true);
        onLookup(f, key, first);
    });
    return true;
}

void DBGrid::enterKey()
{
    const QModelIndex cur = currentIndex();
    if (!cur.isValid())
        return;
    int ultimaVisivel = -1, primeiraVisivel = -1;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (primeiraVisivel < 0)
            primeiraVisivel = c;
        ultimaVisivel = c;
    }
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    if (cur.column() >= ultimaVisivel) {
        // On the last column Enter does nothing, unless that column is where
        // the line is typed: then it is the end of the line and saves it
        // (otherwise a grid whose last column is edited could never save).
        const bool editando = ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
        if (!editando || !isColumnEditable(cur.column()))
            return;
    } else {
        int proxima = ultimaVisivel;
        for (int c = cur.column() + 1; c < ultimaVisivel; ++c)
            if (isColumnEditable(c)) {
                proxima = c;
                break;
            }
        if (proxima != ultimaVisivel) {
            setCurrentIndex(m_model->index(cur.row(), proxima));
            return;
        }
    }
    // Arriving at the last column: the line is saved, the cursor goes to the
    // first column of the last line.
    if (!ds)
        return;
    const bool ok = runGuarded([ds] {
        ds->checkBrowseMode();
        if (ds->active())
            ds->last();
    });
    if (!ok && ds->active() && ds->state() != db::State::Browse)
        m_refusedUnchanged = true;
    if (!ok || !ds->active())
        return;
    followDataSet();
    if (ds->recNo() >= 0)
        setCurrentIndex(m_model->index(ds->recNo(), std::max(0, primeiraVisivel)));
}

void DBGrid::keyPressEvent(QKeyEvent* e)
{
    if (onKeyDown) {
        bool tomada = false;
        runGuarded([&] { tomada = onKeyDown(e); });
        if (tomada)
            return;
    }
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    if (!m_editable || !ds || !ds->active()) {
        QTableView::keyPressEvent(e);
        return;
    }
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // From an open editor the key comes here too: the editor's own close
        // goes on from the cell (closeEditor).
        if (state() != QAbstractItemView::EditingState)
            enterKey();
        return;
    }
    if (key == Qt::Key_Escape && (ds->state() == db::State::Edit || ds->state() == db::State::Insert)) {
        runGuarded([ds] { ds->cancel(); });
        m_model->reload();
        followDataSet();
        return;
    }
    if (key == Qt::Key_Insert && mods == Qt::NoModifier) {
        const int col = currentIndex().isValid() ? currentIndex().column() : 0;
        if (runGuarded([ds] { ds->append(); })) {
            m_lineBegun = true;
            followDataSet();
            int c = col;
            for (int i = 0; i < m_model->columnCount(); ++i)
                if (isColumnEditable(i)) {
                    c = i;
                    break;
                }
            if (ds->recNo() >= 0)
                setCurrentIndex(m_model->index(ds->recNo(), c));
        }
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::ControlModifier) {
        if (ds->recNo() >= 0 && ui::confirm(QStringLiteral("Excluir o registro?")))
            runGuarded([ds] { ds->remove(); });
        return;
    }
    const QString texto = e->text();
    if (key == Qt::Key_F1 && lookupKey(Qt::Key_F1, QString()))
        return;
    db::Field* atual = m_model->columnField(keyColumn());
    if (key >= Qt::Key_A && key <= Qt::Key_Z && !(mods & (Qt::ControlModifier | Qt::AltModifier)) && atual &&
        fieldEditor(atual->fieldName()).letters && lookupKey(key, texto.toUpper()))
        return;
    // Typing on an empty grid starts its first line with what was typed: the
    // key goes to the column a new line is typed in (the first editable one),
    // not to the first column, which may be hidden or read-only.
    if (m_model->rowCount() == 0 && !texto.isEmpty() && texto.at(0).isPrint() &&
        !(mods & (Qt::ControlModifier | Qt::AltModifier)) && ds->allows(db::Change::Insert, this)) {
        const int coluna = keyColumn();
        if (!runGuarded([ds] { ds->append(); }))
            return;
        m_lineBegun = true;
        followDataSet();
        if (ds->recNo() >= 0 && coluna >= 0 && (!currentIndex().isValid() || !isColumnEditable(currentIndex().column())))
            setCurrentIndex(m_model->index(ds->recNo(), coluna));
    }
    QTableView::keyPressEvent(e);
}

}  // namespace ui
