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
// The hand-filled forms of "F - Outros Formulários": the labour evolution,
// the physician's evolution of an admission (blank or filled, asked), the
// nursery sheet front and back.
void FolhadeInternaoeAltaemObstetriciaVerso1Click(TCad_CPS* janela);
void EvoluoMedicaInternao1Click(TCad_CPS* janela);
void FichaBerarioFrente1Click(TCad_CPS* janela);
// "Avaliação Obstétrica" and its back: a woman's only, under the insurer's company.
void PrNatal1Click(TCad_CPS* janela);
void PrNatalVerso1Click(TCad_CPS* janela);
// "N - Ficha de Autorização de Prontuário".
void NFICHAAUTPRONTClick(TCad_CPS* janela);
// "M - Ficha Beira Leito": the bedside sheet with the latest bed of an
// admission, "Emergência" for outpatients and emergencies.
void MFichaBeiraLeito1Click(TCad_CPS* janela);

}  // namespace formularioscps
