#pragma once
// Buttons of the record documents panel that print the nursing charts and
// lists and the exam reports of the attendance: "Controle" (the vital
// controls' charts), "Evoluções" (every evolution but the vital-sign
// entries) and "Laudo" (the exam reports whose origin is the attendance).
class TCad_CPS;

namespace prontuarioenflaudo {

void BitBtnCtrlClick(TCad_CPS* janela);  // Controle: nothing without control values
void BitBtn26Click(TCad_CPS* janela);    // Evoluções: nothing without evolutions
// Laudo: one document per exam with a report text when config.ini [main]
// laudoporexame is "1", numbered from 1 ("laudo N.pdf"); otherwise one
// document of all the attendance's reports ("laudo 1.pdf").
void BitBtn21Click(TCad_CPS* janela);

}  // namespace prontuarioenflaudo
