#pragma once
// The print forms of sus/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace sus {
void registerForms(report::FormRegistry& registro);
}
