#pragma once
// The print command of a prescription ("Prescrição") and its digital
// signing ("Assinar"). Printing checks the prescription in a fixed order,
// prints (or writes the PDF the signer takes), then locks it or charges the
// day's visit as the installation says. A print that fails stops there:
// nothing is locked or charged on a paper that did not come out.
#include <QtCore/QString>

class TCad_PrescricaoMed;

namespace imprimirprescricao {

struct Resultado {
    bool concluida = false;   // the command ran to its end (no check refused it, no print failed)
    QString pdf;              // the PDF written by this run (PDF mode), else empty
};

// The whole command; `pdf` writes the prescription form to the record
// folder instead of printing it.
Resultado Imprime(TCad_PrescricaoMed* janela, bool pdf);
void ActImprimirExecute(TCad_PrescricaoMed* janela);

// The relative name of a prescription's file in the record folder.
QString ArquivoRelativo(int cps, int nota);

// Writes the PDF and opens the signer page: the outside signer's when the
// installation has its client id, else the workstation's own. The page is
// opened only when the PDF was written; no credential goes into the address.
void BotaoAssinarClick(TCad_PrescricaoMed* janela);

}  // namespace imprimirprescricao
