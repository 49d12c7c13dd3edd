#pragma once
// The record page of the attendance window: the record text ("Descrição do
// Atendimento Realizado", `w_ObsTotal`), the attendance's image bank on the
// page "Autoriz./Solic.-F11", and the documents panel's buttons that print
// what other windows wrote for the patient ("Pré-Enferm", "Pré-Anest") and
// the ward's printed prescriptions ("Presc. Médica").
#include <QtCore/QString>

class TCad_CPS;

namespace report {
struct Document;
}

namespace prontuariodocs {

// One line of the window's creation, after the documents panel is built: the
// panel's buttons BitBtn2, BitBtn17, BitBtn160 and BitBtnPresc get their prints.
void Liga(TCad_CPS* janela);

// The bank on the attendance's documents, with its patient's and its
// admission request's. An attendance not yet stored: the error, the first page.
void AbreImagensAtendimento(TCad_CPS* janela);
// Rewrites the record text from the database.
void LoadProntuario(TCad_CPS* janela);

void BitBtn17Click(TCad_CPS* janela);    // Pré-Enferm
void BitBtn160Click(TCad_CPS* janela);   // Pré-Anest
void BitBtnPrescClick(TCad_CPS* janela); // Presc. Médica
void BitBtn2Click(TCad_CPS* janela);     // Admissão
// The attendance's latest admission note on the QZ record, its signing page
// counted after `paginaInicial` pages; empty without a note.
report::Document AdmissaoQZ(TCad_CPS* janela, int paginaInicial);

// Where a document goes: the general record while it is collected, the PDF
// path (CaminhoPDF) when set, the preview otherwise (the documents panel's output).
void saida(TCad_CPS* janela, const report::Document& doc);

}  // namespace prontuariodocs
