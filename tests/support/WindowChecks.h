#pragma once
// Checks of a window as the user meets it: controls that do nothing, and
// layouts that do not fit the smallest screen the program is used on.
#include <QtCore/QString>
#include <QtCore/QStringList>

class QWidget;
namespace ui {
class DBGrid;
}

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

// What the window shows cut at its present size, one line each ("control:
// what is cut"): a box bound to a field of a fixed form (date, time, amount,
// number, code, masked text) narrower than its widest value, a bound box of
// any field (a free text among them) narrower than the value it shows, a grid column
// of such a field narrower than its widest value or its title, a combo
// narrower than the item it shows, a spin box narrower than its widest value, a caption (label,
// button, check or radio box, group title, tab) narrower than its text, or
// any of them clipped by the panel around it. Only what is shown is looked
// at (the caller turns the pages); a control inside a scrolled area counts
// its own box, the area scrolls to it.
QStringList cortados(const QWidget* janela);

// What the cells of a grid's rows in sight paint cut, whoever paints them
// (the grid, or the window's own hook), one line each ("grid: what is
// cut"): a text wider than its cell or than the clip it is drawn in, a text
// drawn elided ("…" that the value does not hold), a line below the row's
// height or over the line above it. Elided or wider than its cell, only
// cells whose value must read whole: a column of a field of a fixed form
// (code, date, time, amount), a text of that form (digits and their marks),
// a cell the grid composes of lines, a cell painted as several texts one a
// line (a name over its details). A free text may be elided, as the grid
// elides it (wrapped on the lines of a tall row too), but no line of any
// cell is cut through by its row's bottom or its clip. Every column is
// looked at, those scrolled out of sight too. cortados includes it.
QStringList cortadosPintados(const ui::DBGrid* grade);

// The widest text of a field of a fixed form, as the check above takes it:
// the day 27/12/2026 at 21:44:58 in the field's display format (a timestamp
// without a format shows its day only: its hour is midnight), the amount
// 9999999,99, the number 999999 (a code of 10 digits when large), a short
// text column (up to 15 characters) full of digits (as the column's display
// rule shows them, when wider), the input mask full of digits. Empty for a
// free text.
QString maiorTexto(const QWidget* controle);

// The texts a control paints as it is shown (a grid's cells by its own
// painting hooks included), in the order it paints them: what the user reads.
QStringList textosPintados(QWidget* controle);

}  // namespace tav::test
