#pragma once
// The print forms of billing_reports/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace billing_reports {
void registerForms(report::FormRegistry& registro);
}
