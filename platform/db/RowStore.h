#pragma once
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
// Internal to platform/db: the rows a dataset fetched, each kept as one
// packed record in a few large blocks instead of a QVariant per cell, and
// decoded into a QVariant only when a value is read. A grid over many rows
// then costs one copy per row at fetch and no allocation per cell.
#include <QtCore/QByteArray>
#include <QtCore/QVariant>
#include <QtCore/QtGlobal>
#include <cstddef>
#include <cstring>
#include <memory_resource>
#include <vector>

namespace db {

struct ColumnInfo;

// Where the row stores' blocks and the datasets' row lists take their
// memory from: what they give back is kept for the next (RowStore.cpp).
std::pmr::memory_resource* rowMemory();

class RowStore {
public:
    // What a column's values are read back as.
    enum class Kind : unsigned char {
        None,       // a type the layer does not read: always null
        Text,       // QString from UTF-8 bytes
        Bytes,      // QByteArray (octets, binary blobs)
        Int,        // int
        LargeInt,   // qlonglong
        Scaled,     // an exact number with decimals, read as double
        Double,
        Date,
        Time,
        Timestamp,
        Boolean,
    };

    RowStore();
    ~RowStore();
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // Lays the records out for these columns and drops every record,
    // keeping the memory for the records to come.
    void reset(const std::vector<ColumnInfo>& columns);
    // Drops every record; up to `keepBytes` of the memory they took stays
    // for the next ones, the rest goes back to the system.
    void clear(size_t keepBytes = 0);

    int columnCount() const { return static_cast<int>(m_kinds.size()); }
    Kind kind(int column) const { return m_kinds[static_cast<size_t>(column)]; }

    // A record being written. Its layout: one null flag per column, then an
    // 8-byte slot per column (numbers in place; texts as offset and length),
    // then the bytes of its texts in the order they were put.
    class Record {
    public:
        void setNull(int c) { m_p[c] = 1; }
        void setInteger(int c, qint64 v) { std::memcpy(slot(c), &v, sizeof v); }
        void setDouble(int c, double v) { std::memcpy(slot(c), &v, sizeof v); }
        // Up to 8 bytes kept as they are (dates, times, booleans).
        void setRaw(int c, const void* v, size_t n) { std::memcpy(slot(c), v, n); }
        void setBytes(int c, const void* data, size_t n)
        {
            const auto at = static_cast<quint32>(m_end), size = static_cast<quint32>(n);
            if (n) std::memcpy(m_p + m_end, data, n);
            m_end += n;
            std::memcpy(slot(c), &at, sizeof at);
            std::memcpy(slot(c) + sizeof at, &size, sizeof size);
        }
        const unsigned char* data() const { return m_p; }

    private:
        friend class RowStore;
        unsigned char* slot(int c) { return m_p + m_slots + 8 * static_cast<size_t>(c); }
        unsigned char* m_p = nullptr;
        size_t m_slots = 0;
        size_t m_end = 0;
    };

    // A new record with room for `textBytes` bytes of texts; it stays where
    // it is until clear() or reset().
    Record newRecord(size_t textBytes);

    bool isNull(const unsigned char* record, int column) const { return record[column] != 0; }
    QVariant value(const unsigned char* record, int column) const;
    // The date of a date or timestamp column, read without making the
    // timestamp (a local date-time asks the time zone); false for other kinds.
    bool date(const unsigned char* record, int column, QDate& out) const;
    // The parts of a non-null date, time or timestamp column as stored (a
    // date alone at midnight, a time alone without a date); false for null
    // values and other kinds.
    bool moment(const unsigned char* record, int column, QDate& date, QTime& time) const;
    // The text of a text column, made straight from its bytes (no variant
    // on the way); false for other kinds.
    bool text(const unsigned char* record, int column, QString& out) const;
    // The bytes a value is kept as, with what reads it back (its kind and
    // scale): two values with the same bytes read back the same.
    void keepRaw(const unsigned char* record, int column, QByteArray& raw) const;
    bool sameRaw(const unsigned char* record, int column, const QByteArray& raw) const;

private:
    // Blocks grow from 4 KiB to 256 KiB: a dataset of one row (the most
    // common) takes little, a long read few allocations.
    static constexpr size_t kFirstBlock = 4096;
    static constexpr size_t kLargestBlock = 256 * 1024;

    unsigned char* allocate(size_t bytes);

    struct Block {
        unsigned char* data;   // from rowMemory()
        size_t size;
    };
    std::vector<Kind> m_kinds;
    std::vector<int> m_scales;
    // The texts made last of each text column, beside the bytes they were
    // made from (in the records, which stay until clear()): a list prints
    // the same insurer, room or procedure on line after line, and a text
    // made once is then shared by every line instead of made again.
    struct MadeText {
        const unsigned char* bytes = nullptr;
        quint32 size = 0;
        QString text;
    };
    static constexpr size_t kMadeTexts = 4;
    // A column whose texts have not repeated for this many texts in turn (a
    // name, a code of its own per row) makes each text straight away: the
    // look through the texts made and the keeping of each new one cost more
    // than making it. Every kLookAgain-th text is still looked up and kept,
    // so that the values of a run further down the list are shared again.
    static constexpr quint32 kMissesBeforeSkipping = 8;
    static constexpr quint32 kLookAgain = 16;
    struct MadeTexts {
        MadeText made[kMadeTexts];
        size_t next = 0;   // the one to give up for a new text
        quint32 misses = 0;   // texts made in turn without one repeated
    };
    mutable std::vector<MadeTexts> m_made;   // per column
    size_t m_slots = 0;   // where the value slots start: the null flags rounded up to 8
    std::vector<Block> m_blocks;   // the first m_inUse hold records, the rest wait
    size_t m_inUse = 0;
    unsigned char* m_free = nullptr;   // the unused rest of the last block in use
    size_t m_left = 0;
    size_t m_nextBlock = kFirstBlock;
};

}  // namespace db
