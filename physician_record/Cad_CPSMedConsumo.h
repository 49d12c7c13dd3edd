#pragma once
// The page "Consumo" of the record: the attendance's procedures ("Honorários"),
// materials and medicines ("Mat/Med") and control notes ("Controle"), with
// the attendance's totals and the patient's procedures of every attendance.
class TCad_CPSMed;
namespace db {
class DataSet;
}

namespace consumomed {

// Builds the inner pages and the panel below them into the page "Consumo".
void Liga(TCad_CPSMed* janela);

// "+30%" of the page "Honorários" (the flag of the run).
bool dhe();
void setDhe(bool ligado);
// Before a procedure line is stored: a new line launched while "+30%" is
// ticked gets 30% more and the special-hours mark, unless the prices
// already marked it.
void AdicionalHonorarios(db::DataSet& item);

}  // namespace consumomed
