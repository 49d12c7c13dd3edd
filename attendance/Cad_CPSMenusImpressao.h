#pragma once
// The print menus of the attendance window: the attendance prints
// (PopAtendimento, under the button "Ficha de Atendimento"), the account and
// TISS menu (PopConta2, under "Conta Médica") and the general print menu
// (PopupMenu2, Ctrl+I); what each checks and corrects before it opens, and
// the attendance sheet in the layout the installation chose.
#include <functional>

#include <QtCore/QString>

class QAction;
class TCad_CPS;

namespace report {
struct Document;
}

namespace menusimpcps {

// Lays the menus out (after every module has added its items) and hooks the buttons.
void Liga(TCad_CPS* janela);

// "Ficha de Atendimento": items still being typed offered for saving, the
// financial check, then PopAtendimento under the button.
void BitBtn1Click(TCad_CPS* janela);
// What PopAtendimento shows for the attendance's insurer and patient.
void PopAtendimentoPopup(TCad_CPS* janela);
// "Conta Médica": the TISS attendance type required by the insurer, then
// PopConta2 (its checks first).
void BitBtn3Click(TCad_CPS* janela);
// The checks and corrections of PopConta2; false when one refused (after its message).
bool PopConta2Popup(TCad_CPS* janela);
// Ctrl+I: the financial check, then PopupMenu2.
void PopupMenu2Popup(TCad_CPS* janela);
// Private attendances need their financial rows with a payment form
// (parameter ObrigPreencherFinanceiro); refuses with a message and the
// silent abort otherwise.
void ChecaFinanceiroObrigatorio(TCad_CPS* janela);
// "&1 - Ficha de Atendimento": the specialty, the header company, the
// first-print stamp and the sheet of the installation.
void N1FichadeAtendimento2Click(TCad_CPS* janela);
// The front and back pair of the health-post layouts, gathered anew on every
// print as one duplex job; no pages when no health-post layout is on.
report::Document CompositeSUSAtend(TCad_CPS* janela);
// A template item of "&6 - Personalizado" (its hint is the template's
// INDICE): the template's layout, portrait or landscape, titled with the
// item's caption, printed or previewed by "Enviar para Impressora".
void ImprimeModelo(TCad_CPS* janela, QAction* item);
// "&H - Ficha de Pronto Atendimento (Parte 1)": the emergency-unit sheet, previewed.
void FichadeProntoAtendimentoParte11Click(TCad_CPS* janela);
// "&J - Atestado de Comparecimento" and "Ficha de Sutura/Curativo", previewed.
void AtestadodeCompra1Click(TCad_CPS* janela);
void FichadeSultura1Click(TCad_CPS* janela);
// "Ficha da Apac SUS": the SUS APAC report, headed by the insurer's company.
void FichaApacClick(TCad_CPS* janela);
// "Autorização de Procedimento Ambulatorial", blank or filled as answered.
void AutorizacaoProcedimentoAmbulatorial1Click(TCad_CPS* janela);
// "&3 - Guia Consulta (TISS)" and "&4 - Guia Procedimento, SADT, Frente  (TISS)":
// the checks in order (a refusal prints nothing and draws no number), the
// insurer's company, the printed stamp, the professional and (SP/SADT) the
// charges asked, the guide number of its kind, the attendance's guide in the
// layout of its insurer's TISS version.
void GuiaConsulta1Click(TCad_CPS* janela);
void GuiaProcedimento1Click(TCad_CPS* janela);
// "&8- Guias TISS Geral": the consultation guide when the consultation is all
// the outpatient account charges, else the SP/SADT guide and, when the
// account has materials or fee-like items, the other-expenses guide.
void N9GuiasTISSGeral1Click(TCad_CPS* janela);
// "&A - Guia Procedimento, SADT + Outras Despesas": the two items in turn.
void AGuiaProcedimentoSADTFrenteTISS1Click(TCad_CPS* janela);
// "&5 - Guia Procedimento, SADT, Verso (TISS)": the back page, previewed.
void N7GuiaProcedimentoSADTVersoTISS1Click(TCad_CPS* janela);
// "&6 - Guia de Outras Despesas (TISS)": the checks, the insurer's company,
// the items the account does not charge when the user asks, the layout of
// the insurer's version; a refused line stops the print.
void GuiadeOutrasDespesas1Click(TCad_CPS* janela);
// "&7 - Guia de Honorário Individual (TISS)": the checks, the guide number,
// the contractor's boxes, the professional, "A conta deve conter itens com
// a opção cobra igual a N" without a fee item of his.
void GuiadeHonorrioIndividual1Click(TCad_CPS* janela);
// "C - Guia de Encaminhamento e Solicitação - Planserv" (insurer type 1), previewed.
void JGuiadeEncaminhamentoPlanservClick(TCad_CPS* janela);
// "1&0 -  Conta Odonto": the dental guide (its item hidden in this window).
void N11ContaOdonto1Click(TCad_CPS* janela);
// "&A - Solicitacao de Internaçao (TISS)": the internment request guide of
// the attendance, with the admission date the user gives.
void BSolicitacaodeInternaaoTISS1Click(TCad_CPS* janela);
// "Guia de Tratamento Ambulatorial (GTA)": the composite FichaGTAComp, the
// guide and the special-procedures sheet as the two sides of one sheet.
report::Document FichaGTAComp(TCad_CPS* janela);
void GuiadeTratamentoAmbulatorialGTA1Click(TCad_CPS* janela);
// "Ficha de Atendimento Ambulatórial": blank or filled, by the window's check box.
void FichadeAtendimentoAmbulatrial1Click(TCad_CPS* janela);
// "Ficha Pré-Atendimento": the nursing reception sheet under the insurer's company, previewed.
void FichaPrAtendimento1Click(TCad_CPS* janela);
// "&I - Ficha de Pronto Atendimento (Parte 2)": the prescription page and the evolution page, previewed.
void FichaPerscrio1Click(TCad_CPS* janela);
// "&K-Ficha de Óbito": the death notice, previewed.
void KFichadeObito1Click(TCad_CPS* janela);
// "Boletim AIH" of "F - Outros Formulários".
void BoletimAIH1Click(TCad_CPS* janela);
// The evolution sheet and its continuation ("M" physician, "E" nursing), or,
// with FichaEmergZOKR, the emergency sheet and its evolution page; previewed.
void FichaEvolucao(TCad_CPS* janela, const QString& tipo);

// Where the prints go (`direto`: "Enviar para Impressora" ticked); tests put
// their own. Unset: the window's mostraImpressao, else printer or preview.
void setSaida(std::function<void(const report::Document&, bool direto)> saida);
// Shows a print of the window: printed when `direto`, else previewed (or
// whatever setSaida put in place).
void mostraDocumento(TCad_CPS* janela, const report::Document& doc, bool direto);
// Marks an item whose print is not built yet: it stays hidden whatever the
// menu's rules say, until whoever builds it connects it and unmarks it.
void marcaSemImpressao(QAction* item, bool semImpressao = true);
// Shows the item when its rule says so and its print exists.
void mostraSe(QAction* item, bool regra);

}  // namespace menusimpcps
