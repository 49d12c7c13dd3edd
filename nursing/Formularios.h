#pragma once
// The print forms of nursing/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace nursing {
void registerForms(report::FormRegistry& registro);
}
