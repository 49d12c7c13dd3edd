#pragma once
// The print forms of exams/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace exams {
void registerForms(report::FormRegistry& registro);
}
