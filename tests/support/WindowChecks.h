#pragma once
// Checks of a window as the user meets it: controls that do nothing, and
// layouts that do not fit the smallest screen the program is used on.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;

namespace tav::test {

// The smallest screen the windows must fit, and the title bar a window
// manager puts over the main window.
inline constexpr int kTelaLargura = 1366;
inline constexpr int kTelaAltura = 768;
inline constexpr int kBarraDeTitulo = 20;

// The visible, enabled push and tool buttons and menu items of the window
// with no receiver for their click (ui::deadControls), one line each.
QStringList controlesSemAcao(const QWidget* janela);

// Empty when the window's layouts fit the room it has: a child window of
// the main window its MDI area, any other window the screen less a title
// bar. Otherwise a line that says how much room it wants and gets.
QString foraDaTela(const QWidget* janela);

}  // namespace tav::test
