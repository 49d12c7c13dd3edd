#pragma once
// Drives a window as its user does: the window shown and active, the focus
// moved by clicks, keys typed into the widget that has the focus, all as
// events through QTest on the real widgets, so that what the window does on
// focus changes, key presses and clicks (a grid saving or dropping the line
// left, an edit writing its field on leaving) runs as it runs for the user.
// Each step lets the events it queued run before it returns.
#include <QtCore/QString>
#include <QtCore/Qt>

class QAbstractItemView;
class QWidget;

namespace tav::test {

// Shows the window at a size that fits the smallest screen, activates it
// and waits until it is active. False when it never became active.
bool mostraAtiva(QWidget* janela);

// Lets the events and the zero-time timers queued so far run.
void processa();

// A left click in the middle of the widget (for a scroll area, of its
// viewport), as the mouse gives it: the focus moves by its policy.
void clica(QWidget* w);
// A click on a cell of a grid or list; a double click with `duplo`.
void clicaCelula(QAbstractItemView* v, int linha, int coluna, bool duplo = false);

// Text typed key by key into the widget that has the focus (which must be
// `w`, or inside it: a test that types elsewhere fails at once).
void digita(QWidget* w, const QString& texto);
// One key, with modifiers, into the widget that has the focus.
void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier);

// The widget that has the focus now, or null.
QWidget* focado();
// The object name of the focused widget and of its parents up to the window,
// innermost first ("EditorGrade < GridAprazar < ..."), for a failure's message.
QString caminhoDoFoco();

}  // namespace tav::test
