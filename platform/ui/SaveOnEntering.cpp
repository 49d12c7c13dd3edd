#include "platform/ui/SaveOnEntering.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>
#include <utility>

#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"

namespace ui {

namespace {

class SaveOnEntering : public QObject {
public:
    SaveOnEntering(const QList<QWidget*>& lines, db::DataSource* header, std::function<bool()> editing, std::function<void()> save)
        : QObject(lines.first()), m_editing(std::move(editing)), m_save(std::move(save))
    {
        for (QWidget* w : lines) m_lines << w;
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* from, QWidget* to) { focusMoved(from, to); });
        if (header) {
            connect(header, &db::DataSource::fieldChanged, this, [this] { m_refused = false; });
            connect(header, &db::DataSource::stateChanged, this, [this] { m_refused = false; });
        }
    }

private:
    bool inLines(const QWidget* w) const
    {
        for (const QPointer<QWidget>& l : m_lines)
            if (l && w && (w == l || l->isAncestorOf(w))) return true;
        return false;
    }

    void focusMoved(QWidget* from, QWidget* to)
    {
        if (m_saving || !to || !inLines(to) || inLines(from)) return;
        if (!m_editing || !m_editing()) return;
        if (m_refused) {
            // Back from a message or clicked again with nothing changed: the
            // refusal stands, and the focus goes where it pointed.
            leaveLines();
            return;
        }
        // Where the user came from, when it was in this window.
        m_back = from && from->window() == to->window() ? from : nullptr;
        m_saving = true;
        const bool ok = runGuarded(m_save);
        m_saving = false;
        if (ok && !m_editing()) return;
        m_refused = true;
        // The save may have put the focus on the field its refusal names.
        if (QWidget* w = to->window()->focusWidget(); w && !inLines(w)) m_back = w;
        leaveLines();
    }

    // After the focus change in course (and the return from a message's
    // window) is over.
    void leaveLines()
    {
        QTimer::singleShot(0, this, [this] {
            QWidget* w = m_back;
            if (!w || !w->isVisible() || !w->isEnabled()) return;
            QWidget* agora = QApplication::focusWidget();
            if (agora && !inLines(agora) && agora->window() == w->window()) return;
            w->setFocus(Qt::OtherFocusReason);
        });
    }

    QList<QPointer<QWidget>> m_lines;
    std::function<bool()> m_editing;
    std::function<void()> m_save;
    QPointer<QWidget> m_back;
    bool m_refused = false;
    bool m_saving = false;
};

}  // namespace

void saveHeaderOnEntering(const QList<QWidget*>& lines, db::DataSource* header, std::function<bool()> editing,
                          std::function<void()> save)
{
    if (lines.isEmpty()) return;
    new SaveOnEntering(lines, header, std::move(editing), std::move(save));
}

}  // namespace ui
