#include "platform/db/Database.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"

Q_LOGGING_CATEGORY(lcSql, "tav.sql")

using namespace Firebird;

namespace db {

IMaster* master()
{
    static IMaster* m = fb_get_master_interface();
    return m;
}

namespace {

struct Status {
    IStatus* st = master()->getStatus();
    ThrowStatusWrapper w{st};
    ~Status() { st->dispose(); }
};

}  // namespace

Database::Database(QObject* parent) : QObject(parent) {}

Database::~Database()
{
    try {
        disconnect();
    } catch (...) {
    }
    for (Transaction* t : m_transactions) t->m_db = nullptr;
}

IAttachment* Database::attachment()
{
    ensureConnected();
    return m_attachment;
}

static IXpbBuilder* buildDpb(ThrowStatusWrapper& w, const QString& user, const QString& password,
                             const QString& role, int dialect, bool forCreate)
{
    IXpbBuilder* dpb = master()->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::DPB, nullptr, 0);
    if (!user.isEmpty()) dpb->insertString(&w, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty()) dpb->insertString(&w, isc_dpb_password, password.toUtf8().constData());
    if (!role.isEmpty()) dpb->insertString(&w, isc_dpb_sql_role_name, role.toUtf8().constData());
    dpb->insertString(&w, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&w, isc_dpb_sql_dialect, dialect);
    if (forCreate) {
        dpb->insertInt(&w, isc_dpb_page_size, 8192);
        dpb->insertString(&w, isc_dpb_set_db_charset, "UTF8");
    }
    return dpb;
}

void Database::connect()
{
    if (m_attachment) return;
    if (m_name.isEmpty()) throw Error(QStringLiteral("Banco de dados sem caminho configurado"));
    Status s;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = buildDpb(s.w, m_user, m_password, m_role, m_dialect, false);
        IProvider* prov = master()->getDispatcher();
        const QByteArray path = m_name.toUtf8();
        m_attachment = prov->attachDatabase(&s.w, path.constData(), dpb->getBufferLength(&s.w),
                                            dpb->getBuffer(&s.w));
        prov->release();
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        raise(e.getStatus());
    }
    if (m_trace) qCInfo(lcSql) << "connect" << m_name << "user" << m_user;
    if (afterConnect) afterConnect(*this);
    Q_EMIT connectedChanged(true);
}

void Database::create()
{
    if (m_attachment) return;
    Status s;
    IXpbBuilder* dpb = nullptr;
    try {
        dpb = buildDpb(s.w, m_user, m_password, m_role, m_dialect, true);
        IProvider* prov = master()->getDispatcher();
        const QByteArray path = m_name.toUtf8();
        m_attachment = prov->createDatabase(&s.w, path.constData(), dpb->getBufferLength(&s.w),
                                            dpb->getBuffer(&s.w));
        prov->release();
        dpb->dispose();
    } catch (const FbException& e) {
        if (dpb) dpb->dispose();
        raise(e.getStatus());
    }
    if (afterConnect) afterConnect(*this);
    Q_EMIT connectedChanged(true);
}

void Database::disconnect()
{
    if (!m_attachment) return;
    for (Transaction* t : m_transactions) t->databaseGoingAway();
    Status s;
    try {
        m_attachment->detach(&s.w);
    } catch (const FbException&) {
        // A lost connection cannot be detached cleanly; drop the handle.
        m_attachment->release();
    }
    m_attachment = nullptr;
    if (m_trace) qCInfo(lcSql) << "disconnect" << m_name;
    if (afterDisconnect) afterDisconnect(*this);
    Q_EMIT connectedChanged(false);
}

void Database::drop()
{
    ensureConnected();
    for (Transaction* t : m_transactions) t->databaseGoingAway();
    Status s;
    try {
        m_attachment->dropDatabase(&s.w);
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
    m_attachment = nullptr;
    if (afterDisconnect) afterDisconnect(*this);
    Q_EMIT connectedChanged(false);
}

Transaction* Database::defaultTransaction()
{
    if (!m_default) m_default = new Transaction(this, this);
    return m_default;
}

void Database::registerTransaction(Transaction* t) { m_transactions.append(t); }
void Database::unregisterTransaction(Transaction* t) { m_transactions.removeAll(t); }

static void checkIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]{0,62}$"));
    if (!re.match(name).hasMatch()) throw Error(QStringLiteral("Nome de gerador inválido: %1").arg(name));
}

qint64 Database::nextValue(const QString& generator, int increment)
{
    checkIdentifier(generator);
    Query q(this, defaultTransaction());
    q.setSql(QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(increment));
    q.open();
    return q.field(0)->asLargeInt();
}

qint64 Database::currentValue(const QString& generator) { return nextValue(generator, 0); }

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
        if (m_handle) rollback();
    } catch (...) {
    }
    if (m_db) m_db->unregisterTransaction(this);
    for (Query* q : m_queries) q->m_tr = nullptr;
}

void Transaction::start()
{
    if (m_handle) return;
    if (!m_db) throw Error(QStringLiteral("Transação sem banco de dados"));
    IAttachment* att = m_db->attachment();
    Status s;
    IXpbBuilder* tpb = nullptr;
    try {
        tpb = master()->getUtilInterface()->getXpbBuilder(&s.w, IXpbBuilder::TPB, nullptr, 0);
        tpb->insertTag(&s.w, m_readOnly ? isc_tpb_read : isc_tpb_write);
        tpb->insertTag(&s.w, isc_tpb_read_committed);
        tpb->insertTag(&s.w, isc_tpb_rec_version);
        tpb->insertTag(&s.w, m_wait ? isc_tpb_wait : isc_tpb_nowait);
        m_handle = att->startTransaction(&s.w, tpb->getBufferLength(&s.w), tpb->getBuffer(&s.w));
        tpb->dispose();
    } catch (const FbException& e) {
        if (tpb) tpb->dispose();
        raise(e.getStatus());
    }
}

ITransaction* Transaction::handle()
{
    start();
    return m_handle;
}

void Transaction::closeQueries()
{
    const QList<Query*> open = m_queries;
    for (Query* q : open)
        if (q->active()) q->close();
}

void Transaction::commit()
{
    if (!m_handle) return;
    closeQueries();
    Status s;
    try {
        m_handle->commit(&s.w);
        m_handle = nullptr;
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
}

void Transaction::rollback()
{
    if (!m_handle) return;
    closeQueries();
    Status s;
    try {
        m_handle->rollback(&s.w);
        m_handle = nullptr;
    } catch (const FbException& e) {
        // The server may already have ended it (lost connection).
        m_handle->release();
        m_handle = nullptr;
        raise(e.getStatus());
    }
}

void Transaction::commitRetaining()
{
    if (!m_handle) return;
    Status s;
    try {
        m_handle->commitRetaining(&s.w);
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
}

void Transaction::rollbackRetaining()
{
    if (!m_handle) return;
    Status s;
    try {
        m_handle->rollbackRetaining(&s.w);
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
}

void Transaction::databaseGoingAway()
{
    closeQueries();
    if (!m_handle) return;
    Status s;
    try {
        m_handle->rollback(&s.w);
    } catch (const FbException&) {
        m_handle->release();
    }
    m_handle = nullptr;
}

}  // namespace db
