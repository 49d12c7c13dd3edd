#pragma once
// The button " --> Imprimir" of the physician's record lists: the chosen
// professional's attendances of the chosen day (TListaAtendimento2),
// previewed or printed by the window's check box "Direto p/ Impressora".
class TCad_CPSMed;

namespace listaimp {

void Liga(TCad_CPSMed* janela);
void SpeedButton6Click(TCad_CPSMed* janela);

}  // namespace listaimp
