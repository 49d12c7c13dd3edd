#pragma once
// The print menu's "&3 - Prontuário Profissional" of the attendance window:
// the professional's attendance sheet of the current attendance, the
// emergency unit's sheet where the installation switch
// ProntuarioProfissionalUPA is on.
class TCad_CPS;

namespace prontprofcps {

// Connects the menu item (made by the window) to its handler.
void Liga(TCad_CPS* janela);

// In whole-record mode the sheet is previewed; otherwise "Enviar para
// Impressora" (CheckBox1) prints it.
void N3PronturioMdico1Click(TCad_CPS* janela);
// "&2 - Ficha de Acompanhamento": the specialty required, the first-print
// stamp, the public system's admission sheet where FichaAcompanhamentoInterSUS
// is on, else the attendance sheet as the follow-up sheet.
void N2FichadeAcompanhamento1Click(TCad_CPS* janela);
// "&4 - Controle de Terapia": the sessions, the professional and the times
// asked, one line per session.
void N4ControledaFisioterapia1Click(TCad_CPS* janela);

}  // namespace prontprofcps
