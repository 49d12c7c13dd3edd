#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/db/Event.h"
#include "platform/db/Query.h"

namespace db {

// An editable dataset: a Query with the statements that write its rows.
// Insert and modify statements take :FIELD for new values and :OLD_FIELD for
// the values as read; refresh reads the current row again by its key.
class DataSet : public Query {
    Q_OBJECT
public:
    explicit DataSet(QObject* parent = nullptr);
    DataSet(Database* db, Transaction* tr, QObject* parent = nullptr);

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
    void edit();
    void post();
    void cancel();
    void remove();
    void refresh();
    // Posts when in edit or insert state.
    void checkBrowseMode() override;
    bool modified() const { return m_modified; }
    bool canModify() const { return !m_modifySql.isEmpty() || !m_insertSql.isEmpty(); }

    Event<void(DataSet&)> beforeInsert, afterInsert, beforeEdit, afterEdit;
    Event<void(DataSet&)> beforePost, afterPost, beforeCancel, afterCancel;
    Event<void(DataSet&)> beforeDelete, afterDelete, onNewRecord;

protected:
    void writeFieldValue(Field& f, const QVariant& v) override;

private:
    void startInsert(bool atEnd);
    int runWrite(const QStringList& sql, bool withNew);
    // Reads the row again by its key; false when no row came back.
    bool readBack(Row& row);

    QStringList m_insertSql, m_modifySql, m_deleteSql, m_refreshSql;
    bool m_modified = false;
    int m_insertAt = -1;
};

}  // namespace db
