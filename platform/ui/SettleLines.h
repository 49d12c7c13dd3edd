#pragma once
// The lines a window leaves when it closes.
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

}  // namespace ui
