#pragma once
// The record's menu of attendance documents: "Atestado Médico" and
// "Declaração de Comparecimento", each a dialog kept by the record window.
class TCad_CPSMed;

namespace atestadomenu {

void Liga(TCad_CPSMed* janela);

}  // namespace atestadomenu
