#pragma once
// The record's print button "Ficha de Atendimento" (BitBtn2) and its menu
// MenuImprimeRel: the consumption sheet, the physician's report on A4 or
// A5 and the AIH request report of the current attendance.
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "data/EmpresaConvenio.h"

class QMenu;
class TCad_CPSMed;
namespace report {
struct Document;
}

namespace impressaomed {

// The insurer's company heads the AIH reports while this lives (data/EmpresaConvenio.h).
using EmpresaConvenio = ::EmpresaConvenio;

// Puts the button, its menu and the box "Direto p/ Impressora" (CheckBox5)
// into the attendance header of the window.
void Liga(TCad_CPSMed* janela);

void MenuImprimeRelPopup(TCad_CPSMed* janela, QMenu* menu);
// Shows a print of the record: printed when `direto`, else previewed.
void MostraImpressao(TCad_CPSMed* janela, const report::Document& doc, bool direto);

// The menu's other items (Cad_CPSMedImpressaoFichas.cpp): the attendance
// sheet ("&0" prints, "&1" previews), all the patient's attendances, the
// specialty pages' prints and the attendance's documents of other subsystems.
void LigaFichas(TCad_CPSMed* janela, QMenu* menu);
// "APAC" (and "Ficha APAC"): the record's one APAC window, on the attendance.
void BitBtn9Click(TCad_CPSMed* janela);
void FichadeTodososAtendimento1Click(TCad_CPSMed* janela);
// Items shown by the attendance: the insurer annexes for insurers of kind 1,
// the prenatal sheet for women, other subsystems' documents when present.
void MostraItensMenu(TCad_CPSMed* janela, QMenu* menu);
// The print button on the exams page's digital exams: their pictures
// (with "Mostrar Todas as Imagens", of every attendance of the patient)
// are printed and true returned; elsewhere false (the menu opens).
bool BitBtn2Click(TCad_CPSMed* janela);
bool NaPaginaExamesDigitais(TCad_CPSMed* janela);
// The image-bank types the pictures' print reads.
QStringList TiposImagemLaudo(TCad_CPSMed* janela);
void N3FichadeConsumo1Click(TCad_CPSMed* janela);
// "Ficha UPA": the emergency unit's sheet window of the record, made once and shown, not modally.
void BotaoFichaUPAClick(TCad_CPSMed* janela);
// "7 - Solicitação de Mudança de Prestador": the change request of the attendance's patient.
void N7FichaPlanservAnexoI1Click(TCad_CPSMed* janela);
// Items 8 to 10: the nutritionist's initial and follow-up reports and the
// endocrinologist's initial report, their data boxes to be filled by hand.
void N7FichaPlanservAnexoII1Click(TCad_CPSMed* janela);
void N9FichaPlanservConsultaSubsequenteNutricionista1Click(TCad_CPSMed* janela);
void N7FichaPlanservAnexoIV1Click(TCad_CPSMed* janela);
// Stores the triage text of the attendance's clinical notes in its TOLIFE
// before the first emergency pair prints (an old attendance keeps its own).
void GuardaTriagemFicha();
// "Ficha de Atendimento": the attendance sheet; `tag` 1 prints it, 0
// previews it (or prints it with "Direto p/ Impressora"), both refused
// without CID (unless ExigeCIDAtendimentoProf is "N") or without the
// complaint; 7 writes it as "prontuario_<n>/atendimento_<n>.pdf" into the
// record folder instead.
// False when nothing was made.
bool FichadoAtendimento1Click(TCad_CPSMed* janela, int tag = 0);
// The record folder's file of the current attendance ("prontuario_<n>/<nome>_<n>.pdf"),
// its folder made; empty without a record folder.
QString ArquivoProntuario(const QString& nome);
void N5FichadoAtendimentoA41Click(TCad_CPSMed* janela);
void N4FichadoAtendimentoA51Click(TCad_CPSMed* janela);
void N13LaudoAIH1Click(TCad_CPSMed* janela);
// "Solicitação exames/procedimento SUS": the attendance's requests, one page per service type.
void SolicitaoexamesprocedimentoSUS1Click(TCad_CPSMed* janela);
// The workstation signs electronically: config.ini [main]
// "assinaturaeletronica" is "1" (default "0").
bool AssinaturaEletronica();
// Before the attendance sheet prints (0 the sheet, 1 its ophthalmology
// mode): on a workstation that signs electronically the sheet takes the
// responsible professional's "ASSINATURA" picture of the image bank, not
// stretched; otherwise nothing changes (Cad_CPSMedAssinaturaFicha.cpp).
void CarregaAssinaturaFicha(TCad_CPSMed* janela, int qual);
// "Ficha Hemo": the haemodialysis prescriptions of the current attendance.
void AbreFichaHemo();

}  // namespace impressaomed
