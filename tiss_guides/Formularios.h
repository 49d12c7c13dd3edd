#pragma once
// The print forms of tiss_guides/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace tiss_guides {
void registerForms(report::FormRegistry& registro);
}
