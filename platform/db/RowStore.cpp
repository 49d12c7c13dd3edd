/*
 * Keeps fetched rows as packed records in blocks drawn from a program-wide pool, and turns single
 * cells back into Qt values. reset() fixes each column's kind and scale from its SQL type,
 * newRecord() carves a zeroed record out of the current block, and the readers take a record's
 * address with a column number and decode the slot by its kind. Records carry no layout of their
 * own, so one can be read only through the store that made it, until clear() or reset(). The pool
 * is locked for use by several threads; a store is not.
 */
#include "platform/db/RowStore.h"

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <ibase.h>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <vector>

#include "platform/db/Statement.h"

namespace db {

namespace {

// ISC dates count days from 17 November 1858, so adding this Julian day number turns a stored 0
// into that date and a stored 1 into the day after.
const int kRowStoreJulianIscEpoch = QDate(1858, 11, 17).toJulianDay();

// The character set splits texts from octets, a negative scale sends exact numbers to Scaled, and
// blob subtype 1 is text. A NUMERIC(9,2), held as SQL_LONG with scale -2, becomes Scaled, while a
// plain INTEGER becomes Int. The cases match bare type codes, so a code with its nullable bit
// still set ends as None and reads as null.
RowStore::Kind rowStoreKindOf(const ColumnInfo& c)
{
    using Kind = RowStore::Kind;
    constexpr unsigned octets = 1;   // the character set of binary texts
    switch (c.sqlType) {
    case SQL_VARYING:
    case SQL_TEXT: return c.charSet == octets ? Kind::Bytes : Kind::Text;
    case SQL_SHORT:
    case SQL_LONG: return c.scale < 0 ? Kind::Scaled : Kind::Int;
    case SQL_INT64: return c.scale < 0 ? Kind::Scaled : Kind::LargeInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return Kind::Double;
    case SQL_TYPE_DATE: return Kind::Date;
    case SQL_TYPE_TIME: return Kind::Time;
    case SQL_TIMESTAMP: return Kind::Timestamp;
    case SQL_BOOLEAN: return Kind::Boolean;
    case SQL_BLOB: return c.subType == 1 ? Kind::Text : Kind::Bytes;
    default: return Kind::None;
    }
}

// Called for Scaled columns, whose scale is below zero: 12345 with scale -2 is divided by pow10[2]
// and gives 123.45. Dividing by an exact power avoids the error that multiplying by an inexact
// 0.01 would add. The cap at 18 keeps the index inside the table.
double rowStoreScaled(qint64 v, int scale)
{
    static const double pow10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return static_cast<double>(v) / pow10[std::min(-scale, 18)];
}

QDate rowStoreDate(ISC_DATE d) { return QDate::fromJulianDay(d + kRowStoreJulianIscEpoch); }
// ISC times count ten-thousandths of a second: 360,000,000 becomes 36,000,000 ms, which is 10:00.
// The digit below a millisecond is dropped.
QTime rowStoreTime(ISC_TIME t) { return QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / 10)); }

// Memory of the sizes row stores and row lists grow by (powers of two from
// 4 KiB to 8 MiB), kept when given back for the next dataset to take, up to
// 32 MiB for the whole program. Memory given back to the system costs a
// page fault per 4 KiB when it is taken again, which on a virtual machine is
// much of the time of a long read; datasets are opened and closed one after
// another all the time.
class RowStoreMemory : public std::pmr::memory_resource {
private:
    static constexpr size_t kLimit = 32u << 20;
    static constexpr size_t kSmallest = 4096;
    static constexpr size_t kClasses = 12;   // 4 KiB to 8 MiB

    // Only exact sizes match: 4096 gives 0, 8192 gives 1, and 5000 gives -1, which sends the
    // request straight to the system. Because of this, any block in a list fits any request of its
    // class.
    static int sizeClass(size_t size)
    {
        size_t s = kSmallest;
        for (size_t c = 0; c < kClasses; ++c, s *= 2)
            if (size == s) return static_cast<int>(c);
        return -1;
    }

    void* do_allocate(size_t bytes, size_t alignment) override
    {
        // The lists hold blocks from plain new, which promise only the default alignment, so
        // stricter requests go round them. do_deallocate makes the same test, so that each block
        // meets the delete that matches its new.
        if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) return ::operator new(bytes, std::align_val_t(alignment));
        if (const int c = sizeClass(bytes); c >= 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            auto& list = m_free[static_cast<size_t>(c)];
            if (!list.empty()) {
                void* p = list.back();
                list.pop_back();
                m_bytes -= bytes;
                return p;
            }
        }
        return ::operator new(bytes);
    }

    void do_deallocate(void* p, size_t bytes, size_t alignment) override
    {
        if (alignment > __STDCPP_DEFAULT_NEW_ALIGNMENT__) {
            ::operator delete(p, bytes, std::align_val_t(alignment));
            return;
        }
        if (const int c = sizeClass(bytes); c >= 0) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            // With 30 MiB waiting, a 2 MiB block is still kept, while an 8 MiB block would pass
            // the limit and is deleted.
            if (m_bytes + bytes <= kLimit) {
                m_free[static_cast<size_t>(c)].push_back(p);
                m_bytes += bytes;
                return;
            }
        }
        ::operator delete(p, bytes);
    }

    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

    std::mutex m_mutex;
    std::array<std::vector<void*>, kClasses> m_free;
    // Counts the bytes waiting in the lists, not those handed out. It changes together with m_free
    // under m_mutex, so the limit covers all classes and threads at once.
    size_t m_bytes = 0;
};

}  // namespace

std::pmr::memory_resource* rowMemory()
{
    // Never destroyed: datasets of static objects may give memory back after
    // the end of main.
    static RowStoreMemory* memory = new RowStoreMemory;
    return memory;
}

RowStore::RowStore() = default;
// The blocks are raw pointers, so clear() with its default of 0 has to hand each one back to
// rowMemory().
RowStore::~RowStore() { clear(); }

void RowStore::reset(const std::vector<ColumnInfo>& columns)
{
    // The old records go before the layout changes, since they can be decoded only with the old
    // kinds and slot offset. SIZE_MAX makes clear() keep every block.
    clear(SIZE_MAX);
    m_kinds.clear();
    m_scales.clear();
    for (const ColumnInfo& c : columns) {
        m_kinds.push_back(rowStoreKindOf(c));
        m_scales.push_back(c.scale);
    }
    // Rounded up so that the 8-byte slots start aligned: 3 columns give 8, 9 columns give 16.
    m_slots = (m_kinds.size() + 7) / 8 * 8;
    m_made.assign(m_kinds.size(), MadeTexts{});
}

// Keeps blocks from the front and stops at the first that does not fit, even if a later one would.
// With blocks of 4, 8 and 16 KiB and keepBytes of 12 KiB, the first two stay. kept never passes
// keepBytes, so the subtraction cannot wrap.
void RowStore::clear(size_t keepBytes)
{
    size_t kept = 0, n = 0;
    while (n < m_blocks.size() && m_blocks[n].size <= keepBytes - kept) kept += m_blocks[n++].size;
    for (size_t i = n; i < m_blocks.size(); ++i) rowMemory()->deallocate(m_blocks[i].data, m_blocks[i].size);
    m_blocks.resize(n);
    // The kept blocks now all count as waiting, and with no bytes left the next allocate() starts
    // again at the first of them.
    m_inUse = 0;
    m_free = nullptr;
    m_left = 0;
    if (m_blocks.empty()) m_nextBlock = kFirstBlock;
    // The bytes the texts were made from go with the records.
    for (MadeTexts& m : m_made) m = MadeTexts{};
}

// Moves m_free forward through the current block; a tail too short for the next record stays
// unused until clear(). Records keep their addresses when m_blocks grows, because only the
// pointers to the blocks are moved.
unsigned char* RowStore::allocate(size_t bytes)
{
    bytes = (bytes + 7) / 8 * 8;   // the next record starts aligned
    if (bytes > m_left) {
        // The next block kept from before when it is large enough, else a
        // new one; a record larger than a block (long texts, blobs) gets a
        // block of its own.
        if (m_inUse == m_blocks.size() || m_blocks[m_inUse].size < bytes) {
            const size_t size = std::max(m_nextBlock, bytes);
            // The new block goes right after those in use, so the first m_inUse blocks remain the
            // ones holding records. A waiting block that was too small moves one place back and is
            // tried again when this one is full.
            m_blocks.insert(m_blocks.begin() + static_cast<std::ptrdiff_t>(m_inUse),
                            Block{static_cast<unsigned char*>(rowMemory()->allocate(size)), size});
            m_nextBlock = std::min(m_nextBlock * 2, kLargestBlock);
        }
        m_free = m_blocks[m_inUse].data;
        m_left = m_blocks[m_inUse].size;
        ++m_inUse;
    }
    unsigned char* p = m_free;
    m_free += bytes;
    m_left -= bytes;
    return p;
}

// With 3 columns the slots start at 8, fixed is 32 and the first text lands at offset 32.
// textBytes must cover all later setBytes() calls together, since they append without checking the
// room.
RowStore::Record RowStore::newRecord(size_t textBytes)
{
    const size_t fixed = m_slots + 8 * m_kinds.size();
    Record r;
    r.m_p = allocate(fixed + textBytes);
    r.m_slots = m_slots;
    r.m_end = fixed;
    // Reused blocks still hold old bytes. Zeroing makes every column start as not null and clears
    // the slot bytes a short value leaves unwritten, which keepRaw() and sameRaw() also compare.
    std::memset(r.m_p, 0, fixed);
    return r;
}

namespace {

// What keepRaw puts before a value's bytes: its kind, null flag and scale.
constexpr size_t kRowStoreRawHead = 2 + sizeof(int);

// The scale belongs to the head because the same stored number reads differently under another:
// 100 is 1.0 at scale -2 but 10.0 at -1.
void rowStoreRawHead(unsigned char* head, RowStore::Kind kind, unsigned char null, int scale)
{
    head[0] = static_cast<unsigned char>(kind);
    head[1] = null;
    std::memcpy(head + 2, &scale, sizeof scale);
}

// The value's own bytes: a text's or octets' characters, else its slot.
QByteArrayView rowStoreRawBytes(const unsigned char* record, size_t slots, int column, RowStore::Kind kind)
{
    if (record[column]) return {};
    const unsigned char* s = record + slots + 8 * static_cast<size_t>(column);
    if (kind != RowStore::Kind::Text && kind != RowStore::Kind::Bytes) return QByteArrayView(s, 8);
    quint32 at, size;
    std::memcpy(&at, s, sizeof at);
    std::memcpy(&size, s + sizeof at, sizeof size);
    return QByteArrayView(record + at, static_cast<qsizetype>(size));
}

}  // namespace

// A null gives the head alone, 6 bytes with a four-byte int; the text "abc" gives 9 bytes and a
// number 14. An empty text also gives 6, and the null flag tells it from a null.
void RowStore::keepRaw(const unsigned char* record, int column, QByteArray& raw) const
{
    const Kind kind = m_kinds[static_cast<size_t>(column)];
    const QByteArrayView bytes = rowStoreRawBytes(record, m_slots, column, kind);
    raw.resize(static_cast<qsizetype>(kRowStoreRawHead) + bytes.size());
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    rowStoreRawHead(out, kind, record[column], m_scales[static_cast<size_t>(column)]);
    if (!bytes.isEmpty()) std::memcpy(out + kRowStoreRawHead, bytes.data(), static_cast<size_t>(bytes.size()));
}

// Compares in place, with the head built on the stack, so testing a row against a kept value
// allocates nothing. The size test comes first and keeps both memcmp calls within raw, even when
// raw is empty.
bool RowStore::sameRaw(const unsigned char* record, int column, const QByteArray& raw) const
{
    const Kind kind = m_kinds[static_cast<size_t>(column)];
    const QByteArrayView bytes = rowStoreRawBytes(record, m_slots, column, kind);
    if (raw.size() != static_cast<qsizetype>(kRowStoreRawHead) + bytes.size()) return false;
    unsigned char head[kRowStoreRawHead];
    rowStoreRawHead(head, kind, record[column], m_scales[static_cast<size_t>(column)]);
    return std::memcmp(raw.constData(), head, kRowStoreRawHead) == 0 &&
           (bytes.isEmpty() || std::memcmp(raw.constData() + kRowStoreRawHead, bytes.data(), static_cast<size_t>(bytes.size())) == 0);
}

// A null cell answers true with an invalid QDate, whereas moment() answers false for it; false
// here means only that the column is of another kind.
bool RowStore::date(const unsigned char* record, int column, QDate& out) const
{
    const Kind k = m_kinds[static_cast<size_t>(column)];
    if (k != Kind::Date && k != Kind::Timestamp) return false;
    if (record[column]) {
        out = QDate();
        return true;
    }
    // A timestamp begins with its date.
    ISC_DATE d;
    std::memcpy(&d, record + m_slots + 8 * static_cast<size_t>(column), sizeof d);
    out = rowStoreDate(d);
    return true;
}

bool RowStore::moment(const unsigned char* record, int column, QDate& date, QTime& time) const
{
    if (record[column]) return false;
    const unsigned char* s = record + m_slots + 8 * static_cast<size_t>(column);
    switch (m_kinds[static_cast<size_t>(column)]) {
    case Kind::Date: {
        ISC_DATE d;
        std::memcpy(&d, s, sizeof d);
        date = rowStoreDate(d);
        time = QTime(0, 0);
        return true;
    }
    case Kind::Time: {
        ISC_TIME t;
        std::memcpy(&t, s, sizeof t);
        date = QDate();
        time = rowStoreTime(t);
        return true;
    }
    case Kind::Timestamp: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, s, sizeof ts);
        date = rowStoreDate(ts.timestamp_date);
        time = rowStoreTime(ts.timestamp_time);
        return true;
    }
    default: return false;
    }
}

// Although const, this updates m_made, so threads reading texts from one store need a lock around
// it.
bool RowStore::text(const unsigned char* record, int column, QString& out) const
{
    if (m_kinds[static_cast<size_t>(column)] != Kind::Text) return false;
    if (record[column]) {
        out = QString();
        return true;
    }
    const unsigned char* s = record + m_slots + 8 * static_cast<size_t>(column);
    quint32 at, size;
    std::memcpy(&at, s, sizeof at);
    std::memcpy(&size, s + sizeof at, sizeof size);
    const unsigned char* bytes = record + at;
    MadeTexts& made = m_made[static_cast<size_t>(column)];
    // Misses 0 to 7 look, 8 to 15 skip, 16 looks, 17 to 31 skip, 32 looks again. One hit sets the
    // count back to 0, and the column looks at every text again.
    const bool looks = made.misses < kMissesBeforeSkipping || made.misses % kLookAgain == 0;
    if (looks)
        for (const MadeText& m : made.made)
            if (m.bytes && m.size == size && std::memcmp(m.bytes, bytes, size) == 0) {
                made.misses = 0;
                out = m.text;
                return true;
            }
    out = QString::fromUtf8(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    ++made.misses;   // going round after 2^32 texts only looks a few times more
    if (!looks) return true;
    // The entries are refilled in turn, so a fifth kept text replaces the first. Texts made while
    // skipping never get here and so push nothing out.
    MadeText& m = made.made[made.next];
    made.next = (made.next + 1) % kMadeTexts;
    m.bytes = bytes;
    m.size = size;
    m.text = out;
    return true;
}

// Makes a new text on each call; only text() shares the ones made before.
QVariant RowStore::value(const unsigned char* record, int column) const
{
    if (record[column]) return QVariant();
    const unsigned char* s = record + m_slots + 8 * static_cast<size_t>(column);
    const auto text = [record, s](auto make) {
        quint32 at, size;
        std::memcpy(&at, s, sizeof at);
        std::memcpy(&size, s + sizeof at, sizeof size);
        return QVariant(make(reinterpret_cast<const char*>(record + at), static_cast<qsizetype>(size)));
    };
    switch (m_kinds[static_cast<size_t>(column)]) {
    case Kind::Text: return text([](const char* p, qsizetype n) { return QString::fromUtf8(p, n); });
    case Kind::Bytes: return text([](const char* p, qsizetype n) { return QByteArray(p, n); });
    case Kind::Int: {
        qint64 v;
        std::memcpy(&v, s, sizeof v);
        // setInteger() fills all 64 bits of the slot whatever the column's width, so the whole
        // slot is read before narrowing. Int columns come from SQL_SHORT and SQL_LONG, whose
        // values fit an int.
        return QVariant(static_cast<int>(v));
    }
    case Kind::LargeInt: {
        qint64 v;
        std::memcpy(&v, s, sizeof v);
        return QVariant(static_cast<qlonglong>(v));
    }
    case Kind::Scaled: {
        qint64 v;
        std::memcpy(&v, s, sizeof v);
        return QVariant(rowStoreScaled(v, m_scales[static_cast<size_t>(column)]));
    }
    case Kind::Double: {
        double v;
        std::memcpy(&v, s, sizeof v);
        return QVariant(v);
    }
    case Kind::Date: {
        ISC_DATE d;
        std::memcpy(&d, s, sizeof d);
        return QVariant(rowStoreDate(d));
    }
    case Kind::Time: {
        ISC_TIME t;
        std::memcpy(&t, s, sizeof t);
        return QVariant(rowStoreTime(t));
    }
    case Kind::Timestamp: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, s, sizeof ts);
        return QVariant(QDateTime(rowStoreDate(ts.timestamp_date), rowStoreTime(ts.timestamp_time)));
    }
    case Kind::Boolean: return QVariant(*s != 0);
    case Kind::None: break;
    }
    return QVariant();
}

}  // namespace db
