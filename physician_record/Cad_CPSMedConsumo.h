#pragma once
// The page "Consumo" of the record: the attendance's procedures ("Honorários"),
// materials and medicines ("Mat/Med") and control notes ("Controle"), with
// the attendance's totals and the patient's procedures of every attendance.
class TCad_CPSMed;

namespace consumomed {

// Builds the inner pages and the panel below them into the page "Consumo".
void Liga(TCad_CPSMed* janela);

}  // namespace consumomed
