#pragma once
// The button "Ficha de Referência" of the physician's record: the referral
// dialog (TForm3) of the attendance taken, which asks for its CID first
// unless the company parameter ExigeCIDAtendimentoProf is "N".
class TCad_CPSMed;

namespace referenciamed {

void Liga(TCad_CPSMed* janela);
// Opens the dialog modally; false when refused (no attendance, no CID).
bool Abre(TCad_CPSMed* janela);

}  // namespace referenciamed
