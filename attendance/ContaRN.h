#pragma once
// The newborn's account: from the mother's admission shown in the shared
// attendance row, registers the newborn as a patient of its own with an
// admission attendance under the mother's insurer and card, noted as
// complementary to the mother's attendance.

// The attendance window's small button "Criar CPS complementar do RN".
// Works on TDados.CPS1 standing on the mother's attendance; on success
// CPS1 stands on the newborn's new attendance. Everything is stored in one
// transaction: a refusal or error leaves neither patient nor attendance.
void CriarContaRN();
