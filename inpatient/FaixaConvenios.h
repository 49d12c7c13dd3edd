#pragma once
// The insurer range of the inpatient report dialogs: two lists of the
// insurers by code ("De..." and "Ate...") and the code edit beside each.
class QComboBox;
class QEvent;
class QLineEdit;
class QObject;

namespace faixaconvenio {

// Both lists with every insurer by code, as "name (code)".
void carrega(QComboBox* c1, QComboBox* c2);
// The whole range: the first insurer in one list, the last in the other,
// their codes in the edits.
void todos(QComboBox* c1, QComboBox* c2, QLineEdit* e1, QLineEdit* e2);
// A typed whole number picks that insurer in the list; anything else leaves the choice.
void codigoDigitado(QLineEdit* ed, QComboBox* cb);
// F1 in a code edit opens the insurer lookup, whose choice goes into the
// edit and the list; true when the key was this.
bool teclaF1(QObject* alvo, QEvent* e, QLineEdit* e1, QComboBox* c1, QLineEdit* e2, QComboBox* c2);

}  // namespace faixaconvenio
