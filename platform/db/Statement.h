#pragma once
// Internal to platform/db: one prepared statement on the Firebird OO API.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <vector>

#include "platform/db/FbApi.h"
#include "platform/db/Field.h"

namespace db {

class Database;
class Transaction;

// Replaces :NAME parameters by '?' outside literals, quoted names and comments.
QString parseParams(const QString& sql, QStringList* names);

struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Unknown;
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    unsigned charSet = 0;
};

class Statement {
public:
    Statement(Database* db, Transaction* tr, const QString& sqlWithNames);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QStringList& paramNames() const { return m_paramNames; }
    void setParam(int i, const QVariant& v);
    // Characters a text parameter holds as the server describes it; 0 when
    // the parameter is not text.
    int paramTextLength(int i) const;
    bool returnsRows() const;     // a SELECT
    bool hasOutput() const { return !m_columns.empty(); }
    const std::vector<ColumnInfo>& columns() const { return m_columns; }

    // A SELECT opens a cursor; anything else runs and, when it has outputs
    // (EXECUTE PROCEDURE, RETURNING), leaves one row to read.
    void execute();
    bool fetch();
    void closeCursor();
    QVariant value(int column) const;
    // Appends the current row's values to `row`, each built in place.
    void appendRow(std::vector<QVariant>& row) const;
    int affectedRows() const;
    const QString& text() const { return m_text; }

private:
    template <class Put>
    void decodeColumn(const ColumnInfo& c, Put&& put) const;
    QByteArray readBlob(const unsigned char* id) const;

    Database* m_db;
    Transaction* m_tr;
    QString m_text;
    QStringList m_paramNames;
    std::vector<QVariant> m_inputs;
    mutable fb::Status m_fetchStatus;
    fb::Ref<Firebird::IStatement> m_stmt;
    fb::Ref<Firebird::IResultSet> m_cursor;
    fb::Ref<Firebird::IMessageMetadata> m_outMeta;
    fb::Ref<Firebird::IMessageMetadata> m_inMeta;
    std::vector<ColumnInfo> m_columns;
    std::vector<unsigned char> m_outBuf;
    unsigned m_type = 0;
    bool m_singletonPending = false;
};

}  // namespace db
