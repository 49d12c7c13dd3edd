#pragma once
// The print forms of wound_care/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace wound_care {
void registerForms(report::FormRegistry& registro);
}
