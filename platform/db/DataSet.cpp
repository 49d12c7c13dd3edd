#include "platform/db/DataSet.h"

#include <QtCore/QElapsedTimer>

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/RowStore.h"
#include "platform/db/Statement.h"
#include "platform/db/UpdateText.h"
#include "platform/os/Log.h"

namespace db {

namespace {

bool dataSetNumeric(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

// Whether two values of a field are the same value: null only equals null;
// numbers compare as numbers whatever type holds them.
bool dataSetSameValue(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull(), bNull = !b.isValid() || b.isNull();
    if (aNull || bNull) return aNull && bNull;
    if (a.typeId() == b.typeId() || (dataSetNumeric(a) && dataSetNumeric(b))) return a == b;
    return false;
}

// Two stored forms of a value (RowStore::keepRaw) read from columns of one
// type compare byte for byte; of different types (or one not kept) the
// values compare as read.
bool dataSetSameRaw(const QByteArray& a, const QByteArray& b, const QVariant& va, const QVariant& vb)
{
    constexpr qsizetype head = 2 + sizeof(int);
    if (a.size() < head || b.size() < head || a.first(head) != b.first(head)) return dataSetSameValue(va, vb);
    return a == b;
}

// The exception a procedure run as a modify statement raises when the row
// no longer holds what the edit read (the quantity it showed, say).
const char* const kDataSetRowChanged = "E_LINHA_ALTERADA";

// Whether the select gives `name` as an empty placeholder: "NULL AS name"
// or "CAST(NULL AS type) AS name".
bool dataSetPlaceholder(const QString& select, const QString& name)
{
    const QRegularExpression re(QStringLiteral("(?:\\bCAST\\s*\\(\\s*NULL\\s+AS\\s+[A-Za-z0-9_ ]+(?:\\(\\s*\\d+(?:\\s*,\\s*\\d+)?\\s*\\))?"
                                               "[A-Za-z0-9_ ]*\\)|\\bNULL)\\s+AS\\s+\"?%1\"?(?![A-Za-z0-9_$])")
                                    .arg(QRegularExpression::escape(name)),
                                QRegularExpression::CaseInsensitiveOption);
    return re.match(select).hasMatch();
}

// The savepoint a post of an edit writes under: a refused or failed write
// gives back the row lock it took.
const char* const kDataSetSavepoint = "TAV_GRAVA_LINHA";

void dataSetRun(Database* db, Transaction* tr, const QString& text)
{
    Statement st(db, tr, text);
    st.execute();
}

DataSet::WriteCheck& dataSetWriteCheck()
{
    static DataSet::WriteCheck check;
    return check;
}

// Asked by every bound control on every refresh: the lines are looked at
// where they are, not joined into a text of their own first.
bool dataSetHasText(const QStringList& sql)
{
    for (const QString& linha : sql)
        for (const QChar c : linha)
            if (!c.isSpace()) return true;
    return false;
}

}  // namespace

void DataSet::setWriteCheck(WriteCheck check) { dataSetWriteCheck() = std::move(check); }

bool DataSet::allows(Change change, const QObject* where) const
{
    // A dataset that stores some changes and not this one cannot take it.
    const QStringList& sql = change == Change::Insert ? m_insertSql : change == Change::Edit ? m_modifySql : m_deleteSql;
    if (!dataSetHasText(sql) && (dataSetHasText(m_insertSql) || dataSetHasText(m_modifySql) || dataSetHasText(m_deleteSql)))
        return false;
    const WriteCheck& check = dataSetWriteCheck();
    return !check || check(*this, change, where, false);
}

void DataSet::requireRight(Change change)
{
    // What the statements cannot store is no write (a dataset kept as a form
    // of the window, never posted).
    const QStringList& sql = change == Change::Insert ? m_insertSql : change == Change::Edit ? m_modifySql : m_deleteSql;
    if (!dataSetHasText(sql)) return;
    const WriteCheck& check = dataSetWriteCheck();
    if (check && !check(*this, change, nullptr, true)) abort();
}

DataSet::DataSet(QObject* parent) : Query(parent) {}
DataSet::DataSet(Database* db, Transaction* tr, QObject* parent) : Query(db, tr, parent) {}
DataSet::~DataSet() = default;

void DataSet::setInsertSql(const QString& s) { m_insertSql = s.split('\n'); }
void DataSet::setModifySql(const QString& s) { m_modifySql = s.split('\n'); }
void DataSet::setDeleteSql(const QString& s) { m_deleteSql = s.split('\n'); }
void DataSet::setRefreshSql(const QString& s) { m_refreshSql = s.split('\n'); }

void DataSet::checkBrowseMode()
{
    if (state() != State::Edit && state() != State::Insert) return;
    if (blankInsert()) {
        cancel();
        return;
    }
    if (!saveRow || m_savingRow) {
        post();
        return;
    }
    {
        m_savingRow = true;
        const auto fim = qScopeGuard([this] { m_savingRow = false; });
        saveRow(*this);
    }
    if (state() == State::Edit || state() == State::Insert) db::abort();
}

void DataSet::settlePending()
{
    if (!active()) return;
    // A cell still being edited, a box not left: written as leaving them
    // would (a row at rest whose cell is being typed starts its edit here).
    for (DataSource* s : sources()) s->askPendingWrites();
    if (state() != State::Edit && state() != State::Insert) return;
    // Saved as any other road out saves it: through the window's own save
    // where it gave one, so its checks and messages hold here too.
    if (m_written) checkBrowseMode();
    else cancel();
}

void DataSet::edit()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    if (state() == State::Edit || state() == State::Insert) return;
    if (isEmpty()) {
        append();
        return;
    }
    requireRight(Change::Edit);
    // The rules (a row locked, discharged, invoiced) and the edit stand on
    // the row as stored now, not as this dataset read it; the controls show
    // it. What they showed before is kept: a value typed over it is a change
    // made on a copy another station's save had overtaken.
    const Row& current = m_rows[static_cast<size_t>(m_current)];
    std::vector<QByteArray> shownRaw;
    if (current.packed) {
        shownRaw.resize(static_cast<size_t>(m_columnCount));
        for (int i = 0; i < m_columnCount; ++i) m_store->keepRaw(current.packed, i, shownRaw[static_cast<size_t>(i)]);
    }
    Row shown = unpacked(current);
    Row fresh = shown;
    std::vector<QByteArray> freshRaw;
    switch (readCurrent(fresh, &freshRaw)) {
    case Reread::Gone: throw Error(texts().recordNotFound);
    case Reread::Read: {
        bool same = true;
        for (int i = 0; same && i < m_columnCount; ++i)
            same = sameStored(i, rowValue(fresh, i), i < static_cast<int>(freshRaw.size()) ? freshRaw[static_cast<size_t>(i)] : QByteArray(),
                              shown, shownRaw);
        if (!same) {
            calculate(fresh);
            m_rows[static_cast<size_t>(m_current)] = std::move(fresh);
            notifyRecordChanged();
        }
        break;
    }
    case Reread::Unknown: break;
    }
    if (beforeEdit) beforeEdit(*this);
    m_shownRow = std::move(shown);
    m_shownRaw = std::move(shownRaw);
    m_oldRaw = std::move(freshRaw);
    m_oldRow = unpacked(m_rows[static_cast<size_t>(m_current)]);
    m_editRow = m_oldRow;
    m_editing = true;
    m_modified = false;
    m_ownStamps.assign(m_fields.size(), 0);
    setState(State::Edit);
    if (afterEdit) runOwn([this] { afterEdit(*this); });
    m_written = false;
}

bool DataSet::ownStamp(int i) const { return i >= 0 && static_cast<size_t>(i) < m_ownStamps.size() && m_ownStamps[static_cast<size_t>(i)]; }

void DataSet::runOwn(const std::function<void()>& handler)
{
    // A field a handler writes without having read it first (who, when,
    // from where) is the save's own stamp; one it writes from what it read
    // (a text trimmed, a code filled when empty) comes from the row.
    std::vector<char> reads(m_fields.size(), 0);
    std::vector<char>* const outerLog = m_readLog;
    const bool outer = m_recordingOwn;
    m_readLog = &reads;
    m_recordingOwn = true;
    const auto restore = qScopeGuard([&] {
        m_readLog = outerLog;
        m_recordingOwn = outer;
    });
    handler();
}

bool DataSet::sameStored(int i, const QVariant& now, const QByteArray& nowRaw, const Row& row, const std::vector<QByteArray>& raws) const
{
    const QByteArray& kept = i < static_cast<int>(raws.size()) ? raws[static_cast<size_t>(i)] : QByteArray();
    return dataSetSameRaw(nowRaw, kept, now, rowValue(row, i));
}

void DataSet::append() { startInsert(true); }
void DataSet::insert() { startInsert(false); }

void DataSet::startInsert(bool atEnd)
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    settleDetails();
    checkBrowseMode();
    requireRight(Change::Insert);
    if (beforeInsert) beforeInsert(*this);
    if (atEnd) recordCount();
    const int at = atEnd || m_current < 0 ? static_cast<int>(m_rows.size()) : m_current;
    Row blank;
    blank.values.resize(m_fields.size());
    m_rows.insert(m_rows.begin() + at, blank);
    m_current = at;
    m_editRow = blank;
    m_oldRow = Row{};
    m_drawnKey = QVariant();
    m_shownRow = Row{};
    m_oldRaw.clear();
    m_shownRaw.clear();
    m_ownStamps.assign(m_fields.size(), 0);
    m_editing = true;
    m_modified = false;
    m_eof = m_bof = false;
    disableControls();
    try {
        m_state = State::Insert;
        if (!generatorField.field.isEmpty() && generatorField.apply == GeneratorField::Apply::OnNewRecord)
            fieldByName(generatorField.field)->setValue(m_db->nextValue(generatorField.generator, generatorField.increment));
        if (onNewRecord) onNewRecord(*this);
        calculate(m_editRow);
    } catch (...) {
        m_rows.erase(m_rows.begin() + at);
        m_editing = false;
        m_state = State::Browse;
        m_current = std::min(at, static_cast<int>(m_rows.size()) - 1);
        enableControls();
        throw;
    }
    m_modified = false;
    m_pendingNotify = true;
    enableControls();
    if (afterInsert) afterInsert(*this);
    m_written = false;
}

void DataSet::writeFieldValue(Field& f, const QVariant& v)
{
    if (m_viewRow && f.isCalculated()) {
        writeCalculated(*m_viewRow, f.index(), v);
        return;
    }
    if (!m_editing) throw Error(QStringLiteral("Conjunto de dados não está em modo de edição ou inclusão"));
    if (f.index() < 0) throw Error(QStringLiteral("Campo '%1' não pertence ao resultado").arg(f.fieldName()));
    const auto at = static_cast<size_t>(f.index());
    if (at < m_ownStamps.size()) {
        if (!m_recordingOwn) m_ownStamps[at] = 0;   // typed or set by the window: the user's change
        else if (m_readLog && at < m_readLog->size()) m_ownStamps[at] = (*m_readLog)[at] ? 0 : 1;
    }
    // What the field's own rules read and write is judged by the write that ran them.
    std::vector<char>* const log = m_readLog;
    m_readLog = nullptr;
    const auto relog = qScopeGuard([&] { m_readLog = log; });
    QVariant& slot = m_editRow.values[at];
    QVariant previous = slot;
    slot = v;
    try {
        if (f.onValidate) f.onValidate(f);
    } catch (...) {
        m_editRow.values[static_cast<size_t>(f.index())] = previous;
        throw;
    }
    m_modified = true;
    m_written = true;
    calculate(m_editRow);
    if (f.onChange) f.onChange(f);
    notifyFieldChanged(&f);
}

QString DataSet::insertText() const
{
    QString text = m_insertSql.join('\n');
    if (generatorField.field.isEmpty() || generatorField.apply != GeneratorField::Apply::OnServer) return text;
    static const QRegularExpression insertStart(QStringLiteral("^\\s*INSERT\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression returning(QStringLiteral("\\bRETURNING\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!insertStart.match(text).hasMatch() || returning.match(text).hasMatch() || !plainName.match(generatorField.field).hasMatch())
        return text;
    return text + QStringLiteral("\nRETURNING ") + generatorField.field;
}

QString DataSet::selectText() const
{
    QString text = Query::selectText();
    if (m_pinnedGeneratorValue.isNull() || generatorField.generator.isEmpty()) return text;
    bool ok = false;
    const qlonglong key = m_pinnedGeneratorValue.toLongLong(&ok);
    if (!ok) return text;
    // Other stations draw from the same generator: its current value is
    // theirs as often as ours, so the row this insert made is read by its key.
    const QRegularExpression current(
        QStringLiteral("GEN_ID\\s*\\(\\s*\"?%1\"?\\s*,\\s*0\\s*\\)").arg(QRegularExpression::escape(generatorField.generator)),
        QRegularExpression::CaseInsensitiveOption);
    return text.replace(current, QString::number(key));
}

int DataSet::runWrite(const QString& text, bool withNew)
{
    Statement st(m_db, m_tr, text);
    const Row& oldRow = m_state == State::Edit ? m_oldRow : (withNew ? Row{} : m_rows[static_cast<size_t>(m_current)]);
    const Row& newRow = withNew ? m_editRow : m_rows[static_cast<size_t>(m_current)];
    bindWrite(st, oldRow, newRow);
    st.execute();
    if (st.hasOutput() && st.fetch() && withNew) {
        // RETURNING clauses hand back server-assigned values.
        for (int c = 0; c < static_cast<int>(st.columns().size()); ++c)
            if (Field* f = findField(st.columns()[static_cast<size_t>(c)].name))
                m_editRow.values[static_cast<size_t>(f->index())] = st.value(c);
    }
    return st.changesRowsByWhere() ? st.affectedRows() : -1;
}

void DataSet::bindWrite(Statement& st, const Row& oldRow, const Row& newRow)
{
    const QStringList& names = st.paramNames();
    for (int i = 0; i < names.size(); ++i) {
        const QString& n = names[i];
        QVariant v;
        if (n.startsWith(QLatin1String("OLD_"))) {
            if (Field* f = findField(n.mid(4)); f && rowHolds(oldRow, f->index()))
                v = rowValue(oldRow, f->index());
            else if (Field* f2 = findField(n)) v = rowValue(newRow, f2->index());
            else v = resolveParam(n);
        } else if (Field* f = findField(n)) {
            v = rowValue(newRow, f->index());
        } else {
            v = resolveParam(n);
        }
        st.setParam(i, v);
    }
}

const UpdateText* DataSet::updateText()
{
    const QString text = m_modifySql.join('\n');
    if (!m_updateRead || text != m_updateSource) {
        std::optional<UpdateText> u = readUpdateText(text);
        m_update = u ? std::make_unique<UpdateText>(std::move(*u)) : nullptr;
        m_updateSource = text;
        m_updateRead = true;
    }
    return m_update.get();
}

std::vector<std::pair<int, QString>> DataSet::tableColumns(const UpdateText& u) const
{
    std::vector<std::pair<int, QString>> out;
    // The select reads the updated table once, and nothing of another
    // shape: each column of the row that the server says is that table's
    // is its column in the row the update writes.
    const std::optional<QStringList> relations = readOuterRelations(selectText());
    if (relations && relations->count(u.tableName) == 1) {
        const int columns = std::min(m_columnCount, static_cast<int>(m_origins.size()));
        for (int i = 0; i < columns; ++i) {
            const ColumnOrigin& o = m_origins[static_cast<size_t>(i)];
            if (!o.column.isEmpty() && o.relation == u.tableName) out.emplace_back(i, o.column);
        }
        // A column the select leaves empty on purpose ("CAST(NULL AS ...) AS X",
        // read apart when needed) that the update writes: what the row holds
        // there is not what is stored, so it is read with the row like the
        // others, and an edit typed over a value never read is caught.
        const QString text = selectText();
        for (const UpdateText::Assignment& a : u.sets) {
            if (a.param.isEmpty() || a.param.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) continue;
            const Field* f = findField(a.param);
            if (!f || f->isCalculated() || f->index() < 0 || f->index() >= columns) continue;
            if (!m_origins[static_cast<size_t>(f->index())].column.isEmpty()) continue;
            if (std::any_of(out.begin(), out.end(), [f](const auto& c) { return c.first == f->index(); })) continue;
            if (!dataSetPlaceholder(text, f->fieldName())) continue;
            out.emplace_back(f->index(), a.column);
        }
        // One column shown twice stays, as long as it is one column of one row.
        return out;
    }
    // A view, the table twice, a derived table: which of the select's
    // columns stand for the table's is not known. The update says which
    // field each column it writes is written from; those columns are the
    // ones a stale copy would overwrite, read from the table by the key.
    for (const UpdateText::Assignment& a : u.sets) {
        if (a.param.isEmpty() || a.param.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive)) continue;
        const Field* f = findField(a.param);
        if (!f || f->index() < 0 || f->index() >= m_columnCount) continue;
        out.emplace_back(f->index(), a.column);
    }
    return out;
}

int DataSet::readStored(const UpdateText& u, const std::vector<std::pair<int, QString>>& columns, const Row& oldRow, const Row& newRow,
                        bool lock, std::vector<QVariant>& values, std::vector<QByteArray>* raws)
{
    // Dialect 1 reads a double-quoted name as a text constant (every row
    // would read back the column's name), and its names need no quotes.
    const bool delimited = !m_db || m_db->sqlDialect() >= 3;
    QStringList names;
    for (const auto& c : columns)
        names << (delimited ? QLatin1Char('"') + QString(c.second).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"') : c.second);
    QString text = QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + u.table;
    if (!u.alias.isEmpty()) text += QLatin1Char(' ') + u.alias;
    text += QStringLiteral(" WHERE ") + u.where;
    if (lock) text += QStringLiteral(" WITH LOCK");
    Statement st(m_db, m_tr, text);
    bindWrite(st, oldRow, newRow);
    st.execute();
    if (!st.fetch()) return 0;
    values.clear();
    if (raws) raws->assign(static_cast<size_t>(m_columnCount), QByteArray());
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        values.push_back(st.value(c));
        const int i = columns[static_cast<size_t>(c)].first;
        if (raws && i < m_columnCount) st.keepRaw(c, (*raws)[static_cast<size_t>(i)]);
    }
    // Several rows: which one the dataset shows is not known.
    const bool more = st.fetch();
    st.closeCursor();
    return more ? 2 : 1;
}

DataSet::Reread DataSet::readCurrent(Row& row, std::vector<QByteArray>* raws)
{
    if (raws) raws->clear();
    if (const UpdateText* u = updateText()) {
        const auto columns = tableColumns(*u);
        if (!columns.empty()) {
            std::vector<QVariant> stored;
            std::vector<QByteArray> read;
            const int found = readStored(*u, columns, row, row, false, stored, &read);
            // The update's WHERE may hold more than the key (a state the
            // row must still be in): the row is gone only when its key
            // finds nothing either.
            if (found == 0) return rowByKeyExists(*u, row) ? Reread::Unknown : Reread::Gone;
            if (found > 1) return Reread::Unknown;
            unpack(row);
            for (size_t k = 0; k < columns.size(); ++k) row.values[static_cast<size_t>(columns[k].first)] = stored[k];
            if (raws) *raws = std::move(read);
            return Reread::Read;
        }
    }
    if (m_refreshSql.join(QString()).trimmed().isEmpty()) return Reread::Unknown;
    // A refresh statement that finds nothing may only filter the row out
    // (an inner join): whether it is gone is left to the update's count.
    return readBack(row) ? Reread::Read : Reread::Unknown;
}

bool DataSet::rowByKeyExists(const UpdateText& u, const Row& row)
{
    QStringList where;
    QVariantList values;
    for (const QString& k : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field* f = findField(k.trimmed());
        if (!f || f->index() < 0 || f->index() >= m_columnCount) return true;
        const ColumnOrigin* o = f->index() < static_cast<int>(m_origins.size()) ? &m_origins[static_cast<size_t>(f->index())] : nullptr;
        const QString column = o && o->relation == u.tableName && !o->column.isEmpty() ? o->column : f->fieldName().toUpper();
        where << QLatin1Char('"') + QString(column).replace(QLatin1Char('"'), QLatin1String("\"\"")) +
                     QStringLiteral("\" = :TAV_CHAVE%1").arg(where.size());
        values << rowValue(row, f->index());
    }
    // No key known: whether the row is there cannot be told.
    if (where.isEmpty()) return true;
    Statement st(m_db, m_tr, QStringLiteral("SELECT 1 FROM ") + u.table + QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    for (int i = 0; i < values.size(); ++i) st.setParam(i, values[i]);
    st.execute();
    const bool found = st.fetch();
    st.closeCursor();
    return found;
}

QVariant DataSet::storedValue(const QString& fieldName)
{
    Field* f = fieldByName(fieldName);
    if (state() == State::Insert) return f->value();
    if (!active() || isEmpty()) throw Error(texts().recordNotFound);
    Row row = unpacked(state() == State::Edit ? m_oldRow : m_rows[static_cast<size_t>(m_current)]);
    if (const UpdateText* u = updateText()) {
        std::vector<std::pair<int, QString>> column;
        for (const auto& c : tableColumns(*u))
            if (c.first == f->index()) column.push_back(c);
        std::vector<QVariant> stored;
        if (!column.empty()) {
            if (readStored(*u, column, row, row, false, stored) != 1) throw Error(texts().recordNotFound);
            return stored.front();
        }
    }
    if (m_refreshSql.join(QString()).trimmed().isEmpty())
        throw Error(QStringLiteral("O campo '%1' não pode ser lido de novo do banco de dados").arg(f->caption()));
    if (!readBack(row)) throw Error(texts().recordNotFound);
    return rowValue(row, f->index());
}

void DataSet::writeEdit(const QString& text)
{
    const UpdateText* u = updateText();
    // Only what the user changed is written: a column another station
    // changed meanwhile and this window did not touch is left as it is.
    std::vector<const UpdateText::Assignment*> chosen;
    QList<int> written;   // the fields whose values the update writes
    if (u) {
        for (const UpdateText::Assignment& a : u->sets) {
            Field* f = a.param.isEmpty() || a.param.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) ? nullptr : findField(a.param);
            if (!f || f->index() < 0) {
                // An expression or a value not of the row: written as before.
                chosen.push_back(&a);
                continue;
            }
            // The save's own stamps are written even when they read as the
            // edit began: another station may have stamped the row since.
            if (dataSetSameValue(rowValue(m_editRow, f->index()), rowValue(m_oldRow, f->index())) && !ownStamp(f->index())) continue;
            chosen.push_back(&a);
            written << f->index();
        }
    }
    const auto columns = u ? tableColumns(*u) : std::vector<std::pair<int, QString>>{};
    const auto isStamp = [&](int k) { return ownStamp(columns[static_cast<size_t>(k)].first); };
    const QString savepoint = QLatin1String(kDataSetSavepoint);
    dataSetRun(m_db, m_tr, QStringLiteral("SAVEPOINT ") + savepoint);
    const auto undo = [&] {
        dataSetRun(m_db, m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        dataSetRun(m_db, m_tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"));
    };
    std::vector<QVariant> stored;
    std::vector<QByteArray> storedRaw;
    QList<int> changed;
    bool overtaken = false, gone = false;
    try {
        // The row as stored now, held until this transaction ends: what
        // another station saved since the edit started is not overwritten.
        int read = -1;
        if (u && !written.isEmpty() && !columns.empty()) {
            for (int attempt = 1;; ++attempt) {
                QElapsedTimer waited;
                waited.start();
                try {
                    read = readStored(*u, columns, m_oldRow, m_editRow, true, stored, &storedRaw);
                    break;
                } catch (const Error& e) {
                    // The row was waited for and the other station has stored
                    // it: read as stored now, it is compared below.
                    if (attempt < 5 && m_tr && isStoredMeanwhile(e) && m_tr->endedBeforeTimeout(waited.elapsed())) continue;
                    // A row another transaction still holds fails here as the
                    // update would; what cannot be locked at all (a view) is
                    // read as it is.
                    if (isLockConflict(e)) throw;
                    read = readStored(*u, columns, m_oldRow, m_editRow, false, stored, &storedRaw);
                    break;
                }
            }
        }
        gone = read == 0;
        // What is stored now differs from what the edit started on, or from
        // what the window showed before it (another station saved). Only
        // a column this update would write is lost by writing: then
        // nothing is written; other changes stay as they are.
        if (read == 1)
            for (int k = 0; k < static_cast<int>(columns.size()); ++k) {
                const int i = columns[static_cast<size_t>(k)].first;
                const QVariant& now = stored[static_cast<size_t>(k)];
                const QByteArray& nowRaw = storedRaw[static_cast<size_t>(i)];
                if (sameStored(i, now, nowRaw, m_oldRow, m_oldRaw) && (!rowHolds(m_shownRow, i) || sameStored(i, now, nowRaw, m_shownRow, m_shownRaw)))
                    continue;
                // Who saved last, when and from where: every save writes it.
                if (isStamp(k)) continue;
                // Already what this edit writes: nothing to lose.
                if (written.contains(i) && dataSetSameValue(now, rowValue(m_editRow, i))) continue;
                changed << k;
                if (written.contains(i)) overtaken = true;
            }
        if (!gone && !overtaken) {
            // An UPDATE that changes no row found none: the row is gone.
            // A statement whose count says nothing (a procedure) is judged
            // by the read-back instead.
            int rows = 1;
            if (!u || !written.isEmpty()) rows = runWrite(u ? u->withAssignments(chosen) : text, true);
            gone = rows == 0;
            if (!gone) {
                // The columns this save did not write are shown as the
                // locked read found them: another station's changes too.
                if (read == 1)
                    for (size_t k = 0; k < columns.size(); ++k)
                        if (!written.contains(columns[k].first)) m_editRow.values[static_cast<size_t>(columns[k].first)] = stored[k];
                const bool readAgain = readBack(m_editRow);
                gone = rows < 0 && !readAgain;
                calculate(m_editRow);
            }
        }
    } catch (...) {
        try {
            undo();
        } catch (...) {
            os::logSwallowed("db::DataSet::writeEdit undo");
        }
        throw;
    }
    if (gone) {
        undo();
        throw Error(texts().recordNotFound);
    }
    if (overtaken) {
        undo();
        refuseStale(columns, stored, storedRaw, changed);
    }
    dataSetRun(m_db, m_tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"));
}

void DataSet::refuseStale(const std::vector<std::pair<int, QString>>& columns, const std::vector<QVariant>& stored,
                          const std::vector<QByteArray>& storedRaw, const QList<int>& changed)
{
    Row fresh = unpacked(m_oldRow);
    for (size_t k = 0; k < columns.size(); ++k) fresh.values[static_cast<size_t>(columns[k].first)] = stored[k];
    // What the user changed stays, over the row as stored now.
    Row edited = fresh;
    for (int i = 0; i < m_columnCount; ++i)
        if (!dataSetSameValue(rowValue(m_editRow, i), rowValue(m_oldRow, i))) edited.values[static_cast<size_t>(i)] = rowValue(m_editRow, i);
    calculate(fresh);
    calculate(edited);
    m_rows[static_cast<size_t>(m_current)] = fresh;
    m_shownRow = fresh;
    m_oldRow = std::move(fresh);
    m_editRow = std::move(edited);
    m_oldRaw = storedRaw;
    m_shownRaw = storedRaw;
    QStringList labels, names;
    for (int k : changed) {
        const Field& f = *m_fields[static_cast<size_t>(columns[static_cast<size_t>(k)].first)];
        if (!labels.contains(f.caption())) {
            labels << f.caption();
            names << f.fieldName();
        }
    }
    notifyRecordChanged();
    throw StaleRowError(this, labels, names);
}

void DataSet::refuseChangedRow()
{
    Row fresh = unpacked(m_oldRow);
    if (!m_refreshSql.join(QString()).trimmed().isEmpty() && !readBack(fresh)) throw Error(texts().recordNotFound);
    QStringList labels, names;
    Row edited = fresh;
    for (int i = 0; i < m_columnCount; ++i) {
        if (!dataSetSameValue(rowValue(fresh, i), rowValue(m_oldRow, i)) && !ownStamp(i)) {
            labels << m_fields[static_cast<size_t>(i)]->caption();
            names << m_fields[static_cast<size_t>(i)]->fieldName();
        }
        // What the user changed stays, over the row as stored now.
        if (!dataSetSameValue(rowValue(m_editRow, i), rowValue(m_oldRow, i))) edited.values[static_cast<size_t>(i)] = rowValue(m_editRow, i);
    }
    calculate(fresh);
    calculate(edited);
    m_rows[static_cast<size_t>(m_current)] = fresh;
    m_shownRow = fresh;
    m_oldRow = std::move(fresh);
    m_editRow = std::move(edited);
    m_oldRaw.clear();
    m_shownRaw.clear();
    notifyRecordChanged();
    throw StaleRowError(this, labels, names);
}

bool DataSet::readBack(Row& row)
{
    if (m_refreshSql.join(QString()).trimmed().isEmpty()) return true;
    unpack(row);
    Statement st(m_db, m_tr, m_refreshSql.join('\n'));
    const QStringList& names = st.paramNames();
    for (int i = 0; i < names.size(); ++i) {
        QString n = names[i];
        if (n.startsWith(QLatin1String("OLD_"))) n = n.mid(4);
        Field* f = findField(n);
        st.setParam(i, f ? row.values[static_cast<size_t>(f->index())] : resolveParam(names[i]));
    }
    st.execute();
    if (!st.fetch()) return false;
    for (int c = 0; c < static_cast<int>(st.columns().size()); ++c)
        if (Field* f = findField(st.columns()[static_cast<size_t>(c)].name); f && !f->isCalculated())
            row.values[static_cast<size_t>(f->index())] = st.value(c);
    st.closeCursor();
    calculate(row);
    return true;
}

void DataSet::post()
{
    if (state() != State::Edit && state() != State::Insert) return;
    requireRight(state() == State::Insert ? Change::Insert : Change::Edit);
    if (beforePost) runOwn([this] { beforePost(*this); });
    const bool inserting = state() == State::Insert;
    if (inserting && !generatorField.field.isEmpty() && generatorField.apply == GeneratorField::Apply::OnPost) {
        // The key is drawn at the insert whatever the field shows: a number
        // put there while typing is a preview that other stations may draw
        // first. It is drawn once per new row: a save refused after it keeps
        // the key, shown in the field, for the next try.
        if (m_drawnKey.isNull()) m_drawnKey = m_db->nextValue(generatorField.generator, generatorField.increment);
        Field* g = fieldByName(generatorField.field);
        QVariant& valor = m_editRow.values[static_cast<size_t>(g->index())];
        if (valor != m_drawnKey) {
            valor = m_drawnKey;
            notifyFieldChanged(g);
        }
    }
    for (const auto& f : m_fields)
        if (f->required && !f->isCalculated() && m_editRow.values[static_cast<size_t>(f->index())].isNull())
            throw RequiredFieldError(this, f->fieldName(), f->caption());
    const QStringList& sql = inserting ? m_insertSql : m_modifySql;
    if (sql.join(QString()).trimmed().isEmpty())
        throw Error(inserting ? QStringLiteral("Este conjunto de dados não permite inclusão")
                              : QStringLiteral("Este conjunto de dados não permite alteração"));
    try {
        if (inserting) {
            runWrite(insertText(), true);
            readBack(m_editRow);
        } else {
            writeEdit(sql.join('\n'));
        }
    } catch (const Error& e) {
        // A modify statement that is a procedure found the row changed since
        // this edit read it: told as the layer's own stale refusal.
        if (!inserting && e.hasCode(335544517) && e.lines().join(QLatin1Char('\n')).contains(QLatin1String(kDataSetRowChanged))) refuseChangedRow();
        if (!explainConflict || !(isLockConflict(e) || isUniqueViolation(e) || dynamic_cast<const StaleRowError*>(&e))) throw;
        const QString text = explainConflict(*this, e);
        if (text.isEmpty()) throw;
        throw ConflictError(text, e);
    }
    if (inserting) {
        m_insertedKey.clear();
        const QString keys = keyFields.isEmpty() ? generatorField.field : keyFields;
        for (const QString& k : keys.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (Field* f = findField(k.trimmed())) m_insertedKey << m_editRow.values[static_cast<size_t>(f->index())];
        if (insertedRowLine.line >= 0 && !m_insertedKey.isEmpty() && !m_insertedKey.first().isNull()) {
            setSqlLine(insertedRowLine.line, insertedRowLine.where);
            setParam(insertedRowLine.param, m_insertedKey.first());
        }
    }
    m_rows[static_cast<size_t>(m_current)] = m_editRow;
    m_editing = false;
    m_modified = false;
    m_oldRow = Row{};
    m_shownRow = Row{};
    m_oldRaw.clear();
    m_shownRaw.clear();
    setState(State::Browse);
    notifyRecordChanged();
    if (!afterPost) return;
    // The refresh the after-post handlers make of a new row stands on it.
    if (inserting && !generatorField.field.isEmpty())
        if (Field* g = findField(generatorField.field)) m_pinnedGeneratorValue = m_editRow.values[static_cast<size_t>(g->index())];
    const auto unpin = qScopeGuard([this] { m_pinnedGeneratorValue = QVariant(); });
    afterPost(*this);
}

void DataSet::cancel()
{
    if (state() != State::Edit && state() != State::Insert) return;
    if (beforeCancel) beforeCancel(*this);
    const bool inserida = state() == State::Insert;
    if (inserida) {
        m_rows.erase(m_rows.begin() + m_current);
        if (m_current >= static_cast<int>(m_rows.size())) m_current = static_cast<int>(m_rows.size()) - 1;
    }
    m_editing = false;
    m_modified = false;
    m_oldRow = Row{};
    m_shownRow = Row{};
    m_oldRaw.clear();
    m_shownRaw.clear();
    m_eof = m_rows.empty();
    // At rest before the views hear that the new row is gone: what they do
    // about it (an editor closed, the focus moved, a line saved on leaving
    // it) finds no row being written, not one half dropped.
    setState(State::Browse);
    if (inserida)
        for (DataSource* ds : sources()) ds->emitLayoutChanged();
    notifyRecordChanged();
    if (afterCancel) afterCancel(*this);
}

void DataSet::remove()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    if (state() == State::Insert) {
        cancel();
        return;
    }
    if (state() == State::Edit) cancel();
    if (isEmpty()) throw Error(QStringLiteral("Não há registro para excluir"));
    requireRight(Change::Delete);
    if (beforeDelete) beforeDelete(*this);
    if (m_deleteSql.join(QString()).trimmed().isEmpty())
        throw Error(QStringLiteral("Este conjunto de dados não permite exclusão"));
    runWrite(m_deleteSql.join('\n'), false);
    m_rows.erase(m_rows.begin() + m_current);
    ensureFetched(m_current);
    if (m_current >= static_cast<int>(m_rows.size())) m_current = static_cast<int>(m_rows.size()) - 1;
    m_eof = m_rows.empty();
    for (DataSource* ds : sources()) ds->emitLayoutChanged();
    notifyRecordChanged();
    if (afterDelete) afterDelete(*this);
}

DataSet::PendingEdit DataSet::pendingEdit() const
{
    PendingEdit p;
    if (state() != State::Edit && state() != State::Insert) return p;
    p.m_state = state();
    p.m_sql = m_sql;
    p.m_mark = bookmark();
    p.m_old = m_oldRow.values;
    p.m_edit = m_editRow.values;
    return p;
}

void DataSet::resumeEdit(const PendingEdit& edit)
{
    if (!edit.valid()) return;
    if (state() == State::Edit || state() == State::Insert) cancel();
    m_oldRaw.clear();
    m_shownRaw.clear();
    closeAsIs();
    m_sql = edit.m_sql;
    open();
    const size_t columns = m_fields.size();
    State resumed = edit.m_state;
    if (resumed == State::Edit) {
        gotoBookmark(edit.m_mark);
        // The row is gone: what was typed comes back as a new row.
        if (isEmpty()) resumed = State::Insert;
    }
    if (resumed == State::Insert) {
        recordCount();
        Row blank;
        blank.values.resize(columns);
        m_rows.push_back(blank);
        m_current = static_cast<int>(m_rows.size()) - 1;
        m_oldRow = Row{};
        m_shownRow = Row{};
        m_eof = m_bof = false;
        for (DataSource* ds : sources()) ds->emitLayoutChanged();
    } else {
        m_oldRow.values = edit.m_old;
        m_oldRow.values.resize(columns);
    }
    m_editRow.values = edit.m_edit;
    m_editRow.values.resize(columns);
    m_editing = true;
    calculate(m_editRow);
    m_modified = true;
    m_written = true;
    setState(resumed);
    notifyRecordChanged();
}

void DataSet::refresh()
{
    if (!active()) return;
    checkBrowseMode();
    if (m_current >= 0 && !m_refreshSql.join(QString()).trimmed().isEmpty()) {
        // The row is gone (deleted by another workstation).
        if (!readBack(m_rows[static_cast<size_t>(m_current)])) throw Error(texts().recordNotFound);
        notifyRecordChanged();
        return;
    }
    const Bookmark b = bookmark();
    close();
    open();
    gotoBookmark(b);
}

}  // namespace db
