#pragma once
// The lines a window leaves when it closes or prints.
class QEvent;
class QObject;
class QWidget;

namespace ui {

// Before `window` closes: the rows being written that hang on a master row
// and that its grids show (the lines of a header) or its boxes show with a
// save of the window's own (DataSet::saveRow: a record's page) are saved as
// every other road out of them saves them (what the controls still hold
// typed included), or dropped when nothing was typed into them. False, after the
// refusal's message, when a save was refused: the window stays open with
// the row as it was. ui::Application runs it on every window's close.
bool settleWindowLines(QWidget* window);

// Whether the control starts a print: a button (not a check box) or an
// action whose text, tip or name says so ("Imprimir", "Impressão",
// "Printer"), or a key Ctrl+I of the window.
bool isPrintControl(const QObject* control);
// A print reads what is stored: before the event that starts one (a click
// or key on a print button, its shortcut, a print item of a menu) is
// delivered, the lines of the window it prints from are settled as on the
// window's close. False when a save was refused (after its message): the
// event is not delivered and the print does not start. ui::Application runs
// it on every event.
bool settleLinesBeforePrint(QObject* receiver, QEvent* event);

}  // namespace ui
