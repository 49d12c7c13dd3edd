#pragma once
// The exam-kind print menu of the attendance record: "Solicitação de
// Exames" with one item per service kind, each printing the exam request
// sheet (TFicha_SOLEXAME) of the attendance's items of that kind.
#include <QtCore/QList>
#include <QtCore/QString>

class TCad_CPS;

namespace solexamecps {

// Adds the menu to the record's print menu.
void Liga(TCad_CPS* janela);
// Prints the sheet for the kind letter ("" for every kind).
void ImprimeSolExame(TCad_CPS* janela, const QString& tipo);
// The professionals' codes typed ("1, 2"): empty for "Todos" or anything
// that is not a list of whole numbers.
QList<int> CodigosMedicos(const QString& texto);

}  // namespace solexamecps
