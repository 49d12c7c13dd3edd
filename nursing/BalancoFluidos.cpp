/*
 * Adds up gains and losses and subtracts: gains of 500 and losses of 620 give -120.
 */
#include "nursing/BalancoFluidos.h"

namespace balancohidrico {

double Ganhos(const Entradas& e) { return e.vo + e.iv + e.med + e.sangue; }

double Perdas(const Saidas& s) { return s.diurese + s.gi + s.hemodialise + s.drenos; }

double Balanco(const Entradas& e, const Saidas& s) { return Ganhos(e) - Perdas(s); }

}  // namespace balancohidrico
