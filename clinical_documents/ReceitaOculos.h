#pragma once
// The A5 glasses prescription (TReceitaOculos) of the current attendance:
// the refraction of each eye, the near addition, the return and an
// observation, signed by the professional with the place and the date.
#include <QtCore/QString>

namespace report {
struct Document;
}

// The texts the opener writes into the form, printed as they are.
struct ValoresReceitaOculos {
    QString w_Esferico, w_Cilindrico, w_Eixo, w_DNP;       // right eye ("Direito")
    QString w_Esferico1, w_Cilindrico1, w_Eixo1, w_DNP1;   // left eye ("Esquerdo")
    QString w_AdicaoPerto;
    QString w_retorno;
    QString W_obS;
};

// The form laid out for the shared attendance (CPS1), its patient and
// insurer. Without `comCabecalho` the company items of the header are left
// out (pre-printed paper); the title "Receita Médica" always prints.
report::Document TReceitaOculos(const ValoresReceitaOculos& v, bool comCabecalho);
