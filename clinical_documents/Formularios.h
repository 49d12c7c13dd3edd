#pragma once
// The print forms of clinical_documents/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace clinical_documents {
void registerForms(report::FormRegistry& registro);
}
