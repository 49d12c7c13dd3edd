#pragma once
#include <QtCore/QString>
#include <vector>

namespace ui {

// An edit mask in the system's notation ("!99/99/9999;1;_": mask, whether
// the stored value keeps the literal characters, blank character) turned
// into a QLineEdit input mask.
//   0 digit, 9 optional digit, # optional digit or sign, L letter,
//   l optional letter, A letter or digit, a optional letter or digit,
//   C any character, c optional any, > upper case, < lower case, <> no case,
//   \x the literal x, ! (leading blanks) is ignored; other characters are literals.
struct EditMask {
    QString inputMask;           // for QLineEdit::setInputMask; empty: no mask
    bool saveLiterals = true;
    QChar blank = QLatin1Char('_');
    std::vector<bool> editable;  // per position of the displayed text

    static EditMask parse(const QString& systemMask);
    bool isEmpty() const { return inputMask.isEmpty(); }
    // The value to store from the line edit's displayText(): empty when
    // nothing was typed, else with or without the literals.
    QString value(const QString& displayText) const;
};

}  // namespace ui
