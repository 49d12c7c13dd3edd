#pragma once
// The record's print button "Ficha de Atendimento" (BitBtn2) and its menu
// MenuImprimeRel: the consumption sheet, the physician's report on A4 or
// A5 and the AIH request report of the current attendance.
#include <QtCore/QString>

class QMenu;
class TCad_CPSMed;

namespace impressaomed {

// Puts the button, its menu and the box "Direto p/ Impressora" (CheckBox5)
// into the attendance header of the window.
void Liga(TCad_CPSMed* janela);

void MenuImprimeRelPopup(TCad_CPSMed* janela, QMenu* menu);
void N3FichadeConsumo1Click(TCad_CPSMed* janela);
// "Ficha de Atendimento": the attendance sheet printed or previewed; with
// `tag` 7 written as "prontuario_<n>/atendimento_<n>.pdf" into the record
// folder instead. False when nothing was made.
bool FichadoAtendimento1Click(TCad_CPSMed* janela, int tag = 0);
// The record folder's file of the current attendance ("prontuario_<n>/<nome>_<n>.pdf"),
// its folder made; empty without a record folder.
QString ArquivoProntuario(const QString& nome);
void N5FichadoAtendimentoA41Click(TCad_CPSMed* janela);
void N4FichadoAtendimentoA51Click(TCad_CPSMed* janela);
void N13LaudoAIH1Click(TCad_CPSMed* janela);
// "Ficha Hemo": the haemodialysis prescriptions of the current attendance.
void AbreFichaHemo();

}  // namespace impressaomed
