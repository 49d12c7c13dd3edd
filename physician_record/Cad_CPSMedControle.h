#pragma once
// The page "Controle" of the record's exams page: the patient controls frame
// (monitored values, their charts and the monitor-file import) of the
// attendance taken, loaded each time the page shows.
class TCad_CPSMed;

namespace controlemed {

void Liga(TCad_CPSMed* janela);

}  // namespace controlemed
