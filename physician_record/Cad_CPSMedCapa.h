#pragma once
// Two prints of the record's action panel: "Capa Internação" (the
// internment cover of the attendance, or the public system's admission form
// for insurers of kind 1) and "P. Quimioterapia" (the chemotherapy
// prescription of the oncology page's current record).
class TCad_CPSMed;

namespace capamed {

// Puts both buttons into the action panel, under "Gerar".
void Liga(TCad_CPSMed* janela);

void ButtonCapaIntClick(TCad_CPSMed* janela);
void BitBtn7Click(TCad_CPSMed* janela);

}  // namespace capamed
