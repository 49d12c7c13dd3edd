#pragma once
// The print forms of scheduling/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace scheduling {
void registerForms(report::FormRegistry& registro);
}
