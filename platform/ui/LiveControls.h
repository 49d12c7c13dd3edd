#pragma once
// Whether a button or a menu item does something when the user uses it: a
// receiver of its click (or of its press, release or toggle), an action or
// menu of its own that does, a group or menu that answers for it. A window
// shows none that does nothing: hideDeadControls hides them, and keeps them
// hidden while they stay without a receiver.
#include <QtCore/QStringList>

class QAbstractButton;
class QAction;
class QWidget;

namespace ui {

bool isLive(const QAbstractButton* button);
bool isLive(const QAction* action);

// The push and tool buttons and the menu items of the window (its menus
// and those of its buttons) that are visible and enabled and have no
// receiver, each as "Kind objectName (text)".
QStringList deadControls(const QWidget* window);

// Hides the push and tool buttons of the window that have no receiver, and
// the items of its menus that have none when the menu opens. A button
// shown again by the window's rules goes back into hiding while it still
// has no receiver; one that got a receiver stays.
void hideDeadControls(QWidget* window);

}  // namespace ui
