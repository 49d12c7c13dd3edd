#pragma once
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <utility>
#include <vector>

namespace db {

class Field;
class Query;
class DataSet;

// Links a dataset to data-aware controls and detail datasets.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr);
    DataSource(Query* ds, QObject* parent = nullptr);
    ~DataSource() override;

    void setDataSet(Query* ds);
    Query* dataSet() const { return m_ds; }
    // The dataset as an editable one, or null.
    DataSet* editable() const;
    // Controls put the dataset in edit state when the user types.
    bool autoEdit = true;

    // Called by the dataset.
    void emitRecordChanged() { Q_EMIT recordChanged(); }
    void emitStateChanged();
    void emitFieldChanged(Field* f) { Q_EMIT fieldChanged(f); }
    void emitLayoutChanged();
    // While true, the layout and state signals come ahead of a record
    // signal of the same change (an opening, the end of held notices):
    // controls that show the current row refresh once, on the record signal.
    bool recordChangeFollows() const { return m_recordFollows > 0; }
    void holdForRecord(bool on) { m_recordFollows += on ? 1 : -1; }

    // The rows a control of this source shows at once (a grid's screen), by
    // control; 0 takes its count away. An opening reads the most of them
    // first instead of a whole batch: a refreshed list waits for the rows of
    // its first screen only, and the view asks for more as it scrolls.
    void setRowsShown(const QObject* control, int rows);
    int rowsShown() const;

    // The datasets whose master this source is (Query::setMasterSource).
    void addDetail(Query* q);
    // Before the dataset leaves its row (moves, closes): the line each detail
    // is writing is saved, or dropped when nothing was written into it, so
    // that no road out of a row loses a line silently. A refused save throws
    // (after its message) and the dataset stays where it is.
    void settleDetails();
    // Before a road out of the row decides whether it was written: the
    // controls write what they still hold typed (a cell being edited, a box
    // not left yet), as leaving them would.
    void askPendingWrites() { Q_EMIT writePending(); }

Q_SIGNALS:
    // The current row moved or the rows were read again.
    void recordChanged();
    // Opened, closed, edit, insert or browse.
    void stateChanged();
    // A field of the current row took a new value.
    void fieldChanged(db::Field* field);
    // The set of rows changed (open, close, insert, delete).
    void layoutChanged();
    // Controls write what they hold typed and not written yet (askPendingWrites).
    void writePending();
    // Each sent just before stateChanged or layoutChanged, for the controls
    // that show the current row, unless the record signal of the same change
    // follows or the dataset holds its controls' notices: those controls then
    // show the row once, on the record signal. Gated here, a move between
    // rows tells none of the many controls of a window of its state.
    void stateChangedForControls();
    void layoutChangedForControls();

private:
    Query* m_ds = nullptr;
    std::vector<QPointer<Query>> m_details;
    bool m_settling = false;
    int m_recordFollows = 0;
    std::vector<std::pair<const QObject*, int>> m_rowsShown;
};

}  // namespace db
