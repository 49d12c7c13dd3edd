/*
 * Runs a select through a Statement and shows its rows as a scrollable dataset with one current
 * row, Field objects and notices to the attached sources. open() prepares, binds and executes,
 * matches columns to fields and reads a first batch; later rows are fetched as moves, searches,
 * counts or displays ask for them. Fetched rows stay packed in m_store, so the rows and the store
 * must be emptied together. Fields hold no data: their reads pass through viewedRow(), which picks
 * the row being calculated or drawn, the edit row or the current one. Moves end in moveTo(), which
 * leaves an edited row before it changes m_current.
 */
#include "platform/db/Query.h"

#include <QtCore/QPointer>
#include <QtCore/QVarLengthArray>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>

#include "platform/db/ColumnText.h"
#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Reopen.h"
#include "platform/db/RowStore.h"
#include "platform/db/Statement.h"

namespace db {

namespace {

// Field versions of every dataset from one count: a dataset made where
// another was freed never takes up a version the other had.
quint64 queryNextFieldsVersion()
{
    // Atomic, so datasets made in different threads still draw different numbers. The first one
    // given out is 1.
    static std::atomic<quint64> last{0};
    return ++last;
}

}  // namespace

Query::Query(QObject* parent) : QObject(parent), m_rows(rowMemory()), m_fieldsVersion(queryNextFieldsVersion()) {}

Query::Query(Database* db, Transaction* tr, QObject* parent)
    : QObject(parent), m_rows(rowMemory()), m_fieldsVersion(queryNextFieldsVersion())
{
    setDatabase(db);
    setTransaction(tr);
}

// The statement is released before the query leaves its transaction. The close hooks do not run
// here: a dataset destroyed while open calls neither beforeClose nor afterClose.
Query::~Query()
{
    m_stmt.reset();
    if (m_tr) m_tr->unregisterQuery(this);
    if (m_master) QObject::disconnect(m_master, nullptr, this, nullptr);
    for (DataSource* ds : sources()) ds->setDataSet(nullptr);
}

// An open result belongs to the old database, so it is closed first, without settling the details.
void Query::setDatabase(Database* db)
{
    if (active()) closeAsIs();
    m_db = db;
}

// The open statement was prepared in the old transaction and has to go before the change. The
// query is registered with one transaction at a time; setting the same one again ends with a
// single registration.
void Query::setTransaction(Transaction* tr)
{
    if (active()) closeAsIs();
    if (m_tr) m_tr->unregisterQuery(this);
    m_tr = tr;
    if (m_tr) m_tr->registerQuery(this);
}

Transaction* Query::transaction() const { return m_tr; }

// Keeps the text line by line. setSqlLine() changes m_sql alone, so m_sqlWhole still has the text
// as it was set here. An open result is not touched: the new text counts from the next opening.
void Query::setSql(const QString& text) { m_sql = m_sqlWhole = text.split('\n'); }

// Lines count from 0 and the gap up to n is filled with empty ones: on a text of 2 lines, n = 4
// appends three lines and then writes the last of them.
void Query::setSqlLine(int n, const QString& line)
{
    while (m_sql.size() <= n) m_sql.append(QString());
    m_sql[n] = line;
}

// Names are kept in upper case, so :id and :ID are one parameter. The value is read at the next
// binding; an open result does not change.
void Query::setParam(const QString& name, const QVariant& value)
{
    const QString key = name.toUpper();
    for (auto& p : m_params)
        if (p.first == key) {
            p.second = value;
            return;
        }
    m_params.emplace_back(key, value);
}

QVariant Query::param(const QString& name) const { return resolveParam(name.toUpper()); }

// The value bound at the last opening, which may differ from param() when a value was set or the
// master moved since. m_openedParams runs parallel to the statement's parameter names, hence the
// search by position.
QVariant Query::openedParam(const QString& name) const
{
    if (!active() || !m_stmt) return {};
    const QStringList& names = m_stmt->paramNames();
    for (int i = 0; i < names.size() && i < m_openedParams.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return m_openedParams.at(i);
    return {};
}

// Parsed from the current text, with no need of a connection. A parameter used twice in the
// statement is listed once.
QStringList Query::paramNames()
{
    QStringList names;
    parseParams(m_sql.join('\n'), &names);
    names.removeDuplicates();
    return names;
}

// A value set on the query wins, even a null one; then the field of the same name in the master's
// current row; then null. The key must come in upper case, since m_params is compared exactly.
QVariant Query::resolveParam(const QString& key) const
{
    for (const auto& p : m_params)
        if (p.first == key) return p.second;
    if (m_master && m_master->dataSet() && m_master->dataSet()->active())
        if (Field* f = m_master->dataSet()->findField(key)) return f->value();
    return QVariant();
}

void Query::setMasterSource(DataSource* master)
{
    // The master's list of details is not told: it skips a dataset whose
    // master is another now (and this may run while the master is dying).
    if (m_master) QObject::disconnect(m_master, nullptr, this, nullptr);
    m_master = master;
    if (m_master) {
        m_master->addDetail(this);
        // Closing the master leaves the detail as it is; it follows the
        // master again when the master moves or reopens.
        QObject::connect(m_master, &DataSource::recordChanged, this, [this] { masterChanged(); });
        // A master that goes first (an owner's children die in the order
        // they were made) is forgotten, so the detail never reaches it.
        QObject::connect(m_master, &QObject::destroyed, this, [this] { m_master = nullptr; });
    }
}

// Called by close() and moveTo() while m_current still points at the old row, so the sources deal
// with their details before it changes.
void Query::settleDetails()
{
    for (DataSource* s : sources()) s->settleDetails();
}

void Query::masterChanged()
{
    // A closed detail is not opened by its master. Under WhenParamsChange the reading is skipped
    // when the text and every bound value are the same: a master moving between two rows that both
    // give 7 for the only parameter leaves the detail alone, and so does a statement with no
    // parameters.
    Query* m = m_master->dataSet();
    if (!active() || !m || !m->active()) return;
    // A master beginning a row is followed too: the detail shows the new
    // row's lines (none yet, its key being empty), not the previous row's.
    if (masterFollow == MasterFollow::WhenParamsChange && m_stmt && selectText() == m_openedText) {
        const QStringList& names = m_stmt->paramNames();
        bool same = names.size() == m_openedParams.size();
        for (int i = 0; same && i < names.size(); ++i) same = resolveParam(names[i]) == m_openedParams[i];
        if (same) return;
    }
    // Read again for the master's new row: the sources hear of the new rows
    // once (a closing between would reset every grid on the detail twice).
    reopen();
}

void Query::reopen()
{
    // Makes closeAsIs() skip its notice to the sources. It is lowered on both paths, since a flag
    // left up would silence every later closing.
    m_quietClose = true;
    try {
        close();
    } catch (...) {
        m_quietClose = false;
        throw;
    }
    m_quietClose = false;
    try {
        open();
    } catch (...) {
        // The closing was kept quiet, so when the opening fails the sources must be told now, or
        // they would go on showing the rows that are gone.
        notifyAllChanged(false);
        throw;
    }
}

void Query::bindParams(Statement& st, QVariantList* values)
{
    const QStringList& names = st.paramNames();
    if (values) values->clear();
    for (int i = 0; i < names.size(); ++i) {
        QVariant v = resolveParam(names[i]);
        // Kept before the cut below: masterChanged() compares these values with what
        // resolveParam() gives, and a shortened text would look like a change every time.
        if (values) values->append(v);
        // With the option on, a text of 12 characters for a parameter of length 10 is bound as its
        // first 10. A length of 0 or less means no cut.
        if (cutLongTextParams && v.typeId() == QMetaType::QString) {
            const int size = st.paramTextLength(i);
            if (size > 0 && v.toString().size() > size) v = v.toString().left(size);
        }
        st.setParam(i, v);
    }
}

// Lets rules be hung on a field before the first opening. A field already known, bound or waiting,
// is returned as it is; a new one waits in m_unbound with index -1 and no type until bindFields()
// finds a column of its name.
Field* Query::addField(const QString& name)
{
    m_boundShape = 0;   // the next opening binds the fields again
    if (Field* f = findField(name)) return f;
    for (auto& f : m_unbound)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return f.get();
    m_unbound.push_back(std::make_unique<Field>(this, -1, name.toUpper(), FieldType::Unknown));
    return m_unbound.back().get();
}

// Turns the named field into a calculated one, even if it existed before. It gets a place after
// the columns at the next opening, unless a column has the same name: then the column wins and
// this field stays unbound.
Field* Query::addCalculatedField(const QString& name, FieldType type, int size)
{
    Field* f = addField(name);
    f->m_type = type;
    f->m_size = size;
    f->m_calculated = true;
    return f;
}

QString Query::selectText() const
{
    // Lines the query holds a copy of compare by pointer (QList's ==);
    // lines set again to the same texts compare one by one.
    if (!(m_sql == m_joinedLines)) m_joinedText = m_sql.join('\n');
    // Assigned on a match too, so that the copy shares the buffer of m_sql and the next comparison
    // ends at the pointer check.
    m_joinedLines = m_sql;
    return m_joinedText;
}

// On an open dataset the fields answer for themselves. On a closed one the statement is prepared
// but not executed, which is enough to know its columns, and the steps of a caption are followed
// by hand: display label, then table and origin, then the column's name alone.
QStringList Query::fieldsWithoutCaption()
{
    QStringList out;
    if (active()) {
        for (int i = 0; i < m_columnCount; ++i)
            if (!m_fields[static_cast<size_t>(i)]->hasCaption()) out << m_fields[static_cast<size_t>(i)]->fieldName();
        return out;
    }
    if (!m_db || m_sql.join(QString()).trimmed().isEmpty()) return out;
    m_db->ensureConnected();
    // The default transaction serves this one statement only; the query is not registered with it.
    Statement st(m_db, m_tr ? m_tr : m_db->defaultTransaction(), selectText());
    const CaptionSource& source = captionSource();
    // Looks in both places a declared field can be: m_fields after an earlier opening, m_unbound
    // before the first.
    const auto labelled = [this](const QString& name) {
        if (const Field* f = findField(name); f && !f->displayLabel.isEmpty()) return true;
        return std::any_of(m_unbound.begin(), m_unbound.end(), [&name](const auto& f) {
            return f->fieldName().compare(name, Qt::CaseInsensitive) == 0 && !f->displayLabel.isEmpty();
        });
    };
    for (const ColumnInfo& c : st.columns()) {
        if (labelled(c.name)) continue;
        if (source && ((!c.origin.isEmpty() && !source(c.relation, c.origin).isEmpty()) || !source(QString(), c.name).isEmpty())) continue;
        out << c.name;
    }
    return out;
}

// Hashes the text only when it changed. The cheap tests come first: size, then the same buffer,
// then the characters. m_textHashed tells an empty text already hashed from nothing hashed yet.
size_t Query::statementHash(const QString& text)
{
    const bool same = m_textHashed && text.size() == m_hashedText.size() &&
                      (text.constData() == m_hashedText.constData() || text == m_hashedText);
    if (!same) {
        m_textHash = StatementCache::textHash(text);
        m_hashedText = text;
        m_textHashed = true;
    }
    return m_textHash;
}

void Query::open()
{
    if (active()) return;
    if (!m_db) throw Error(QStringLiteral("Consulta sem banco de dados"));
    // Runs before the text and the parameters are read, so the handler may still change both.
    if (beforeOpen) beforeOpen(*this);
    m_db->ensureConnected();
    if (!m_tr) setTransaction(m_db->defaultTransaction());

    QString text = selectText();
    // Held locally until the fields are bound: if the preparation, the binding or the execution
    // throws, m_state has not moved and the dataset is still closed.
    auto st = std::make_unique<Statement>(m_db, m_tr, text, statementHash(text));
    if (!st->hasOutput()) throw Error(QStringLiteral("O comando não retorna registros"));
    bindParams(*st, &m_openedParams);
    m_openedText = std::move(text);
    st->execute();

    // Bind columns to fields, keeping the field objects (and the rules hung on
    // them) from one opening to the next. Reopened on the same columns (the
    // usual case), the fields stand as they are; on the very preparation
    // bound last time (a record moved to, a detail read again) nothing of
    // the binding can differ, and the walk over every field is skipped.
    const auto& cols = st->columns();
    const bool sameShape = st->shapeId() == m_boundShape && m_store;
    if (!sameShape) {
        m_origins.clear();
        for (const ColumnInfo& c : cols) m_origins.push_back({c.relation, c.origin});
        // A calculated field declared since the last opening joins the fields.
        bool sameColumns = static_cast<int>(cols.size()) == m_columnCount && m_fields.size() >= cols.size() &&
                           std::none_of(m_unbound.begin(), m_unbound.end(), [](const auto& f) { return f->m_calculated; });
        for (size_t i = 0; sameColumns && i < cols.size(); ++i)
            sameColumns = m_fields[i]->m_index == static_cast<int>(i) && !m_fields[i]->m_calculated &&
                          m_fields[i]->fieldName() == cols[i].name;
        // Only type, size and scale are refreshed. The Field objects and their order stand, so the
        // name index and the fields version remain good.
        if (sameColumns) {
            for (size_t i = 0; i < cols.size(); ++i) {
                const ColumnInfo& c = cols[i];
                Field& f = *m_fields[i];
                f.m_type = c.type;
                // A text column takes a quarter of the reported length, so 40 gives a size of 10;
                // other types take the length whole.
                f.m_size = c.type == FieldType::String ? static_cast<int>(c.length / 4) : static_cast<int>(c.length);
                f.m_scale = c.scale;
            }
        } else {
            bindFields(cols);
        }
    }

    // The rows point into the store, so they go before the store is emptied or given other
    // columns.
    m_rows.clear();
    if (sameShape) {
        m_store->clear(SIZE_MAX);
    } else {
        if (!m_store) m_store = std::make_unique<RowStore>();
        m_store->reset(cols);
        m_boundShape = st->shapeId();
    }
    m_stmt = std::move(st);
    m_editing = false;
    m_cursorDone = false;
    // Set directly and not through setState(): the sources hear of everything at once below, when
    // the rows and the position are ready.
    m_state = State::Browse;
    // The first screen of the grids that show it, else a batch.
    int first = 0;
    // The source that shows most decides: with sources showing 12 and 30 rows, 30 are read. When
    // none gives a count, batchSize is used.
    for (const DataSource* s : std::as_const(m_sources)) first = std::max(first, s->rowsShown());
    fetchRows(first > 0 ? first : batchSize);
    m_current = m_rows.empty() ? -1 : 0;
    // A fresh result stands on its first row with bof set; eof is set too only when there are no
    // rows.
    m_bof = true;
    m_eof = m_rows.empty();
    if (afterOpen) afterOpen(*this);
    notifyAllChanged(false);
    if (afterScroll) afterScroll(*this);
}

// Matches fields to columns by name, reusing the objects, so Field pointers held elsewhere stay
// good and keep their handlers. Every known field goes into a pool; the columns take theirs first,
// and what is left is either calculated or has no column now.
void Query::bindFields(const std::vector<ColumnInfo>& cols)
{
    std::vector<std::unique_ptr<Field>> pool;
    for (auto& f : m_fields) pool.push_back(std::move(f));
    for (auto& f : m_unbound) pool.push_back(std::move(f));
    m_fields.clear();
    m_unbound.clear();
    // Taking a field leaves a null in the pool, so when two columns share a name the second cannot
    // get the same object and takes another one or a new one.
    auto take = [&pool](const QString& name) -> std::unique_ptr<Field> {
        for (auto& f : pool)
            if (f && f->fieldName().compare(name, Qt::CaseInsensitive) == 0) return std::move(f);
        return nullptr;
    };
    m_columnCount = static_cast<int>(cols.size());
    for (int i = 0; i < m_columnCount; ++i) {
        const ColumnInfo& c = cols[static_cast<size_t>(i)];
        std::unique_ptr<Field> f = take(c.name);
        if (f && f->m_calculated) {
            m_unbound.push_back(std::move(f));   // a calculated field shadowed by a column
            f = nullptr;
        }
        if (!f) f = std::make_unique<Field>(this, i, c.name, c.type);
        f->m_index = i;
        f->m_type = c.type;
        f->m_size = c.type == FieldType::String ? static_cast<int>(c.length / 4) : static_cast<int>(c.length);
        f->m_scale = c.scale;
        m_fields.push_back(std::move(f));
    }
    // Calculated fields are numbered right after the columns: with 5 columns the first has index
    // 5. rowValue() and writeCalculated() count on this to find their place in a row.
    int next = m_columnCount;
    for (auto& f : pool) {
        if (!f) continue;
        if (f->m_calculated) {
            f->m_index = next++;
            m_fields.push_back(std::move(f));
        } else {
            // No column has this name now. The object is kept, since a later opening may bring the
            // column back.
            f->m_index = -1;
            m_unbound.push_back(std::move(f));
        }
    }
    indexFields();
}

void Query::close()
{
    if (!active()) return;
    settleDetails();
    closeAsIs();
}

// Closes without settling the details. beforeClose can still read the rows; afterwards the rows go
// before the store they point into. The fields outlive the closing, ready for the next opening.
void Query::closeAsIs()
{
    if (!active()) return;
    if (beforeClose) beforeClose(*this);
    m_stmt.reset();
    m_rows.clear();
    // clear() keeps the buffer, so without this a closed dataset could go on holding the memory of
    // its largest result.
    m_rows.shrink_to_fit();
    if (m_store) m_store->clear();   // the blocks go to the pool the next opening takes from
    m_editing = false;
    m_current = -1;
    m_bof = m_eof = true;
    m_cursorDone = true;
    m_state = State::Inactive;
    if (afterClose) afterClose(*this);
    if (!m_quietClose) notifyAllChanged(false);
}

// Uses a statement of its own, so an open result, its rows and the parameter values kept for it
// are left untouched.
int Query::execSQL()
{
    if (!m_db) throw Error(QStringLiteral("Comando sem banco de dados"));
    m_db->ensureConnected();
    if (!m_tr) setTransaction(m_db->defaultTransaction());
    const QString text = Query::selectText();
    Statement st(m_db, m_tr, text, statementHash(text));
    bindParams(st);
    st.execute();
    m_rowsAffected = st.affectedRows();
    return m_rowsAffected;
}

bool Query::fetchMore() { return fetchRows(batchSize); }

// Tells whether any row came, not whether the batch was full: with 3 rows left and n = 50 it
// returns true and marks the cursor done, and the next call returns false at once.
bool Query::fetchRows(int n)
{
    if (m_cursorDone || !m_stmt) return false;
    n = std::max(1, n);
    const size_t before = m_rows.size();
    // No exact reserve here: growing the buffer by one batch at a time would
    // move every row already read on each batch (quadratic on a full read).
    for (int i = 0; i < n; ++i) {
        if (!m_stmt->fetch()) {
            m_cursorDone = true;
            break;
        }
        m_rows.emplace_back();
        Row& r = m_rows.back();
        r.packed = m_stmt->packRow(*m_store);
        // Calculated as each row is read, so the values are there before the row is shown or
        // searched.
        if (onCalcFields) calculate(r);
    }
    // Only the cursor is closed. The statement stays, as masterChanged() and openedParam() still
    // need its parameter names.
    if (m_cursorDone) m_stmt->closeCursor();
    return m_rows.size() > before;
}

// Reads whole batches until the row is there or the cursor ends: for index 120 with 50 rows read
// and batches of 50, it stops at 150. A negative index reads nothing.
void Query::ensureFetched(int index)
{
    while (static_cast<int>(m_rows.size()) <= index && fetchMore()) {
    }
}

void Query::calculate(Row& row)
{
    if (!onCalcFields) return;
    // While the handler runs, field reads and writes go to this row through m_viewRow. The former
    // view is put back, on a throw too, because a calculation may start while another row is being
    // viewed.
    Row* saved = m_viewRow;
    m_viewRow = &row;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_viewRow = saved;
        throw;
    }
    m_viewRow = saved;
}

// A packed row has its columns in the store and only the calculated fields in values, counted from
// 0; an unpacked row has everything in values. With 5 columns, index 6 is values[1] in the first
// and values[6] in the second. A place not written yet reads as null.
QVariant Query::rowValue(const Row& row, int index) const
{
    if (row.packed) {
        if (index < m_columnCount) return m_store->value(row.packed, index);
        const size_t calculado = static_cast<size_t>(index - m_columnCount);
        return calculado < row.values.size() ? row.values[calculado] : QVariant();
    }
    if (index < 0 || index >= static_cast<int>(row.values.size())) return QVariant();
    return row.values[static_cast<size_t>(index)];
}

// For a packed row the width is that of the fields and not of values, which may be shorter when
// calculated fields were never written.
bool Query::rowHolds(const Row& row, int index) const
{
    const size_t width = row.packed ? m_fields.size() : row.values.size();
    return index >= 0 && static_cast<size_t>(index) < width;
}

void Query::unpack(Row& row) const
{
    if (!row.packed) return;
    std::vector<QVariant> values;
    values.reserve(m_fields.size());
    for (int i = 0; i < m_columnCount; ++i) values.push_back(m_store->value(row.packed, i));
    // Makes room for the calculated fields, which the loop below shifts from the start of values
    // to after the columns: with 5 columns, the old place 0 becomes 5.
    values.resize(std::max(m_fields.size(), static_cast<size_t>(m_columnCount)));   // calculated fields
    for (size_t k = 0; k < row.values.size() && static_cast<size_t>(m_columnCount) + k < values.size(); ++k)
        values[static_cast<size_t>(m_columnCount) + k] = std::move(row.values[k]);
    row.values = std::move(values);
    row.packed = nullptr;
}

// A calculated field is written beside the packed record, so the row stays packed. Any other write
// needs the row unpacked first.
void Query::writeCalculated(Row& row, int index, const QVariant& v) const
{
    if (row.packed && index >= m_columnCount) {
        const size_t calculado = static_cast<size_t>(index - m_columnCount);
        if (row.values.size() <= calculado) row.values.resize(calculado + 1);
        row.values[calculado] = v;
        return;
    }
    unpack(row);
    row.values[static_cast<size_t>(index)] = v;
}

// Works on a copy; the row given stays packed.
Query::Row Query::unpacked(const Row& row) const
{
    Row copy = row;
    unpack(copy);
    return copy;
}

// The order matters: a row being calculated or drawn hides the edit row, and the edit row hides
// the fetched one. Null when there is no current row.
const Query::Row* Query::viewedRow() const
{
    if (m_viewRow) return m_viewRow;
    if (m_editing) return &m_editRow;
    if (m_current >= 0 && m_current < static_cast<int>(m_rows.size())) return &m_rows[static_cast<size_t>(m_current)];
    return nullptr;
}

QVariant Query::currentValue(int index) const
{
    // While a log is set, marks the index asked for, so its owner learns which fields a piece of
    // code read. The mark is made even when there is no row.
    if (m_readLog && index >= 0 && static_cast<size_t>(index) < m_readLog->size()) (*m_readLog)[static_cast<size_t>(index)] = 1;
    const Row* r = viewedRow();
    return r ? rowValue(*r, index) : QVariant();
}

// In an edit the value comes from the row kept at its start; in an insert there is no old value,
// so null; outside both, old and current are the same.
QVariant Query::currentOldValue(int index) const
{
    if (m_editing && m_state == State::Edit && rowHolds(m_oldRow, index)) return rowValue(m_oldRow, index);
    if (m_editing) return QVariant();
    return currentValue(index);
}

// Accepts only calculated fields, and only while a row is set in m_viewRow, as during
// onCalcFields.
void Query::writeFieldValue(Field& f, const QVariant& v)
{
    if (m_viewRow && f.isCalculated()) {
        writeCalculated(*m_viewRow, f.index(), v);
        return;
    }
    throw Error(QStringLiteral("Conjunto de dados não está em modo de edição ou inclusão"));
}

void Query::setState(State s)
{
    if (m_state == s) return;
    m_state = s;
    notifyStateChanged();
}

void Query::notifyRecordChanged()
{
    // While notices are held only this flag is kept, so any number of moves and changes ends in
    // one full notice from enableControls().
    if (m_disabled) {
        m_pendingNotify = true;
        return;
    }
    for (DataSource* ds : sources()) ds->emitRecordChanged();
}

void Query::notifyFieldChanged(Field* f)
{
    if (m_disabled) {
        m_pendingNotify = true;
        return;
    }
    for (DataSource* ds : sources()) ds->emitFieldChanged(f);
}

void Query::notifyStateChanged()
{
    if (m_disabled) {
        m_pendingNotify = true;
        return;
    }
    for (DataSource* ds : sources()) ds->emitStateChanged();
}

void Query::enableControls()
{
    // Holds are counted: with two in force, only the second call here tells the sources. The flag
    // is lowered before telling, so a notice held again by a handler is not lost.
    if (m_disabled > 0 && --m_disabled == 0 && m_pendingNotify) {
        m_pendingNotify = false;
        notifyAllChanged(true);
    }
}

void Query::notifyAllChanged(bool layoutHeld)
{
    // The grids take the new rows even while the other notices are held. A
    // closing waits for the reopening that nearly always follows (a day, a
    // filter read again), or for the end of the held notices: told at once,
    // every grid would drop its columns and lay them out again twice.
    if (m_disabled) {
        if (!layoutHeld && active())
            for (DataSource* ds : sources()) ds->emitLayoutChanged();
        m_pendingNotify = true;
        return;
    }
    // A source may go while the others are told (a handler closes a window).
    QVarLengthArray<QPointer<DataSource>, 16> lista;
    for (DataSource* ds : sources()) lista.append(ds);
    // Each step finishes for every source before the next begins, so all have the new layout and
    // state before any hears of the record.
    for (const auto& ds : lista)
        if (ds) ds->holdForRecord(true);
    for (const auto& ds : lista)
        if (ds) ds->emitLayoutChanged();
    for (const auto& ds : lista)
        if (ds) ds->emitStateChanged();
    for (const auto& ds : lista)
        if (ds) ds->holdForRecord(false);
    for (const auto& ds : lista)
        if (ds) ds->emitRecordChanged();
}

void Query::attachSource(DataSource* ds)
{
    // A source attached twice is kept once and so is told once.
    if (!m_sources.contains(ds)) m_sources.append(ds);
}

void Query::detachSource(DataSource* ds) { m_sources.removeAll(ds); }

// Settles the details, leaves an edited row, then moves and tells the sources. It does not touch
// bof and eof: the callers set them afterwards. An index of -1 stands for no row.
void Query::moveTo(int index)
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    // Callers that fetch before moving (next, last) have posted already.
    settleDetails();
    if (state() != State::Browse) {
        // The row chosen is counted with the new row left; dropped, the
        // rows after it moved up by one.
        const int dropped = leaveRow();
        // With the new row at 3 dropped, a request for row 5 becomes 4, where that row is now.
        if (dropped >= 0 && index > dropped) --index;
        index = std::min(index, static_cast<int>(m_rows.size()) - 1);
    }
    if (beforeScroll) beforeScroll(*this);
    m_current = index;
    notifyRecordChanged();
    if (afterScroll) afterScroll(*this);
}

void Query::first()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    moveTo(m_rows.empty() ? -1 : 0);
    m_bof = true;
    // Read after the move, since leaving a new row may have dropped the only one there was.
    m_eof = m_rows.empty();
}

void Query::last()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    // The edited row is posted or dropped before the remaining rows are read, so that the last
    // index is counted on the settled list.
    checkBrowseMode();
    while (fetchMore()) {
    }
    moveTo(static_cast<int>(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

void Query::next()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    // From a new row dropped on the way, the next row is the one that
    // followed it, now in its place.
    const int dropped = leaveRow();
    // With a new row at 3 dropped, the target is 3 and not 4.
    const int to = dropped >= 0 ? dropped : m_current + 1;
    ensureFetched(to);
    if (to < static_cast<int>(m_rows.size())) {
        moveTo(to);
        m_bof = false;
        m_eof = false;
    } else {
        // The position stays on the last row; only the flag tells that there is no next one.
        m_eof = true;
    }
}

void Query::prior()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    const int dropped = leaveRow();
    // With a new row at 3 dropped, the target is 2, the row above it.
    const int to = dropped >= 0 ? dropped - 1 : m_current - 1;
    if (to >= 0) {
        moveTo(to);
        m_bof = false;
        m_eof = false;
    } else {
        m_bof = true;
    }
}

// Returns the index of a new row that checkBrowseMode() dropped instead of posting, or -1. The
// drop is seen by the count of rows falling; position and count are therefore taken before the
// call.
int Query::leaveRow()
{
    const bool inserting = state() == State::Insert;
    const int at = m_current;
    const size_t rows = m_rows.size();
    checkBrowseMode();
    return inserting && state() == State::Browse && m_rows.size() < rows ? at : -1;
}

// Counts only the steps that changed the row: moveBy(5) with two rows left below moves twice, sets
// eof on the third try and returns 2. Moves up are counted as negative.
int Query::moveBy(int distance)
{
    int moved = 0;
    for (; distance > 0 && !eof(); --distance) {
        const int before = m_current;
        next();
        if (m_current != before) ++moved;
    }
    for (; distance < 0 && !bof(); ++distance) {
        const int before = m_current;
        prior();
        if (m_current != before) --moved;
    }
    return moved;
}

// May read a batch to be sure. A closed dataset counts as empty.
bool Query::isEmpty()
{
    return !active() || (m_rows.empty() && !fetchMore());
}

// Counts from 0. A number outside the result is ignored, and the current row asked for again
// brings no notices and leaves an edit going.
void Query::setRecNo(int n)
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    ensureFetched(n);
    if (n < 0 || n >= static_cast<int>(m_rows.size())) return;
    if (n == m_current) return;
    moveTo(n);
    // Looks at m_current and not at n, since moveTo() may have shifted the index.
    m_bof = m_current == 0;
    m_eof = false;
}

// Reads the rest of the result to count it, so on a large one it costs a full read.
int Query::recordCount()
{
    if (!active()) return 0;
    while (fetchMore()) {
    }
    return static_cast<int>(m_rows.size());
}

namespace {

// Case folding of one UTF-16 unit, as QString::compare(Qt::CaseInsensitive)
// folds, with the ASCII letters of field names done inline.
inline char16_t queryFoldUnit(char16_t c) noexcept
{
    if (c < 0x80) return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
    return QChar::toCaseFolded(c);
}

inline char16_t queryFoldAscii(char16_t c) noexcept
{
    // Folded non-ASCII letters stay lower case; upper-case ASCII keeps the
    // two folds of one name equal.
    if (c >= 0x80) return c;
    // Needed because some letters outside ASCII fold into it: the Kelvin sign folds to a small k,
    // which must end as K to hash like a plain K.
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c;
}

// Shared by the QString and Latin-1 hashes, so one name gives the same hash in both forms. Names
// that FieldNameEqual takes as equal must hash alike, or the index would miss them.
template <typename Units>
size_t queryHashFolded(const Units& units, qsizetype n) noexcept
{
    size_t h = 1469598103934665603ull;
    for (qsizetype i = 0; i < n; ++i) {
        h ^= queryFoldAscii(queryFoldUnit(static_cast<char16_t>(units(i))));
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace

size_t Query::FieldNameHash::operator()(const QString& s) const noexcept
{
    const QChar* d = s.constData();
    return queryHashFolded([d](qsizetype i) { return d[i].unicode(); }, s.size());
}

size_t Query::FieldNameHash::operator()(QLatin1StringView s) const noexcept
{
    const char* d = s.data();
    // Through unsigned char, so that a byte such as 0xC7 becomes U+00C7; a signed char would
    // extend to 0xFFC7 and hash differently from the same name in a QString.
    return queryHashFolded([d](qsizetype i) { return static_cast<unsigned char>(d[i]); }, s.size());
}

// Names are nearly always written as the statement has them: the exact
// comparison first, the case-folding one only when that fails.
bool Query::FieldNameEqual::operator()(const QString& a, const QString& b) const noexcept
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

bool Query::FieldNameEqual::operator()(QLatin1StringView a, const QString& b) const noexcept
{
    return a.size() == b.size() && (b == a || b.compare(a, Qt::CaseInsensitive) == 0);
}

bool Query::FieldNameEqual::operator()(const QString& a, QLatin1StringView b) const noexcept
{
    return a.size() == b.size() && (a == b || a.compare(b, Qt::CaseInsensitive) == 0);
}

void Query::indexFields()
{
    // A new version goes with each rebuilding of the index. The memo is dropped with it, since it
    // also remembers names that were not found and may now exist.
    m_fieldsVersion = queryNextFieldsVersion();
    m_nameMemo.reset();
    m_fieldIndex.clear();
    m_fieldIndex.reserve(m_fields.size());
    // try_emplace keeps the first entry, so of two columns with one name the lookup gives the
    // first.
    for (const auto& f : m_fields) m_fieldIndex.try_emplace(f->fieldName(), f.get());
}

// A small memo in front of m_fieldIndex, with one slot by the address and length of the name. A
// name not found is remembered too, as a null field, until indexFields() drops the memo.
template <typename Name>
Field* Query::memoFindField(Name name, const void* data, bool latin1) const
{
    if (!m_nameMemo) {
        // Four slots per field: a window's controls and rules ask the main
        // dataset for most of its columns on every row.
        m_nameMemoBits = 6;
        while ((size_t{1} << m_nameMemoBits) < 4 * m_fields.size() && m_nameMemoBits < 12) ++m_nameMemoBits;
        m_nameMemo = std::make_unique<NameMemo[]>(size_t{1} << m_nameMemoBits);
    }
    const auto place = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(data)) + static_cast<std::uint64_t>(name.size());
    // The multiplication spreads nearby addresses, and the top bits are taken as the slot: with 8
    // bits the shift is 56 and the result goes from 0 to 255.
    const size_t slot = static_cast<size_t>((place * 0x9E3779B97F4A7C15ull) >> (64 - m_nameMemoBits));
    {
        const NameMemo& m = m_nameMemo[slot];
        // The characters are compared as well, because the same address may hold another name by
        // now.
        if (m.data == data && m.size == name.size() && m.latin1 == latin1 && m.name == name) return m.field;
    }
    const auto it = m_fieldIndex.find(name);
    Field* f = it == m_fieldIndex.end() ? nullptr : it->second;
    NameMemo& m = m_nameMemo[slot];
    m.data = data;
    m.size = name.size();
    m.latin1 = latin1;
    // The name's characters copied into the slot's own buffer (kept from
    // one name to the next): a literal's or raw name's memory is not the
    // string's own, and a name made for one call (a name put together, a
    // text in capitals) is freed after it, its memory often holding the
    // same name at the next call.
    m.name.resize(name.size());
    QChar* copia = m.name.data();
    for (qsizetype i = 0; i < name.size(); ++i) copia[i] = QChar(name[i]);
    m.field = f;
    return f;
}

// The template argument is given so that the QString passes by reference; deduced, it would be
// copied on each lookup.
Field* Query::findField(const QString& name) const { return memoFindField<const QString&>(name, name.constData(), false); }

Field* Query::findField(QLatin1StringView name) const { return memoFindField(name, name.data(), true); }

Field* Query::fieldByName(const QString& name) const
{
    if (Field* f = findField(name)) return f;
    throw Error(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

Field* Query::fieldByName(QLatin1StringView name) const
{
    if (Field* f = findField(name)) return f;
    throw Error(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

// In index order, the columns and then the calculated fields. Fields with no column are left out.
QStringList Query::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields) names << f->fieldName();
    return names;
}

// Reads a row without moving to it. For the row being edited it gives the values of the edit, not
// those fetched.
QVariant Query::valueAt(int row, int fieldIndex)
{
    if (row == m_current && m_editing) return rowValue(m_editRow, fieldIndex);
    ensureFetched(row);
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return QVariant();
    return rowValue(m_rows[static_cast<size_t>(row)], fieldIndex);
}

QString Query::displayTextAt(int row, int fieldIndex)
{
    if (row != m_current || !m_editing) ensureFetched(row);
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return QString();
    // Points the view at the row asked for, so that displayText() and its handlers read their
    // fields from there, with no move and no notices. The former view is put back even on a throw.
    Row* r = (row == m_current && m_editing) ? &m_editRow : &m_rows[static_cast<size_t>(row)];
    Row* saved = m_viewRow;
    m_viewRow = r;
    QString text;
    try {
        text = m_fields[static_cast<size_t>(fieldIndex)]->displayText();
    } catch (...) {
        m_viewRow = saved;
        throw;
    }
    m_viewRow = saved;
    return text;
}

static bool sameValue(const QVariant& a, const QVariant& b, int options)
{
    // Null matches only null, never an empty text or a zero.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    const bool aText = a.typeId() == QMetaType::QString, bText = b.typeId() == QMetaType::QString;
    // One text is enough for both to be compared as text. PartialKey works one way: a column with
    // Silva matches the value Sil, not the reverse. The options have no effect on other types.
    if (aText || bText) {
        const QString sa = Field::toText(a), sb = Field::toText(b);
        const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & PartialKey) return sa.startsWith(sb, cs);
        return sa.compare(sb, cs) == 0;
    }
    const auto numeric = [](const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt:
        case QMetaType::ULongLong: case QMetaType::Float: return true;
        default: return false;
        }
    };
    // Compared by value across number types, so an integer 5 matches a double 5.0.
    if (numeric(a) && numeric(b)) return a.toDouble() == b.toDouble();
    // When either side is a plain date the time of the other is ignored, so a day matches any
    // moment in it.
    if (a.typeId() == QMetaType::QDate || b.typeId() == QMetaType::QDate) {
        const QDate da = a.typeId() == QMetaType::QDateTime ? a.toDateTime().date() : a.toDate();
        const QDate dbb = b.typeId() == QMetaType::QDateTime ? b.toDateTime().date() : b.toDate();
        return da == dbb;
    }
    return a == b;
}

static std::vector<int> fieldIndexes(const Query& q, const QString& fields)
{
    std::vector<int> idx;
    // Spaces around a name are dropped and empty parts skipped, so "A; B;" gives two indexes. An
    // unknown name throws.
    for (const QString& name : fields.split(';', Qt::SkipEmptyParts)) idx.push_back(q.fieldByName(name.trimmed())->index());
    return idx;
}

// Searches from the first row, not from the current one, fetching as it goes. An edit is left
// before the search, found or not. When nothing matches, the whole result has been read and the
// current row stays.
bool Query::locate(const QString& fields, const QVariantList& values, int options)
{
    if (!active()) return false;
    checkBrowseMode();
    const std::vector<int> idx = fieldIndexes(*this, fields);
    if (static_cast<int>(idx.size()) != values.size()) throw Error(QStringLiteral("Número de valores não confere com os campos"));
    for (int r = 0;; ++r) {
        ensureFetched(r);
        if (r >= static_cast<int>(m_rows.size())) return false;
        const Row& row = m_rows[static_cast<size_t>(r)];
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k)
            match = sameValue(rowValue(row, idx[k]), values[static_cast<int>(k)], options);
        if (match) {
            if (r != m_current) moveTo(r);
            m_bof = m_eof = false;
            return true;
        }
    }
}

// Searches like locate() but does not move or leave an edit. Texts must match whole and in the
// same case. It looks at the stored rows, so values still being edited are not seen.
QVariant Query::lookup(const QString& keys, const QVariantList& values, const QString& resultField)
{
    if (!active()) return QVariant();
    const std::vector<int> idx = fieldIndexes(*this, keys);
    const int result = fieldByName(resultField)->index();
    for (int r = 0;; ++r) {
        ensureFetched(r);
        if (r >= static_cast<int>(m_rows.size())) return QVariant();
        const Row& row = m_rows[static_cast<size_t>(r)];
        bool match = true;
        for (size_t k = 0; k < idx.size() && match; ++k)
            match = sameValue(rowValue(row, idx[k]), values[static_cast<int>(k)], 0);
        if (match) return rowValue(row, result);
    }
}

// Keeps the position and, when keyFields is set and there is a current row, the key values, which
// find the row again even if its position changes.
Bookmark Query::bookmark() const
{
    Bookmark b;
    b.index = m_current;
    if (m_current >= 0 && !keyFields.isEmpty())
        for (const QString& name : keyFields.split(';', Qt::SkipEmptyParts))
            if (Field* f = findField(name.trimmed())) b.keys << f->value();
    return b;
}

void Query::gotoBookmark(const Bookmark& b)
{
    if (!b.valid() || !active()) return;
    // The key is tried first. Failing that, the old position is used, held to the last row: index
    // 9 in a result of 6 rows goes to row 5.
    if (!b.keys.isEmpty() && locate(keyFields, b.keys)) return;
    ensureFetched(b.index);
    const int n = std::min(b.index, static_cast<int>(m_rows.size()) - 1);
    if (n >= 0 && n != m_current) moveTo(n);
    m_bof = n <= 0;
    m_eof = m_rows.empty();
}

void reopenOnSameRow(Query& q)
{
    // Taken before the closing, which sets the position to -1. Without a valid bookmark the
    // dataset stays where open() left it.
    const Bookmark marca = q.bookmark();
    q.close();
    q.open();
    if (!marca.valid()) return;
    try {
        q.gotoBookmark(marca);
    } catch (const Error&) {
        // The row went away with the new reading.
    }
}

// Gives null for no query, a closed or empty one, an unknown column or a null value, so a caller
// needs a single check before reading. isEmpty() may read a batch.
Field* currentField(Query* q, QLatin1StringView name)
{
    if (!q || !q->active() || q->isEmpty()) return nullptr;
    Field* f = q->findField(name);
    return f && !f->isNull() ? f : nullptr;
}

Field* currentField(Query* q, const QString& name)
{
    if (!q || !q->active() || q->isEmpty()) return nullptr;
    Field* f = q->findField(name);
    return f && !f->isNull() ? f : nullptr;
}

namespace {

QString queryColumnText(const Field* f, Trim trim)
{
    // With no usable field the text is empty, so a null column and a missing one look the same to
    // the caller.
    if (!f) return {};
    return trim == Trim::Yes ? f->asString().trimmed() : f->asString();
}

}  // namespace

QString columnText(Query* q, const char* name, Trim trim) { return queryColumnText(currentField(q, name), trim); }

QString columnText(Query* q, const QString& name, Trim trim) { return queryColumnText(currentField(q, name), trim); }

QDateTime columnDateTime(Query* q, const char* name)
{
    const Field* f = currentField(q, name);
    // An invalid QDateTime stands for a column that is null, missing or has no row.
    return f ? f->asDateTime() : QDateTime();
}

}  // namespace db
