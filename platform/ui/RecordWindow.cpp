/*
 * Keeps a window's record buttons in step with its data source and runs their actions. Signals
 * from the source lead to update(), which works out one enabled flag per action and the status
 * text, then passes them to the bound controls and the label. A click goes the other way: run()
 * calls the action under the error handler, and include, change, remove and confirm ask for the
 * user's right before they touch the dataset. The free functions at the end deal with a row still
 * being written when another action or the window's close comes up.
 */
#include "platform/ui/RecordWindow.h"

#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QWidget>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace ui {

RecordWindow::RecordWindow(QWidget* window, db::DataSource* source)
    : QObject(window), m_window(window), m_source(source)
{
    if (source) {
        connect(source, &db::DataSource::stateChanged, this, &RecordWindow::update);
        connect(source, &db::DataSource::recordChanged, this, &RecordWindow::update);
        connect(source, &db::DataSource::layoutChanged, this, &RecordWindow::update);
    }
    // No control is bound yet, so this only fills the flags and the status; bind() and
    // setStatusLabel() hand them to what arrives later.
    update();
}

RecordWindow::~RecordWindow() = default;

db::DataSet* RecordWindow::dataSet() const { return m_source ? m_source->editable() : nullptr; }

void RecordWindow::setButtons(QAbstractButton* include, QAbstractButton* change, QAbstractButton* remove,
                              QAbstractButton* confirm, QAbstractButton* cancel)
{
    const std::pair<Action, QAbstractButton*> buttons[] = {
        {Include, include}, {Change, change}, {Delete, remove}, {Confirm, confirm}, {Cancel, cancel}};
    for (const auto& [action, button] : buttons)
        if (button)
            bind(action, button);
}

void RecordWindow::bind(Action action, QAbstractButton* button)
{
    connect(button, &QAbstractButton::clicked, this, [this, action] { run(action); });
    m_controls.push_back({action, button});
    // The source may not signal again for a while, so a control bound late takes the current flag
    // at once.
    setControlEnabled(button, m_enabled[action]);
}

void RecordWindow::bind(Action action, QAction* qaction)
{
    connect(qaction, &QAction::triggered, this, [this, action] { run(action); });
    m_controls.push_back({action, qaction});
    setControlEnabled(qaction, m_enabled[action]);
}

void RecordWindow::setStatusLabel(QLabel* label)
{
    m_label = label;
    if (label)
        label->setText(m_status);
}

void RecordWindow::setAuditButton(QAbstractButton* button, std::function<void()> handler)
{
    m_audit = std::move(handler);
    if (button)
        bind(Audit, button);
    if (m_window)
        m_window->installEventFilter(this);   // once: installing again moves it, not doubles it
    // The Audit flag depends on the handler just stored, and bind() above has applied the flag
    // from before it.
    update();
}

bool RecordWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F12 && key->modifiers() == Qt::NoModifier && m_audit) {
            if (m_enabled[Audit])
                run(Audit);
            // Plain F12 is consumed even while the audit is disabled, once a handler is set. With
            // a modifier, or without a handler, the key goes on as usual.
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void RecordWindow::setAllowed(bool include, bool change, bool remove)
{
    m_allowInclude = include;
    m_allowChange = change;
    m_allowDelete = remove;
    update();
}

namespace {
std::function<bool(const QWidget*, RecordWindow::Action)>& recordWindowDefaultCheck()
{
    static std::function<bool(const QWidget*, RecordWindow::Action)> check;
    return check;
}
}  // namespace

// Replaces the default check for this window instead of adding to it. The flags in update() don't
// consult it, so a button can be enabled and its click still be refused.
void RecordWindow::setRightCheck(std::function<bool(Action)> check)
{
    m_rightCheck = std::move(check);
}

void RecordWindow::setDefaultRightCheck(std::function<bool(const QWidget*, Action)> check)
{
    recordWindowDefaultCheck() = std::move(check);
}

// The setAllowed switches come first and a false there is final. Then one check decides: the
// window's own if set, else the program's default, else the action is allowed. Confirm, Cancel and
// Audit pass here without being asked about; confirm() asks for Include or Change instead.
bool RecordWindow::mayDo(Action action) const
{
    bool allowed = true;
    switch (action) {
    case Include: allowed = m_allowInclude; break;
    case Change: allowed = m_allowChange; break;
    case Delete: allowed = m_allowDelete; break;
    default: return true;
    }
    if (!allowed)
        return false;
    if (m_rightCheck)
        return m_rightCheck(action);
    const auto& byDefault = recordWindowDefaultCheck();
    return !byDefault || byDefault(m_window, action);
}

QString RecordWindow::refusal(Action action)
{
    switch (action) {
    case Include: return QStringLiteral("Você não tem permissão para Incluir!");
    case Change: return QStringLiteral("Você não tem permissão para Alterar!");
    case Delete: return QStringLiteral("Você não tem permissão para Excluir!");
    default: break;
    }
    return {};
}

// Callers go straight on to change the dataset after this, so a refusal has to leave by the
// exception of db::abort() and not by a return value.
void RecordWindow::requireRight(Action action) const
{
    if (mayDo(action))
        return;
    ui::warning(refusal(action));
    db::abort();
}

bool RecordWindow::isEnabled(Action action) const { return m_enabled[action]; }

QString RecordWindow::statusText() const { return m_status; }

QString RecordWindow::statusText(db::State state)
{
    switch (state) {
    case db::State::Insert: return QStringLiteral("Incluindo...");
    case db::State::Edit: return QStringLiteral("Editando...");
    case db::State::Browse: return QStringLiteral("Navegando...");
    case db::State::Inactive: break;
    }
    return {};
}

// State and row come from the source's query, while writing needs the editable dataset. A
// read-only source therefore still shows its status and allows the audit, with the five other
// actions off. An open, empty dataset in Browse gives Include alone; in Insert it gives Confirm
// and Cancel.
void RecordWindow::update()
{
    db::Query* q = m_source ? m_source->dataSet() : nullptr;
    db::DataSet* ds = dataSet();
    const db::State state = q ? q->state() : db::State::Inactive;
    const bool browsing = state == db::State::Browse;
    const bool editing = state == db::State::Edit || state == db::State::Insert;
    bool hasRow = false;
    if (q && q->active())
        hasRow = !q->isEmpty() || state == db::State::Insert;

    m_enabled[Include] = ds && browsing && m_allowInclude;
    m_enabled[Change] = ds && browsing && hasRow && m_allowChange;
    m_enabled[Delete] = ds && browsing && hasRow && m_allowDelete;
    m_enabled[Confirm] = ds && editing;
    m_enabled[Cancel] = ds && editing;
    // A row being included has no authorship yet.
    m_enabled[Audit] = bool(m_audit) && hasRow && state != db::State::Insert;

    for (const Control& c : m_controls)
        if (c.object)
            setControlEnabled(c.object, m_enabled[c.action]);

    const QString status = statusText(state);
    if (m_label)
        m_label->setText(status);
    if (status != m_status) {
        // Stored before the signal, so that a slot reading statusText() gets the new text and one
        // that calls update() again does not emit it twice.
        m_status = status;
        Q_EMIT statusChanged(status);
    }
}

void RecordWindow::setControlEnabled(QObject* object, bool on)
{
    if (auto* w = qobject_cast<QWidget*>(object))
        w->setEnabled(on);
    else if (auto* a = qobject_cast<QAction*>(object))
        a->setEnabled(on);
}

void RecordWindow::run(Action action)
{
    // An exception must not escape into Qt's signal delivery. Code that calls include() and the
    // others directly gets it instead.
    runGuarded([this, action] {
        switch (action) {
        case Include: include(); break;
        case Change: change(); break;
        case Delete: remove(); break;
        case Confirm: confirm(); break;
        case Cancel: cancel(); break;
        case Audit: audit(); break;
        }
    });
}

void RecordWindow::include()
{
    if (db::DataSet* ds = dataSet()) {
        requireRight(Include);
        ds->append();
    }
}

void RecordWindow::change()
{
    if (db::DataSet* ds = dataSet()) {
        requireRight(Change);
        ds->edit();
    }
}

void RecordWindow::remove()
{
    db::DataSet* ds = dataSet();
    if (!ds)
        return;
    // Asked before the question, so that a user without the right is not made to confirm a
    // deletion that would then be refused.
    requireRight(Delete);
    if (!ui::confirm(QStringLiteral("Excluir Registro?")))
        db::abort();
    ds->remove();
}

// The order matters: the right first, so that a refusal leaves the typed text in its controls;
// then the pending text of this source's controls; the post last, reached only when each commit
// succeeded.
void RecordWindow::confirm()
{
    db::DataSet* ds = dataSet();
    if (!ds)
        return;
    // What reaches the database: a new row, or a change however the row
    // came into editing (a data-aware control edits on the first key).
    if (ds->state() == db::State::Insert)
        requireRight(Include);
    else if (ds->state() == db::State::Edit)
        requireRight(Change);
    // A button click does not take the focus from the edit being typed in,
    // so what was typed has not reached its field yet.
    if (m_window) {
        const auto edits = m_window->findChildren<DBEdit*>();
        for (DBEdit* e : edits)
            if (e->dataSource() == m_source && !e->commit())
                db::abort();   // the field's rule has spoken
        // A memo's text as well (a text field typed and not left).
        const auto memos = m_window->findChildren<DBRichEdit*>();
        for (DBRichEdit* m : memos)
            if (m->dataSource() == m_source && m->isPending() && !m->commit()) db::abort();
    }
    ds->post();
}

void RecordWindow::cancel()
{
    if (db::DataSet* ds = dataSet())
        ds->cancel();
}

void RecordWindow::audit()
{
    if (m_audit)
        m_audit();
}

// A missing or closed record passes, and so does a row in Edit, which is already stored; only
// Insert is held back. With "o paciente" and "incluir alergias" the user reads "Grave o paciente
// antes de incluir alergias."
bool requireSaved(const db::Query* record, const QString& what, const QString& action)
{
    if (!record || !record->active() || record->state() != db::State::Insert)
        return true;
    ui::information(QStringLiteral("Grave %1 antes de %2.").arg(what, action));
    return false;
}

bool leaveRecordOnClose(db::DataSet* ds, const std::function<void()>& save)
{
    // Asked again after each step, because writing pending text, cancelling or saving may itself
    // end the editing.
    const auto escrevendo = [ds] { return ds && ds->active() && (ds->state() == db::State::Edit || ds->state() == db::State::Insert); };
    if (!escrevendo()) return true;
    // Done before the tests for a blank or unmodified row, which would otherwise miss text still
    // held by a control and drop it.
    if (!runGuarded([ds] {
            for (db::DataSource* fonte : ds->dataSources()) fonte->askPendingWrites();
        }))
        return false;
    if (!escrevendo()) return true;
    if (ds->blankInsert() || (ds->state() == db::State::Edit && !ds->modified())) {
        runGuarded([ds] { ds->cancel(); });
        return !escrevendo();
    }
    const Answer resposta = showMessage(MsgKind::Confirmation,
                                        QStringLiteral("O registro em edição ainda não foi gravado.\rDeseja gravá-lo antes de fechar?"),
                                        Buttons::YesNoCancel);
    if (resposta == Answer::Cancel) return false;
    if (resposta == Answer::No) runGuarded([ds] { ds->cancel(); });
    else if (save) runGuarded(save);
    // The dataset's state decides, not the result of the guarded call: a save or cancel that was
    // refused leaves the row in writing and the window open.
    return !escrevendo();
}

}  // namespace ui
