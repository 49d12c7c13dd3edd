#pragma once
// A professional code field that opens the professionals lookup: F1 opens
// it with an empty search, a letter A to Z with that letter as the first
// search character; on a choice the professional's code is written into the
// field as digits. Other keys type normally.
class QLineEdit;

namespace consulta {
void LigaCampoMedico(QLineEdit* campo);
}  // namespace consulta
