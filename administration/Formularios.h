#pragma once
// The print forms of administration/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace administration {
void registerForms(report::FormRegistry& registro);
}
