#pragma once
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

#include "platform/db/FbRef.h"

namespace Firebird {
class IAttachment;
class ITransaction;
class IMaster;
}

namespace db {

class Query;
class StatementCache;
class Transaction;

// The Firebird client's master interface, loaded once.
Firebird::IMaster* master();

// One attachment to a database: an embedded file path or "server:path".
// Connects on first use.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    void setDatabaseName(const QString& name) { m_name = name; }
    const QString& databaseName() const { return m_name; }
    void setUserName(const QString& user) { m_user = user; }
    const QString& userName() const { return m_user; }
    void setPassword(const QString& password) { m_password = password; }
    const QString& password() const { return m_password; }
    void setRole(const QString& role) { m_role = role; }
    const QString& role() const { return m_role; }
    void setSqlDialect(int dialect) { m_dialect = dialect; }
    int sqlDialect() const { return m_dialect; }
    // Statement tracing (no parameter values and no passwords are written).
    void setTrace(bool on) { m_trace = on; }
    bool trace() const { return m_trace; }

    // Index of this connection in the program's connection flags.
    int tag = 0;

    bool connected() const { return static_cast<bool>(m_attachment); }
    void connect();
    void disconnect();
    void ensureConnected() { if (!connected()) connect(); }

    // Creates the database file (UTF8, page size 8 KiB) and stays attached to it.
    void create();
    // Drops the database (it must be connected).
    void drop();

    // The transaction datasets use when they are given none.
    Transaction* defaultTransaction();

    // Generator values: GEN_ID(name, increment). The name comes from the program.
    qint64 nextValue(const QString& generator, int increment = 1);
    qint64 currentValue(const QString& generator);

    // Runs one statement with no result in the default transaction.
    void executeImmediate(const QString& sql, Transaction* tr = nullptr);

    std::function<void(Database&)> afterConnect;
    std::function<void(Database&)> afterDisconnect;

    Firebird::IAttachment* attachment();

    // The statements prepared on this attachment and idle, by SQL text
    // (platform/db/Statement.h): a text run again is not prepared again.
    const std::shared_ptr<StatementCache>& statementCache() { return m_statements; }

Q_SIGNALS:
    void connectedChanged(bool connected);

private:
    friend class Transaction;
    void registerTransaction(Transaction* t);
    void unregisterTransaction(Transaction* t);

    QString m_name, m_user, m_password, m_role;
    int m_dialect = 3;
    bool m_trace = false;
    void attached(fb::Ref<Firebird::IAttachment> attachment);
    void detached();

    fb::Ref<Firebird::IAttachment> m_attachment;
    std::shared_ptr<StatementCache> m_statements;
    Transaction* m_default = nullptr;
    QList<Transaction*> m_transactions;
};

// Read committed, record version. A statement that meets a row another
// transaction is changing waits for it to end, up to the lock timeout
// (then it fails as a lock conflict): what the other station stored is
// then read, and the rule it breaks is told, instead of a refusal while it
// is still storing. setWait(false) refuses at once (a hold a window keeps
// while open). Starts itself at the first statement.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database* db, QObject* parent = nullptr);
    ~Transaction() override;

    // Seconds a statement waits for another transaction's lock, for the
    // transactions started from now on.
    static int defaultLockTimeout();
    static void setDefaultLockTimeout(int seconds);

    Database* database() const { return m_db; }
    void setWait(bool wait) { m_wait = wait; }
    bool waits() const { return m_wait; }
    void setLockTimeout(int seconds) { m_lockTimeout = seconds; }
    // Whether a conflict met after waiting `waitedMs` came before the lock
    // timeout ran out: the other transaction ended and stored the row (to
    // be read again), not a row still held. The server tells both with the
    // same codes (deadlock, update conflict), so the time waited tells them
    // apart.
    bool endedBeforeTimeout(qint64 waitedMs) const
    {
        const int seconds = m_lockTimeout >= 0 ? m_lockTimeout : defaultLockTimeout();
        return m_wait && waitedMs < qint64(seconds) * 1000 - 250;
    }
    void setReadOnly(bool ro) { m_readOnly = ro; }

    // How pending work ends when the transaction is ended without a word
    // from the program: its database disconnects, or the transaction goes.
    enum class DefaultAction { Rollback, Commit };
    void setDefaultAction(DefaultAction a) { m_defaultAction = a; }
    DefaultAction defaultAction() const { return m_defaultAction; }

    bool inTransaction() const { return static_cast<bool>(m_handle); }
    void start();
    // A hard end closes the datasets that run on the transaction.
    void commit();
    void rollback();
    // The retaining forms keep the context and the open datasets.
    void commitRetaining();
    void rollbackRetaining();

    Firebird::ITransaction* handle();

    // Units of work. While a unit is open, the retaining commits that rules
    // ask for are held: what the unit writes is stored by one commit when the
    // outermost unit ends well, or undone (back to a savepoint taken at its
    // start) when it ends badly, so a save that several rules write is never
    // half stored. Units nest; an inner one that fails undoes only its own
    // writes. A retaining rollback inside a unit undoes the whole unit's
    // writes; a hard commit inside one is a fault of the program.
    void beginUnit();
    // Ends the innermost unit: stores (the outermost commits retaining) or undoes it.
    void endUnit(bool store);
    int unitDepth() const { return m_unitDepth; }

private:
    friend class Query;
    friend class Database;
    void registerQuery(Query* q) { m_queries.append(q); }
    void unregisterQuery(Query* q) { m_queries.removeAll(q); }
    void closeQueries();
    // Ends the transaction by its default action and closes its datasets.
    void databaseGoingAway();
    void endQuietly() noexcept;

    void undoUnits() noexcept;
    void runSavepoint(const QString& text);

    Database* m_db;
    int m_unitDepth = 0;
    int m_savepoints = 0;   // savepoints of open units that still exist
    bool m_wait = true;
    int m_lockTimeout = -1;   // -1: the default
    bool m_readOnly = false;
    DefaultAction m_defaultAction = DefaultAction::Rollback;
    fb::Ref<Firebird::ITransaction> m_handle;
    QList<Query*> m_queries;
};

// Opens a unit of work on a transaction and undoes it unless store() is
// called; the guard of every path, errors included.
class TransactionUnit {
public:
    explicit TransactionUnit(Transaction* tr);
    ~TransactionUnit();
    TransactionUnit(const TransactionUnit&) = delete;
    TransactionUnit& operator=(const TransactionUnit&) = delete;
    void store();

private:
    Transaction* m_tr;
    bool m_open = true;
};

}  // namespace db
