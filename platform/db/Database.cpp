/*
 * Holds a Firebird attachment and runs transactions and nested units of work on it. Both begin on
 * demand: handle() leads through start() to attachment(). A Database lists its transactions and a
 * Transaction its queries, and the one that goes first clears the pointers back to it. Closing
 * goes in a fixed order: transactions, cached statements, attachment. Units nest by numbered
 * savepoints, with m_unitDepth counting the open units and m_savepoints those savepoints that
 * still exist; storing the outermost unit commits and keeps the transaction running.
 */
#include "platform/db/Database.h"

#include <QtCore/QLoggingCategory>
#include <atomic>
#include <exception>
#include <stdexcept>
#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/db/Error.h"
#include "platform/db/FbApi.h"
#include "platform/db/Identifier.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "platform/os/Log.h"

Q_LOGGING_CATEGORY(lcSql, "tav.sql")

using namespace Firebird;

namespace db {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

Database::Database(QObject* parent) : QObject(parent), m_statements(std::make_shared<StatementCache>(this)) {}

// disconnect() rethrows a commit the server refused, which must not leave a destructor, so it is
// logged here instead.
Database::~Database()
{
    try {
        disconnect();
    } catch (...) {
        os::logSwallowed("db::Database::~Database");
    }
    // The default transaction is a QObject child, deleted after this object's members are gone.
    // With m_db null its destructor does not unregister from a list that no longer exists.
    for (Transaction* t : m_transactions) t->m_db = nullptr;
    m_statements.reset();
}

// The pointer stays owned by m_attachment and must not be kept past a disconnect() or drop().
IAttachment* Database::attachment()
{
    ensureConnected();
    return m_attachment.get();
}

namespace {

// Empty credentials are left out instead of being sent as empty strings. The connection character
// set is UTF8, matching the toUtf8() conversions of the texts passed here.
fb::Disposable<IXpbBuilder> databaseDpb(ThrowStatusWrapper* w, const Database& d, bool forCreate)
{
    fb::Disposable<IXpbBuilder> dpb(master()->getUtilInterface()->getXpbBuilder(w, IXpbBuilder::DPB, nullptr, 0));
    if (!d.userName().isEmpty()) dpb->insertString(w, isc_dpb_user_name, d.userName().toUtf8().constData());
    if (!d.password().isEmpty()) dpb->insertString(w, isc_dpb_password, d.password().toUtf8().constData());
    if (!d.role().isEmpty()) dpb->insertString(w, isc_dpb_sql_role_name, d.role().toUtf8().constData());
    dpb->insertString(w, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(w, isc_dpb_sql_dialect, d.sqlDialect());
    // Page size and default character set are properties of a new database file, so a plain attach
    // does not send them.
    if (forCreate) {
        dpb->insertInt(w, isc_dpb_page_size, 8192);
        dpb->insertString(w, isc_dpb_set_db_charset, "UTF8");
    }
    return dpb;
}

// Attaches to (or creates) the database file; the provider is released on
// every path.
fb::Ref<IAttachment> databaseAttach(const Database& d, bool create)
{
    return fb::call([&](ThrowStatusWrapper* w) {
        fb::Disposable<IXpbBuilder> dpb = databaseDpb(w, d, create);
        fb::Ref<IProvider> prov(master()->getDispatcher());
        const QByteArray path = d.databaseName().toUtf8();
        const unsigned length = dpb->getBufferLength(w);
        const unsigned char* buffer = dpb->getBuffer(w);
        return fb::Ref<IAttachment>(create ? prov->createDatabase(w, path.constData(), length, buffer)
                                           : prov->attachDatabase(w, path.constData(), length, buffer));
    });
}

}  // namespace

void Database::connect()
{
    if (connected()) return;
    if (m_name.isEmpty()) throw Error(QStringLiteral("Banco de dados sem caminho configurado"));
    attached(databaseAttach(*this, false));
}

void Database::create()
{
    if (connected()) return;
    attached(databaseAttach(*this, true));
}

// The handle is stored before the hook and the signal, so both can already run statements on this
// database.
void Database::attached(fb::Ref<IAttachment> attachment)
{
    m_attachment = std::move(attachment);
    if (m_trace) qCInfo(lcSql) << "connect" << m_name << "user" << m_user;
    if (afterConnect) afterConnect(*this);
    Q_EMIT connectedChanged(true);
}

void Database::detached()
{
    if (m_trace) qCInfo(lcSql) << "disconnect" << m_name;
    if (afterDisconnect) afterDisconnect(*this);
    Q_EMIT connectedChanged(false);
}

// Does nothing when not connected. A failing transaction does not stop the others from ending, and
// listeners hear of the close before the failure is thrown.
void Database::disconnect()
{
    if (!connected()) return;
    // Every transaction ends by its default action; the first failure (a
    // commit the server refused) is reported once the attachment is gone.
    std::exception_ptr failure;
    // Walks a copy, so the loop holds even if the member list changes while transactions end.
    for (Transaction* t : QList<Transaction*>(m_transactions)) {
        try {
            t->databaseGoingAway();
        } catch (...) {
            if (!failure) failure = std::current_exception();
        }
    }
    // Prepared statements belong to the attachment.
    m_statements->clear();
    // A lost connection cannot be detached cleanly; the handle is dropped.
    fb::endQuietly(m_attachment, [](IAttachment* a, ThrowStatusWrapper* w) { a->detach(w); });
    detached();
    if (failure) std::rethrow_exception(failure);
}

// Transactions are rolled back whatever their default action, since what they would commit goes
// with the database.
void Database::drop()
{
    ensureConnected();
    for (Transaction* t : QList<Transaction*>(m_transactions)) t->endQuietly();
    m_statements->clear();
    fb::end(m_attachment, [](IAttachment* a, ThrowStatusWrapper* w) { a->dropDatabase(w); });
    detached();
}

// Made on first use and owned by the database; later calls return the same one.
Transaction* Database::defaultTransaction()
{
    if (!m_default) m_default = new Transaction(this, this);
    return m_default;
}

void Database::registerTransaction(Transaction* t) { m_transactions.append(t); }
void Database::unregisterTransaction(Transaction* t) { m_transactions.removeAll(t); }

// GEN_ID adds the increment and returns the result: a generator at 40 with increment 5 gives 45.
// Generators stand outside transaction control, so a rollback does not give the number back.
qint64 Database::nextValue(const QString& generator, int increment)
{
    // The name goes into the SQL text, as an identifier cannot be a parameter, so it is checked
    // first.
    checkGeneratorName(generator);
    Query q(this, defaultTransaction());
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(increment));
    q.open();
    return q.field(0)->asLargeInt();
}

// An increment of 0 reads the generator without moving it.
qint64 Database::currentValue(const QString& generator) { return nextValue(generator, 0); }

// Runs in the default transaction when tr is null. Nothing is committed here; that is left to the
// caller.
void Database::executeImmediate(const QString& sql, Transaction* tr)
{
    Transaction* t = tr ? tr : defaultTransaction();
    Statement st(this, t, sql);
    st.execute();
}

// ---------------------------------------------------------------- Transaction

Transaction::Transaction(Database* db, QObject* parent) : QObject(parent), m_db(db)
{
    if (m_db) m_db->registerTransaction(this);
}

Transaction::~Transaction()
{
    try {
        // Ends a running transaction by its default action; endQuietly() below then rolls back
        // whatever handle is left.
        if (m_handle) databaseGoingAway();
    } catch (...) {
        os::logSwallowed("db::Transaction::~Transaction");
    }
    endQuietly();
    if (m_db) m_db->unregisterTransaction(this);
    for (Query* q : m_queries) q->m_tr = nullptr;
}

namespace {
// In seconds, shared by all transactions and read at each start, so a change reaches only those
// started afterwards.
std::atomic<int> transactionLockTimeout{10};
}

int Transaction::defaultLockTimeout() { return transactionLockTimeout.load(); }
void Transaction::setDefaultLockTimeout(int seconds) { transactionLockTimeout.store(seconds); }

// Does nothing when already running. Read committed with record versions lets readers see the last
// committed version of a row instead of stopping at another transaction's pending change.
void Transaction::start()
{
    if (m_handle) return;
    if (!m_db) throw Error(QStringLiteral("Transação sem banco de dados"));
    IAttachment* att = m_db->attachment();
    m_handle = fb::call([&](ThrowStatusWrapper* w) {
        fb::Disposable<IXpbBuilder> tpb(master()->getUtilInterface()->getXpbBuilder(w, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(w, m_readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(w, isc_tpb_read_committed);
        tpb->insertTag(w, isc_tpb_rec_version);
        tpb->insertTag(w, m_wait ? isc_tpb_wait : isc_tpb_nowait);
        // A timeout only makes sense together with wait. A negative m_lockTimeout takes the shared
        // default, so -1 gives 10 unless that was changed; 0 is passed on as set.
        if (m_wait) tpb->insertInt(w, isc_tpb_lock_timeout, m_lockTimeout >= 0 ? m_lockTimeout : defaultLockTimeout());
        return fb::Ref<ITransaction>(att->startTransaction(w, tpb->getBufferLength(w), tpb->getBuffer(w)));
    });
}

ITransaction* Transaction::handle()
{
    start();
    return m_handle.get();
}

void Transaction::closeQueries()
{
    const QList<Query*> open = m_queries;
    for (Query* q : open)
        if (q->active()) q->closeAsIs();
}

// A full commit would end the savepoints that open units rely on, so inside a unit it is a
// programming error. Queries are closed first, and stay closed even when the server refuses the
// commit.
void Transaction::commit()
{
    if (m_unitDepth > 0) throw std::logic_error("db::Transaction::commit inside a unit of work");
    if (!m_handle) return;
    closeQueries();
    // A refused commit keeps the transaction, so the program can still roll it back.
    fb::call([&](ThrowStatusWrapper* w) { m_handle->commit(w); });
    (void)m_handle.take();
}

void Transaction::rollback()
{
    // m_unitDepth is kept, so units still open end in balance. After a rollback at depth 2, a new
    // inner unit makes no savepoint, because 0 differs from 2.
    m_savepoints = 0;
    if (!m_handle) return;
    closeQueries();
    // The server may already have ended it (lost connection): the handle goes either way.
    fb::end(m_handle, [](ITransaction* t, ThrowStatusWrapper* w) { t->rollback(w); });
}

void Transaction::commitRetaining()
{
    // Held: the unit's end commits.
    if (m_unitDepth > 0) return;
    if (!m_handle) return;
    // The retained context keeps cursors alive, so queries are not closed as in commit().
    fb::call([&](ThrowStatusWrapper* w) { m_handle->commitRetaining(w); });
}

void Transaction::rollbackRetaining()
{
    if (m_unitDepth > 0 && m_savepoints > 0) {
        // Everything since the last commit the caller knows of: the whole unit.
        runSavepoint(QStringLiteral("ROLLBACK TO SAVEPOINT TAV_UNIDADE_1"));
        // Rolling back to the first savepoint keeps it but removes the later ones. From three
        // savepoints one is left, and the ends of units 3 and 2 then find none of their own.
        m_savepoints = 1;
        return;
    }
    if (!m_handle) return;
    fb::call([&](ThrowStatusWrapper* w) { m_handle->rollbackRetaining(w); });
}

void Transaction::runSavepoint(const QString& text)
{
    Statement st(m_db, this, text);
    st.execute();
}

// The first unit makes TAV_UNIDADE_1, one inside it TAV_UNIDADE_2. The savepoint comes before the
// depth is raised, so a failure leaves both counts as they were.
void Transaction::beginUnit()
{
    if (!m_db) throw Error(QStringLiteral("Transação sem banco de dados"));
    // A savepoint only counts when every outer one still exists.
    if (m_savepoints == m_unitDepth) {
        runSavepoint(QStringLiteral("SAVEPOINT TAV_UNIDADE_%1").arg(m_unitDepth + 1));
        ++m_savepoints;
    }
    ++m_unitDepth;
}

// Closes the innermost unit. Storing an inner one only releases its savepoint, leaving its work to
// the outer unit; an undone outermost unit returns without committing, so work done before it
// stays pending.
void Transaction::endUnit(bool store)
{
    if (m_unitDepth <= 0) return;
    const int depth = m_unitDepth;
    const bool exists = m_savepoints >= depth && m_handle;
    // Lowered before any statement runs: commitRetaining() does nothing while a unit is open, and
    // a statement that throws still leaves this unit counted as closed.
    --m_unitDepth;
    if (exists) {
        m_savepoints = depth - 1;
        if (!store) {
            // Undoing keeps the savepoint; it goes with the release.
            runSavepoint(QStringLiteral("ROLLBACK TO SAVEPOINT TAV_UNIDADE_%1").arg(depth));
            runSavepoint(QStringLiteral("RELEASE SAVEPOINT TAV_UNIDADE_%1 ONLY").arg(depth));
            return;
        }
        runSavepoint(QStringLiteral("RELEASE SAVEPOINT TAV_UNIDADE_%1 ONLY").arg(depth));
    } else if (!store) {
        return;
    }
    if (m_unitDepth > 0) return;
    try {
        commitRetaining();
    } catch (...) {
        // A commit the server refused leaves the unit's work pending: it goes,
        // so no later commit stores half of it.
        try {
            // The depth is 0 by now, so this takes the server's rollback of the whole transaction,
            // not the savepoint branch.
            rollbackRetaining();
        } catch (...) {
            os::logSwallowed("db::Transaction::endUnit rollback");
        }
        throw;
    }
}

void Transaction::undoUnits() noexcept
{
    if (m_unitDepth > 0 && m_savepoints > 0 && m_handle) {
        try {
            runSavepoint(QStringLiteral("ROLLBACK TO SAVEPOINT TAV_UNIDADE_1"));
        } catch (...) {
            os::logSwallowed("db::Transaction::undoUnits");
            // If the savepoint cannot be restored the whole transaction goes, so that a default
            // commit cannot store unfinished work.
            endQuietly();
        }
    }
    // With the depth at 0, commit() no longer refuses, and later endUnit() calls from units still
    // in scope return at once.
    m_unitDepth = 0;
    m_savepoints = 0;
}

void Transaction::databaseGoingAway()
{
    closeQueries();
    // A unit still open is unfinished work: it is undone, whatever the
    // default action does with what came before it.
    undoUnits();
    if (!m_handle) return;
    if (m_defaultAction == DefaultAction::Commit) {
        try {
            commit();
            return;
        } catch (...) {
            // Here nobody can retry a refused commit, so the work is rolled back before the error
            // is passed on.
            endQuietly();
            throw;
        }
    }
    endQuietly();
}

// For paths that cannot report an error. Without a handle no savepoint exists either, so their
// count is cleared.
void Transaction::endQuietly() noexcept
{
    m_savepoints = 0;
    fb::endQuietly(m_handle, [](ITransaction* t, ThrowStatusWrapper* w) { t->rollback(w); });
}

// ---------------------------------------------------------------- TransactionUnit

TransactionUnit::TransactionUnit(Transaction* tr) : m_tr(tr) { m_tr->beginUnit(); }

// A unit left without store(), by an early return or an exception, is undone.
TransactionUnit::~TransactionUnit()
{
    if (!m_open) return;
    try {
        m_tr->endUnit(false);
    } catch (...) {
        os::logSwallowed("db::TransactionUnit::~TransactionUnit");
    }
}

void TransactionUnit::store()
{
    if (!m_open) return;
    // Cleared before the call: endUnit() lowers the depth even when it throws, and a second end
    // from the destructor would close an outer unit.
    m_open = false;
    m_tr->endUnit(true);
}

}  // namespace db
