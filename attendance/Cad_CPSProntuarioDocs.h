#pragma once
// The record page of the attendance window: the record text ("Descrição do
// Atendimento Realizado", `w_ObsTotal`), the attendance's image bank on the
// page "Autoriz./Solic.-F11", and the documents panel's buttons that print
// what other windows wrote for the patient ("Pré-Enferm", "Pré-Anest") and
// the ward's printed prescriptions ("Presc. Médica").
#include <QtCore/QString>
#include <functional>

class TCad_CPS;

namespace report {
struct Document;
}

namespace prontuariodocs {

// One line of the window's creation, after the documents panel is built: the
// buttons of the panel are taken by name (BitBtn17, BitBtn160, BitBtnPresc);
// a window without the panel gets them beside the record text.
void Liga(TCad_CPS* janela);

// The bank on the attendance's documents, with its patient's and its
// admission request's. An attendance not yet stored: the error, the first page.
void AbreImagensAtendimento(TCad_CPS* janela);
// Rewrites the record text from the database.
void LoadProntuario(TCad_CPS* janela);

void BitBtn17Click(TCad_CPS* janela);    // Pré-Enferm
void BitBtn160Click(TCad_CPS* janela);   // Pré-Anest
void BitBtnPrescClick(TCad_CPS* janela); // Presc. Médica

// The base record folder when this button writes a PDF ("Gerar PDF" ticked,
// the general record not being collected), else empty. A folder that does
// not exist stops the action after its message (db::Abort).
QString pastaprontuario(TCad_CPS* janela);
// Where a document goes: the general record while it is collected, the PDF
// path (CaminhoPDF) when set, the preview otherwise.
void saida(TCad_CPS* janela, const report::Document& doc);
// Receives the documents while the general record is collected.
std::function<void(const report::Document&)>& AnexaProntuarioGeral();

}  // namespace prontuariodocs
