#pragma once
// The button "Diagnóstico IA" of the physician's record: opens the window's
// chat dialog, created on first use and kept so the conversation goes on.
// A double click on the attendance code sends the service a test question.
class QPushButton;
class TCad_CPSMed;

namespace diagnosticoiamed {

QPushButton* Liga(TCad_CPSMed* janela);

// The test request: the raw answer goes into the window's chat dialog when
// it exists, else into a message; failures are shown. Nothing is written.
void DBEdit1DblClick(TCad_CPSMed* janela);

}  // namespace diagnosticoiamed
