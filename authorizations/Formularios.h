#pragma once
// The print forms of authorizations/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace authorizations {
void registerForms(report::FormRegistry& registro);
}
