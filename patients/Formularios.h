#pragma once
// The print forms of patients/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace patients {
void registerForms(report::FormRegistry& registro);
}
