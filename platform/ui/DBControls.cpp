#include "platform/ui/DBControls.h"

#include <algorithm>
#include <exception>

#include <QtCore/QEvent>
#include <QtCore/QHash>
#include <QtCore/QItemSelectionModel>
#include <QtCore/QMetaObject>
#include <QtCore/QPointer>
#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtCore/QTimer>

#include <QtGui/QFocusEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtGui/QTextLayout>
#include <QtGui/QTextOption>
#include <QtGui/QHelpEvent>
#include <QtWidgets/QAbstractItemDelegate>
#include <QtWidgets/QApplication>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QStyle>
#include <QtWidgets/QStyleOptionFrame>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QAbstractItemView>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QMargins>
#include <QtCore/QTime>
#include <QtCore/QVariant>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <QtWidgets/QStyledItemDelegate>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGridEdicao.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/MainFrame.h"

namespace ui {

void disconnectAll(QList<QMetaObject::Connection>& connections)
{
    for (const auto& c : connections)
        QObject::disconnect(c);
    connections.clear();
}

db::Field* sourceField(const db::DataSource* source, const QString& name)
{
    if (!source || name.isEmpty())
        return nullptr;
    db::Query* q = source->dataSet();
    if (!q || !q->active())
        return nullptr;
    return q->findField(name);
}

void dropBlankRows(QWidget* window)
{
    if (!window) return;
    QList<db::DataSource*> fontes = window->findChildren<db::DataSource*>();
    for (const DBEdit* e : window->findChildren<DBEdit*>()) fontes << e->dataSource();
    for (const DBGrid* g : window->findChildren<DBGrid*>()) fontes << g->dataSource();
    QList<db::DataSet*> feitos;
    for (db::DataSource* f : fontes) {
        auto* ds = f ? dynamic_cast<db::DataSet*>(f->dataSet()) : nullptr;
        if (!ds || feitos.contains(ds)) continue;
        feitos << ds;
        if (ds->active() && ds->blankInsert()) runGuarded([ds] { ds->cancel(); });
    }
}

void followSource(QList<QMetaObject::Connection>& connections, db::DataSource* source, QObject* receiver,
                  const std::function<db::Field*()>& field, const std::function<void()>& refresh)
{
    disconnectAll(connections);
    if (!source)
        return;
    // An opening or the end of held notices sends layout, state and record
    // together: the control refreshes once, on the record (the source sends
    // the state and layout signals for controls only when no record signal
    // follows). The rows a dataset reads while its controls are held (a move
    // that closes and opens it) show when they come back.
    connections << QObject::connect(source, &db::DataSource::recordChanged, receiver, refresh)
                << QObject::connect(source, &db::DataSource::stateChangedForControls, receiver, refresh)
                << QObject::connect(source, &db::DataSource::layoutChangedForControls, receiver, refresh)
                << QObject::connect(source, &db::DataSource::fieldChanged, receiver, [field, refresh](db::Field* f) {
                       if (!f || f == field())
                           refresh();
                   });
}

namespace {

bool isNumeric(db::FieldType t)
{
    switch (t) {
    case db::FieldType::Integer:
    case db::FieldType::LargeInt:
    case db::FieldType::Float:
    case db::FieldType::Numeric: return true;
    default: return false;
    }
}

}  // namespace

// ---------------------------------------------------------------- DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] { userEdited(); });
    connect(this, &QLineEdit::returnPressed, this, [this] { commit(); });
    updateReadOnly(nullptr);
}

DBEdit::DBEdit(db::DataSource* source, const QString& fieldName, QWidget* parent) : DBEdit(parent)
{
    m_fieldName = fieldName;
    setDataSource(source);
}

DBEdit::~DBEdit() { disconnectAll(m_connections); }

db::DataSource* DBEdit::dataSource() const { return m_source; }

void DBEdit::setDataSource(db::DataSource* source)
{
    m_source = source;
    bind();
}

void DBEdit::setDataField(const QString& fieldName)
{
    m_fieldName = fieldName;
    m_foundIn = nullptr;
    refresh();
}

void DBEdit::bind()
{
    followSource(m_connections, m_source, this, [this] { return field(); }, [this] { refresh(); });
    // A road out of the row that does not pass by this box (the navigator,
    // a window's close) still takes what was typed in it.
    if (m_source)
        m_connections << connect(m_source, &db::DataSource::writePending, this, [this] {
            if (m_modified) commit();
        });
    refresh();
}

db::Field* DBEdit::field() const
{
    const db::Query* q = m_source ? m_source->dataSet() : nullptr;
    if (!q || !q->active() || m_fieldName.isEmpty())
        return nullptr;
    if (q != m_foundIn || q->fieldsVersion() != m_foundVersion) {
        m_found = q->findField(m_fieldName);
        m_foundEditable = m_source->editable();
        m_foundIn = q;
        m_foundVersion = q->fieldsVersion();
    }
    return m_found;
}

void DBEdit::setEditMask(const QString& systemMask)
{
    m_controlMask = systemMask;
    refresh();
}

void DBEdit::setEditMaskFor(std::function<QString(const QString& value)> chooser)
{
    m_maskFor = std::move(chooser);
    m_widestChosenKnown = false;
    refresh();
}

void DBEdit::setReadOnly(bool on)
{
    m_readOnly = on;
    updateReadOnly(field());
}

// `f` is field(), just found: the dataset it was found in is the source's.
bool DBEdit::canEdit(db::Field* f) const
{
    if (m_readOnly || !f || f->readOnly || f->isCalculated())
        return false;
    db::DataSet* ds = m_foundEditable;
    if (!ds)
        return false;
    const db::State st = ds->state();
    if (st == db::State::Edit || st == db::State::Insert)
        return true;
    // A user who may not change the rows types nothing: the control stays
    // read-only instead of starting an edit the rights would refuse.
    return st == db::State::Browse && m_source->autoEdit && ds->canModify() &&
           ds->allows(ds->isEmpty() ? db::Change::Insert : db::Change::Edit, this);
}

void DBEdit::updateReadOnly(db::Field* f) { QLineEdit::setReadOnly(!canEdit(f)); }

void DBEdit::applyMask(db::Field* f)
{
    QString mask = m_maskFor ? m_maskFor(f ? f->text() : QString()) : !m_controlMask.isEmpty() ? m_controlMask : (f ? f->editMask : QString());
    // The same mask as at the last refresh (nearly every move): parsed already.
    if (m_maskParsed && mask == m_maskSource)
        return;
    EditMask parsed = EditMask::parse(mask);
    m_maskSource = std::move(mask);
    m_maskParsed = true;
    if (parsed.inputMask != m_mask.inputMask) {
        setInputMask(parsed.inputMask);
        // A text set under another mask tells nothing of one set under this.
        m_setKnown = false;
    }
    m_mask = std::move(parsed);
}

namespace {

// The digits of the longest value a mask chooser is asked about.
constexpr int kMaiorEscolhida = 11;

// A date or time with a display format shows in it (the seconds a format
// leaves out stay out of the box); the user types it in that form too.
bool mostraFormatado(const db::Field& f, const EditMask& mask)
{
    return mask.isEmpty() && !f.displayFormat.isEmpty() && !f.onGetText &&
           (f.dataType() == db::FieldType::Date || f.dataType() == db::FieldType::DateTime || f.dataType() == db::FieldType::Time);
}

// The longest text column taken for a code of a fixed width.
constexpr int kCodigoCurto = 15;

}  // namespace

QString widestText(const db::Field& f, const QString& inputMask)
{
    if (!inputMask.isEmpty()) {
        // Every place for a character holds a digit (as wide as any), the
        // literals as they are.
        QString t;
        bool literal = false;
        for (const QChar c : inputMask.section(QLatin1Char(';'), 0, 0)) {
            if (literal) {
                t += c;
                literal = false;
                continue;
            }
            switch (c.unicode()) {
            case u'\\': literal = true; break;
            case u'>':
            case u'<':
            case u'!': break;
            case u'A':
            case u'a':
            case u'N':
            case u'n':
            case u'X':
            case u'x':
            case u'9':
            case u'0':
            case u'D':
            case u'd':
            case u'#':
            case u'H':
            case u'h':
            case u'B':
            case u'b': t += QLatin1Char('8'); break;
            default: t += c;
            }
        }
        return t;
    }
    // Two-digit day, month, hour and minute; amounts to the millions.
    const QDate dia(2026, 12, 27);
    const QTime hora(21, 44, 58);
    const QString& formato = f.displayFormat;
    const auto numero = [&](double v) { return formato.isEmpty() ? db::Field::toText(QVariant(v)) : db::Field::numberText(v, formato); };
    switch (f.dataType()) {
    case db::FieldType::Date: return formato.isEmpty() ? db::Field::toText(QVariant(dia)) : dia.toString(formato);
    // A timestamp without a format of its own holds a day (its hour is
    // midnight, not shown); one that keeps an hour is given a format.
    case db::FieldType::DateTime: return formato.isEmpty() ? db::Field::toText(QVariant(dia)) : QDateTime(dia, hora).toString(formato);
    case db::FieldType::Time: return formato.isEmpty() ? db::Field::toText(QVariant(hora)) : hora.toString(formato);
    case db::FieldType::Float: return numero(9999999.99);
    case db::FieldType::Numeric:
        if (f.scale() == 0) return numero(9999999999.0);
        return formato.isEmpty() ? db::Field::numberText(9999999.99, QStringLiteral("0.") + QString(-f.scale(), QLatin1Char('0')))
                                 : numero(9999999.99);
    case db::FieldType::Integer: return numero(999999);
    case db::FieldType::LargeInt: return numero(9999999999.0);
    case db::FieldType::String:
        // A short text column holds a code at its full width, as its display
        // rule shows it when it has one (a phone in its mask).
        if (f.size() > 0 && f.size() <= kCodigoCurto) {
            const QString codigo(f.size(), QLatin1Char('8'));
            const QString mostrado = f.displayRuleText(codigo);
            return mostrado.size() > codigo.size() ? mostrado : codigo;
        }
        return {};
    default: return {};
    }
}

void DBEdit::fitWidest(db::Field* f)
{
    // A mask chosen by the value fits the longest value it takes (a mobile
    // beside a landline): the box keeps its width from row to row.
    if (m_maskFor && !m_widestChosenKnown) {
        m_widestChosenMask = EditMask::parse(m_maskFor(QString(kMaiorEscolhida, QLatin1Char('9')))).inputMask;
        m_widestChosenKnown = true;
    }
    const QString mascara = m_maskFor ? m_widestChosenMask : inputMask();
    // The font compared as it is: its key is a text made anew on each call.
    const QFont& fonte = font();
    if (f == m_fitField && m_fitMask == mascara && m_fitFont == fonte)
        return;
    m_fitField = f;
    m_fitMask = mascara;
    m_fitFont = fonte;
    if (!f)
        return;
    const QString maior = widestText(*f, m_fitMask);
    if (maior.isEmpty())
        return;
    widenFor(maior);
}

void DBEdit::widenFor(const QString& texto)
{
    // As QLineEdit measures its own size: the text, its two-pixel margins,
    // the text margins and the style's frame, and a pixel for the cursor.
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    const QSize conteudo(fontMetrics().horizontalAdvance(texto) + 4 + 1 + tm.left() + tm.right() + cm.left() + cm.right(),
                         fontMetrics().height());
    const int largura = style()->sizeFromContents(QStyle::CT_LineEdit, &opt, conteudo, this).width();
    if (maximumWidth() < largura)
        setMaximumWidth(largura);
    if (minimumWidth() < largura)
        setMinimumWidth(largura);
}

void DBEdit::showWhole(int characters)
{
    // Capitals, as names and addresses are typed: the widest common letters.
    if (characters > 0) widenFor(QString(characters, QLatin1Char('X')));
}

void DBEdit::refresh()
{
    if (m_refreshing)
        return;
    m_refreshing = true;
    db::Field* f = field();
    applyMask(f);
    fitWidest(f);
    // Both a new length and a text set again lay the text out anew (a new
    // length sets the text again too): a row that keeps the value costs
    // nothing here. An edit with the focus or typed in is set as before, so
    // its cursor and undo steps go as they did. A masked box shows its value
    // with the mask's literals (a code with its dots, an empty time as ":"):
    // it is known unchanged by what the last refresh set and made of it.
    // The focus asked once: the question walks the window's focus chain.
    const bool foco = hasFocus();
    const auto poeTexto = [this, foco](const QString& texto) {
        if (!isModified() && !foco) {
            const QString atual = text();
            if (atual == texto || (m_setKnown && texto == m_setText && atual == m_setResult))
                return;
        }
        setText(texto);
        // A text longer than its box shows its start to whoever reads
        // it, not its end (a name read from its last words).
        if (!foco && fontMetrics().horizontalAdvance(texto) > width())
            setCursorPosition(0);
        m_setText = texto;
        m_setResult = text();
        m_setKnown = true;
    };
    if (f) {
        const int comprimento = f->size() > 0 && f->dataType() == db::FieldType::String && m_mask.isEmpty() ? f->size() : 32767;
        if (maxLength() != comprimento)
            setMaxLength(comprimento);
        // A value with the bytes of the one shown last has its text: it is
        // not made again (a text of its own, by a rule, always is).
        if (f->onGetText || !f->sameRawValue(m_shownRaw)) {
            m_shownText = mostraFormatado(*f, m_mask) ? f->displayText() : f->text();
            if (f->onGetText || !f->keepRawValue(m_shownRaw))
                m_shownRaw.clear();
        }
        poeTexto(m_shownText);
    } else {
        poeTexto(QString());
    }
    m_modified = false;
    m_refusedFocus = -1;
    ++m_refreshes;
    // Found again: a handler of the text set may have reopened the dataset.
    updateReadOnly(field());
    m_refreshing = false;
}

void DBEdit::reset() { refresh(); }

void DBEdit::userEdited()
{
    if (m_refreshing)
        return;
    db::Field* f = field();
    db::DataSet* ds = m_source ? m_source->editable() : nullptr;
    if (!f || !ds || !canEdit(f)) {
        refresh();
        return;
    }
    if (ds->state() == db::State::Browse) {
        // Entering edit state refreshes the control; keep what was typed.
        const QString typed = text();
        const int cursor = cursorPosition();
        m_refreshing = true;
        const bool ok = runGuarded([ds] { ds->edit(); });
        m_refreshing = false;
        if (!ok || (ds->state() != db::State::Edit && ds->state() != db::State::Insert)) {
            refresh();
            return;
        }
        setText(typed);
        setCursorPosition(cursor);
    }
    m_modified = true;
    ds->markTyped();
    m_refusedFocus = -1;
}

bool DBEdit::commit()
{
    if (!m_modified)
        return true;
    m_modified = false;
    db::Field* f = field();
    if (!f) {
        refresh();
        return false;
    }
    const QString value = m_mask.isEmpty() ? text() : m_mask.value(displayText());
    // The same text refused while the control kept the focus is not put to
    // the rules again (the window and the control both write on leaving).
    if (m_refusedFocus == m_focusIns && value == m_refusedValue) {
        m_modified = true;
        return false;
    }
    const int refreshes = m_refreshes;
    const bool ok = runGuarded([f, &value] {
        if (value != f->text())
            f->setAsString(value);
    });
    if (!ok && refreshes == m_refreshes) {
        // Refused: the field keeps its value and the control what was typed,
        // still to be written, so the user corrects it instead of typing it
        // all again (Esc gives the field's value back).
        m_modified = true;
        m_refusedValue = value;
        m_refusedFocus = m_focusIns;
        return false;
    }
    // Accepted: the field's own text (converted, formatted). A rule that
    // moved or cancelled the row has shown the row as it is now.
    refresh();
    return ok;
}

namespace {
// True while a refused edit takes the focus back: the edit it takes it from
// does not pull it back in turn.
bool dbEditDevolvendoFoco = false;
}  // namespace

void DBEdit::focusInEvent(QFocusEvent* e)
{
    ++m_focusIns;
    QLineEdit::focusInEvent(e);
}

void DBEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!m_refusalKeepsFocus && (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason))
        return;
    // The value refused and told on the last leaving, left again unchanged:
    // the focus comes back without a second message, so the click that left
    // (a button that clears the field, "Cancelar") is not taken by a box.
    if (m_modified && m_refusalKeepsFocus && m_takenBackIn == m_focusIns &&
        (m_mask.isEmpty() ? text() : m_mask.value(displayText())) == m_takenBackValue) {
        if (!dbEditDevolvendoFoco && e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
            takeFocusBack();
        return;
    }
    if (commit() || !m_modified)
        return;
    if (!m_refusalKeepsFocus) {
        // Told once on this leaving (the window and the control both wrote);
        // whoever writes it next, a save, hears the rule again.
        m_refusedFocus = -1;
        return;
    }
    // Refused on leaving: the focus comes back here once the message is
    // gone. Leaving the window (another window, a pop-up) does not pull it back.
    if (dbEditDevolvendoFoco || e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason)
        return;
    takeFocusBack();
}

void DBEdit::takeFocusBack()
{
    QPointer<DBEdit> self(this);
    const QString told = m_refusedValue;
    QTimer::singleShot(0, this, [self, told] {
        // Not when the user went to another window meanwhile.
        if (!self || !self->m_modified || !self->isVisible() || !self->isEnabled() || !focusIsWithWindowOf(self))
            return;
        dbEditDevolvendoFoco = true;
        self->setFocus(Qt::OtherFocusReason);
        dbEditDevolvendoFoco = false;
        if (self->hasFocus()) {
            self->m_takenBackIn = self->m_focusIns;
            self->m_takenBackValue = told;
        }
    });
}

void DBEdit::mousePressEvent(QMouseEvent* e)
{
    QLineEdit::mousePressEvent(e);
    // A click into a mask with nothing typed puts the caret at its first
    // position: typing fills it from the start, wherever the click fell.
    if (!m_mask.isEmpty() && e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier) &&
        m_mask.value(displayText()).isEmpty())
        setCursorPosition(0);
}

bool DBEdit::event(QEvent* e)
{
    // Esc in an edit holding what was typed gives the field's value back
    // first; the window's own Esc (cancel the record) waits for the next one.
    if (e->type() == QEvent::ShortcutOverride && m_modified) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier) {
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void DBEdit::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_modified) {
        reset();
        e->accept();
        return;
    }
    // A box whose mask follows its value (a phone, landline or mobile) takes
    // the longer value typed over the shorter: the digit that finds the
    // shorter mask full at its end brings the longer mask, the digits kept.
    if (m_maskFor && !isReadOnly() && !hasSelectedText() && e->text().size() == 1 && e->text().at(0).isDigit() &&
        !m_mask.isEmpty() && !displayText().contains(m_mask.blank) && cursorPosition() >= displayText().size()) {
        QString digitos;
        for (const QChar c : displayText())
            if (c.isDigit())
                digitos += c;
        digitos += e->text();
        QString fonte = m_maskFor(digitos);
        EditMask maior = EditMask::parse(fonte);
        if (maior.inputMask != m_mask.inputMask) {
            setInputMask(maior.inputMask);
            m_mask = std::move(maior);
            m_maskSource = std::move(fonte);
            setText(digitos);
            setCursorPosition(displayText().size());
            userEdited();
            e->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

// ---------------------------------------------------------------- DataSetModel

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::DataSetModel(db::DataSource* source, QObject* parent) : QAbstractTableModel(parent)
{
    setDataSource(source);
}

DataSetModel::~DataSetModel() { disconnectAll(m_connections); }

db::DataSource* DataSetModel::dataSource() const { return m_source; }

db::Query* DataSetModel::query() const { return m_source ? m_source->dataSet() : nullptr; }

void DataSetModel::setDataSource(db::DataSource* source)
{
    disconnectAll(m_connections);
    m_source = source;
    if (source) {
        m_connections << connect(source, &db::DataSource::layoutChanged, this, [this] { reread(); })
                      << connect(source, &db::DataSource::stateChanged, this, [this] { onStateChanged(); })
                      << connect(source, &db::DataSource::recordChanged, this, [this] { onRecordChanged(); })
                      << connect(source, &db::DataSource::fieldChanged, this, [this] { onFieldChanged(); });
    }
    reload();
}

void DataSetModel::setColumns(const QList<GridColumn>& columns)
{
    m_columns = columns;
    reload();
}

void DataSetModel::resolveColumns(QList<GridColumn>& effective, std::vector<int>& fieldIndex,
                                  std::vector<int>& widths) const
{
    db::Query* q = query();
    const bool active = q && q->active();
    effective.clear();
    fieldIndex.clear();
    widths.clear();
    if (!m_columns.isEmpty()) {
        effective = m_columns;
    } else if (active) {
        for (int i = 0; i < q->fieldCount(); ++i) {
            db::Field* f = q->field(i);
            if (f->visible)
                effective.append({f->fieldName(), QString(), 0, true});
        }
    }
    for (const GridColumn& c : effective) {
        db::Field* f = active ? q->findField(c.fieldName) : nullptr;
        fieldIndex.push_back(f ? f->index() : -1);
        widths.push_back(f ? f->displayWidth : 0);
    }
}

namespace {

bool dataSetModelAscii(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

}  // namespace

void DataSetModel::reload()
{
    beginResetModel();
    db::Query* q = query();
    m_wasActive = q && q->active();
    m_readQuery = q;
    m_readFieldsVersion = q ? q->fieldsVersion() : 0;
    resolveColumns(m_effective, m_fieldIndex, m_displayWidths);
    m_rows = m_wasActive ? q->fetchedCount() : 0;
    m_lastRecNo = m_wasActive ? q->recNo() : -1;
    m_titles = headerTitles();
    m_columnByName.clear();
    m_asciiNames = true;
    for (int i = 0; i < m_effective.size(); ++i) {
        const QString& name = m_effective[i].fieldName;
        if (!dataSetModelAscii(name)) {
            m_asciiNames = false;
            continue;
        }
        const QString key = name.toUpper();
        if (!m_columnByName.contains(key))
            m_columnByName.insert(key, i);
    }
    endResetModel();
    Q_EMIT columnsReset();
}

QStringList DataSetModel::headerTitles() const
{
    QStringList titles;
    titles.reserve(m_effective.size());
    for (int i = 0; i < m_effective.size(); ++i)
        titles.append(headerData(i, Qt::Horizontal).toString());
    return titles;
}

namespace {

// Whether the columns the model would read from the open dataset now are
// those it read last (see resolveColumns), compared in place. With
// `sameFields` (the dataset's fields bound as when they were read) each
// column's name finds the field at the index read, and is not looked up.
bool dataSetModelColumnsAsRead(const db::Query& q, const QList<GridColumn>& given, const QList<GridColumn>& read,
                               const std::vector<int>& fieldIndex, const std::vector<int>& widths, bool sameFields)
{
    // Given columns are read as given (a new list reads the layout again);
    // without them, the visible fields by name.
    if (given.isEmpty()) {
        int k = 0;
        for (int i = 0; i < q.fieldCount(); ++i) {
            const db::Field* f = q.field(i);
            if (!f->visible)
                continue;
            if (k >= read.size() || read[k].fieldName != f->fieldName())
                return false;
            ++k;
        }
        if (k != read.size())
            return false;
    }
    for (int k = 0; k < read.size(); ++k) {
        const int at = fieldIndex[size_t(k)];
        const db::Field* f = !sameFields ? q.findField(read[k].fieldName) : at >= 0 ? q.field(at) : nullptr;
        if ((f ? f->index() : -1) != fieldIndex[size_t(k)] || (f ? f->displayWidth : 0) != widths[size_t(k)])
            return false;
    }
    return true;
}

// Whether the titles are still those read (a title from a field's label).
bool dataSetModelTitlesAsRead(const DataSetModel& model, const QStringList& titles)
{
    const QList<GridColumn>& cols = model.effectiveColumns();
    if (cols.size() != titles.size())
        return false;
    for (int i = 0; i < cols.size(); ++i) {
        if (!cols[i].title.isEmpty())
            continue;   // a given title does not change without a new list
        const db::Field* f = model.columnField(i);
        if ((f ? f->label() : cols[i].fieldName) != titles[i])
            return false;
    }
    return true;
}

}  // namespace

void DataSetModel::reread()
{
    // A detail reopened for its master's next row keeps its fields: a reset
    // would have every view take the model anew (header, selection, editors)
    // and the grid size and hide each column again, on every master move.
    if (m_rereading)
        return;
    db::Query* q = query();
    if (!m_wasActive || !q || !q->active() || q != m_readQuery || (canKeepColumns && !canKeepColumns())) {
        reload();
        return;
    }
    if (!dataSetModelColumnsAsRead(*q, m_columns, m_effective, m_fieldIndex, m_displayWidths,
                                   q->fieldsVersion() == m_readFieldsVersion)) {
        reload();
        return;
    }
    m_readFieldsVersion = q->fieldsVersion();
    m_rereading = true;
    const int n = q->fetchedCount();
    const int kept = std::min(n, m_rows);
    if (n < m_rows) {
        beginRemoveRows({}, n, m_rows - 1);
        m_rows = n;
        endRemoveRows();
    } else if (n > m_rows) {
        beginInsertRows({}, m_rows, n - 1);
        m_rows = n;
        endInsertRows();
    }
    m_lastRecNo = q->recNo();
    // The rows kept show other values.
    if (kept > 0 && !m_effective.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, int(m_effective.size()) - 1));
    // A title from a field's label the window changed meanwhile.
    if (!dataSetModelTitlesAsRead(*this, m_titles)) {
        m_titles = headerTitles();
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(m_effective.size()) - 1);
    }
    m_rereading = false;
    Q_EMIT rowsReread();
}

void DataSetModel::syncRows()
{
    db::Query* q = query();
    if (!q || !q->active())
        return;
    const int n = q->fetchedCount();
    if (n > m_rows) {
        beginInsertRows({}, m_rows, n - 1);
        m_rows = n;
        endInsertRows();
    } else if (n < m_rows) {
        // Rows went away without a layout notice (a removed row): read again.
        reread();
    }
}

void DataSetModel::emitRowChanged(int row)
{
    if (row >= 0 && row < m_rows && !m_effective.isEmpty())
        Q_EMIT dataChanged(index(row, 0), index(row, int(m_effective.size()) - 1));
}

void DataSetModel::onStateChanged()
{
    db::Query* q = query();
    const bool active = q && q->active();
    if (active != m_wasActive) {
        reload();
        return;
    }
    syncRows();
    emitRowChanged(q ? q->recNo() : -1);
}

void DataSetModel::onRecordChanged()
{
    db::Query* q = query();
    if (!q || q->active() != m_wasActive) {
        reload();
        return;
    }
    syncRows();
    const int now = q->recNo();
    emitRowChanged(m_lastRecNo);
    if (now != m_lastRecNo)
        emitRowChanged(now);
    m_lastRecNo = now;
}

void DataSetModel::onFieldChanged()
{
    db::Query* q = query();
    if (q)
        emitRowChanged(q->recNo());
}

db::Field* DataSetModel::columnField(int column) const
{
    if (column < 0 || column >= int(m_fieldIndex.size()) || m_fieldIndex[size_t(column)] < 0)
        return nullptr;
    db::Query* q = query();
    // A dataset closed and reopened while its controls are held tells the
    // model once it is read: until then its fields may be fewer.
    return q && m_fieldIndex[size_t(column)] < q->fieldCount() ? q->field(m_fieldIndex[size_t(column)]) : nullptr;
}

QList<db::Field*> DataSetModel::columnLineFields(int column) const
{
    QList<db::Field*> out;
    db::Query* q = query();
    if (column < 0 || column >= m_effective.size() || !q || !q->active()) return out;
    for (const QString& nome : m_effective[column].lines)
        if (db::Field* f = q->findField(nome)) out << f;
    if (m_effective[column].lines.isEmpty())
        if (db::Field* f = columnField(column)) out << f;
    return out;
}

int DataSetModel::columnOfField(const QString& fieldName) const
{
    // A name asked in capitals, as the fields are named: straight from the
    // map; in other letters, in capitals. ASCII letters compare the same
    // in capitals as case-folded; other names are compared one by one.
    if (const auto it = m_columnByName.constFind(fieldName); it != m_columnByName.cend())
        return it.value();
    if (m_asciiNames && dataSetModelAscii(fieldName))
        return m_columnByName.value(fieldName.toUpper(), -1);
    for (int i = 0; i < m_effective.size(); ++i)
        if (m_effective[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DataSetModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= m_effective.size() || m_effective[column].title == title)
        return;
    m_effective[column].title = title;
    if (column < m_columns.size() && m_columns[column].fieldName == m_effective[column].fieldName)
        m_columns[column].title = title;
    if (column < m_titles.size())
        m_titles[column] = headerData(column, Qt::Horizontal).toString();
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

int DataSetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_effective.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    db::Query* q = query();
    db::Field* f = columnField(index.column());
    if (!q || !f || !q->active())
        return {};
    const int fi = f->index();
    const GridColumn* coluna = index.column() < m_effective.size() ? &m_effective[index.column()] : nullptr;
    const bool figura = coluna && coluna->icon;
    switch (role) {
    case Qt::DecorationRole:
        if (figura) return coluna->icon(q->valueAt(index.row(), fi));
        return {};
    case Qt::DisplayRole: {
        if (figura) return QString();
        // A grid paints inside the event loop: a failing text rule must not
        // escape. Caught here rather than through runGuarded: wrapping the
        // call in a function object cost an allocation per cell painted.
        try {
            if (coluna && !coluna->lines.isEmpty()) {
                QStringList linhas;
                for (const db::Field* l : columnLineFields(index.column())) linhas << q->displayTextAt(index.row(), l->index());
                return linhas.join(QLatin1Char('\n'));
            }
            return q->displayTextAt(index.row(), fi);
        } catch (...) {
            handleException(std::current_exception());
        }
        return QString();
    }
    case Qt::EditRole: return q->valueAt(index.row(), fi);
    case Qt::TextAlignmentRole:
        if (coluna && !coluna->lines.isEmpty())
            return QVariant::fromValue(Qt::AlignLeft | Qt::AlignTop);
        if (isNumeric(f->dataType()))
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    default: return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_effective.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole) {
        const GridColumn& c = m_effective[section];
        if (!c.title.isEmpty())
            return c.title;
        if (db::Field* f = columnField(section))
            return f->label();
        return c.fieldName;
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    db::Query* q = query();
    auto* ds = dynamic_cast<db::DataSet*>(q);
    if (index.isValid() && ds && ds->canModify())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    if (parent.isValid())
        return false;
    db::Query* q = query();
    return q && q->active() && (!q->allFetched() || q->fetchedCount() > m_rows);
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid())
        return;
    db::Query* q = query();
    if (!q || !q->active())
        return;
    if (q->fetchedCount() <= m_rows)
        runGuarded([q] { q->fetchMore(); });
    syncRows();
}

// ---------------------------------------------------------------- DBGrid

namespace {

// What a cell takes beside its text, on each side: the style's text margin
// and the grid line.
constexpr int kMargemCelula = 5;
// And a title beside its text: the section's margins and its border.
constexpr int kMargemTitulo = 6;

// A composed cell's lines wrapped at their words to a width: each piece
// with whether it is bold (the first line's).
struct PedacoDeLinha {
    QString texto;
    bool negrito = false;
};

QList<PedacoDeLinha> quebraLinhas(const QFont& fonte, const QStringList& linhas, int largura)
{
    QList<PedacoDeLinha> out;
    QFont negrito = fonte;
    negrito.setBold(true);
    const QFontMetrics fn(negrito), fm(fonte);
    for (int i = 0; i < linhas.size(); ++i) {
        const QFontMetrics& m = i == 0 ? fn : fm;
        // Broken only at a blank, the blanks of the text kept between words.
        QString atual;
        bool comeco = true;
        for (const QString& palavra : linhas[i].split(QLatin1Char(' '))) {
            const QString junto = comeco ? palavra : atual + QLatin1Char(' ') + palavra;
            if (!comeco && !palavra.isEmpty() && m.horizontalAdvance(junto) > largura && !atual.trimmed().isEmpty()) {
                out.append({atual.trimmed(), i == 0});
                atual = palavra;
            } else {
                atual = junto;
            }
            comeco = false;
        }
        // An empty line keeps its place.
        out.append({atual, i == 0});
    }
    return out;
}

int alturaDasLinhas(const QFont& fonte, const QList<PedacoDeLinha>& pedacos)
{
    QFont negrito = fonte;
    negrito.setBold(true);
    const int ln = QFontMetrics(negrito).lineSpacing(), lm = QFontMetrics(fonte).lineSpacing();
    int h = 0;
    for (const PedacoDeLinha& p : pedacos) h += p.negrito ? ln : lm;
    return h;
}

// Whether a cell's text shows whole in the room the style draws it in: on
// one line, or wrapped on the lines of a tall row, each line within the
// room's width and all of them within its height (the style leaves out a
// line not wholly in the room and elides the last one shown).
bool textoCabe(const QStyleOptionViewItem& opt, const QRect& sala)
{
    const QFontMetrics fm(opt.font);
    const int largura = std::max(1, sala.width());
    if (!opt.text.contains(QChar::LineSeparator) && fm.horizontalAdvance(opt.text) <= largura) return true;
    if (!(opt.features & QStyleOptionViewItem::WrapText)) return false;
    QTextLayout layout(opt.text, opt.font);
    QTextOption modo;
    modo.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(modo);
    int linhas = 0;
    bool cabe = true;
    layout.beginLayout();
    for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
        l.setLineWidth(largura);
        if (l.naturalTextWidth() > largura || linhas * fm.lineSpacing() + fm.height() > sala.height()) cabe = false;
        ++linhas;
    }
    layout.endLayout();
    return cabe;
}

class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& cellOption, const QModelIndex& index) const override
    {
        QStyleOptionViewItem option = cellOption;
        if (m_grid->rowTextColor) {
            QColor cor;
            runGuarded([&] { cor = m_grid->rowTextColor(index.row()); });
            if (cor.isValid()) {
                option.palette.setColor(QPalette::Text, cor);
                option.palette.setColor(QPalette::HighlightedText, cor);
            }
        }
        const auto& cols = m_grid->dataModel()->effectiveColumns();
        if (index.column() < cols.size() && cols[index.column()].cellLines) {
            // The background and selection as any cell's, then the lines.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            opt.text.clear();
            const QWidget* w = opt.widget;
            QStyle* estilo = w ? w->style() : QApplication::style();
            estilo->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
            QStringList linhas;
            runGuarded([&] { linhas = cols[index.column()].cellLines(index.row()); });
            const int largura = opt.rect.width() - 2 * kMargemCelula;
            painter->save();
            painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
            QFont negrito = opt.font;
            negrito.setBold(true);
            int y = opt.rect.top() + 1;
            for (const PedacoDeLinha& p : quebraLinhas(opt.font, linhas, largura)) {
                const QFont& f = p.negrito ? negrito : opt.font;
                painter->setFont(f);
                const int alto = QFontMetrics(f).lineSpacing();
                painter->drawText(QRect(opt.rect.left() + kMargemCelula, y, largura, alto), Qt::AlignLeft | Qt::AlignTop, p.texto);
                y += alto;
            }
            painter->restore();
            return;
        }
        if (m_grid->onDrawColumnCell) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            db::Field* f = m_grid->dataModel()->columnField(index.column());
            bool done = false;
            painter->save();
            runGuarded([&] { done = m_grid->onDrawColumnCell(painter, opt, index.row(), f); });
            painter->restore();
            if (done)
                return;
        }
        QStyledItemDelegate::paint(painter, option, index);
    }

    // A value not shown whole in its cell reads whole in its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        const auto& cols = m_grid->dataModel()->effectiveColumns();
        if (event && event->type() == QEvent::ToolTip && index.isValid() && !(index.column() < cols.size() && cols[index.column()].cellLines)) {
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            if (!opt.text.isEmpty() && !textoCabe(opt, salaDoTexto(opt))) {
                QToolTip::showText(event->globalPos(), index.data(Qt::DisplayRole).toString(), view->viewport(), option.rect);
                return true;
            }
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return dbGridCriaEditor(m_grid, parent, index);
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        dbGridMostraNoEditor(m_grid, editor, index);
    }
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        dbGridGravaDoEditor(m_grid, editor, index);
    }

private:
    // Where the style draws a cell's text: its text rectangle less the
    // focus frame's margin and a pixel on each side.
    static QRect salaDoTexto(const QStyleOptionViewItem& opt)
    {
        const QWidget* w = opt.widget;
        QStyle* estilo = w ? w->style() : QApplication::style();
        const int margem = estilo->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        return estilo->subElementRect(QStyle::SE_ItemViewItemText, &opt, w).adjusted(margem, 0, -margem, 0);
    }

    DBGrid* m_grid;
};

// A grid's header that keeps the size of each title it measured. Qt drops
// its header's size hint whenever rows come or go or a title changes, and
// measures every section's text again (shaping each title), on every move
// of a dataset whose row count changes. The size of a title depends only on
// its text, the sort indicator, the header's font and style: the grid's own
// model gives no other header data (font, icon, size hint), so the text is
// the key; a font, style or style sheet change forgets every size.
class GridHeader : public QHeaderView {
public:
    GridHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
    {
        // As the table view's own headers.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // Another model may give fonts, icons or sizes of its own.
        if (!model() || model()->metaObject() != &DataSetModel::staticMetaObject)
            return QHeaderView::sectionSizeFromContents(logicalIndex);
        QString key = model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
        const int indicator = !isSortIndicatorShown()                 ? 0
                              : sortIndicatorSection() != logicalIndex ? 1
                              : sortIndicatorOrder() == Qt::AscendingOrder ? 2
                                                                           : 3;
        key.append(QChar(u'0' + indicator));
        if (const auto it = m_sizes.constFind(key); it != m_sizes.cend())
            return it.value();
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (m_sizes.size() >= 4096)
            m_sizes.clear();
        m_sizes.insert(key, size);
        return size;
    }
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QHash<QString, QSize> m_sizes;
};

}  // namespace

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), m_model(new DataSetModel(this))
{
    setHorizontalHeader(new GridHeader(Qt::Horizontal, this));
    // A title wider than its column keeps its first letters and loses its
    // end, as a cell does: centred, it lost both.
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setVerticalHeader(new GridHeader(Qt::Vertical, this));
    setModel(m_model);
    // A column shown after it was hidden (by an option of the window, or
    // for a kind of attendance) opens with its title and its widest value
    // whole, as the columns shown from the start do.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int coluna, int antes, int agora) {
        if (antes != 0 || agora <= 0 || coluna >= m_model->columnCount()) return;
        QFont negrito = horizontalHeader()->font();
        if (horizontalHeader()->highlightSections()) negrito.setBold(true);
        const int minimo = std::max(QFontMetrics(negrito).horizontalAdvance(m_model->headerData(coluna, Qt::Horizontal).toString()) + 2 * kMargemTitulo,
                                    columnWidest(coluna));
        if (agora < minimo) horizontalHeader()->resizeSection(coluna, minimo);
    });
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // An editor open in a cell goes with the rows it edits (as a reset does);
    // a new font sizes the columns again.
    m_model->canKeepColumns = [this] { return state() != QAbstractItemView::EditingState && !m_columnsStale; };
    connect(m_model, &DataSetModel::columnsReset, this, [this] {
        m_columnsStale = false;
        applyColumns();
        followDataSet();
        // A window often gives its fields their formats right after opening
        // the dataset ("#,##0.00" on an amount): once it is done, the columns
        // are measured again with them.
        if (!m_widestPending) {
            m_widestPending = true;
            QMetaObject::invokeMethod(this, [this] {
                m_widestPending = false;
                widenToWidest();
            }, Qt::QueuedConnection);
        }
    });
    connect(m_model, &DataSetModel::rowsReread, this, [this] { followAfterReread(); });
    // The rows of another search, or more rows read as the list scrolls,
    // widen a composed column whose lines they no longer hold.
    // Only widened, so rows added are measured alone, not every row again.
    const auto alargaComposta = [this](int primeira, int ultima) {
        for (int i = 0; i < m_model->effectiveColumns().size() && i < m_model->columnCount(); ++i)
            if (const int w = linesWidest(i, primeira, ultima); w > 0 && columnWidth(i) < w) setColumnWidth(i, w);
    };
    connect(m_model, &DataSetModel::rowsReread, this, [alargaComposta] { alargaComposta(0, -1); });
    connect(m_model, &QAbstractItemModel::rowsInserted, this,
            [alargaComposta](const QModelIndex&, int primeira, int ultima) { alargaComposta(primeira, ultima); });
}

DBGrid::~DBGrid()
{
    if (db::DataSource* s = m_model->dataSource())
        s->setRowsShown(this, 0);
}

void DBGrid::setDataSource(db::DataSource* source)
{
    if (m_model->dataSource()) {
        disconnect(m_model->dataSource(), nullptr, this, nullptr);
        m_model->dataSource()->setRowsShown(this, 0);
    }
    m_model->setDataSource(source);
    tellRowsShown();
    if (source) {
        // Connected after the model, so the model has taken in the rows first.
        connect(source, &db::DataSource::recordChanged, this, [this] { followDataSet(); });
        // A line begins or ends: nothing typed in it yet.
        connect(source, &db::DataSource::stateChanged, this, [this] {
            m_lineTyped = false;
            m_lineBegun = false;
            m_refusedUnchanged = false;
        });
        connect(source, &db::DataSource::fieldChanged, this, [this] {
            m_refusedUnchanged = false;
            if (m_userWriting)
                m_lineTyped = true;
        });
        // A road out of the line that does not pass by the grid (the
        // navigator, a window's close): the cell being edited is written
        // first, as leaving it would.
        connect(source, &db::DataSource::writePending, this, [this] {
            if (state() != QAbstractItemView::EditingState)
                return;
            if (QWidget* editor = indexWidget(currentIndex())) {
                commitData(editor);
                QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        });
    }
    followDataSet();
}

db::DataSource* DBGrid::dataSource() const { return m_model->dataSource(); }

void DBGrid::setColumns(const QList<GridColumn>& columns) { m_model->setColumns(columns); }

void DBGrid::applyColumns()
{
    const auto& cols = m_model->effectiveColumns();
    QFont negrito = horizontalHeader()->font();
    if (horizontalHeader()->highlightSections()) negrito.setBold(true);
    const QFontMetrics fonteTitulo(negrito);
    for (int i = 0; i < cols.size(); ++i) {
        setColumnHidden(i, !cols[i].visible);
        int w = cols[i].width;
        db::Field* f = m_model->columnField(i);
        if (w <= 0 && f && f->displayWidth > 0)
            w = f->displayWidth * fontMetrics().averageCharWidth() + 8;
        // A column of dates, hours, amounts or codes opens at its widest
        // value (with the cell's margins), whatever width the window gave.
        w = std::max(w, columnWidest(i));
        // Nor is its title cut, at the width given or at the header's own,
        // drawn bold as it is while a selected row highlights its section.
        const QString titulo = m_model->headerData(i, Qt::Horizontal).toString();
        w = std::max(w > 0 ? w : horizontalHeader()->defaultSectionSize(), fonteTitulo.horizontalAdvance(titulo) + 2 * kMargemTitulo);
        if (w > 0)
            setColumnWidth(i, w);
    }
    // A column of fields one a line (a phone over a mobile) shows them all:
    // the rows are at least as tall as its lines, as the style lays them
    // out (it elides a line whose next one does not fit).
    int alto = 0;
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].visible && cols[i].lines.size() > 1)
            alto = std::max(alto, int(cols[i].lines.size()) * fontMetrics().height() + 2 + (showGrid() ? 1 : 0));
    if (alto > verticalHeader()->defaultSectionSize())
        verticalHeader()->setDefaultSectionSize(alto);
}

QFont DBGrid::widestFont() const
{
    QFont f = font();
    if (m_rowsEmphasized) {
        f.setBold(true);
        f.setItalic(true);
    }
    return f;
}

int DBGrid::widestWidth(const db::Field& f) const
{
    const QString maior = widestText(f);
    return maior.isEmpty() ? 0 : QFontMetrics(widestFont()).horizontalAdvance(maior) + 2 * kMargemCelula;
}

int DBGrid::columnWidest(int column) const
{
    const auto& cols = m_model->effectiveColumns();
    if (column < 0 || column >= cols.size()) return 0;
    int w = 0;
    db::Query* q = m_model->query();
    if (q && q->active()) {
        for (const db::Field* f : m_model->columnLineFields(column)) w = std::max(w, widestWidth(*f));
        return w;
    }
    // The dataset not open yet: a column its field's display rule reshapes
    // (a phone in its mask) is as wide as the widest text the rule makes of
    // a short code.
    const QStringList nomes = cols[column].lines.isEmpty() ? QStringList{cols[column].fieldName} : cols[column].lines;
    for (const QString& nome : nomes) {
        const db::DisplayRule regra = db::displayRuleFor(nome);
        if (!regra) continue;
        for (int n = 1; n <= kCodigoCurto; ++n) {
            const QString codigo(n, QLatin1Char('8'));
            if (const QString mostrado = regra(codigo); mostrado != codigo)
                w = std::max(w, QFontMetrics(widestFont()).horizontalAdvance(mostrado) + 2 * kMargemCelula);
        }
    }
    return w;
}

void DBGrid::widenToWidest()
{
    for (int i = 0; i < m_model->effectiveColumns().size() && i < m_model->columnCount(); ++i)
        if (const int w = std::max(columnWidest(i), linesWidest(i)); columnWidth(i) < w) setColumnWidth(i, w);
}

QStringList DBGrid::cellLinesShown(int row, int column, int width) const
{
    const auto& cols = m_model->effectiveColumns();
    if (column < 0 || column >= cols.size() || !cols[column].cellLines) return {};
    QStringList out;
    for (const PedacoDeLinha& p : quebraLinhas(font(), cols[column].cellLines(row), cellTextRoom(width))) out << p.texto;
    return out;
}

int DBGrid::cellLinesHeight(int row, int column, int width) const
{
    const auto& cols = m_model->effectiveColumns();
    if (column < 0 || column >= cols.size() || !cols[column].cellLines) return 0;
    // And the pixel above the first line.
    return alturaDasLinhas(font(), quebraLinhas(font(), cols[column].cellLines(row), cellTextRoom(width))) + 1;
}

int DBGrid::linesRowHeight(int lines) const
{
    QList<PedacoDeLinha> pedacos;
    for (int i = 0; i < lines; ++i) pedacos.append({QString(), i == 0});
    // The pixel above the first line, and one under the last to the grid line.
    return alturaDasLinhas(font(), pedacos) + 2 + (showGrid() ? 1 : 0);
}

int DBGrid::cellTextRoom(int width) const
{
    // A cell is painted a pixel narrower than its column where the grid
    // line is drawn.
    return width - 2 * kMargemCelula - (showGrid() ? 1 : 0);
}

int DBGrid::linesWidest(int column, int first, int last) const
{
    const auto& cols = m_model->effectiveColumns();
    if (column < 0 || column >= cols.size() || !cols[column].cellLines) return 0;
    QFont negrito = font();
    negrito.setBold(true);
    const QFontMetrics fn(negrito), fm(font());
    int w = 0;
    const int fim = last < 0 ? m_model->rowCount() - 1 : std::min(last, m_model->rowCount() - 1);
    for (int r = std::max(first, 0); r <= fim; ++r) {
        const QStringList linhas = cols[column].cellLines(r);
        const int alto = rowHeight(r) > 0 ? rowHeight(r) : verticalHeader()->defaultSectionSize();
        // Between its longest word and its longest line unwrapped, the
        // least width whose wrapped lines fit the row.
        int menor = 1, maior = 1;
        for (int i = 0; i < linhas.size(); ++i) {
            const QFontMetrics& m = i == 0 ? fn : fm;
            maior = std::max(maior, m.horizontalAdvance(linhas[i]));
            for (const QString& palavra : linhas[i].split(QLatin1Char(' '), Qt::SkipEmptyParts))
                menor = std::max(menor, m.horizontalAdvance(palavra));
        }
        // With the cell's margins.
        menor -= cellTextRoom(0);
        maior -= cellTextRoom(0);
        if (w >= maior || cellLinesHeight(r, column, std::max(w, menor)) <= alto) {
            w = std::max(w, menor);
            continue;
        }
        int lo = std::max(w, menor), hi = maior;
        while (lo < hi) {
            const int meio = (lo + hi) / 2;
            if (cellLinesHeight(r, column, meio) <= alto) hi = meio;
            else lo = meio + 1;
        }
        w = std::max(w, lo);
    }
    return w;
}

void DBGrid::setOddRowColor(const QColor& color)
{
    m_oddRowColor = color;
    setAlternatingRowColors(color.isValid());
    if (color.isValid()) {
        QPalette pal = palette();
        pal.setColor(QPalette::AlternateBase, color);
        setPalette(pal);
    }
}

void DBGrid::setFieldReadOnly(const QString& fieldName, bool readOnly)
{
    if (readOnly)
        m_readOnlyFields.insert(fieldName.toUpper());
    else
        m_readOnlyFields.remove(fieldName.toUpper());
}

bool DBGrid::isFieldReadOnly(const QString& fieldName) const { return m_readOnlyFields.contains(fieldName.toUpper()); }

void DBGrid::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    horizontalHeader()->setStyleSheet(
        color.isValid() ? QStringLiteral("QHeaderView::section { background-color: %1; }").arg(color.name())
                        : QString());
}

QVariant DBGrid::valueAt(int row, const QString& fieldName) const
{
    db::Query* q = m_model->query();
    if (!q || !q->active())
        return {};
    db::Field* f = q->findField(fieldName);
    return f ? q->valueAt(row, f->index()) : QVariant();
}

void DBGrid::followDataSet()
{
    db::Query* q = m_model->query();
    if (!q || !q->active() || m_moving)
        return;
    m_model->syncRows();
    const int row = q->recNo();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (currentIndex().row() == row)
        return;
    m_moving = true;
    const int col = currentIndex().isValid() ? currentIndex().column() : 0;
    setCurrentIndex(m_model->index(row, std::max(0, col)));
    scrollTo(m_model->index(row, std::max(0, col)));
    m_moving = false;
}

// After a reset the grid showed the dataset's row from the first column,
// selected and scrolled to; the same after rows read again on the same columns,
// touching the selection only where it is not that already.
void DBGrid::followAfterReread()
{
    db::Query* q = m_model->query();
    if (!q || !q->active() || m_moving)
        return;
    const int row = q->recNo();
    m_moving = true;
    if (row < 0 || row >= m_model->rowCount()) {
        if (QItemSelectionModel* sel = selectionModel(); sel && (sel->currentIndex().isValid() || sel->hasSelection()))
            sel->clear();
    } else {
        const QModelIndex target = m_model->index(row, 0);
        const QItemSelection wholeRow(target, m_model->index(row, m_model->columnCount() - 1));
        if (currentIndex() != target || !selectionModel() || selectionModel()->selection() != wholeRow)
            setCurrentIndex(target);
        scrollTo(target);
    }
    m_moving = false;
}

void DBGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange)
        m_columnsStale = true;
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        tellRowsShown();
        // A larger font widens at once the columns whose widest value it no
        // longer holds (the next reading sizes every column again).
        widenToWidest();
    }
}

bool DBGrid::viewportEvent(QEvent* event)
{
    const bool feito = QTableView::viewportEvent(event);
    // The viewport, not the grid: a scroll bar coming or going changes its height.
    if (event->type() == QEvent::Resize)
        tellRowsShown();
    return feito;
}

void DBGrid::showEvent(QShowEvent* event)
{
    QTableView::showEvent(event);
    tellRowsShown();
    // The window the user closes: the widget of a child window of the main
    // window, else the grid's own window.
    QWidget* alvo = window();
    for (QWidget* p = this; p && !p->isWindow(); p = p->parentWidget())
        if (qobject_cast<QMdiSubWindow*>(p->parentWidget())) {
            alvo = p;
            break;
        }
    if (alvo != m_closeWatched) {
        if (m_closeWatched) m_closeWatched->removeEventFilter(this);
        m_closeWatched = alvo;
        alvo->installEventFilter(this);
    }
}

void DBGrid::hideEvent(QHideEvent* event)
{
    // A page turned (the window stays): what the open editor holds is
    // written to its cell before the focus goes with the page, and the line
    // is saved as on leaving it — by the focus leaving the grid, or, when
    // the focus stayed in the hidden grid, once the page change is over (a
    // refusal's message then opens over the page the user chose).
    auto* ds = dynamic_cast<db::DataSet*>(m_model->query());
    const bool escrevendo = ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert);
    if (m_editable && escrevendo && window()->isVisible() && !window()->isMinimized()) {
        if (QWidget* f = QApplication::focusWidget(); f && f != this && isAncestorOf(f) && state() == QAbstractItemView::EditingState)
            commitData(f);
        QTimer::singleShot(0, this, [this] {
            QWidget* f = QApplication::focusWidget();
            if (!isVisible() && window()->isVisible() && (!f || f == this || isAncestorOf(f))) settleLine(false);
        });
    }
    QTableView::hideEvent(event);
    tellRowsShown();
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_closeWatched && event->type() == QEvent::Close && m_editable && !settleLine(true)) {
        event->ignore();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void DBGrid::tellRowsShown()
{
    db::DataSource* s = m_model->dataSource();
    if (!s)
        return;
    int rows = 0;
    if (isVisible()) {
        const int h = std::max(1, verticalHeader()->defaultSectionSize());
        rows = (viewport()->height() + h - 1) / h + 1;
    }
    s->setRowsShown(this, rows);
}

void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    m_changingCell = true;
    QTableView::currentChanged(current, previous);
    m_changingCell = false;
    // Rows read again may move the view's current row: the dataset's row
    // is put back once they are in (followAfterReread).
    if (m_moving || m_model->isRereading() || !current.isValid())
        return;
    db::Query* q = m_model->query();
    if (!q || !q->active() || current.row() == q->recNo())
        return;
    m_moving = true;
    const int row = current.row();
    runGuarded([q, row] { q->setRecNo(row); });
    m_moving = false;
    // Refused (a rule stopped the move, or the edited row did not post): back
    // to the dataset's row.
    if (q->recNo() != row) {
        if (q->state() != db::State::Browse)
            m_refusedUnchanged = true;
        followDataSet();
    }
}

}  // namespace ui
