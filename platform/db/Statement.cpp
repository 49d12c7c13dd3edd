#include "platform/db/Statement.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>
#include <utility>
#include <vector>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/FbApi.h"

Q_DECLARE_LOGGING_CATEGORY(lcSql)

using namespace Firebird;

namespace db {

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
const int kJulianIscEpoch = QDate(1858, 11, 17).toJulianDay();

ISC_DATE encodeDate(const QDate& d) { return static_cast<ISC_DATE>(d.toJulianDay() - kJulianIscEpoch); }
QDate decodeDate(ISC_DATE d) { return QDate::fromJulianDay(d + kJulianIscEpoch); }
ISC_TIME encodeTime(const QTime& t) { return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10; }
QTime decodeTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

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

double scaled(qint64 v, int scale)
{
    static const double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return static_cast<double>(v) / pow10[std::min(-scale, 18)];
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

// PSQL bodies use :NAME for their own variables; such statements take no
// named parameters of ours.
static bool isPsqlBody(const QString& sql)
{
    static const QRegularExpression re(
        QStringLiteral("^\\s*(EXECUTE\\s+BLOCK|(CREATE|ALTER|RECREATE)(\\s+OR\\s+ALTER)?\\s+(PROCEDURE|TRIGGER|FUNCTION|PACKAGE))\\b"),
        QRegularExpression::CaseInsensitiveOption);
    return re.match(sql).hasMatch();
}

Statement::Statement(Database* db, Transaction* tr, const QString& sqlWithNames) : m_db(db), m_tr(tr)
{
    m_text = isPsqlBody(sqlWithNames) ? sqlWithNames : parseParams(sqlWithNames, &m_paramNames);
    m_inputs.resize(m_paramNames.size());
    IAttachment* att = db->attachment();
    if (db->trace()) qCInfo(lcSql).noquote() << "prepare" << m_text;
    fb::call([&](ThrowStatusWrapper* w) {
        const QByteArray text = m_text.toUtf8();
        m_stmt.reset(att->prepare(w, tr->handle(), 0, text.constData(), db->sqlDialect(), IStatement::PREPARE_PREFETCH_METADATA));
        m_type = m_stmt->getType(w);
        m_inMeta.reset(m_stmt->getInputMetadata(w));
        m_outMeta.reset(m_stmt->getOutputMetadata(w));
        const unsigned count = m_outMeta->getCount(w);
        m_columns.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo& c = m_columns[i];
            c.name = QString::fromUtf8(m_outMeta->getAlias(w, i));
            if (c.name.isEmpty()) c.name = QString::fromUtf8(m_outMeta->getField(w, i));
            c.sqlType = m_outMeta->getType(w, i) & ~1u;
            c.subType = m_outMeta->getSubType(w, i);
            c.scale = m_outMeta->getScale(w, i);
            c.length = m_outMeta->getLength(w, i);
            c.offset = m_outMeta->getOffset(w, i);
            c.nullOffset = m_outMeta->getNullOffset(w, i);
            c.charSet = m_outMeta->getCharSet(w, i);
            c.type = typeOf(c.sqlType, c.subType, c.scale);
        }
        m_outBuf.assign(m_outMeta->getMessageLength(w), 0);
    });
}

Statement::~Statement()
{
    closeCursor();
    fb::endQuietly(m_stmt, [](IStatement* st, ThrowStatusWrapper* w) { st->free(w); });
}

void Statement::setParam(int i, const QVariant& v) { m_inputs[static_cast<size_t>(i)] = v; }

int Statement::paramTextLength(int i) const
{
    return fb::call([&](ThrowStatusWrapper* w) {
        const auto n = static_cast<unsigned>(i);
        if (n >= m_inMeta->getCount(w)) return 0;
        const unsigned type = m_inMeta->getType(w, n) & ~1u;
        if (type != SQL_VARYING && type != SQL_TEXT) return 0;
        const unsigned charset = m_inMeta->getCharSet(w, n) & 0xFFu;
        // Bytes per character: UTF8 4, UNICODE_FSS 3, single-byte sets 1.
        const unsigned perChar = charset == kCharsetUtf8 ? 4u : charset == 3u ? 3u : 1u;
        return static_cast<int>(m_inMeta->getLength(w, n) / perChar);
    });
}

bool Statement::returnsRows() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

int Statement::affectedRows() const
{
    return fb::call([&](ThrowStatusWrapper* w) { return static_cast<int>(m_stmt->getAffectedRecords(w)); });
}

void Statement::closeCursor()
{
    fb::endQuietly(m_cursor, [](IResultSet* rs, ThrowStatusWrapper* w) { rs->close(w); });
}

void Statement::execute()
{
    closeCursor();
    m_singletonPending = false;
    fb::call([&](ThrowStatusWrapper* w) {
        fb::Ref<IMessageMetadata> inMeta;
        const unsigned count = m_inMeta->getCount(w);
        std::vector<unsigned char> inBuf;
        std::vector<QByteArray> bytes(count);
        if (count) {
            fb::Ref<IMetadataBuilder> builder(m_inMeta->getBuilder(w));
            for (unsigned i = 0; i < count; ++i) {
                const QVariant& v = m_inputs[i];
                const unsigned described = m_inMeta->getType(w, i) & ~1u;
                if (v.isNull() || !v.isValid()) continue;   // keep the described type
                if (described == SQL_BLOB) {
                    bytes[i] = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
                    continue;
                }
                switch (v.typeId()) {
                case QMetaType::Bool:
                    if (described == SQL_BOOLEAN) break;
                    [[fallthrough]];
                case QMetaType::Int:
                case QMetaType::UInt:
                case QMetaType::LongLong:
                case QMetaType::ULongLong:
                case QMetaType::Short:
                case QMetaType::UShort:
                case QMetaType::Long:
                case QMetaType::ULong:
                    builder->setType(w, i, SQL_INT64 + 1);
                    builder->setLength(w, i, sizeof(ISC_INT64));
                    builder->setScale(w, i, 0);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    builder->setType(w, i, SQL_DOUBLE + 1);
                    builder->setLength(w, i, sizeof(double));
                    builder->setScale(w, i, 0);
                    break;
                case QMetaType::QDate:
                    builder->setType(w, i, SQL_TYPE_DATE + 1);
                    builder->setLength(w, i, sizeof(ISC_DATE));
                    break;
                case QMetaType::QTime:
                    builder->setType(w, i, SQL_TYPE_TIME + 1);
                    builder->setLength(w, i, sizeof(ISC_TIME));
                    break;
                case QMetaType::QDateTime:
                    builder->setType(w, i, SQL_TIMESTAMP + 1);
                    builder->setLength(w, i, sizeof(ISC_TIMESTAMP));
                    break;
                case QMetaType::QByteArray:
                    bytes[i] = v.toByteArray();
                    builder->setType(w, i, SQL_VARYING + 1);
                    builder->setCharSet(w, i, kCharsetOctets);
                    builder->setLength(w, i, std::max<unsigned>(1, static_cast<unsigned>(bytes[i].size())));
                    break;
                default:
                    bytes[i] = v.toString().toUtf8();
                    builder->setType(w, i, SQL_VARYING + 1);
                    builder->setCharSet(w, i, kCharsetUtf8);
                    builder->setLength(w, i, std::max<unsigned>(1, static_cast<unsigned>(bytes[i].size())));
                    break;
                }
            }
            inMeta.reset(builder->getMetadata(w));
            inBuf.assign(inMeta->getMessageLength(w), 0);
            IAttachment* att = m_db->attachment();
            for (unsigned i = 0; i < count; ++i) {
                unsigned char* p = inBuf.data() + inMeta->getOffset(w, i);
                auto* nullFlag = reinterpret_cast<short*>(inBuf.data() + inMeta->getNullOffset(w, i));
                const QVariant& v = m_inputs[i];
                if (v.isNull() || !v.isValid()) { *nullFlag = -1; continue; }
                *nullFlag = 0;
                const unsigned type = inMeta->getType(w, i) & ~1u;
                switch (type) {
                case SQL_INT64: { const ISC_INT64 x = v.toLongLong(); std::memcpy(p, &x, sizeof x); break; }
                case SQL_DOUBLE: { const double x = v.toDouble(); std::memcpy(p, &x, sizeof x); break; }
                case SQL_BOOLEAN: { *p = v.toBool() ? 1 : 0; break; }
                case SQL_TYPE_DATE: {
                    const ISC_DATE d = encodeDate(v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate());
                    std::memcpy(p, &d, sizeof d);
                    break;
                }
                case SQL_TYPE_TIME: { const ISC_TIME t = encodeTime(v.toTime()); std::memcpy(p, &t, sizeof t); break; }
                case SQL_TIMESTAMP: {
                    const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
                    ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
                    std::memcpy(p, &ts, sizeof ts);
                    break;
                }
                case SQL_VARYING: {
                    const auto len = static_cast<unsigned short>(bytes[i].size());
                    std::memcpy(p, &len, sizeof len);
                    std::memcpy(p + sizeof len, bytes[i].constData(), len);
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
                    std::memcpy(p, &id, sizeof id);
                    break;
                }
                default: *nullFlag = -1; break;
                }
            }
        }
        if (m_db->trace()) qCInfo(lcSql).noquote() << "execute" << m_text;
        ITransaction* tra = m_tr->handle();
        if (returnsRows()) {
            m_cursor.reset(m_stmt->openCursor(w, tra, inMeta.get(), inMeta ? inBuf.data() : nullptr, m_outMeta.get(), 0));
        } else {
            const bool out = !m_columns.empty();
            m_stmt->execute(w, tra, inMeta.get(), inMeta ? inBuf.data() : nullptr, out ? m_outMeta.get() : nullptr,
                            out ? m_outBuf.data() : nullptr);
            m_singletonPending = out;
        }
    });
}

bool Statement::fetch()
{
    if (m_singletonPending) {
        m_singletonPending = false;
        return true;
    }
    if (!m_cursor) return false;
    // One status for every fetch of the statement: a fresh one per row costs
    // an allocation on the hot path of reading.
    try {
        if (m_cursor->fetchNext(m_fetchStatus.get(), m_outBuf.data()) == IStatus::RESULT_OK) return true;
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
    closeCursor();
    return false;
}

QVariant Statement::value(int column) const
{
    QVariant v;
    decodeColumn(m_columns[static_cast<size_t>(column)], [&v](auto&&... x) { v = QVariant(std::forward<decltype(x)>(x)...); });
    return v;
}

void Statement::appendRow(std::vector<QVariant>& row) const
{
    for (const ColumnInfo& c : m_columns)
        decodeColumn(c, [&row](auto&&... x) { row.emplace_back(std::forward<decltype(x)>(x)...); });
}

// Each value is built once, where put(...) constructs it: in place at the
// end of a row of the row store, or into one variant.
template <class Put>
void Statement::decodeColumn(const ColumnInfo& c, Put&& put) const
{
    const unsigned char* p = m_outBuf.data() + c.offset;
    short null;
    std::memcpy(&null, m_outBuf.data() + c.nullOffset, sizeof null);
    if (null) {
        put();
        return;
    }
    switch (c.sqlType) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        const char* s = reinterpret_cast<const char*>(p + sizeof len);
        if (c.charSet == kCharsetOctets) put(QByteArray(s, len));
        else put(QString::fromUtf8(s, len));
        return;
    }
    case SQL_TEXT: {
        const char* s = reinterpret_cast<const char*>(p);
        if (c.charSet == kCharsetOctets) {
            put(QByteArray(s, static_cast<qsizetype>(c.length)));
            return;
        }
        qsizetype len = c.length;
        while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\0')) --len;
        put(QString::fromUtf8(s, len));
        return;
    }
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, p, sizeof v);
        if (c.scale < 0) put(scaled(v, c.scale));
        else put(static_cast<int>(v));
        return;
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, p, sizeof v);
        if (c.scale < 0) put(scaled(v, c.scale));
        else put(static_cast<int>(v));
        return;
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, p, sizeof v);
        if (c.scale < 0) put(scaled(v, c.scale));
        else put(static_cast<qlonglong>(v));
        return;
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        put(static_cast<double>(v));
        return;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        put(v);
        return;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        put(decodeDate(d));
        return;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        put(decodeTime(t));
        return;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        put(QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time)));
        return;
    }
    case SQL_BOOLEAN: put(*p != 0); return;
    case SQL_BLOB: {
        QByteArray data = readBlob(p);
        if (c.subType == 1) put(QString::fromUtf8(data));
        else put(std::move(data));
        return;
    }
    default: put(); return;
    }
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
