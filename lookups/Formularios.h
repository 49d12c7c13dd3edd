#pragma once
// The print forms of lookups/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace lookups {
void registerForms(report::FormRegistry& registro);
}
