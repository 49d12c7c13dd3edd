#pragma once
// The clinical record of the attendance window's current attendance: the
// print menu's "Prontuário" (every document previewed in turn) and
// "Prontuário Formato DE Zudavu" (the QZ record composite sent to the
// digital-record service), and the record documents panel of the page
// "Prontuário" (PainelProntuario).
#include <QtCore/QString>
#include <functional>

class TCad_CPS;
class TRelatorioQZ;

namespace report {
struct Document;
}

namespace prontuariocps {

// Adds the menu items and the record documents panel to the window.
void Liga(TCad_CPS* janela);

// The risk-classification sheet of the attendance, empty when it has no
// classification answer (or a blank one).
report::Document FichaRisco(int codigocps);

// The vital-signs sheet of the current attendance over its stay, empty
// when it has no vital-sign entries.
report::Document SinaisVitais(TCad_CPS* janela);

// The window's QZ composite, its sheets of the attendance side set.
TRelatorioQZ& Composto(TCad_CPS* janela);

// "Prontuário": the record's documents previewed one after the other.
void Pronturio1Click(TCad_CPS* janela);
// "Prontuário Formato DE Zudavu": the upload of the QZ composite.
void PronturioPravel1Click(TCad_CPS* janela);

// Shows a document of the window: its mostraImpressao, else the preview.
// The attendance's first nursing assessment, front and back; empty when it has none.
report::Document AvaliacaoEnfermagem(TCad_CPS* janela, int codigocps);
void Mostra(TCad_CPS* janela, const report::Document& doc);

}  // namespace prontuariocps
