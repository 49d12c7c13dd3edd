#include "platform/ui/DBRichEdit.h"

#include <QtGui/QFocusEvent>
#include <QtGui/QResizeEvent>
#include <QtGui/QFontMetrics>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtWidgets/QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/text/Rtf.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace ui {

DBRichEdit::DBRichEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) { m_changeEnd = from + added; });
    connect(document(), &QTextDocument::contentsChanged, this, [this] { documentChanged(); });
    updateReadOnly();
}

DBRichEdit::DBRichEdit(db::DataSource* source, const QString& fieldName, QWidget* parent) : DBRichEdit(parent)
{
    m_fieldName = fieldName;
    setDataSource(source);
}

DBRichEdit::~DBRichEdit() { disconnectAll(m_connections); }

db::DataSource* DBRichEdit::dataSource() const { return m_source; }

void DBRichEdit::setDataSource(db::DataSource* source)
{
    m_source = source;
    bind();
}

void DBRichEdit::setDataField(const QString& fieldName)
{
    m_fieldName = fieldName;
    refresh();
}

void DBRichEdit::setPlainField(bool on)
{
    m_plain = on;
    setAcceptRichText(!on);
    refresh();
}

void DBRichEdit::setShownLines(int lines)
{
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    const int moldura = 2 * frameWidth();
    setFixedHeight(lines * fontMetrics().lineSpacing() + 2 * int(document()->documentMargin()) + moldura + 2);
}

void DBRichEdit::setLinesForColumn()
{
    setTabChangesFocus(true);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_linesForColumn = true;
    fitLines();
}

void DBRichEdit::fitLines()
{
    if (!m_linesForColumn) return;
    const QFontMetrics fm(font());
    const int margem = 2 * int(document()->documentMargin());
    const int largura = std::max(1, viewport()->width() - margem);
    // A name at its column's length, taken at the width of capitals (the
    // names are written in them), loses about a word at the end of each line.
    const db::Field* f = field();
    const int tamanho = f && f->dataType() == db::FieldType::String ? f->size() : 0;
    // Measured once for a font: every row shown would shape the same letters.
    if (m_letraFont != font() || m_porLetra <= 0) {
        const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        m_letraFont = font();
        m_porLetra = fm.horizontalAdvance(letras) / double(letras.size());
    }
    const double porLetra = m_porLetra;
    const double palavra = 12 * porLetra;
    int linhas = 1;
    if (tamanho > 0) linhas = int(std::ceil(tamanho * porLetra / std::max(1.0, largura - palavra)));
    // And never fewer than the value shown takes.
    // Set again, the same width would lay the whole document out again; the
    // text set meanwhile was laid out at it already.
    if (document()->textWidth() != viewport()->width()) document()->setTextWidth(viewport()->width());
    linhas = std::max({linhas, 1, int(std::ceil((document()->size().height() - margem) / fm.lineSpacing()))});
    const int altura = linhas * fm.lineSpacing() + margem + 2 * frameWidth() + 2;
    if (height() != altura || minimumHeight() != altura) setFixedHeight(altura);
}

void DBRichEdit::resizeEvent(QResizeEvent* e)
{
    QTextEdit::resizeEvent(e);
    if (e->size().width() != e->oldSize().width()) fitLines();
}

int DBRichEdit::maxLength() const
{
    const db::Field* f = field();
    return m_plain && f && f->dataType() == db::FieldType::String && f->size() > 0 ? f->size() : 0;
}

void DBRichEdit::dropPastLimit()
{
    const int limite = maxLength();
    const int tem = document()->characterCount() - 1;
    if (limite <= 0 || tem <= limite) return;
    // The characters past the limit among those just put in go; the rest
    // of the text stays as it was.
    const int fim = std::clamp(m_changeEnd, tem - limite, tem);
    QTextCursor c(document());
    c.setPosition(fim - (tem - limite));
    c.setPosition(fim, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void DBRichEdit::setReadOnly(bool on)
{
    m_readOnly = on;
    updateReadOnly();
}

void DBRichEdit::bind()
{
    followSource(m_connections, m_source, this, [this] { return field(); }, [this] { refresh(); });
    refresh();
}

db::Field* DBRichEdit::field() const { return sourceField(m_source, m_fieldName); }

bool DBRichEdit::canEdit(db::Field* f) const
{
    if (m_readOnly || !f || f->readOnly || f->isCalculated())
        return false;
    db::DataSet* ds = m_source ? m_source->editable() : nullptr;
    if (!ds)
        return false;
    const db::State st = ds->state();
    if (st == db::State::Edit || st == db::State::Insert)
        return true;
    return st == db::State::Browse && !ds->isEmpty() && m_source->autoEdit && ds->canModify() && ds->allows(db::Change::Edit, this);
}

void DBRichEdit::updateReadOnly()
{
    // Set again, the same state would be announced to the control once more.
    const bool somenteLeitura = !canEdit(field());
    if (isReadOnly() != somenteLeitura) QTextEdit::setReadOnly(somenteLeitura);
}

void DBRichEdit::refresh()
{
    if (m_refreshing)
        return;
    // While the document holds a change of its own and the row is still being
    // edited, the rules that run with the edit (which may touch this field)
    // leave it alone; a row cancelled or saved without it drops the change.
    db::Field* f = field();
    const db::DataSet* ds = m_source ? m_source->editable() : nullptr;
    if (m_modified && f && ds && (ds->state() == db::State::Edit || ds->state() == db::State::Insert)) {
        updateReadOnly();
        return;
    }
    m_refreshing = true;
    // A text of blanks (what some rules write into an empty column) shows as
    // empty, so that typing does not start before them.
    QString stored = f && !f->isNull() ? f->asString() : QString();
    if (stored.trimmed().isEmpty()) stored.clear();
    const bool plain = m_plain && !text::isRtf(stored);
    // The document already shows this very text, untouched since it was
    // loaded (a detail reopened on the text it showed, a notice of the row
    // that left the field as it was): loading it again would rebuild and
    // lay out the same document.
    const bool carrega = !m_loaded || stored != m_loadedText || plain != m_loadedPlain;
    if (carrega) {
        if (plain)
            document()->setPlainText(stored);
        else
            text::rtfToDocument(stored, document());
        m_loadedText = stored;
        m_loadedPlain = plain;
        m_loaded = true;
    }
    document()->setModified(false);
    // The caret goes to the start, the box scrolled to show it. The same
    // document with the caret left there, scrolled as then at the same size,
    // would only be laid out again to find it where it is.
    const QTextCursor caret = textCursor();
    const bool noInicio = !carrega && m_startKept && caret.position() == 0 && !caret.hasSelection() &&
                          horizontalScrollBar()->value() == m_startScroll.x() && verticalScrollBar()->value() == m_startScroll.y() &&
                          viewport()->size() == m_startViewport;
    if (!noInicio) {
        moveCursor(QTextCursor::Start);
        m_startKept = true;
        m_startScroll = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
        m_startViewport = viewport()->size();
    }
    m_modified = false;
    updateReadOnly();
    m_refreshing = false;
    fitLines();
}

void DBRichEdit::reset()
{
    m_modified = false;
    refresh();
}

void DBRichEdit::documentChanged()
{
    if (m_refreshing)
        return;
    // Changed from outside a refresh: no longer the text last loaded.
    m_loaded = false;
    db::Field* f = field();
    db::DataSet* ds = m_source ? m_source->editable() : nullptr;
    if (!f || !ds || !canEdit(f)) {
        reset();
        return;
    }
    if (ds->state() == db::State::Browse) {
        m_refreshing = true;
        const bool ok = runGuarded([ds] { ds->edit(); });
        m_refreshing = false;
        if (!ok || (ds->state() != db::State::Edit && ds->state() != db::State::Insert)) {
            reset();
            return;
        }
    }
    m_refreshing = true;
    dropPastLimit();
    m_refreshing = false;
    m_modified = true;
    ds->markTyped();
    updateReadOnly();
}

bool DBRichEdit::commit()
{
    if (!m_modified)
        return true;
    db::Field* f = field();
    if (!f) {
        reset();
        return false;
    }
    QString value;
    if (!document()->isEmpty())
        value = m_plain ? document()->toPlainText() : text::documentToRtf(document());
    m_modified = false;
    // Accepted, the document already shows the value (and keeps its caret);
    // refused, the field's text comes back.
    m_refreshing = true;
    const bool ok = runGuarded([f, &value] {
        if (value.isEmpty())
            f->clear();
        else if (value != f->asString())
            f->setValue(value);
    });
    m_refreshing = false;
    if (!ok)
        refresh();
    return ok;
}

void DBRichEdit::focusOutEvent(QFocusEvent* e)
{
    commit();
    QTextEdit::focusOutEvent(e);
}

}  // namespace ui
