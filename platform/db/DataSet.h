#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/Event.h"
#include "platform/db/Query.h"

namespace db {

class Error;
class Statement;
struct UpdateText;

// What a write of a dataset does to its rows, as its rights see it.
enum class Change { Insert, Edit, Delete };

// An editable dataset: a Query with the statements that write its rows.
// Insert and modify statements take :FIELD for new values and :OLD_FIELD for
// the values as read; refresh reads the current row again by its key.
class DataSet : public Query {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    DataSet(Database* db, Transaction* tr, QObject* parent = nullptr);
    ~DataSet() override;

    QStringList& insertSql() { return m_insertSql; }
    QStringList& modifySql() { return m_modifySql; }
    QStringList& deleteSql() { return m_deleteSql; }
    QStringList& refreshSql() { return m_refreshSql; }
    void setInsertSql(const QString& s);
    void setModifySql(const QString& s);
    void setDeleteSql(const QString& s);
    void setRefreshSql(const QString& s);

    // Key filled from a generator.
    struct GeneratorField {
        enum class Apply { OnNewRecord, OnPost, OnServer };
        QString field;
        QString generator;
        int increment = 1;
        Apply apply = Apply::OnPost;
    } generatorField;

    void append();
    void insert();
    // Reads the current row again from the database first (other stations
    // may have changed it since it was read), so the edit rules and the
    // edit itself stand on the row as it is stored now; a row another
    // station deleted is refused (texts().recordNotFound).
    void edit();
    // An edit writes only the columns whose values changed, and only after
    // reading the row again under lock: when another station changed one of
    // them since the edit started (or since the window showed it), nothing
    // is written and StaleRowError is thrown, naming every column changed,
    // the row read again and the edit kept open with the user's changes
    // laid over it. Columns this edit does not write are left as the other
    // station saved them, and shown so after the save. The save's own stamps
    // (fields the after-edit and before-post handlers write without reading
    // them first: who saved, when, from where) are written whatever another
    // station's save wrote there, and are never a conflict. Values are compared as stored
    // (every decimal of a NUMERIC, the tenths of a millisecond of a time).
    // When the select's shape does not tell which of its columns are the
    // updated table's (a view, the table twice, a derived table), the
    // columns the update writes are compared, read from the table by the
    // update's own WHERE. Datasets whose modify statement is not a plain
    // UPDATE of one table run it as written. A row gone (deleted by another
    // station), or an UPDATE that changes no row, is never saved: Error
    // with texts().recordNotFound, nothing written, the edit kept open.
    void post();
    void cancel();
    void remove();
    void refresh();
    // Posts when in edit or insert state. A new row that holds only what
    // its beginning rules put in it (defaults, stamps, the list it joins),
    // nothing written after them, is dropped instead: leaving a blank new
    // row by any road stores nothing.
    void checkBrowseMode() override;
    // A new row with nothing written into it since its beginning rules ran.
    bool blankInsert() const { return state() == State::Insert && !m_written; }
    // A control of the row is being typed into (its text not yet written
    // to the field): the row counts as written.
    void markTyped()
    {
        if (state() == State::Edit || state() == State::Insert) m_written = true;
    }
    // The line being written is saved (by saveRow where set) when something
    // was written into it after the rules that begin a line ran, dropped
    // otherwise.
    void settlePending() override;
    bool modified() const { return m_modified; }
    // The value the database holds now for a field of the current row:
    // a flag that forbids changing the row (locked, discharged, invoiced),
    // which another station may have set since this dataset read it, is
    // decided on this and never on the copy read before. The copy stays as
    // it is. Throws when the row is gone or cannot be read again.
    QVariant storedValue(const QString& fieldName);
    // Key values (in the order of keyFields) of the row this dataset's last
    // insert made, as the insert learned them: the generator value drawn
    // before it or the server's RETURNING. Empty before the first insert.
    const QVariantList& insertedKey() const { return m_insertedKey; }
    // For a dataset that shows the row one line of its select finds (callers
    // rewrite that line to move it): after an insert the line becomes
    // `where`, whose parameter `param` is bound to the inserted key. The
    // reopen of the after-post handlers and every later one that leaves the
    // line alone (a master's, say) stand on the row this dataset made,
    // whatever the line said before and whatever other stations insert.
    struct InsertedRowLine {
        int line = -1;
        QString where;
        QString param;
    } insertedRowLine;
    bool canModify() const { return !m_modifySql.isEmpty() || !m_insertSql.isEmpty(); }

    // The rights of the rows, held here so that no path to a write gets past
    // them (a typed field, a grid's line, a save key, an action saving a
    // pending edit first). The program installs one check; edit, insert,
    // remove and post of a dataset whose statements can store that change
    // ask it first. With `tell` the check shows its refusal (once) and the
    // dataset then throws Abort; without, it only answers. `where` is the
    // control that asks (null when the dataset does).
    using WriteCheck = std::function<bool(const DataSet& ds, Change change, const QObject* where, bool tell)>;
    static void setWriteCheck(WriteCheck check);
    // Whether the check lets this change through, silently: a control whose
    // user may not change the rows stays read-only instead of starting an
    // edit that would be refused. False as well for a change the statements
    // cannot store when they store others (a new row where only edits are
    // written).
    bool allows(Change change, const QObject* where = nullptr) const;
    // The data sources showing the rows (their owners: the windows).
    QList<DataSource*> dataSources() const { return sources(); }

    // The edit a post is about to store: when the work the post belongs to is
    // undone afterwards (a unit of work that failed), resumeEdit reopens the
    // dataset on the select it had and takes the edit up again as it was,
    // without the insert or edit events.
    class PendingEdit {
    public:
        bool valid() const { return m_state == State::Edit || m_state == State::Insert; }

    private:
        friend class DataSet;
        State m_state = State::Browse;
        QStringList m_sql;
        Bookmark m_mark;
        std::vector<QVariant> m_old, m_edit;
    };
    PendingEdit pendingEdit() const;
    void resumeEdit(const PendingEdit& edit);

    Event<void(DataSet&)> beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event<void(DataSet&)> beforePost, afterPost, beforeCancel, afterCancel;
    Event<void(DataSet&)> beforeDelete, afterDelete, onNewRecord;
    // How a row being written is saved when something leaves it (a move to
    // another row, a new row, the navigator): a window's own save, with the
    // checks and messages of its save button, so that a save the window
    // refuses is refused on every road out. Unset: the plain post. A save
    // that leaves the row still being written stops the road (Abort).
    Event<void(DataSet&)> saveRow;
    // A post that met another station's hold on what it writes (a row
    // locked, a unique key taken, the row stored by the other while this
    // save waited for it: StaleRowError): the rule that knows what the other
    // holds names it here ("Este horário já está marcado para ..."); the
    // post then fails with ConflictError carrying that text. Empty text:
    // the server's error goes on to the error translation.
    Event<QString(DataSet&, const Error&)> explainConflict;

protected:
    void writeFieldValue(Field& f, const QVariant& v) override;
    QString selectText() const override;

private:
    void startInsert(bool atEnd);
    // Runs an after-edit or before-post handler, marking the fields it writes
    // without reading them first as the save's own stamps.
    void runOwn(const std::function<void()>& handler);
    bool ownStamp(int i) const;
    // The check of the rights before a write that the statements can store;
    // throws Abort after the check's message.
    void requireRight(Change change);
    int runWrite(const QString& text, bool withNew);
    // Reads the row again by its key; false when no row came back.
    bool readBack(Row& row);
    // Binds a write statement's parameters: :OLD_X from the row as read,
    // :X from the row as written, else the dataset's parameters.
    void bindWrite(Statement& st, const Row& oldRow, const Row& newRow);

    // The modify statement read into its parts; null when it is not a
    // plain UPDATE of one table.
    const UpdateText* updateText();
    // The fields that are plain columns of the updated table, with their
    // names there; none when the select may read that table twice.
    std::vector<std::pair<int, QString>> tableColumns(const UpdateText& u) const;
    // Reads those columns of the row the update's WHERE finds (bound from
    // the two rows as the update would be), with the bytes each is stored
    // as; the count of rows found (0, 1, or 2 for several, when the values
    // are of the first).
    int readStored(const UpdateText& u, const std::vector<std::pair<int, QString>>& columns, const Row& oldRow, const Row& newRow,
                   bool lock, std::vector<QVariant>& values, std::vector<QByteArray>* raws = nullptr);
    // The current row read again (for an edit), with the stored bytes of
    // the columns read from the updated table (indexed by field).
    enum class Reread { Read, Gone, Unknown };
    // Whether the updated table still has a row with the key (keyFields)
    // of this one; true when no key is known.
    bool rowByKeyExists(const UpdateText& u, const Row& row);
    Reread readCurrent(Row& row, std::vector<QByteArray>* raws = nullptr);
    // Whether a value read now (with its stored bytes) is the one a row
    // held for field i (with the bytes kept for it, when kept).
    bool sameStored(int i, const QVariant& now, const QByteArray& nowRaw, const Row& row, const std::vector<QByteArray>& raws) const;
    void writeEdit(const QString& text);
    [[noreturn]] void refuseStale(const std::vector<std::pair<int, QString>>& columns, const std::vector<QVariant>& stored,
                                  const std::vector<QByteArray>& storedRaw, const QList<int>& changed);

    // A procedure run as the modify statement refused: the row no longer
    // holds what the edit read (it raised E_LINHA_ALTERADA). The row is read
    // again (refresh statement), the edit kept open with the user's changes
    // over it, and StaleRowError names the fields that changed.
    [[noreturn]] void refuseChangedRow();

    // The insert statement as run: a key the server draws comes back by RETURNING.
    QString insertText() const;

    QStringList m_insertSql, m_modifySql, m_deleteSql, m_refreshSql;
    // The row as the controls showed it when the edit started (before it
    // was read again).
    Row m_shownRow;
    // The bytes the compared columns were stored as, by field: when the
    // edit started (read again) and as the window showed them. Empty where
    // not known; values are then compared as read.
    std::vector<QByteArray> m_oldRaw, m_shownRaw;
    std::unique_ptr<UpdateText> m_update;
    QString m_updateSource;
    bool m_updateRead = false;
    QVariantList m_insertedKey;
    // The key drawn for the row being inserted (OnPost), kept across refused saves.
    QVariant m_drawnKey;
    // Set while the after-post handlers of an insert run: the generator's
    // current value in the select text stands for the key this insert made.
    QVariant m_pinnedGeneratorValue;
    bool m_modified = false;
    // By field: written by this edit's own handlers (runOwn), not read first.
    std::vector<char> m_ownStamps;
    bool m_recordingOwn = false;
    // A field written since the line began (its beginning rules aside).
    bool m_written = false;
    bool m_savingRow = false;
};

}  // namespace db
