// "Prontuário Completo" of the TISS button's menu: the attendance's whole
// record as one document, the QZ record composite (internment sheet and
// discharge report) in whole-record mode.
#include "billing_reports/xFormConta.h"
#include "clinical_documents/RelatorioQZ.h"
#include "data/Arquivos.h"
#include "platform/report/Document.h"

void TFormConta::ProntuarioCompleto1Click()
{
    TDados& d = *Dados();
    // Not the digital-record upload: nothing records the signing pages.
    d.ProntuarioDigitalQZ = false;
    TRelatorioQZ composto;
    composto.prontuariototal = true;
    const report::Document doc = composto.Documento();
    if (mostraDocumento) mostraDocumento(doc);
}
