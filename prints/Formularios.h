#pragma once
// The print forms of prints/ in the program's registry of forms.
namespace report {
class FormRegistry;
}

namespace prints {
void registerForms(report::FormRegistry& registro);
// The admission sheets, the attendance's accounts, receipts and the return visit's sheet.
void registerRecordForms(report::FormRegistry& registro);
}
