#pragma once
// Internal to platform/db: one prepared statement on the Firebird OO API.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/db/FbApi.h"
#include "platform/db/Field.h"

namespace db {

class Error;

class Database;
class RowStore;
class Transaction;

// Replaces :NAME parameters by '?' outside literals, quoted names and comments.
QString parseParams(const QString& sql, QStringList* names);

struct ColumnInfo {
    QString name;
    // Where a plain column comes from: its table (or view) and its name
    // there. Empty for an expression.
    QString relation;
    QString origin;
    FieldType type = FieldType::Unknown;
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned charSet = 0;
};

// For benchmarks: called with each statement's text and values as it runs
// (nothing is logged). None unless set.
using ExecuteObserver = void (*)(const QString& text, const std::vector<QVariant>& values);
void setExecuteObserver(ExecuteObserver observer);

// One statement prepared on an attachment: what the server described, kept
// by the attachment's cache between uses (Statement.cpp).
struct Prepared;

// The idle prepared statements of one attachment, by SQL text. A statement
// is handed to one user at a time; when it comes back it waits for the next
// user of the same text, so a text run again is not prepared again. Only
// the least recently used `limit` statements are kept.
class StatementCache {
public:
    explicit StatementCache(Database* db);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // An idle statement of this text, else a new one prepared on `tr`.
    std::unique_ptr<Prepared> take(Transaction* tr, const QString& sqlWithNames);
    // The same, with the text's textHash worked out by the caller (a query
    // opened again on the same text keeps it from the last opening).
    std::unique_ptr<Prepared> take(Transaction* tr, const QString& sqlWithNames, size_t hash);
    // What the cache finds a text by.
    static size_t textHash(const QString& sqlWithNames) noexcept;
    // Back from its user; kept while the attachment it was prepared on lasts.
    void give(std::unique_ptr<Prepared> p);
    // Frees every idle statement (the attachment goes, or the metadata changed).
    void clear() noexcept;
    int idle() const;
    // Statements this cache has prepared since it was made.
    quint64 preparedCount() const { return m_prepared; }
    void setLimit(int limit);

private:
    struct Idle;
    Database* m_db;
    std::unique_ptr<Idle> m_idle;
    quint64 m_prepared = 0;
    int m_limit = 256;
};

// A statement in use: takes a prepared statement of its text from the
// attachment's cache (preparing one when none is idle), binds values into
// it, runs it on a transaction, and gives it back when it goes.
class Statement {
public:
    Statement(Database* db, Transaction* tr, const QString& sqlWithNames);
    // With the text's StatementCache::textHash.
    Statement(Database* db, Transaction* tr, const QString& sqlWithNames, size_t textHash);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QStringList& paramNames() const;
    void setParam(int i, const QVariant& v);
    // Characters a text parameter holds as the server describes it; 0 when
    // the parameter is not text.
    int paramTextLength(int i) const;
    bool returnsRows() const;     // a SELECT
    // The statement's type as the server described it at the prepare
    // (isc_info_sql_stmt_select, ..._exec_procedure, ...).
    unsigned type() const;
    bool hasOutput() const;
    const std::vector<ColumnInfo>& columns() const;
    // The same number for two statements of one preparation (a text taken
    // again from the cache): their columns are the same.
    quint64 shapeId() const;

    // A SELECT opens a cursor; anything else runs and, when it has outputs
    // (EXECUTE PROCEDURE, RETURNING), leaves one row to read.
    void execute();
    bool fetch();
    void closeCursor();
    QVariant value(int column) const;
    // Appends the current row's values to `row`.
    void appendRow(std::vector<QVariant>& row) const;
    // Copies the current row into a new record of `store`, laid out for
    // this statement's columns (RowStore::reset); blobs are read here.
    const unsigned char* packRow(RowStore& store) const;
    int affectedRows() const;
    // An UPDATE or DELETE: its count of rows changed says whether it found them.
    bool changesRowsByWhere() const;
    // The bytes the current row keeps a value as (RowStore::keepRaw): two
    // values read alike from one column compare exactly, beyond what the
    // QVariant of value() holds (the last decimals of a large NUMERIC, the
    // tenths of a millisecond of a time).
    void keepRaw(int column, QByteArray& raw) const;
    const QString& text() const;

private:
    QByteArray readBlob(const unsigned char* id) const;
    // Gives a failure of this statement its text and, for a text too long
    // for the server, the parameter that brought it.
    void annotate(Error& e) const;
    void executeBound();
    // The current row packed once for value() and appendRow().
    const unsigned char* currentRecord() const;

    Database* m_db;
    Transaction* m_tr;
    std::unique_ptr<Prepared> m_p;
    std::vector<QVariant> m_inputs;
    fb::Ref<Firebird::IResultSet> m_cursor;
    bool m_singletonPending = false;
    mutable std::unique_ptr<RowStore> m_scratch;
    mutable const unsigned char* m_record = nullptr;
};

}  // namespace db
