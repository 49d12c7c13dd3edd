#pragma once
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/db/Event.h"
#include "platform/db/Field.h"

namespace db {

class Database;
class DataSource;
class RowStore;
class Statement;
class Transaction;
struct ColumnInfo;

enum class State { Inactive, Browse, Edit, Insert };

// Position of a row that survives closing and reopening: the key values when
// the dataset knows its key fields, else the row number.
struct Bookmark {
    int index = -1;
    QVariantList keys;
    bool valid() const { return index >= 0; }
};

enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };

// A read-only dataset over a SELECT (or an EXECUTE PROCEDURE with outputs).
// The SQL is a list of lines so callers can replace one and reopen. Named
// parameters (:NAME) are bound positionally underneath. Rows are fetched on
// demand in batches and kept in a buffer.
class Query : public QObject {
    Q_OBJECT
public:
    explicit Query(QObject* parent = nullptr);
    Query(Database* db, Transaction* tr, QObject* parent = nullptr);
    ~Query() override;

    void setDatabase(Database* db);
    Database* database() const { return m_db; }
    void setTransaction(Transaction* tr);
    Transaction* transaction() const;

    QStringList& sql() { return m_sql; }
    const QStringList& sql() const { return m_sql; }
    // A whole statement: it is also what restoreSql gives back.
    void setSql(const QString& text);
    void setSql(const QStringList& lines) { m_sql = m_sqlWhole = lines; }
    // Replaces line n (from 0), padding with empty lines when the text is shorter.
    void setSqlLine(int n, const QString& line);
    // Every line back as the last setSql wrote it: a dataset that callers
    // rewrite line by line is given back whole, not only the lines the last
    // caller knew of.
    void restoreSql() { m_sql = m_sqlWhole; }

    // Parameters by name. A master data source feeds parameters of the same
    // name from its current row when they are not set here.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const;
    // The value parameter `name` was read with (null while closed, or for no
    // such parameter): whose rows a detail holds, whatever its master shows now.
    QVariant openedParam(const QString& name) const;
    void clearParams() { m_params.clear(); }
    QStringList paramNames();

    void setMasterSource(DataSource* master);
    DataSource* masterSource() const { return m_master; }
    // Called before the master leaves its row: an editable dataset saves the
    // line it is writing, or drops it when nothing was written into it.
    virtual void settlePending() {}
    // The same for the details of each of this dataset's sources.
    void settleDetails();
    // What an open detail does when its master moves or reopens: reads
    // again (the default), or reads again only when a parameter the master
    // feeds changed (lists that follow a code of the row, such as the
    // professional's specialities).
    enum class MasterFollow { Reopen, WhenParamsChange };
    MasterFollow masterFollow = MasterFollow::Reopen;

    // Key fields, separated by ';', used by bookmarks and refresh.
    QString keyFields;
    // Rows fetched per batch. An opening reads as many rows as the controls
    // of its sources show at once, when one says so (DataSource::rowsShown).
    int batchSize = 64;
    // Text parameters longer than the statement describes them (the size of
    // the column they are compared with) are cut to that size: for searches
    // on typed text, where a longer text can match nothing and would
    // otherwise fail with a string truncation.
    bool cutLongTextParams = false;

    void open();
    // Closing saves or drops the lines its details are writing (settleDetails).
    void close();
    // Closing as the transaction's end or a restore of a pending edit does:
    // the details are left as they are.
    void closeAsIs();
    // Closes and opens again (a search read anew): the sources hear once, of
    // the rows read, and of the closing only when the reading fails.
    void reopen();
    bool active() const { return m_state != State::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    State state() const { return m_state; }
    // Runs a statement that returns no rows; returns the rows it affected.
    int execSQL();
    int rowsAffected() const { return m_rowsAffected; }

    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool isEmpty();
    int recNo() const { return m_current; }   // 0-based; -1 on an empty dataset
    void setRecNo(int n);
    // Fetches every row.
    int recordCount();
    int fetchedCount() const { return static_cast<int>(m_rows.size()); }
    bool allFetched() const { return m_cursorDone; }
    // Fetches one more batch; false when none is left.
    bool fetchMore();

    Field* findField(const QString& name) const;
    Field* findField(QLatin1StringView name) const;
    Field* fieldByName(const QString& name) const;   // throws db::Error when absent
    Field* fieldByName(QLatin1StringView name) const;
    Field* field(int i) const { return m_fields[i].get(); }
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    QStringList fieldNames() const;
    // Changes whenever the fields by name may answer otherwise (the columns
    // bound again), and is never the same for two datasets: a control keeps
    // the field it found while this stays.
    quint64 fieldsVersion() const { return m_fieldsVersion; }
    // The columns of the result that no message could name but by their
    // raw name (Field::hasCaption): of the fields bound when open, else of
    // the columns its select describes, prepared without running (fields
    // declared before the opening count with their display labels). For
    // the check that every window's fields are captioned.
    QStringList fieldsWithoutCaption();
    // Value of a field at a row (for grids), fetching up to it when needed.
    QVariant valueAt(int row, int fieldIndex);
    QString displayTextAt(int row, int fieldIndex);

    // Calculated fields are declared before the dataset is opened and filled
    // by onCalcFields for every row read.
    Field* addCalculatedField(const QString& name, FieldType type, int size = 0);
    // Declares a field before opening so that rules can hang on it; opening
    // binds it to the column of the same name.
    Field* addField(const QString& name);
    // Posts a pending edit before the dataset moves (editable datasets).
    virtual void checkBrowseMode() {}

    bool locate(const QString& fields, const QVariantList& values, int options = 0);
    QVariant lookup(const QString& keyFields, const QVariantList& keys, const QString& resultField);

    Bookmark bookmark() const;
    bool bookmarkValid(const Bookmark& b) const { return b.valid(); }
    void gotoBookmark(const Bookmark& b);

    // Notifications to data sources are held while disabled (nesting counts).
    void disableControls() { ++m_disabled; }
    void enableControls();
    bool controlsDisabled() const { return m_disabled > 0; }

    Event<void(Query&)> beforeOpen, afterOpen, beforeClose, afterClose;
    Event<void(Query&)> beforeScroll, afterScroll;
    Event<void(Query&)> onCalcFields;

    // Internal: data sources register themselves.
    void attachSource(DataSource* ds);
    void detachSource(DataSource* ds);

protected:
    friend class Field;
    friend class Transaction;
    // A row as fetched is a record of the row store, decoded as it is read;
    // a row this program made, edited or calculated holds a value per field.
    struct Row {
        // Null: `values` holds every field. Else the statement's columns are
        // read from the packed row and `values` holds the calculated fields
        // that were written (from the column count on), so that working them
        // out does not turn the whole row into values.
        const unsigned char* packed = nullptr;
        std::vector<QVariant> values;
    };

    // Value of field `index` in a row (null past what the row holds).
    QVariant rowValue(const Row& row, int index) const;
    // Whether the row holds field `index` (an empty row holds none).
    bool rowHolds(const Row& row, int index) const;
    // Turns a fetched row into one with a value per field, to be written.
    void unpack(Row& row) const;
    Row unpacked(const Row& row) const;
    // Writes a calculated field of the row being calculated or viewed.
    void writeCalculated(Row& row, int index, const QVariant& v) const;

    // Current-row access for fields: the row being calculated or painted,
    // else the edit buffer, else the current fetched row (none past the end).
    const Row* viewedRow() const;
    QVariant currentValue(int index) const;
    QVariant currentOldValue(int index) const;
    virtual void writeFieldValue(Field& f, const QVariant& v);
    // The text an opening runs (the select lines joined).
    virtual QString selectText() const;

    void setState(State s);
    void notifyRecordChanged();
    void notifyFieldChanged(Field* f);
    void notifyStateChanged();
    // Layout, state and row changed at once: each signal to every source,
    // in that order, with the record signal told to follow.
    void notifyAllChanged(bool layoutHeld);
    void moveTo(int index);
    // Leaves the row being written before a move (checkBrowseMode); when
    // leaving dropped a new row, where it stood, else -1.
    int leaveRow();
    // The data sources as they stand: a copy (shared, not allocated), since
    // a source told of a change may attach or detach one meanwhile.
    const QList<DataSource*> sources() const { return m_sources; }
    void ensureFetched(int index);
    // Fetches up to n more rows; false when none came.
    bool fetchRows(int n);
    void calculate(Row& row);
    // Binds the parameters; `values` takes each value as resolved.
    void bindParams(Statement& st, QVariantList* values = nullptr);
    void bindFields(const std::vector<ColumnInfo>& cols);
    QVariant resolveParam(const QString& name) const;
    void masterChanged();

    int& current() { return m_current; }
    Row m_editRow;          // edit buffer in edit and insert state
    Row m_oldRow;           // the row as read, during an edit
    bool m_editing = false; // m_editRow is the current row
    // While set, the fields read through currentValue are marked here (by index).
    mutable std::vector<char>* m_readLog = nullptr;

    Database* m_db = nullptr;
    Transaction* m_tr = nullptr;
    QStringList m_sql;
    QStringList m_sqlWhole;
    std::vector<std::pair<QString, QVariant>> m_params;
    DataSource* m_master = nullptr;
    std::vector<std::unique_ptr<Field>> m_fields;
    std::pmr::vector<Row> m_rows;   // its memory from rowMemory() (RowStore.h)
    int m_current = -1;
    bool m_bof = true, m_eof = true;
    bool m_cursorDone = true;
    State m_state = State::Inactive;
    int m_rowsAffected = 0;
    int m_disabled = 0;
    bool m_pendingNotify = false;
    std::unique_ptr<Statement> m_stmt;
    // A closing that tells no source (a detail read again at once).
    bool m_quietClose = false;
    // The text and parameter values of the last opening.
    QString m_openedText;
    QVariantList m_openedParams;
    // The select lines as last joined and their text: reopened on the same
    // lines (nearly every opening), the query hands the same string again.
    mutable QStringList m_joinedLines;
    mutable QString m_joinedText;
    // The last text a statement was taken for and its StatementCache::textHash:
    // the same text again is not hashed again.
    QString m_hashedText;
    size_t m_textHash = 0;
    bool m_textHashed = false;
    size_t statementHash(const QString& text);
    QList<DataSource*> m_sources;
    std::vector<std::unique_ptr<Field>> m_unbound;   // declared, not in the result
    // Per column of the result as last opened: the table a plain column
    // comes from and its name there; both empty for an expression.
    struct ColumnOrigin {
        QString relation, column;
    };
    std::vector<ColumnOrigin> m_origins;
    Row* m_viewRow = nullptr;   // row that field reads refer to while calculating or painting
    int m_columnCount = 0;
    // Statement::shapeId of the preparation the fields were last bound to.
    quint64 m_boundShape = 0;
    std::unique_ptr<RowStore> m_store;   // the records of the fetched rows

    // The fields by name, case-insensitive, the first of a repeated name
    // kept: rules read fields by name many times per row, and a walk of
    // the columns comparing names cost a tenth of a move between attendances.
    struct FieldNameHash {
        using is_transparent = void;
        size_t operator()(const QString& s) const noexcept;
        size_t operator()(QLatin1StringView s) const noexcept;
    };
    struct FieldNameEqual {
        using is_transparent = void;
        bool operator()(const QString& a, const QString& b) const noexcept;
        bool operator()(QLatin1StringView a, const QString& b) const noexcept;
        bool operator()(const QString& a, QLatin1StringView b) const noexcept;
    };
    std::unordered_map<QString, Field*, FieldNameHash, FieldNameEqual> m_fieldIndex;
    void indexFields();
    quint64 m_fieldsVersion;

    // The answers of recent look-ups, by where the caller's name lies: rules
    // ask for the same literal names on every row, and hashing the folded
    // name each time was a twentieth of a move. The place of a name only
    // picks the slot; a hit also compares the name with a copy the slot
    // owns, since a freed name's memory may hold another name later.
    // Emptied whenever the fields are indexed again.
    struct NameMemo {
        const void* data = nullptr;
        qsizetype size = -1;
        bool latin1 = false;
        QString name;   // a copy in a buffer of the slot's own
        Field* field = nullptr;
    };
    mutable std::unique_ptr<NameMemo[]> m_nameMemo;
    mutable int m_nameMemoBits = 0;   // 2^bits slots
    template <typename Name>
    Field* memoFindField(Name name, const void* data, bool latin1) const;
};

// Holds a query's notices while it is read again in steps (closed, given
// new conditions, opened): its grids hear once, of the rows read, and keep
// their columns instead of dropping them at the closing and laying them
// out again. Let go at the end of the scope; what the notices then raise
// goes to the caller, unless an error is already on its way.
class ControlsHeld {
public:
    explicit ControlsHeld(Query& q) : m_q(q), m_errors(std::uncaught_exceptions()) { q.disableControls(); }
    ~ControlsHeld() noexcept(false)
    {
        if (std::uncaught_exceptions() == m_errors) {
            m_q.enableControls();
            return;
        }
        try {
            m_q.enableControls();
        } catch (...) {
        }
    }
    ControlsHeld(const ControlsHeld&) = delete;
    ControlsHeld& operator=(const ControlsHeld&) = delete;

private:
    Query& m_q;
    int m_errors;
};

}  // namespace db
