#pragma once
// The ward's printed prescriptions of an attendance (NOTAMED.IMPRESSO "S")
// in the attendance window's record prints: each on its landscape form with
// its physician's initials, one copy.
#include <QtCore/QList>

namespace report {
struct Document;
}

namespace prontuariocps {

// The printed prescriptions of the attendance, in their order.
QList<int> PrescricoesImpressas(int codigocps);
// One prescription's form; `paginaInicial` pages stand before it in a composite.
report::Document FichaPrescricao(int notamed, int paginaInicial = 0);
// Every printed prescription one after the other (the record composite's sheet).
report::Document Prescricoes(int codigocps, int paginaInicial);

}  // namespace prontuariocps
