#include "platform/db/Statement.h"

#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <cstring>
#include <firebird/Interface.h>
#include <ibase.h>

#include "platform/db/Database.h"
#include "platform/db/Error.h"

Q_DECLARE_LOGGING_CATEGORY(lcSql)

using namespace Firebird;

namespace db {

namespace {

constexpr unsigned kCharsetOctets = 1;
constexpr unsigned kCharsetUtf8 = 4;
const int kJulianIscEpoch = QDate(1858, 11, 17).toJulianDay();

struct StatementStatus {
    IStatus* st = master()->getStatus();
    ThrowStatusWrapper w{st};
    ~StatementStatus() { st->dispose(); }
};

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
    StatementStatus s;
    try {
        const QByteArray text = m_text.toUtf8();
        m_stmt = att->prepare(&s.w, tr->handle(), 0, text.constData(), db->sqlDialect(),
                              IStatement::PREPARE_PREFETCH_METADATA);
        m_type = m_stmt->getType(&s.w);
        m_inMeta = m_stmt->getInputMetadata(&s.w);
        m_outMeta = m_stmt->getOutputMetadata(&s.w);
        const unsigned count = m_outMeta->getCount(&s.w);
        m_columns.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            ColumnInfo& c = m_columns[i];
            c.name = QString::fromUtf8(m_outMeta->getAlias(&s.w, i));
            if (c.name.isEmpty()) c.name = QString::fromUtf8(m_outMeta->getField(&s.w, i));
            c.sqlType = m_outMeta->getType(&s.w, i) & ~1u;
            c.subType = m_outMeta->getSubType(&s.w, i);
            c.scale = m_outMeta->getScale(&s.w, i);
            c.length = m_outMeta->getLength(&s.w, i);
            c.offset = m_outMeta->getOffset(&s.w, i);
            c.nullOffset = m_outMeta->getNullOffset(&s.w, i);
            c.charSet = m_outMeta->getCharSet(&s.w, i);
            c.type = typeOf(c.sqlType, c.subType, c.scale);
        }
        m_outBuf.assign(m_outMeta->getMessageLength(&s.w), 0);
    } catch (const FbException& e) {
        if (m_stmt) { m_stmt->release(); m_stmt = nullptr; }
        if (m_inMeta) { m_inMeta->release(); m_inMeta = nullptr; }
        if (m_outMeta) { m_outMeta->release(); m_outMeta = nullptr; }
        raise(e.getStatus());
    }
}

Statement::~Statement()
{
    StatementStatus s;
    try {
        if (m_cursor) m_cursor->close(&s.w);
    } catch (const FbException&) {
        m_cursor->release();
    }
    m_cursor = nullptr;
    try {
        if (m_stmt) m_stmt->free(&s.w);
    } catch (const FbException&) {
        m_stmt->release();
    }
    if (m_inMeta) m_inMeta->release();
    if (m_outMeta) m_outMeta->release();
}

void Statement::setParam(int i, const QVariant& v) { m_inputs[static_cast<size_t>(i)] = v; }

bool Statement::returnsRows() const
{
    return m_type == isc_info_sql_stmt_select || m_type == isc_info_sql_stmt_select_for_upd;
}

int Statement::affectedRows() const
{
    StatementStatus s;
    try {
        return static_cast<int>(m_stmt->getAffectedRecords(&s.w));
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
}

void Statement::closeCursor()
{
    if (!m_cursor) return;
    StatementStatus s;
    try {
        m_cursor->close(&s.w);
    } catch (const FbException&) {
        m_cursor->release();
    }
    m_cursor = nullptr;
}

void Statement::execute()
{
    closeCursor();
    m_singletonPending = false;
    StatementStatus s;
    IMessageMetadata* inMeta = nullptr;
    IMetadataBuilder* builder = nullptr;
    try {
        const unsigned count = m_inMeta->getCount(&s.w);
        std::vector<unsigned char> inBuf;
        std::vector<QByteArray> bytes(count);
        if (count) {
            builder = m_inMeta->getBuilder(&s.w);
            for (unsigned i = 0; i < count; ++i) {
                const QVariant& v = m_inputs[i];
                const unsigned described = m_inMeta->getType(&s.w, i) & ~1u;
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
                    builder->setType(&s.w, i, SQL_INT64 + 1);
                    builder->setLength(&s.w, i, sizeof(ISC_INT64));
                    builder->setScale(&s.w, i, 0);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    builder->setType(&s.w, i, SQL_DOUBLE + 1);
                    builder->setLength(&s.w, i, sizeof(double));
                    builder->setScale(&s.w, i, 0);
                    break;
                case QMetaType::QDate:
                    builder->setType(&s.w, i, SQL_TYPE_DATE + 1);
                    builder->setLength(&s.w, i, sizeof(ISC_DATE));
                    break;
                case QMetaType::QTime:
                    builder->setType(&s.w, i, SQL_TYPE_TIME + 1);
                    builder->setLength(&s.w, i, sizeof(ISC_TIME));
                    break;
                case QMetaType::QDateTime:
                    builder->setType(&s.w, i, SQL_TIMESTAMP + 1);
                    builder->setLength(&s.w, i, sizeof(ISC_TIMESTAMP));
                    break;
                case QMetaType::QByteArray:
                    bytes[i] = v.toByteArray();
                    builder->setType(&s.w, i, SQL_VARYING + 1);
                    builder->setCharSet(&s.w, i, kCharsetOctets);
                    builder->setLength(&s.w, i, std::max<unsigned>(1, static_cast<unsigned>(bytes[i].size())));
                    break;
                default:
                    bytes[i] = v.toString().toUtf8();
                    builder->setType(&s.w, i, SQL_VARYING + 1);
                    builder->setCharSet(&s.w, i, kCharsetUtf8);
                    builder->setLength(&s.w, i, std::max<unsigned>(1, static_cast<unsigned>(bytes[i].size())));
                    break;
                }
            }
            inMeta = builder->getMetadata(&s.w);
            builder->release();
            builder = nullptr;
            inBuf.assign(inMeta->getMessageLength(&s.w), 0);
            IAttachment* att = m_db->attachment();
            for (unsigned i = 0; i < count; ++i) {
                unsigned char* p = inBuf.data() + inMeta->getOffset(&s.w, i);
                auto* nullFlag = reinterpret_cast<short*>(inBuf.data() + inMeta->getNullOffset(&s.w, i));
                const QVariant& v = m_inputs[i];
                if (v.isNull() || !v.isValid()) { *nullFlag = -1; continue; }
                *nullFlag = 0;
                const unsigned type = inMeta->getType(&s.w, i) & ~1u;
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
                    IBlob* blob = att->createBlob(&s.w, m_tr->handle(), &id, 0, nullptr);
                    const QByteArray& b = bytes[i];
                    for (qsizetype off = 0; off < b.size(); off += 32000) {
                        const auto chunk = static_cast<unsigned>(std::min<qsizetype>(32000, b.size() - off));
                        blob->putSegment(&s.w, chunk, b.constData() + off);
                    }
                    blob->close(&s.w);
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
            m_cursor = m_stmt->openCursor(&s.w, tra, inMeta, inMeta ? inBuf.data() : nullptr, m_outMeta, 0);
        } else {
            const bool out = !m_columns.empty();
            m_stmt->execute(&s.w, tra, inMeta, inMeta ? inBuf.data() : nullptr, out ? m_outMeta : nullptr,
                            out ? m_outBuf.data() : nullptr);
            m_singletonPending = out;
        }
        if (inMeta) inMeta->release();
    } catch (const FbException& e) {
        if (builder) builder->release();
        if (inMeta) inMeta->release();
        raise(e.getStatus());
    }
}

bool Statement::fetch()
{
    if (m_singletonPending) {
        m_singletonPending = false;
        return true;
    }
    if (!m_cursor) return false;
    StatementStatus s;
    try {
        if (m_cursor->fetchNext(&s.w, m_outBuf.data()) == IStatus::RESULT_OK) return true;
        closeCursor();
        return false;
    } catch (const FbException& e) {
        raise(e.getStatus());
    }
}

QVariant Statement::value(int column) const { return decode(m_columns[static_cast<size_t>(column)]); }

void Statement::values(std::vector<QVariant>& out) const
{
    out.resize(m_columns.size());
    for (size_t i = 0; i < m_columns.size(); ++i) out[i] = decode(m_columns[i]);
}

QVariant Statement::decode(const ColumnInfo& c) const
{
    const unsigned char* p = m_outBuf.data() + c.offset;
    if (*reinterpret_cast<const short*>(m_outBuf.data() + c.nullOffset)) return QVariant();
    switch (c.sqlType) {
    case SQL_VARYING: {
        unsigned short len;
        std::memcpy(&len, p, sizeof len);
        const char* s = reinterpret_cast<const char*>(p + sizeof len);
        if (c.charSet == kCharsetOctets) return QByteArray(s, len);
        return QString::fromUtf8(s, len);
    }
    case SQL_TEXT: {
        const char* s = reinterpret_cast<const char*>(p);
        if (c.charSet == kCharsetOctets) return QByteArray(s, static_cast<qsizetype>(c.length));
        qsizetype len = c.length;
        while (len > 0 && (s[len - 1] == ' ' || s[len - 1] == '\0')) --len;
        return QString::fromUtf8(s, len);
    }
    case SQL_SHORT: {
        short v;
        std::memcpy(&v, p, sizeof v);
        return c.scale < 0 ? QVariant(scaled(v, c.scale)) : QVariant(static_cast<int>(v));
    }
    case SQL_LONG: {
        ISC_LONG v;
        std::memcpy(&v, p, sizeof v);
        return c.scale < 0 ? QVariant(scaled(v, c.scale)) : QVariant(static_cast<int>(v));
    }
    case SQL_INT64: {
        ISC_INT64 v;
        std::memcpy(&v, p, sizeof v);
        return c.scale < 0 ? QVariant(scaled(v, c.scale)) : QVariant(static_cast<qlonglong>(v));
    }
    case SQL_FLOAT: {
        float v;
        std::memcpy(&v, p, sizeof v);
        return static_cast<double>(v);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        return decodeDate(d);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        return decodeTime(t);
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        return QDateTime(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return *p != 0;
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        StatementStatus s;
        QByteArray data;
        IBlob* blob = nullptr;
        try {
            blob = m_db->attachment()->openBlob(&s.w, m_tr->handle(), &id, 0, nullptr);
            char buf[32768];
            for (;;) {
                unsigned got = 0;
                const int r = blob->getSegment(&s.w, sizeof buf, buf, &got);
                if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT) break;
                data.append(buf, got);
            }
            blob->close(&s.w);
        } catch (const FbException& e) {
            if (blob) blob->release();
            raise(e.getStatus());
        }
        if (c.subType == 1) return QString::fromUtf8(data);
        return data;
    }
    default: return QVariant();
    }
}

}  // namespace db
