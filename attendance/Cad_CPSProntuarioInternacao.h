#pragma once
// The record documents panel's papers of an admission: the discharge
// summary ("Rel. Alta") and the insurer's guide of each admission or
// stay-extension request ("Prorrogação").
#include <functional>

class TCad_CPS;

namespace report {
struct Document;
}

namespace prontuariointernacao {

// "Rel. Alta": the attendance's discharge summary with the physician's
// initials ("RUBRICA") when the image bank has them; nothing without a summary.
void BitBtn25Click(TCad_CPS* janela);
// "Prorrogação": one document per request of the attendance, numbered from 1;
// a beep without any. Printed when "Enviar para Impressora" is ticked and the
// document goes neither to the folder nor to the general record.
void BitBtn20Click(TCad_CPS* janela);

// Where printed documents go; empty: the default printer.
void setImpressora(std::function<void(const report::Document&)> impressora);

}  // namespace prontuariointernacao
