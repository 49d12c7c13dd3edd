#pragma once
// The print forms of prescription/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace prescription {
void registerForms(report::FormRegistry& registro);
}
