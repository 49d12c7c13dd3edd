#pragma once
// One choice shown on the buttons that offer it: radio buttons (of a button
// group or of one parent) or check boxes of which at most one is ticked, set
// by a window's own code from a stored value. A value that is null, empty or
// not one the buttons hold shows no button checked, and the button checked
// for the row shown before never stays checked: an exclusive group's (or an
// auto-exclusive radio button's) checked button refuses setChecked(false),
// so unchecking goes through here.
#include <QtCore/QList>
#include <QtCore/QVariant>

class QAbstractButton;
class QButtonGroup;

namespace ui {

// Checks `chosen` alone among `buttons`; null checks none. With `quiet` the
// buttons' own signals are blocked meanwhile (a window whose toggle handlers
// write the field shows a row without writing it).
void showChoice(const QList<QAbstractButton*>& buttons, QAbstractButton* chosen, bool quiet = false);
void showChoice(QButtonGroup* group, QAbstractButton* chosen, bool quiet = false);

// The button whose value is `value`, by the button's property `property`
// (its text as stored), else null: null for a null or empty value too.
QAbstractButton* choiceOf(const QList<QAbstractButton*>& buttons, const QVariant& value, const char* property = "valor");
// The button of the group whose id is the whole number `value`, else null:
// null for a null or empty value and for one that is not a number (a null
// is no choice, not the button of id 0).
QAbstractButton* choiceById(const QButtonGroup* group, const QVariant& value);

// showChoice of choiceOf and of choiceById.
void showChoiceOf(const QList<QAbstractButton*>& buttons, const QVariant& value, const char* property = "valor",
                  bool quiet = false);
void showChoiceOf(QButtonGroup* group, const QVariant& value, const char* property = "valor", bool quiet = false);
void showChoiceById(QButtonGroup* group, const QVariant& value, bool quiet = false);

}  // namespace ui
