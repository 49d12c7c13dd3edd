#pragma once
#include <QtCore/QAbstractTableModel>
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QColor>
#include <QtGui/QFont>
#include <QtGui/QIcon>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QTableView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/EditMask.h"

class QKeyEvent;
class QPainter;
class QStyleOptionViewItem;

namespace db {
class DataSource;
class DataSet;
class Field;
class Query;
}

namespace ui {

// What every data-aware control does with its data source: disconnects what
// it followed; the field `name` of the source's open dataset (null while
// closed or without it); and the signals after which the control shows its
// field again (its record, state and layout, and a change of the field
// `field()` returns when it runs).
void disconnectAll(QList<QMetaObject::Connection>& connections);
// The widest text a field of a fixed form shows: a date, a time, an amount,
// a number, a code of a short text column (as the column's display rule
// shows it), a text under an input mask (Qt's notation, as
// QLineEdit::inputMask). Empty for free texts, whose boxes
// scroll. A box or grid column of such a field opens at least this wide, so
// that no digit of a date or code is out of sight.
QString widestText(const db::Field& field, const QString& inputMask = QString());

db::Field* sourceField(const db::DataSource* source, const QString& name);
void followSource(QList<QMetaObject::Connection>& connections, db::DataSource* source, QObject* receiver,
                  const std::function<db::Field*()>& field, const std::function<void()>& refresh);

// Drops the blank new rows (nothing written into them after their beginning
// rules) of the datasets a window shows, through its own data sources and
// its edits and grids: closing the window stores none of them.
void dropBlankRows(QWidget* window);

// A line edit bound to a field of a data source's current row. Typing puts
// the dataset in edit state (when the data source allows it); leaving the
// control or pressing Enter writes the text to the field. When the field's
// rules refuse the value, the field keeps its value and the control keeps
// what was typed, with the focus, until it is corrected or dropped (Esc).
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    DBEdit(db::DataSource* source, const QString& fieldName, QWidget* parent = nullptr);
    ~DBEdit() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    void setDataField(const QString& fieldName);
    const QString& dataField() const { return m_fieldName; }
    // The bound field, or null while the dataset is closed or lacks it.
    db::Field* field() const;

    // Mask in the system's notation (see EditMask); overrides the field's
    // editMask. An empty text goes back to the field's mask.
    void setEditMask(const QString& systemMask);
    // A mask chosen by the value shown (a landline and a mobile number of one
    // phone field); it replaces the fixed mask above while set.
    void setEditMaskFor(std::function<QString(const QString& value)> chooser);
    // A text the field's rule refuses on leaving takes the focus back until
    // it is corrected (the default). Off, the user moves on: told once per
    // leaving, the text stays in the control for correction, still not
    // written, and the next commit (a save) puts it to the rule again. A
    // dialog or another window taking the focus is no leaving then.
    void setRefusalKeepsFocus(bool on) { m_refusalKeepsFocus = on; }
    bool refusalKeepsFocus() const { return m_refusalKeepsFocus; }
    // Read-only by the window's choice, on top of the dataset's own rules.
    // (Hides QLineEdit::setReadOnly on purpose.)
    void setReadOnly(bool on);
    bool isReadOnlyByControl() const { return m_readOnly; }
    // A typed text not written to the field yet (Esc drops it first).
    bool hasPendingText() const { return m_modified; }

    // A free text of up to that many characters shows whole: the box is
    // made at least that wide (a value of a fixed form, a date or a code,
    // widens its box by itself).
    void showWhole(int characters);

    // Writes a pending edit now; false when the field refused it.
    bool commit();
    // Shows the field's value again, dropping what was typed.
    void reset();

protected:
    bool event(QEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void bind();
    void takeFocusBack();
    void refresh();
    void updateReadOnly(db::Field* f);
    void applyMask(db::Field* f);
    // Widens the box to the widest value of its field, when narrower.
    void fitWidest(db::Field* f);
    void widenFor(const QString& texto);
    void userEdited();
    bool canEdit(db::Field* f) const;

    QPointer<db::DataSource> m_source;
    QString m_fieldName;
    // The field found for m_fieldName in that dataset at that version of
    // its fields (Query::fieldsVersion), and the dataset as an editable one:
    // a refresh on every move does not look the name up again.
    mutable const db::Query* m_foundIn = nullptr;
    mutable quint64 m_foundVersion = 0;
    mutable db::Field* m_found = nullptr;
    mutable db::DataSet* m_foundEditable = nullptr;
    // The text of the field's value at the last refresh, and the bytes of
    // that value while it is one of a fetched row (Field::keepRawValue).
    QString m_shownText;
    QByteArray m_shownRaw;
    QString m_controlMask;
    std::function<QString(const QString&)> m_maskFor;
    // The mask m_maskFor gives the longest value it is asked about, asked
    // once for the chooser set.
    QString m_widestChosenMask;
    bool m_widestChosenKnown = false;
    EditMask m_mask;
    QString m_maskSource;   // the mask text m_mask was parsed from
    bool m_maskParsed = false;
    // What the width was fitted to: the field, its mask and the font.
    const db::Field* m_fitField = nullptr;
    QString m_fitMask;
    QFont m_fitFont;
    // The text a refresh set last and what the control made of it (a mask
    // puts its literals in), while known: set again, the same text would
    // leave the control as it is.
    QString m_setText;
    QString m_setResult;
    bool m_setKnown = false;
    bool m_readOnly = false;
    bool m_modified = false;
    bool m_refreshing = false;
    int m_refreshes = 0;
    // Focus entries, and the entry during which m_refusedValue was refused.
    int m_focusIns = 0;
    int m_refusedFocus = -1;
    QString m_refusedValue;
    // The entry the focus was taken back into after a refusal on leaving,
    // and the value told then: leaving again with it is not told again.
    int m_takenBackIn = -1;
    QString m_takenBackValue;
    bool m_refusalKeepsFocus = true;
    QList<QMetaObject::Connection> m_connections;
};

// A grid column: the field shown, its title and width in pixels (0: a
// width from the field's display width) and whether it shows.
struct GridColumn {
    QString fieldName;
    QString title;
    int width = 0;
    bool visible = true;
    // A column shown as a picture of its value, without its text.
    std::function<QIcon(const QVariant& value)> icon;
    // A cell of more than one line (a tall row): the fields it shows in
    // place of its own, one a line from its top, each as the grid shows its
    // field (a phone and a mobile in the phone mask); the column is as wide
    // as the widest of them.
    QStringList lines;
    // A cell the grid composes of lines of text (a name over its details):
    // the texts of a row's lines, the first in bold; a line wider than the
    // column wraps at its words onto the next. The column widens to the
    // least width at which every row read shows its lines whole in the
    // row's height.
    std::function<QStringList(int row)> cellLines;
};

// A table model over the rows a dataset has fetched; more are fetched as a
// view scrolls (canFetchMore/fetchMore), so a large result is not read whole.
class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(QObject* parent = nullptr);
    DataSetModel(db::DataSource* source, QObject* parent = nullptr);
    ~DataSetModel() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    db::Query* query() const;

    // No columns: every visible field of the dataset, by its label.
    void setColumns(const QList<GridColumn>& columns);
    const QList<GridColumn>& columns() const { return m_columns; }
    // The columns in use (the given ones, or the defaults of the open dataset).
    const QList<GridColumn>& effectiveColumns() const { return m_effective; }
    db::Field* columnField(int column) const;
    // The fields a column's cells show, one a line: its lines' (those the
    // dataset has), else its own field; none while the dataset is closed.
    QList<db::Field*> columnLineFields(int column) const;
    int columnOfField(const QString& fieldName) const;
    // Retitles one column in place (only its header section is repainted);
    // kept while the given column list stands.
    void setColumnTitle(int column, const QString& title);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Cells of an editable dataset may be edited; the grid decides which.
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Takes in rows the dataset fetched by itself (moving, locating).
    void syncRows();
    // Reads the dataset's layout again, columns and rows (views reset).
    void reload();
    // Reads the dataset again after it reopened or lost rows: on the same
    // columns as before (same dataset, fields and column list) only the rows
    // are told to the views (rowsReread), so headers keep their sections,
    // widths, hidden columns and sort indicator; otherwise as reload().
    void reread();
    // True while reread() tells the views of the rows (a view's current row
    // may move meanwhile; it is not the user's move).
    bool isRereading() const { return m_rereading; }
    // While it returns false (a view editing in place) reread() resets fully.
    std::function<bool()> canKeepColumns;

Q_SIGNALS:
    // The columns were read again (and the views reset).
    void columnsReset();
    // The rows were read again on the same columns.
    void rowsReread();

private:
    void onRecordChanged();
    void onFieldChanged();
    void onStateChanged();
    void resolveColumns(QList<GridColumn>& effective, std::vector<int>& fieldIndex, std::vector<int>& widths) const;
    QStringList headerTitles() const;
    void emitRowChanged(int row);

    QPointer<db::DataSource> m_source;
    QList<GridColumn> m_columns;
    QList<GridColumn> m_effective;
    std::vector<int> m_fieldIndex;   // per effective column; -1 when absent
    // Per effective column, the field's display width when it was read
    // (a grid sizes a column without a width by it).
    std::vector<int> m_displayWidths;
    QStringList m_titles;   // the columns' titles when they were read
    // Column by its field's name in capitals (ASCII names, first column of
    // each): the windows' rules ask for columns by name on every row.
    QHash<QString, int> m_columnByName;
    bool m_asciiNames = true;   // every column's name is in the map
    const db::Query* m_readQuery = nullptr;   // the dataset the columns were read from
    // Its Query::fieldsVersion when the columns were read (or last found the
    // same): while it stays, each column's field is the one at its index.
    quint64 m_readFieldsVersion = 0;
    int m_rows = 0;
    int m_lastRecNo = -1;
    bool m_wasActive = false;
    bool m_rereading = false;
    QList<QMetaObject::Connection> m_connections;
};

// How a grid column is edited in place, beyond what its field's type says:
// a lookup (ellipsis button, F1 and letter keys go to the grid's onLookup) or
// a pick list (a combo; the text before " - " or "-" is stored when the
// items carry a code, the item itself otherwise).
struct GridEditor {
    bool lookup = false;
    QStringList pickList;
    bool storeCode = false;   // store the code in front of the item's dash
    bool letters = true;      // a letter key opens the lookup (else it is typed)
    // The pick list only suggests: any text may be typed in the cell, the
    // keys typed to open the editor included.
    bool typed = false;
};

// A grid over a dataset: selecting a row moves the dataset, and the dataset
// moving selects the row. With editing on, cells are edited in place (one
// editor per column kind), Enter moves to the next editable column and posts
// the row on reaching the last, Esc cancels the row, Ins appends one.
class DBGrid : public QTableView {
    Q_OBJECT
public:
    explicit DBGrid(QWidget* parent = nullptr);
    ~DBGrid() override;

    void setDataSource(db::DataSource* source);
    db::DataSource* dataSource() const;
    void setColumns(const QList<GridColumn>& columns);
    DataSetModel* dataModel() const { return m_model; }

    void setOddRowColor(const QColor& color);
    QColor oddRowColor() const { return m_oddRowColor; }
    // Rows the window's own painting draws in bold italic (a principal
    // item): the columns of dates, hours, amounts and codes open at their
    // widest in that font.
    void setRowsEmphasized(bool on) { m_rowsEmphasized = on; }
    void setTitleColor(const QColor& color);
    QColor titleColor() const { return m_titleColor; }

    // Value of a field at a grid row, for painting hooks (the dataset's
    // current row is not moved to the row being painted).
    QVariant valueAt(int row, const QString& fieldName) const;

    // Columns the user may not change in place (by field name, any case):
    // a window's rights and parameters set them, the in-place editors obey.
    void setFieldReadOnly(const QString& fieldName, bool readOnly);
    bool isFieldReadOnly(const QString& fieldName) const;

    // In-place editing (off by default).
    void setEditable(bool on);
    using QTableView::edit;
    bool isEditable() const { return m_editable; }
    void setFieldEditor(const QString& fieldName, const GridEditor& editor);
    GridEditor fieldEditor(const QString& fieldName) const;
    // A visible column whose field may be changed here.
    bool isColumnEditable(int column) const;
    // The lookup of a lookup column: key is Qt::Key_F1 for F1, 0 for the
    // ellipsis button, else the letter typed (its first search character).
    std::function<void(db::Field*, int key, const QString& first)> onLookup;
    // Keys before the grid's own handling; true when taken.
    std::function<bool(QKeyEvent*)> onKeyDown;
    // The grid's Enter: next editable column, the post after the last.
    void enterKey();
    // The column the grid's keys act on: the current cell's or, without a
    // current cell, the first one a new line is typed in; -1 for none.
    int keyColumn() const;
    // Opens the lookup of the key column as its key would.
    bool lookupKey(int key, const QString& first);
    // Puts the typed text into the field of a cell (the row put into editing
    // first); false when a rule refused it.
    bool writeCell(const QModelIndex& index, const QVariant& value);

    // Paints a cell itself when it returns true; the field tells the column
    // (its value at the row: field->dataSet()->valueAt(row, field->index())
    // or valueAt above).
    std::function<bool(QPainter*, const QStyleOptionViewItem&, int row, db::Field*)> onDrawColumnCell;
    // The colour of the text of a row's cells the grid paints (an inactive
    // person's row in red), selected or not; an invalid colour keeps the
    // grid's own.
    std::function<QColor(int row)> rowTextColor;

    // The lines a composed cell (GridColumn::cellLines) shows at a row when
    // its column is `width` pixels wide, wrapped as the grid paints them,
    // and the height they take; none for another column.
    QStringList cellLinesShown(int row, int column, int width) const;
    int cellLinesHeight(int row, int column, int width) const;
    // The height of a row whose composed cells show up to `lines` lines
    // (the first bold) whole, in the grid's font: what a window gives its
    // rows when its cells have that many lines.
    int linesRowHeight(int lines) const;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The close of the grid's window (its child window's widget, or its
    // top-level window) settles the line being written first.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void followDataSet();
    void followAfterReread();
    // Tells the data source how many rows the grid shows at once (none while
    // hidden): the rows that reach into the viewport and one under them, so
    // that the view finds its last row out of sight and asks for no more.
    void tellRowsShown();
    void applyColumns();
    // The width a column of the field needs for its widest value (0 for a
    // free text); widenToWidest gives it to each column narrower than that.
    int widestWidth(const db::Field& f) const;
    // The font those widest values are measured in.
    QFont widestFont() const;
    // The width a column needs for the widest value of each field it shows
    // in the grid's font: by its fields once the dataset is open, before
    // that by the display rule of each field's name (a phone column opens
    // as wide as a mobile in its mask, whatever the font).
    int columnWidest(int column) const;
    void widenToWidest();
    // The least width of a composed column at which each row read (or each
    // of the rows first..last) shows its lines whole; 0 for another column.
    int linesWidest(int column, int first = 0, int last = -1) const;
    // The room for the text of a cell of a column `width` pixels wide.
    int cellTextRoom(int width) const;
    // The focus went from the grid (or its editor) to another widget.
    void focusMoved(QWidget* from, QWidget* to);
    // Saves the line being changed once the focus is elsewhere in the window.
    void postLeftLine();
    // The line being written when the grid's page is turned (`closing`
    // false) or its window closes: the open editor's text is written to its
    // cell, a line the grid began with nothing written into it is dropped,
    // a changed one saved as leaving it for another line would. False when
    // the close must wait: the save was refused (its message said why), or
    // the user kept a line refused before rather than drop it.
    bool settleLine(bool closing);

    DataSetModel* m_model;
    QColor m_oddRowColor;
    bool m_rowsEmphasized = false;
    QColor m_titleColor;
    QSet<QString> m_readOnlyFields;
    QHash<QString, GridEditor> m_editors;
    bool m_editable = false;
    bool m_moving = false;
    // The view is moving its current cell: an editor it closes on the way was
    // not ended by Enter.
    bool m_changingCell = false;
    QMetaObject::Connection m_focusWatch;
    // The user is writing through the grid (a cell's editor, a lookup), and
    // the line being typed got something that way since it began.
    bool m_userWriting = false;
    bool m_lineTyped = false;
    // The grid began the line being edited itself (Ins, typing into an empty
    // grid, a cell's editor); a line begun elsewhere (a button's "Incluir"
    // with its text typed in another box) is not the grid's to drop.
    bool m_lineBegun = false;
    // The line's save was refused (its message shown) and nothing of it has
    // changed since: leaving it does not try the same save again.
    bool m_refusedUnchanged = false;
    // The widget whose close settles the line (settleLine).
    QPointer<QWidget> m_closeWatched;
    // The font changed since the columns were sized: the next reading of
    // the dataset sizes them again, even on the same columns.
    bool m_columnsStale = false;
    // The columns are to be measured again once the window set its formats.
    bool m_widestPending = false;
};

}  // namespace ui
