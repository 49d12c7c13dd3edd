#pragma once
// The print forms of inpatient_record/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace inpatient_record {
void registerForms(report::FormRegistry& registro);
}
