#pragma once
// The button "Diagnóstico IA" of the physician's record: opens the window's
// chat dialog, created on first use and kept so the conversation goes on.
class QPushButton;
class TCad_CPSMed;

namespace diagnosticoiamed {

QPushButton* Liga(TCad_CPSMed* janela);

}  // namespace diagnosticoiamed
