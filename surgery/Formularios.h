#pragma once
// The print forms of surgery/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace surgery {
void registerForms(report::FormRegistry& registro);
}
