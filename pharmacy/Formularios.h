#pragma once
// The print forms of pharmacy/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace pharmacy {
void registerForms(report::FormRegistry& registro);
}
