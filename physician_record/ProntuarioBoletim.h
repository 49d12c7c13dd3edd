#pragma once
// The surgical bulletin's page "Prontuário" shows this library's record
// history; the bulletin stands below it, so the frame is handed in at start-up.

namespace physician_record {

// Hands the record-history frame to the surgical bulletin.
void registraProntuarioBoletim();

}  // namespace physician_record
