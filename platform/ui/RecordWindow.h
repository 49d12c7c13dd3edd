#pragma once
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <functional>
#include <vector>

#include "platform/db/DataSource.h"

class QAbstractButton;
class QAction;
class QLabel;
class QWidget;

namespace db {
class DataSet;
class Query;
enum class State;
}

namespace ui {

// The state pattern every record window follows: include, change, delete,
// confirm and cancel enabled by the state of the window's dataset, the
// status text of that state, the delete question and the audit button.
//
//   auto* estado = new ui::RecordWindow(this, Dados()->xVendedor);
//   estado->setButtons(BotaoIncluir, BotaoAlterar, BotaoExcluir, BotaoGravar, BotaoCancelar);
//   estado->setStatusLabel(LabelStatus);
//   estado->setAuditButton(BotaoAuditoria, [this] { ... });
//
// Clicks run through the global error handler: a rule that refuses (db::Abort)
// leaves the window as it was without a second message.
class RecordWindow : public QObject {
    Q_OBJECT
public:
    enum Action { Include, Change, Delete, Confirm, Cancel, Audit };

    // `window` is the form: its data-aware edits write what was typed before
    // a confirm, and F12 inside it runs the audit. Owned by the window.
    RecordWindow(QWidget* window, db::DataSource* source);
    ~RecordWindow() override;

    db::DataSource* dataSource() const { return m_source; }
    // The editable dataset of the source; null when it is read-only or unset.
    db::DataSet* dataSet() const;

    // Buttons of the five actions; a null one is skipped.
    void setButtons(QAbstractButton* include, QAbstractButton* change, QAbstractButton* remove,
                    QAbstractButton* confirm, QAbstractButton* cancel);
    // Further controls of an action (a toolbar or menu action, a second button).
    void bind(Action action, QAbstractButton* button);
    void bind(Action action, QAction* qaction);
    void setStatusLabel(QLabel* label);
    // The button that shows the record's audit columns (the handler does).
    void setAuditButton(QAbstractButton* button, std::function<void()> handler);

    // What the user may do whatever the state (the user's rights); all by default.
    void setAllowed(bool include, bool change, bool remove);
    // The user's right asked again each time an action runs (Include,
    // Change or Delete), whatever enabled its control; none by default.
    void setRightCheck(std::function<bool(Action)> check);
    // The check of every record window without one of its own, given the
    // window: the program installs it once, so that a window built later
    // asks for the right without knowing how rights are kept.
    static void setDefaultRightCheck(std::function<bool(const QWidget*, Action)> check);
    // Whether the user may do the action now (by setAllowed and the check).
    bool mayDo(Action action) const;
    // "Você não tem permissão para Incluir!" and the like.
    static QString refusal(Action action);

    bool isEnabled(Action action) const;
    QString statusText() const;
    // "Incluindo...", "Editando...", "Navegando..."; empty while closed.
    static QString statusText(db::State state);

    // The actions themselves; their exceptions reach the caller. Each asks
    // for the user's right first (a confirm, for what it stores: a new row
    // or a change) and refuses with the rights message (db::Abort).
    void include();
    void change();
    // Asks "Excluir Registro?"; No abandons silently (db::Abort).
    void remove();
    // Writes pending typing of the window's edits, then posts.
    void confirm();
    void cancel();
    void audit();

    // Reads the dataset's state again (the data source's signals call it).
    void update();

protected:
    // F12 pressed anywhere in the window (and not used by the control) runs the audit.
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void statusChanged(const QString& text);

private:
    struct Control {
        Action action;
        QPointer<QObject> object;
    };
    void run(Action action);
    void setControlEnabled(QObject* object, bool on);
    void requireRight(Action action) const;

    QPointer<QWidget> m_window;
    QPointer<db::DataSource> m_source;
    std::vector<Control> m_controls;
    QPointer<QLabel> m_label;
    std::function<void()> m_audit;
    bool m_enabled[6] = {};
    bool m_allowInclude = true, m_allowChange = true, m_allowDelete = true;
    std::function<bool(Action)> m_rightCheck;
    QString m_status;
};

// An action on a record's stored row (a list of its own, a print, a dialog
// that reads it back) asked for while the row is new and not yet saved:
// tells the user "Grave <what> antes de <action>." and answers false; true
// for a stored row. `what` names the record with its article ("o
// paciente"), `action` what the button does ("incluir alergias").
bool requireSaved(const db::Query* record, const QString& what, const QString& action);

// A window closing with `ds` being written: what its boxes still hold is
// written first; then a new row with nothing written into it, or an edit
// that changed nothing, is dropped without a word, and a row the user
// changed is asked about ("Sim" saves it through `save`, the window's own
// save with its checks; "Não" drops it; "Cancelar" keeps the window open).
// False when the window must stay open: "Cancelar", or the save refused
// (its message said why).
bool leaveRecordOnClose(db::DataSet* ds, const std::function<void()>& save);

}  // namespace ui
