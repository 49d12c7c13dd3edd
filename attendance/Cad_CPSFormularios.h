#pragma once
// Paper forms of the attendance record's print menu: the transfusion request
// (front and back), the obstetric sheet, the physician's prescription and
// nursing report sheet and the audiometry form, under the submenus
// "&D - Fichas Enfermagem" and "F - Outros Formulários".
class TCad_CPS;

namespace formularioscps {

void Liga(TCad_CPS* janela);

void SolicitaoTransfusodeSangue1Click(TCad_CPS* janela);
void FichaObsttrica1Click(TCad_CPS* janela);
void RelatrioPrescrioMdica1Click(TCad_CPS* janela);
void FormulriodeAudiometria1Click(TCad_CPS* janela);
// "Ficha Adminissão Frente" and "Ficha Admissão Verso": the blank nursing admission forms.
void FichaAdminissoFrente1Click(TCad_CPS* janela);
void FichaAdmissoVerso1Click(TCad_CPS* janela);

}  // namespace formularioscps
