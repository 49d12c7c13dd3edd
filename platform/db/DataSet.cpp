#include "platform/db/DataSet.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <algorithm>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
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

// The savepoint a post of an edit writes under: a refused or failed write
// gives back the row lock it took.
const char* const kDataSetSavepoint = "TAV_GRAVA_LINHA";

void dataSetRun(Database* db, Transaction* tr, const QString& text)
{
    Statement st(db, tr, text);
    st.execute();
}

}  // namespace

DataSet::DataSet(QObject* parent) : Query(parent) {}
DataSet::DataSet(Database* db, Transaction* tr, QObject* parent) : Query(db, tr, parent) {}
DataSet::~DataSet() = default;

void DataSet::setInsertSql(const QString& s) { m_insertSql = s.split('\n'); }
void DataSet::setModifySql(const QString& s) { m_modifySql = s.split('\n'); }
void DataSet::setDeleteSql(const QString& s) { m_deleteSql = s.split('\n'); }
void DataSet::setRefreshSql(const QString& s) { m_refreshSql = s.split('\n'); }

void DataSet::checkBrowseMode()
{
    if (state() == State::Edit || state() == State::Insert) post();
}

void DataSet::edit()
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    if (state() == State::Edit || state() == State::Insert) return;
    if (isEmpty()) {
        append();
        return;
    }
    // The rules (a row locked, discharged, invoiced) and the edit stand on
    // the row as stored now, not as this dataset read it; the controls show
    // it. What they showed before is kept: a value typed over it is a change
    // made on a copy another station's save had overtaken.
    Row shown = unpacked(m_rows[static_cast<size_t>(m_current)]);
    Row fresh = shown;
    if (readCurrent(fresh)) {
        bool same = true;
        for (int i = 0; same && i < m_columnCount; ++i) same = dataSetSameValue(rowValue(fresh, i), rowValue(shown, i));
        if (!same) {
            calculate(fresh);
            m_rows[static_cast<size_t>(m_current)] = std::move(fresh);
            notifyRecordChanged();
        }
    }
    if (beforeEdit) beforeEdit(*this);
    m_shownRow = std::move(shown);
    m_oldRow = unpacked(m_rows[static_cast<size_t>(m_current)]);
    m_editRow = m_oldRow;
    m_editing = true;
    m_modified = false;
    setState(State::Edit);
    if (afterEdit) afterEdit(*this);
}

void DataSet::append() { startInsert(true); }
void DataSet::insert() { startInsert(false); }

void DataSet::startInsert(bool atEnd)
{
    if (!active()) throw Error(QStringLiteral("Conjunto de dados fechado"));
    checkBrowseMode();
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
}

void DataSet::writeFieldValue(Field& f, const QVariant& v)
{
    if (m_viewRow && f.isCalculated()) {
        writeCalculated(*m_viewRow, f.index(), v);
        return;
    }
    if (!m_editing) throw Error(QStringLiteral("Conjunto de dados não está em modo de edição ou inclusão"));
    if (f.index() < 0) throw Error(QStringLiteral("Campo '%1' não pertence ao resultado").arg(f.fieldName()));
    QVariant& slot = m_editRow.values[static_cast<size_t>(f.index())];
    QVariant previous = slot;
    slot = v;
    try {
        if (f.onValidate) f.onValidate(f);
    } catch (...) {
        m_editRow.values[static_cast<size_t>(f.index())] = previous;
        throw;
    }
    m_modified = true;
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
    return st.affectedRows();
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
    // A select that names the table twice (joined to itself, or again in
    // a subquery) gives no telling which of its rows a column stands for.
    const bool quoted = u.table.startsWith(QLatin1Char('"'));
    const QString name = QRegularExpression::escape(quoted ? u.table : u.tableName);
    const QRegularExpression from(QStringLiteral("\\b(?:FROM|JOIN)\\s+%1(?![A-Za-z0-9_$\"])").arg(name),
                                  quoted ? QRegularExpression::NoPatternOption : QRegularExpression::CaseInsensitiveOption);
    // Subqueries (in parentheses) do not count: only what the rows are made of.
    QString outer = selectText();
    int depth = 0;
    for (QChar& c : outer) {
        if (c == QLatin1Char('(')) ++depth;
        const bool inside = depth > 0;
        if (c == QLatin1Char(')') && depth > 0) --depth;
        if (inside) c = QLatin1Char(' ');
    }
    auto it = from.globalMatch(outer);
    int seen = 0;
    while (it.hasNext()) {
        it.next();
        ++seen;
    }
    if (seen != 1) return out;
    const int columns = std::min(m_columnCount, static_cast<int>(m_origins.size()));
    for (int i = 0; i < columns; ++i) {
        const ColumnOrigin& o = m_origins[static_cast<size_t>(i)];
        if (!o.column.isEmpty() && o.relation == u.tableName) out.emplace_back(i, o.column);
    }
    // One column shown twice stays, as long as it is one column of one row.
    return out;
}

bool DataSet::readStored(const UpdateText& u, const std::vector<std::pair<int, QString>>& columns, const Row& oldRow, const Row& newRow,
                         bool lock, std::vector<QVariant>& values)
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
    if (!st.fetch()) return false;
    values.clear();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) values.push_back(st.value(c));
    // Several rows: which one the dataset shows is not known.
    const bool more = st.fetch();
    st.closeCursor();
    return !more;
}

bool DataSet::readCurrent(Row& row)
{
    if (const UpdateText* u = updateText()) {
        const auto columns = tableColumns(*u);
        if (!columns.empty()) {
            std::vector<QVariant> stored;
            if (!readStored(*u, columns, row, row, false, stored)) return false;
            unpack(row);
            for (size_t k = 0; k < columns.size(); ++k) row.values[static_cast<size_t>(columns[k].first)] = stored[k];
            return true;
        }
    }
    if (m_refreshSql.join(QString()).trimmed().isEmpty()) return false;
    return readBack(row);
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
            if (!readStored(*u, column, row, row, false, stored)) throw Error(texts().recordNotFound);
            return stored.front();
        }
    }
    if (m_refreshSql.join(QString()).trimmed().isEmpty())
        throw Error(QStringLiteral("O campo '%1' não pode ser lido de novo do banco de dados").arg(f->label()));
    if (!readBack(row)) throw Error(texts().recordNotFound);
    return rowValue(row, f->index());
}

void DataSet::writeEdit(const QString& text)
{
    const UpdateText* u = updateText();
    if (!u) {
        runWrite(text, true);
        return;
    }
    // Only what the user changed is written: a column another station
    // changed meanwhile and this window did not touch is left as it is.
    std::vector<const UpdateText::Assignment*> chosen;
    QList<int> written;   // the fields whose values the update writes
    for (const UpdateText::Assignment& a : u->sets) {
        Field* f = a.param.isEmpty() || a.param.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) ? nullptr : findField(a.param);
        if (!f || f->index() < 0) {
            // An expression or a value not of the row: written as before.
            chosen.push_back(&a);
            continue;
        }
        if (dataSetSameValue(rowValue(m_editRow, f->index()), rowValue(m_oldRow, f->index()))) continue;
        chosen.push_back(&a);
        written << f->index();
    }
    if (written.isEmpty()) return;
    const auto columns = tableColumns(*u);
    const QString savepoint = QLatin1String(kDataSetSavepoint);
    dataSetRun(m_db, m_tr, QStringLiteral("SAVEPOINT ") + savepoint);
    const auto undo = [&] {
        dataSetRun(m_db, m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + savepoint);
        dataSetRun(m_db, m_tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"));
    };
    std::vector<QVariant> stored;
    QList<int> changed;
    bool overtaken = false;
    try {
        // The row as stored now, held until this transaction ends: what
        // another station saved since the edit started is not overwritten.
        bool read = false;
        if (!columns.empty()) {
            try {
                read = readStored(*u, columns, m_oldRow, m_editRow, true, stored);
            } catch (const Error& e) {
                // A row another transaction holds fails here as the update
                // would; what cannot be locked at all (a view) is read as it is.
                if (e.hasCode(335544336) || e.hasCode(335544345) || e.hasCode(335544878)) throw;
                read = readStored(*u, columns, m_oldRow, m_editRow, false, stored);
            }
        }
        // What is stored now differs from what the edit started on, or from
        // what the window showed before it (another station saved). Only
        // a column this update would write is lost by writing: then
        // nothing is written; other changes stay as they are.
        if (read)
            for (int k = 0; k < static_cast<int>(columns.size()); ++k) {
                const int i = columns[static_cast<size_t>(k)].first;
                const QVariant& now = stored[static_cast<size_t>(k)];
                if (dataSetSameValue(now, rowValue(m_oldRow, i)) && (!rowHolds(m_shownRow, i) || dataSetSameValue(now, rowValue(m_shownRow, i))))
                    continue;
                // Already what this edit writes: nothing to lose.
                if (written.contains(i) && dataSetSameValue(now, rowValue(m_editRow, i))) continue;
                changed << k;
                if (written.contains(i)) overtaken = true;
            }
        if (!overtaken) runWrite(u->withAssignments(chosen), true);
    } catch (...) {
        try {
            undo();
        } catch (...) {
            os::logSwallowed("db::DataSet::writeEdit undo");
        }
        throw;
    }
    if (overtaken) {
        undo();
        refuseStale(columns, stored, changed);
    }
    dataSetRun(m_db, m_tr, QStringLiteral("RELEASE SAVEPOINT ") + savepoint + QStringLiteral(" ONLY"));
}

void DataSet::refuseStale(const std::vector<std::pair<int, QString>>& columns, const std::vector<QVariant>& stored, const QList<int>& changed)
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
    QStringList labels;
    for (int k : changed) {
        const QString label = m_fields[static_cast<size_t>(columns[static_cast<size_t>(k)].first)]->label();
        if (!labels.contains(label)) labels << label;
    }
    notifyRecordChanged();
    throw StaleRowError(this, labels);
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
    if (beforePost) beforePost(*this);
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
            throw RequiredFieldError(this, f->fieldName(), f->label());
    const QStringList& sql = inserting ? m_insertSql : m_modifySql;
    if (sql.join(QString()).trimmed().isEmpty())
        throw Error(inserting ? QStringLiteral("Este conjunto de dados não permite inclusão")
                              : QStringLiteral("Este conjunto de dados não permite alteração"));
    if (inserting) runWrite(insertText(), true);
    else writeEdit(sql.join('\n'));
    readBack(m_editRow);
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
    if (state() == State::Insert) {
        m_rows.erase(m_rows.begin() + m_current);
        if (m_current >= static_cast<int>(m_rows.size())) m_current = static_cast<int>(m_rows.size()) - 1;
        for (DataSource* ds : sources()) ds->emitLayoutChanged();
    }
    m_editing = false;
    m_modified = false;
    m_oldRow = Row{};
    m_shownRow = Row{};
    m_eof = m_rows.empty();
    setState(State::Browse);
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
    close();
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
