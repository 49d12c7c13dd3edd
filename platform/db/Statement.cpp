#include "platform/db/Statement.h"

#include <QtCore/QElapsedTimer>

#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <firebird/Interface.h>
#include <ibase.h>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/FbApi.h"
#include "platform/db/RowStore.h"

Q_DECLARE_LOGGING_CATEGORY(lcSql)

using namespace Firebird;

namespace db {

namespace {

// Runs of a statement that met rows other transactions stored while it
// waited: each run waits for the next one, so a few suffice.
constexpr int kStatementRestarts = 5;
constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
const int kJulianIscEpoch = QDate(1858, 11, 17).toJulianDay();

ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kJulianIscEpoch); }
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }

FieldType typeOf(unsigned sqlType, int subType, int scale)
{
    switch (sqlType) {
    case SQL_TEXT:
    case SQL_VARYING: return FieldType::String;
    case SQL_SHORT:
    case SQL_LONG: return scale < 0 ? FieldType::Numeric : FieldType::Integer;
    case SQL_INT64: return scale < 0 ? FieldType::Numeric : FieldType::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return FieldType::Float;
    case SQL_TYPE_DATE: return FieldType::Date;
    case SQL_TYPE_TIME: return FieldType::Time;
    case SQL_TIMESTAMP: return FieldType::DateTime;
    case SQL_BOOLEAN: return FieldType::Boolean;
    case SQL_BLOB: return subType == 1 ? FieldType::Memo : FieldType::Blob;
    default: return FieldType::Unknown;
    }
}


}  // namespace

void raise(IStatus* status)
{
    QList<qint64> codes;
    const intptr_t* v = status->getErrors();
    for (const intptr_t* p = v; *p != isc_arg_end;) {
        const intptr_t kind = *p++;
        if (kind == isc_arg_gds) codes.append(static_cast<qint64>(*p++));
        else if (kind == isc_arg_cstring) p += 2;
        else p++;
    }
    QStringList lines;
    char buf[1024];
    const ISC_STATUS* pv = reinterpret_cast<const ISC_STATUS*>(v);
    while (fb_interpret(buf, sizeof buf, &pv) > 0) lines << QString::fromUtf8(buf);
    const int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(v)));
    throw Error(sqlCode, codes, lines);
}

QString parseParams(const QString& sql, QStringList* names)
{
    QString out;
    out.reserve(sql.size());
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const int start = i++;
            while (i < n) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) { i += 2; continue; }
                    ++i;
                    break;
                }
                ++i;
            }
            out += QStringView(sql).mid(start, i - start);
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const int start = i;
            while (i < n && sql[i] != '\n') ++i;
            out += QStringView(sql).mid(start, i - start);
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const int end = sql.indexOf(QLatin1String("*/"), i + 2);
            const int stop = end < 0 ? n : end + 2;
            out += QStringView(sql).mid(i, stop - i);
            i = stop;
        } else if (c == ':' && i + 1 < n && (sql[i + 1].isLetter() || sql[i + 1] == '_')) {
            int j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '_' || sql[j] == '$')) ++j;
            if (names) names->append(sql.mid(i + 1, j - i - 1).toUpper());
            out += '?';
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}


// ------------------------------------------------------------------ Prepared

struct Prepared {
    QString key;                 // the text as the caller wrote it (:NAMES)
    size_t keyHash = 0;          // StatementCache::textHash of key, worked out once
    QString text;                // as sent to the server
    quint64 shape = 0;           // names this preparation's columns (Statement::shapeId)
    QStringList paramNames;
    quint64 epoch = 0;           // of the cache that prepared it
    std::weak_ptr<StatementCache> cache;
    std::list<Prepared*>::iterator idlePlace;   // in the cache's order, while idle
    fb::Ref<IStatement> stmt;
    fb::Ref<IMessageMetadata> inMeta;
    fb::Ref<IMessageMetadata> outMeta;
    std::vector<ColumnInfo> columns;
    // What packRow reads of each column, side by side: the columns
    // themselves, names and all, were the most of its memory traffic.
    struct Packing {
        unsigned offset;
        unsigned nullOffset;
        unsigned length;
        unsigned short sqlType;
        bool octets;
    };
    std::vector<Packing> packing;
    std::vector<unsigned char> outBuf;
    unsigned type = 0;
    // The input message built for the last values: reused while the next
    // values have the same types and fit the same lengths.
    std::vector<std::pair<unsigned, unsigned>> inShape;
    fb::Ref<IMessageMetadata> inBuilt;
    std::vector<unsigned> inOffsets, inNullOffsets, inTypes;
    unsigned inLength = 0;
    // The input message and what it is made from, kept from one run to the
    // next so that a run allocates none of them.
    std::vector<unsigned char> inBuf;
    std::vector<QByteArray> inBytes;
    std::vector<std::pair<unsigned, unsigned>> inNow;
    // One status for every fetch of every use: a fresh one per row, or per
    // use, costs an allocation on the hot path of reading.
    fb::Status fetchStatus;

    ~Prepared()
    {
        fb::endQuietly(stmt, [](IStatement* st, ThrowStatusWrapper* w) { st->free(w); });
    }
    bool reusable() const
    {
        switch (type) {
        case isc_info_sql_stmt_select:
        case isc_info_sql_stmt_select_for_upd:
        case isc_info_sql_stmt_insert:
        case isc_info_sql_stmt_update:
        case isc_info_sql_stmt_delete:
        case isc_info_sql_stmt_exec_procedure: return true;
        default: return false;   // DDL, transaction control, SET GENERATOR...
        }
    }
};

namespace {

ExecuteObserver statementObserver = nullptr;

// Bumped whenever a statement changes the metadata: every cache, of any
// attachment, drops what it prepared before.
std::atomic<quint64> statementMetadataGeneration{0};

// PSQL bodies use :NAME for their own variables; such statements take no
// named parameters of ours.
bool statementIsPsqlBody(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(EXECUTE\\s+BLOCK|(CREATE|ALTER|RECREATE)(\\s+OR\\s+ALTER)?\\s+(PROCEDURE|TRIGGER|FUNCTION|PACKAGE))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

std::unique_ptr<Prepared> statementPrepare(Database* db, Transaction* tr, const QString& sqlWithNames)
{
    // Never 0: a query that bound no statement yet holds 0.
    static std::atomic<quint64> statementShapes{0};
    auto p = std::make_unique<Prepared>();
    p->shape = ++statementShapes;
    p->key = sqlWithNames;
    p->text = statementIsPsqlBody(sqlWithNames) ? sqlWithNames : parseParams(sqlWithNames, &p->paramNames);
    IAttachment* att = db->attachment();
    if (db->trace()) qCInfo(lcSql).noquote() << "prepare" << p->text;
    fb::call([&](ThrowStatusWrapper* w) {
        const QByteArray text = p->text.toUtf8();
        p->stmt.reset(att->prepare(w, tr->handle(), 0, text.constData(), db->sqlDialect(), IStatement::PREPARE_PREFETCH_METADATA));
        p->type = p->stmt->getType(w);
        p->inMeta.reset(p->stmt->getInputMetadata(w));
        p->outMeta.reset(p->stmt->getOutputMetadata(w));
        const unsigned count = p->outMeta->getCount(w);
        p->columns.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo& c = p->columns[i];
            c.name = QString::fromUtf8(p->outMeta->getAlias(w, i));
            if (c.name.isEmpty()) c.name = QString::fromUtf8(p->outMeta->getField(w, i));
            c.relation = QString::fromUtf8(p->outMeta->getRelation(w, i)).trimmed();
            if (!c.relation.isEmpty()) c.origin = QString::fromUtf8(p->outMeta->getField(w, i)).trimmed();
            c.sqlType = p->outMeta->getType(w, i) & ~1u;
            c.subType = p->outMeta->getSubType(w, i);
            c.scale = p->outMeta->getScale(w, i);
            c.length = p->outMeta->getLength(w, i);
            c.offset = p->outMeta->getOffset(w, i);
            c.nullOffset = p->outMeta->getNullOffset(w, i);
            c.charSet = p->outMeta->getCharSet(w, i);
            c.type = typeOf(c.sqlType, c.subType, c.scale);
        }
        p->packing.reserve(count);
        for (const ColumnInfo& c : p->columns)
            p->packing.push_back({c.offset, c.nullOffset, c.length, static_cast<unsigned short>(c.sqlType), c.charSet == kCharsetOctets});
        p->outBuf.assign(p->outMeta->getMessageLength(w), 0);
    });
    return p;
}

}  // namespace

void setExecuteObserver(ExecuteObserver observer) { statementObserver = observer; }

// ------------------------------------------------------------ StatementCache

// Idle statements by text, and the order they were given back in (oldest
// first) for dropping the least recently used.
// A text's hash is worked out once, when it is looked up to be taken: the
// statement keeps it for when it comes back, and an entry left empty by a
// take stays for that return (hashing a whole statement text was the most
// of taking and giving back).
struct StatementCache::Idle {
    struct Text {
        size_t hash;
        QString text;
        // A query opening again hands in the very string it prepared with,
        // which the entry keeps: then the texts are one, not compared.
        bool operator==(const Text& o) const
        {
            return hash == o.hash && text.size() == o.text.size() && (text.constData() == o.text.constData() || text == o.text);
        }
    };
    struct TextHash {
        size_t operator()(const Text& t) const noexcept { return t.hash; }
    };
    std::unordered_map<Text, std::vector<std::unique_ptr<Prepared>>, TextHash> byText;
    std::list<Prepared*> order;
    quint64 epoch = 1;
    quint64 seenGeneration = 0;
};

StatementCache::StatementCache(Database* db) : m_db(db), m_idle(std::make_unique<Idle>())
{
    m_idle->seenGeneration = statementMetadataGeneration.load();
}

StatementCache::~StatementCache() { clear(); }

void StatementCache::setLimit(int limit)
{
    m_limit = std::max(0, limit);
    while (static_cast<int>(m_idle->order.size()) > m_limit) {
        Prepared* oldest = m_idle->order.front();
        m_idle->order.pop_front();
        const auto it = m_idle->byText.find(Idle::Text{oldest->keyHash, oldest->key});
        auto& list = it->second;
        list.erase(std::find_if(list.begin(), list.end(), [oldest](const auto& q) { return q.get() == oldest; }));
        if (list.empty()) m_idle->byText.erase(it);
    }
}

int StatementCache::idle() const { return static_cast<int>(m_idle->order.size()); }

void StatementCache::clear() noexcept
{
    // Statements in use when this happens are dropped when they come back.
    ++m_idle->epoch;
    m_idle->order.clear();
    m_idle->byText.clear();
}

size_t StatementCache::textHash(const QString& sqlWithNames) noexcept
{
    // Eight bytes a step: a statement text runs to thousands of characters,
    // and Qt's string hash, a character a step, cost more than the lookup.
    return std::hash<std::u16string_view>{}(std::u16string_view(reinterpret_cast<const char16_t*>(sqlWithNames.constData()),
                                                                static_cast<size_t>(sqlWithNames.size())));
}

std::unique_ptr<Prepared> StatementCache::take(Transaction* tr, const QString& sqlWithNames)
{
    return take(tr, sqlWithNames, textHash(sqlWithNames));
}

std::unique_ptr<Prepared> StatementCache::take(Transaction* tr, const QString& sqlWithNames, size_t hash)
{
    const quint64 generation = statementMetadataGeneration.load();
    if (generation != m_idle->seenGeneration) {
        clear();
        m_idle->seenGeneration = generation;
    }
    if (auto it = m_idle->byText.find(Idle::Text{hash, sqlWithNames}); it != m_idle->byText.end() && !it->second.empty()) {
        std::unique_ptr<Prepared> p = std::move(it->second.back());
        it->second.pop_back();
        // Out of the order where it stands, not by a walk of every idle one.
        m_idle->order.erase(p->idlePlace);
        return p;
    }
    std::unique_ptr<Prepared> p = statementPrepare(m_db, tr, sqlWithNames);
    p->keyHash = hash;
    ++m_prepared;
    p->epoch = m_idle->epoch;
    p->cache = m_db->statementCache();
    return p;
}

void StatementCache::give(std::unique_ptr<Prepared> p)
{
    if (!p || p->epoch != m_idle->epoch || !p->reusable() || m_limit == 0 || !m_db->connected() ||
        statementMetadataGeneration.load() != m_idle->seenGeneration)
        return;
    p->idlePlace = m_idle->order.insert(m_idle->order.end(), p.get());
    auto& idle = m_idle->byText[Idle::Text{p->keyHash, p->key}];
    idle.push_back(std::move(p));
    setLimit(m_limit);
}

// ---------------------------------------------------------------- Statement

Statement::Statement(Database* db, Transaction* tr, const QString& sqlWithNames)
    : Statement(db, tr, sqlWithNames, StatementCache::textHash(sqlWithNames))
{
}

Statement::Statement(Database* db, Transaction* tr, const QString& sqlWithNames, size_t textHash) : m_db(db), m_tr(tr)
{
    m_p = db->statementCache()->take(tr, sqlWithNames, textHash);
    m_inputs.resize(static_cast<size_t>(m_p->paramNames.size()));
}

Statement::~Statement()
{
    closeCursor();
    if (std::shared_ptr<StatementCache> cache = m_p->cache.lock()) cache->give(std::move(m_p));
}

const QStringList& Statement::paramNames() const { return m_p->paramNames; }
bool Statement::hasOutput() const { return !m_p->columns.empty(); }
const std::vector<ColumnInfo>& Statement::columns() const { return m_p->columns; }
quint64 Statement::shapeId() const { return m_p->shape; }
const QString& Statement::text() const { return m_p->text; }

void Statement::setParam(int i, const QVariant& v) { m_inputs[static_cast<size_t>(i)] = v; }

int Statement::paramTextLength(int i) const
{
    return fb::call([&](ThrowStatusWrapper* w) {
        const auto n = static_cast<unsigned>(i);
        if (n >= m_p->inMeta->getCount(w)) return 0;
        const unsigned type = m_p->inMeta->getType(w, n) & ~1u;
        if (type != SQL_VARYING && type != SQL_TEXT) return 0;
        const unsigned charset = m_p->inMeta->getCharSet(w, n) & 0xFFu;
        // Bytes per character: UTF8 4, UNICODE_FSS 3, single-byte sets 1.
        const unsigned perChar = charset == kCharsetUtf8 ? 4u : charset == 3u ? 3u : 1u;
        return static_cast<int>(m_p->inMeta->getLength(w, n) / perChar);
    });
}

bool Statement::returnsRows() const
{
    return m_p->type == isc_info_sql_stmt_select || m_p->type == isc_info_sql_stmt_select_for_upd;
}

unsigned Statement::type() const { return m_p->type; }

int Statement::affectedRows() const
{
    return fb::call([&](ThrowStatusWrapper* w) { return static_cast<int>(m_p->stmt->getAffectedRecords(w)); });
}

bool Statement::changesRowsByWhere() const
{
    return m_p->type == isc_info_sql_stmt_update || m_p->type == isc_info_sql_stmt_delete;
}

void Statement::closeCursor()
{
    fb::endQuietly(m_cursor, [](IResultSet* rs, ThrowStatusWrapper* w) { rs->close(w); });
}

namespace {

constexpr unsigned kStatementShapeOctets = 1;   // SQL_VARYING in the octets character set
// The most bytes a VARCHAR holds, in a message as in a column.
constexpr unsigned kStatementLongestText = 32765;

// Room given to a text in the input message: a power of two, so that the
// next value of another length most often fits the message built for this one.
unsigned statementTextRoom(const QByteArray& bytes)
{
    const auto size = static_cast<unsigned>(bytes.size());
    unsigned room = 32;
    while (room < size && room < 32768) room *= 2;
    return std::min<unsigned>(std::max(room, size), kStatementLongestText);
}

// A text no VARCHAR holds cannot go in the message: it is refused as the
// server refuses a text longer than its column, naming the parameter.
[[noreturn]] void statementTextTooLong(const QString& parameter, qsizetype bytes)
{
    Error e(-802, {335544321, 335544914, 335545033},
            {QStringLiteral("arithmetic exception, numeric overflow, or string truncation"), QStringLiteral("string right truncation"),
             QStringLiteral("expected length %1, actual %2").arg(kStatementLongestText).arg(bytes)});
    e.setStatement(QString(), parameter);
    throw e;
}

// Type and length an input value is sent as, with its bytes for texts and
// blobs; {0, 0} keeps the described type (null values, blobs, booleans).
std::pair<unsigned, unsigned> statementInputShape(const QVariant& v, unsigned described, QByteArray& bytes)
{
    if (v.isNull() || !v.isValid()) return {0, 0};
    if (described == SQL_BLOB) {
        bytes = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
        return {0, 0};
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        if (described == SQL_BOOLEAN) return {0, 0};
        [[fallthrough]];
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong: return {SQL_INT64, sizeof(ISC_INT64)};
    case QMetaType::Double:
    case QMetaType::Float: return {SQL_DOUBLE, sizeof(double)};
    case QMetaType::QDate: return {SQL_TYPE_DATE, sizeof(ISC_DATE)};
    case QMetaType::QTime: return {SQL_TYPE_TIME, sizeof(ISC_TIME)};
    case QMetaType::QDateTime: return {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP)};
    case QMetaType::QByteArray:
        bytes = v.toByteArray();
        return {kStatementShapeOctets, statementTextRoom(bytes)};
    default:
        bytes = v.toString().toUtf8();
        return {SQL_VARYING, statementTextRoom(bytes)};
    }
}

}  // namespace

void Statement::annotate(Error& e) const
{
    QString longo = e.parameter();
    // 335544321: arithmetic exception, numeric overflow, or string truncation.
    if (longo.isEmpty() && e.hasCode(335544321)) {
        for (int i = 0; i < m_p->paramNames.size() && i < static_cast<int>(m_inputs.size()); ++i) {
            const QVariant& v = m_inputs[static_cast<size_t>(i)];
            if (v.isNull() || v.typeId() != QMetaType::QString) continue;
            const int cabe = paramTextLength(i);
            if (cabe > 0 && v.toString().size() > cabe) {
                longo = m_p->paramNames[i];
                break;
            }
        }
    }
    e.setStatement(m_p->text, longo);
}

void Statement::execute()
{
    closeCursor();
    m_record = nullptr;
    m_singletonPending = false;
    Prepared& p = *m_p;
    for (int attempt = 1;; ++attempt) {
        QElapsedTimer waited;
        waited.start();
        try {
            executeBound();
            break;
        } catch (Error& e) {
            // The row waited for was stored by the other transaction: the
            // failed statement left nothing, and run again it reads what was
            // stored (a WHERE that no longer holds, a key now taken). A row
            // still held when the wait ran out is told at once, not waited
            // for again.
            if (attempt < kStatementRestarts && !returnsRows() && m_tr && m_tr->waits() && isStoredMeanwhile(e) &&
                m_tr->endedBeforeTimeout(waited.elapsed()))
                continue;
            annotate(e);
            throw;
        }
    }
    // The metadata changed: what every attachment prepared before may no
    // longer describe it.
    if (p.type == isc_info_sql_stmt_ddl) ++statementMetadataGeneration;
}

void Statement::executeBound()
{
    Prepared& p = *m_p;
    fb::call([&](ThrowStatusWrapper* w) {
        const unsigned count = p.inMeta->getCount(w);
        if (m_inputs.size() < count) m_inputs.resize(count);
        std::vector<unsigned char>& inBuf = p.inBuf;
        if (count) {
            std::vector<QByteArray>& bytes = p.inBytes;
            std::vector<std::pair<unsigned, unsigned>>& shape = p.inNow;
            bytes.resize(count);
            shape.resize(count);
            for (unsigned i = 0; i < count; ++i) {
                bytes[i].clear();
                shape[i] = statementInputShape(m_inputs[i], p.inMeta->getType(w, i) & ~1u, bytes[i]);
                const bool text = shape[i].first == SQL_VARYING || shape[i].first == kStatementShapeOctets;
                if (text && bytes[i].size() > qsizetype(kStatementLongestText)) {
                    const qsizetype tamanho = bytes[i].size();
                    for (QByteArray& b : bytes) b.clear();
                    statementTextTooLong(i < static_cast<unsigned>(p.paramNames.size()) ? p.paramNames[static_cast<qsizetype>(i)] : QString(),
                                         tamanho);
                }
            }
            // A message built before fits when every value has the same type
            // and no text is longer than the room it was given.
            bool fits = p.inBuilt && p.inShape.size() == shape.size();
            for (unsigned i = 0; fits && i < count; ++i) {
                const bool text = shape[i].first == SQL_VARYING || shape[i].first == kStatementShapeOctets;
                fits = p.inShape[i].first == shape[i].first &&
                       (!text || p.inShape[i].second >= static_cast<unsigned>(bytes[i].size()));
            }
            if (!fits) {
                fb::Ref<IMetadataBuilder> builder(p.inMeta->getBuilder(w));
                for (unsigned i = 0; i < count; ++i) {
                    const auto [type, length] = shape[i];
                    if (type == 0) continue;   // keep the described type
                    const bool octets = type == kStatementShapeOctets;
                    if (type == SQL_VARYING || octets) {
                        builder->setType(w, i, SQL_VARYING + 1);
                        builder->setCharSet(w, i, octets ? kCharsetOctets : kCharsetUtf8);
                        builder->setLength(w, i, std::max<unsigned>(1, length));
                    } else {
                        builder->setType(w, i, type + 1);
                        builder->setLength(w, i, length);
                        if (type == SQL_INT64 || type == SQL_DOUBLE) builder->setScale(w, i, 0);
                    }
                }
                p.inBuilt.reset(builder->getMetadata(w));
                p.inShape = shape;
                p.inLength = p.inBuilt->getMessageLength(w);
                p.inOffsets.resize(count);
                p.inNullOffsets.resize(count);
                p.inTypes.resize(count);
                for (unsigned i = 0; i < count; ++i) {
                    p.inOffsets[i] = p.inBuilt->getOffset(w, i);
                    p.inNullOffsets[i] = p.inBuilt->getNullOffset(w, i);
                    p.inTypes[i] = p.inBuilt->getType(w, i) & ~1u;
                }
            }
            inBuf.assign(p.inLength, 0);
            IAttachment* att = m_db->attachment();
            for (unsigned i = 0; i < count; ++i) {
                unsigned char* out = inBuf.data() + p.inOffsets[i];
                auto* nullFlag = reinterpret_cast<short*>(inBuf.data() + p.inNullOffsets[i]);
                const QVariant& v = m_inputs[i];
                if (v.isNull() || !v.isValid()) { *nullFlag = -1; continue; }
                *nullFlag = 0;
                switch (p.inTypes[i]) {
                case SQL_INT64: { const ISC_INT64 x = v.toLongLong(); std::memcpy(out, &x, sizeof x); break; }
                case SQL_DOUBLE: { const double x = v.toDouble(); std::memcpy(out, &x, sizeof x); break; }
                case SQL_BOOLEAN: { *out = v.toBool() ? 1 : 0; break; }
                case SQL_TYPE_DATE: {
                    const ISC_DATE d = encodeDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
                    std::memcpy(out, &d, sizeof d);
                    break;
                }
                case SQL_TYPE_TIME: { const ISC_TIME t = encodeTime(v.toTime()); std::memcpy(out, &t, sizeof t); break; }
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
                    std::memcpy(out, &ts, sizeof ts);
                    break;
                }
                case SQL_VARYING: {
                    const auto len = static_cast<unsigned short>(bytes[i].size());
                    std::memcpy(out, &len, sizeof len);
                    std::memcpy(out + sizeof len, bytes[i].constData(), len);
                    break;
                }
                case SQL_BLOB: {
                    ISC_QUAD id{};
                    fb::Ref<IBlob> blob(att->createBlob(w, m_tr->handle(), &id, 0, nullptr));
                    const QByteArray& b = bytes[i];
                    for (qsizetype off = 0; off < b.size(); off += 32000) {
                        const auto chunk = static_cast<unsigned>(std::min<qsizetype>(32000, b.size() - off));
                        blob->putSegment(w, chunk, b.constData() + off);
                    }
                    blob->close(w);
                    (void)blob.take();   // closing gave the reference up
                    std::memcpy(out, &id, sizeof id);
                    break;
                }
                default: *nullFlag = -1; break;
                }
            }
            // In the message now: a long text or a blob is not kept while
            // the statement waits idle.
            for (QByteArray& b : bytes) b.clear();
        }
        if (m_db->trace()) qCInfo(lcSql).noquote() << "execute" << p.text;
        if (statementObserver) statementObserver(p.text, m_inputs);
        IMessageMetadata* inMeta = count ? p.inBuilt.get() : nullptr;
        void* inData = count ? inBuf.data() : nullptr;
        ITransaction* tra = m_tr->handle();
        if (returnsRows()) {
            m_cursor.reset(p.stmt->openCursor(w, tra, inMeta, inData, p.outMeta.get(), 0));
        } else {
            const bool out = !p.columns.empty();
            p.stmt->execute(w, tra, inMeta, inData, out ? p.outMeta.get() : nullptr, out ? p.outBuf.data() : nullptr);
            m_singletonPending = out;
        }
    });
}

bool Statement::fetch()
{
    m_record = nullptr;
    if (m_singletonPending) {
        m_singletonPending = false;
        return true;
    }
    if (!m_cursor) return false;
    try {
        if (m_cursor->fetchNext(m_p->fetchStatus.get(), m_p->outBuf.data()) == IStatus::RESULT_OK) return true;
    } catch (const FbException& e) {
        try {
            raise(e.getStatus());
        } catch (Error& erro) {
            annotate(erro);
            throw;
        }
    }
    closeCursor();
    return false;
}

const unsigned char* Statement::currentRecord() const
{
    if (!m_record) {
        if (!m_scratch) {
            m_scratch = std::make_unique<RowStore>();
            m_scratch->reset(m_p->columns);
        }
        m_scratch->clear(64 * 1024);   // one row's room stays; a long blob's goes
        m_record = packRow(*m_scratch);
    }
    return m_record;
}

QVariant Statement::value(int column) const
{
    const unsigned char* record = currentRecord();
    return m_scratch->value(record, column);
}

void Statement::keepRaw(int column, QByteArray& raw) const
{
    const unsigned char* record = currentRecord();
    m_scratch->keepRaw(record, column, raw);
}

void Statement::appendRow(std::vector<QVariant>& row) const
{
    const unsigned char* record = currentRecord();
    for (int c = 0; c < static_cast<int>(m_p->columns.size()); ++c) row.push_back(m_scratch->value(record, c));
}

namespace {

// Bytes of a fixed-length text without the blanks (and zeros) that pad it.
qsizetype statementTrimmedLength(const char* s, qsizetype len)
{
    while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\0')) --len;
    return len;
}

}  // namespace

const unsigned char* Statement::packRow(RowStore& store) const
{
    const std::vector<Prepared::Packing>& cols = m_p->packing;
    const unsigned char* buf = m_p->outBuf.data();
    const auto isNull = [buf](const Prepared::Packing& c) {
        short null;
        std::memcpy(&null, buf + c.nullOffset, sizeof null);
        return null != 0;
    };
    // The texts' lengths first, so the record is made at its size; blobs
    // are read here, once.
    size_t textBytes = 0;
    std::vector<QByteArray> blobs;
    for (const Prepared::Packing& c : cols) {
        if (isNull(c)) continue;
        const unsigned char* p = buf + c.offset;
        switch (c.sqlType) {
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, sizeof len);
            textBytes += len;
            break;
        }
        case SQL_TEXT:
            textBytes += c.octets ? c.length : static_cast<size_t>(statementTrimmedLength(reinterpret_cast<const char*>(p), c.length));
            break;
        case SQL_BLOB:
            blobs.push_back(readBlob(p));
            textBytes += static_cast<size_t>(blobs.back().size());
            break;
        default: break;
        }
    }
    RowStore::Record r = store.newRecord(textBytes);
    size_t blob = 0;
    for (int i = 0; i < static_cast<int>(cols.size()); ++i) {
        const Prepared::Packing& c = cols[static_cast<size_t>(i)];
        if (isNull(c)) {
            r.setNull(i);
            continue;
        }
        const unsigned char* p = buf + c.offset;
        switch (c.sqlType) {
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, sizeof len);
            r.setBytes(i, p + sizeof len, len);
            break;
        }
        case SQL_TEXT: {
            const char* s = reinterpret_cast<const char*>(p);
            r.setBytes(i, s, c.octets ? c.length : static_cast<size_t>(statementTrimmedLength(s, c.length)));
            break;
        }
        case SQL_SHORT: {
            short v;
            std::memcpy(&v, p, sizeof v);
            r.setInteger(i, v);
            break;
        }
        case SQL_LONG: {
            ISC_LONG v;
            std::memcpy(&v, p, sizeof v);
            r.setInteger(i, v);
            break;
        }
        case SQL_INT64: {
            ISC_INT64 v;
            std::memcpy(&v, p, sizeof v);
            r.setInteger(i, v);
            break;
        }
        case SQL_FLOAT: {
            float v;
            std::memcpy(&v, p, sizeof v);
            r.setDouble(i, static_cast<double>(v));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: r.setRaw(i, p, sizeof(double)); break;
        case SQL_TYPE_DATE: r.setRaw(i, p, sizeof(ISC_DATE)); break;
        case SQL_TYPE_TIME: r.setRaw(i, p, sizeof(ISC_TIME)); break;
        case SQL_TIMESTAMP: r.setRaw(i, p, sizeof(ISC_TIMESTAMP)); break;
        case SQL_BOOLEAN: r.setRaw(i, p, 1); break;
        case SQL_BLOB: {
            const QByteArray& b = blobs[blob++];
            r.setBytes(i, b.constData(), static_cast<size_t>(b.size()));
            break;
        }
        default: r.setNull(i); break;
        }
    }
    return r.data();
}

QByteArray Statement::readBlob(const unsigned char* idBytes) const
{
    ISC_QUAD id;
    std::memcpy(&id, idBytes, sizeof id);
    IAttachment* att = m_db->attachment();
    ITransaction* tra = m_tr->handle();
    return fb::call([&](ThrowStatusWrapper* w) {
        QByteArray data;
        fb::Ref<IBlob> blob(att->openBlob(w, tra, &id, 0, nullptr));
        char buf[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(w, sizeof buf, buf, &got);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
            data.append(buf, got);
        }
        fb::end(blob, [](IBlob* b, ThrowStatusWrapper* sw) { b->close(sw); });
        return data;
    });
}

}  // namespace db
