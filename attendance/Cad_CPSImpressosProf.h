#pragma once
// The item "&9 - Impressos Médicos" of the attendance record's print menu:
// the professional's documents window (TImprimeAtendProf) of the attendance.
#include <functional>

class TCad_CPS;
class TImprimeAtendProf;

namespace impressosprofcps {

void Liga(TCad_CPS* janela);
// Opens the window modally, under the insurer's own company when it has one.
void N9ImpressosMdicos1Click(TCad_CPS* janela);
// Shows the window (unset: modally); tests replace it.
std::function<void(TImprimeAtendProf*)>& MostraJanela();

}  // namespace impressosprofcps
