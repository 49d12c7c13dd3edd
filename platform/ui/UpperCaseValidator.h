#pragma once
// Upper-case typing in a search field whose table keeps its names in upper
// case: every text the field takes is turned to upper case and accepted.
#include <QtGui/QValidator>

namespace ui {

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace ui
