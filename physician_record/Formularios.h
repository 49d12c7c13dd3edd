#pragma once
// The print forms of physician_record/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace physician_record {
void registerForms(report::FormRegistry& registro);
}
