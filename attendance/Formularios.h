#pragma once
// The print forms of attendance/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace attendance {
void registerForms(report::FormRegistry& registro);
}
