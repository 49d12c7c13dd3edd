#pragma once
// The attendance record's surgery documents (the OPME request, the surgeon's
// and the anaesthetist's reports of the record documents panel) are made
// here, beside their forms, and handed to the attendance window at start-up.

namespace surgery {

// Hands the three documents to the attendance window's panel.
void registraProntuarioCirurgia();

}  // namespace surgery
