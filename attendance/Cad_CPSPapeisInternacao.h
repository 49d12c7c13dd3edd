#pragma once
// Admission papers of the attendance window: the internment page's
// "Boletim de Internação" (the bulletin, or the admission sheet without the
// authorisation), and the print menu's "&Ficha Atendimento SUS" and
// "&L - Capa de Prontuário", the admission request guide ("&8 - Guia de
// Autorização para Internação", "&5 - Guia de Autorização p/ Internação")
// and the terms printed from a template.
class QAction;
class TCad_CPS;

namespace papeisinternacao {

// One line of the window's creation: the button's handler, the menu entries.
void Liga(TCad_CPS* janela);

void BotaoBoletimInternaClick(TCad_CPS* janela);
void NFichaAtendimentoSUS1Click(TCad_CPS* janela);
void LCapadePronturio1Click(TCad_CPS* janela);
// "Termo" and "&4 - Termo de Responsabilidade": the payer's term, unless the
// button carries the template terms' menu (then the menu shows).
void BitBtn5Click(TCad_CPS* janela);
// "Termo de Responsabilidade Internação": the admission term.
void BotaoInternaClick(TCad_CPS* janela);
// "Acomodação Diferenciada".
void w_TermoAcomodacaoDifClick(TCad_CPS* janela);
// "Aos visitantes": the visitor notice of this installation.
void BitBtn4Click(TCad_CPS* janela);
// "Rotina Hospitalar": the rules for companions in paediatrics.
void BitBtn8Click(TCad_CPS* janela);
// "Ficha de Ambulatório Cirurgico": the admission sheet as the internment page's cover prints it.
void FichadeAmbulatrioCirurgico1Click(TCad_CPS* janela);
// The hand-filled forms: admission form, infection sheet, obstetric sheet
// (blank or filled, asked), the ICU and companion daily-rate requests.
void FichadeInternao1Click(TCad_CPS* janela);
void FichadeInfecoHospitalar1Click(TCad_CPS* janela);
void Folhade1Click(TCad_CPS* janela);
void SolicitaodeDiria1Click(TCad_CPS* janela);
void SolicitaodeDiriadeAcompanhante1Click(TCad_CPS* janela);
// The request dialog, modal, under the insurer's company.
void GuiaAutorizacaoInternacaoClick(TCad_CPS* janela);
// "&B - Aviso de Alta": the discharge notice of the attendance, under the insurer's company.
void EAvisodeAlta1Click(TCad_CPS* janela);
// The term of the template the menu entry carries (its key in the tooltip).
void ImprimeTermo(TCad_CPS* janela, QAction* item);

}  // namespace papeisinternacao
