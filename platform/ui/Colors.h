#pragma once
#include <QtCore/QString>
#include <QtGui/QColor>

class QWidget;

namespace ui {

// Colours as the system stores them: an identifier such as "clRed" or
// "clBtnFace" (any case), or a number $00BBGGRR (low byte red, then green,
// then blue) written as "$..." or "0x..." hex or as plain decimal. Numbers
// with the high byte $FF are system colours and come from the application
// palette. "clNone" and "clDefault" give an invalid colour (use the
// default) and count as valid texts.
QColor colorFromString(const QString& text, bool* ok = nullptr);
QColor colorFromNumber(quint32 bbggrr);
quint32 colorToNumber(const QColor& color);
// The identifier when the colour is one of the fixed ones, else "$00BBGGRR";
// "clNone" for an invalid colour.
QString colorToString(const QColor& color);

// The light yellow (12968674) the system's search and edit fields are
// painted with.
QColor editFieldColor();
// Paints an edit field's background (its palette's Base colour).
void paintEditField(QWidget* field, const QColor& color = editFieldColor());
// Paints an entry of a registry window (its Base and Button colours) in the
// light yellow of the edit fields, or in the light blue (16248543) while it
// has the focus.
void paintEntryFocus(QWidget* entry, bool focused);
// Paints a title panel or label: its background (Window) in `color`, its
// text white.
void paintTitle(QWidget* title, const QColor& color);
// Paints a header whose colour follows the record it shows: the colour is
// painted under its children, not set in its palette, so a new colour does
// not go down to every child of the header (its text is made white once).
void paintHeader(QWidget* header, const QColor& color);
// The colour paintHeader gave `header`; invalid when it gave none.
QColor headerColor(const QWidget* header);

}  // namespace ui
