/*
 * Finds the button that stands for a stored value and leaves it alone checked among its fellows.
 * choiceOf matches by a property's text and choiceById by group id; both give null when nothing
 * fits, and showChoice takes that null as an order to uncheck them all. The showChoiceOf and
 * showChoiceById forms join the two steps.
 */
#include "platform/ui/ChoiceButtons.h"

#include <QtCore/QSignalBlocker>
#include <QtCore/QString>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>

namespace ui {

namespace {

bool semValor(const QVariant& value)
{
    return value.isNull() || !value.isValid() || value.toString().isEmpty();
}

// Unchecks a button whatever holds it checked: its exclusive group, or its
// auto-exclusivity among the radio buttons of its parent.
void desmarca(QAbstractButton* b)
{
    if (!b->isChecked()) return;
    if (QButtonGroup* g = b->group(); g && g->exclusive()) {
        // Exclusivity is lifted just for the uncheck and put back at once, so later clicks by the
        // user still exclude one another.
        g->setExclusive(false);
        b->setChecked(false);
        g->setExclusive(true);
    } else if (!b->group() && b->autoExclusive()) {
        b->setAutoExclusive(false);
        b->setChecked(false);
        b->setAutoExclusive(true);
    } else {
        b->setChecked(false);
    }
}

}  // namespace

void showChoice(const QList<QAbstractButton*>& buttons, QAbstractButton* chosen, bool quiet)
{
    // The others are cleared before the chosen one is checked, so handlers that are not blocked
    // see the unchecking first.
    for (QAbstractButton* b : buttons)
        if (b && b != chosen) {
            // A blocker built on null blocks nothing, so one line serves both cases.
            const QSignalBlocker bloqueio(quiet ? b : nullptr);
            desmarca(b);
        }
    if (chosen) {
        const QSignalBlocker bloqueio(quiet ? chosen : nullptr);
        chosen->setChecked(true);
    }
}

void showChoice(QButtonGroup* group, QAbstractButton* chosen, bool quiet)
{
    if (group) showChoice(group->buttons(), chosen, quiet);
}

QAbstractButton* choiceOf(const QList<QAbstractButton*>& buttons, const QVariant& value, const char* property)
{
    if (semValor(value)) return nullptr;
    const QString v = value.toString();
    // The first match wins and letter case counts. A button without the property reads as empty
    // text, which cannot match since empty values have returned already.
    for (QAbstractButton* b : buttons)
        if (b && b->property(property).toString() == v) return b;
    return nullptr;
}

QAbstractButton* choiceById(const QButtonGroup* group, const QVariant& value)
{
    if (!group || semValor(value)) return nullptr;
    bool ok = false;
    // " 3 " gives id 3; "3.5" or "abc" fails the conversion and gives null, as does an id the
    // group lacks.
    const int id = value.toString().trimmed().toInt(&ok);
    return ok ? group->button(id) : nullptr;
}

void showChoiceOf(const QList<QAbstractButton*>& buttons, const QVariant& value, const char* property, bool quiet)
{
    showChoice(buttons, choiceOf(buttons, value, property), quiet);
}

void showChoiceOf(QButtonGroup* group, const QVariant& value, const char* property, bool quiet)
{
    if (group) showChoiceOf(group->buttons(), value, property, quiet);
}

void showChoiceById(QButtonGroup* group, const QVariant& value, bool quiet)
{
    showChoice(group, choiceById(group, value), quiet);
}

}  // namespace ui
