#pragma once
// The lines a window leaves when it closes.
class QWidget;

namespace ui {

// Before `window` closes: the rows being written that its controls show
// and that hang on a master row (the lines of a header, the pages of a
// record) are saved as every other road out of them saves them (through the
// window's own save where it gave the dataset one, what the controls still
// hold typed included), or dropped when nothing was typed into them. False, after the
// refusal's message, when a save was refused: the window stays open with
// the row as it was. ui::Application runs it on every window's close.
bool settleWindowLines(QWidget* window);

}  // namespace ui
