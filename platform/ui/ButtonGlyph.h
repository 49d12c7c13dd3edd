#pragma once
// A glyph put beside a button's text after its box was sized for the text
// alone (a record bar's "|<" kept to a fixed narrow width): the box makes
// room for both, so the text is not cut by the picture beside it.
class QAbstractButton;
class QIcon;

namespace ui {

// Sets the glyph; a maximum width below what the text and the glyph take
// together is raised to it. A null glyph only clears the picture.
void setGlyph(QAbstractButton* button, const QIcon& glyph);

}  // namespace ui
