#pragma once
// The tab "Marc. Cirurgia" of the record's attendance page: the surgical
// agenda frame, made when the tab first shows.
class TCad_CPSMed;

namespace cirurgiamed {

void Liga(TCad_CPSMed* janela);

}  // namespace cirurgiamed
