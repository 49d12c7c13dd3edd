#include "platform/db/DataSet.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>

#include "platform/db/DataSource.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Statement.h"

namespace db {

DataSet::DataSet(QObject* parent) : Query(parent) {}
DataSet::DataSet(Database* db, Transaction* tr, QObject* parent) : Query(db, tr, parent) {}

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
    if (beforeEdit) beforeEdit(*this);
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
        unpack(*m_viewRow);
        m_viewRow->values[static_cast<size_t>(f.index())] = v;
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
    const QStringList& names = st.paramNames();
    const Row& oldRow = m_state == State::Edit ? m_oldRow : (withNew ? Row{} : m_rows[static_cast<size_t>(m_current)]);
    const Row& newRow = withNew ? m_editRow : m_rows[static_cast<size_t>(m_current)];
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
    st.execute();
    if (st.hasOutput() && st.fetch() && withNew) {
        // RETURNING clauses hand back server-assigned values.
        for (int c = 0; c < static_cast<int>(st.columns().size()); ++c)
            if (Field* f = findField(st.columns()[static_cast<size_t>(c)].name))
                m_editRow.values[static_cast<size_t>(f->index())] = st.value(c);
    }
    return st.affectedRows();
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
    runWrite(inserting ? insertText() : sql.join('\n'), true);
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
