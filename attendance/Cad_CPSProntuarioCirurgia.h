#pragma once
// The record documents panel's surgery documents: the OPME request ("OPME"),
// the surgeon's report ("Rel. Médico") and the anaesthetist's report ("Rel.
// Anestesia") of the current attendance, output as the panel outputs; and the
// print menu's surgery papers, the anaesthesia sheet ("Ficha Anestesia") and
// the surgery report ("Cirurgia", blank or filled). Their forms live with the
// surgical records, which stand on this window: the surgery library hands
// the actions in at start-up, and a menu item without one is not shown.
#include <functional>

class TCad_CPS;

namespace prontuariocirurgia {

using Acao = std::function<void(TCad_CPS*)>;
struct Acoes {
    Acao opme, relMedico, relAnestesia, fichaAnestesia, cirurgia;
};
// The actions of the run; empty until the surgery library sets them.
Acoes& acoes();

void BitBtn22Click(TCad_CPS* janela);   // OPME
void BitBtn23Click(TCad_CPS* janela);   // Rel. Médico
void BitBtn24Click(TCad_CPS* janela);   // Rel. Anestesia
void FichaAnestesia1Click(TCad_CPS* janela);
void Cirurgica1Click(TCad_CPS* janela);

}  // namespace prontuariocirurgia
