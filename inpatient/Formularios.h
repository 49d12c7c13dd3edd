#pragma once
// The print forms of inpatient/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace inpatient {
void registerForms(report::FormRegistry& registro);
}
