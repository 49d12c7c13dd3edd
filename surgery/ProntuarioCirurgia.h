#pragma once
// The attendance record's surgery documents (the OPME request, the surgeon's
// and the anaesthetist's reports of the record documents panel, the
// anaesthesia sheet and the surgery report of its print menu) are made here,
// beside their forms, and handed to the attendance window at start-up.

namespace surgery {

// Hands the documents to the attendance window.
void registraProntuarioCirurgia();

}  // namespace surgery
