#pragma once
// The record documents panel's surgery documents: the OPME request ("OPME"),
// the surgeon's report ("Rel. Médico") and the anaesthetist's report ("Rel.
// Anestesia") of the current attendance, output as the panel outputs.
class TCad_CPS;

namespace prontuariocirurgia {

void BitBtn22Click(TCad_CPS* janela);   // OPME
void BitBtn23Click(TCad_CPS* janela);   // Rel. Médico
void BitBtn24Click(TCad_CPS* janela);   // Rel. Anestesia

}  // namespace prontuariocirurgia
