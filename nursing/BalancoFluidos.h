#pragma once
// The system's one fluid-balance rule, in millilitres: the gains (oral or
// tube, intravenous, medicines, blood) less the losses (urine,
// gastro-intestinal, haemodialysis and the drains). A vital-signs row, the
// sums of a stay and the sheets' period totals all go through it, so the
// inpatient record, the prescription and the nursing sheet give the same
// balance for the same rows.

namespace balancohidrico {

struct Entradas {
    double vo = 0, iv = 0, med = 0, sangue = 0;
};
struct Saidas {
    double diurese = 0, gi = 0, hemodialise = 0, drenos = 0;
};

double Ganhos(const Entradas& e);
double Perdas(const Saidas& s);
double Balanco(const Entradas& e, const Saidas& s);

}  // namespace balancohidrico
