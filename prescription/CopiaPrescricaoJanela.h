#pragma once
#include <QtCore/QString>
// The prescription window's copy and model commands: "Copiar Prescrição"
// (BitBtn2) makes the next day's prescription from the one on screen under
// the installation's copy policies; "Gostou? Colocar como Modelo"
// (w_NovoModelo) registers the prescription on screen as a model; a model
// generates a new prescription for the chosen attendance.
class TCad_PrescricaoMed;

namespace ccih {
struct PedidoMedicamento;
}

namespace prescricaocopia {

// Puts both buttons into the window's bottom panel.
void Liga(TCad_PrescricaoMed* janela);
void BitBtn2Click(TCad_PrescricaoMed* janela);
void w_NovoModeloClick(TCad_PrescricaoMed* janela);
// A new prescription of attendance `atendimento` from model prescription
// `modelo`; the window shows it afterwards. The new key, 0 when it failed.
int GeraDoModelo(TCad_PrescricaoMed* janela, int modelo, int atendimento);
// A model entry of the new-prescription menu: the attendance is chosen in
// "Gera Prescrição Medica baseado no Modelo" (offered `atendimento`), then
// the prescription is generated.
void Modelo1Click(TCad_PrescricaoMed* janela, int modelo, const QString& titulo, int atendimento);

// "Ficha CCIH": the attendance's antimicrobial requests.
void btCCIHClick(TCad_PrescricaoMed* janela);
// The committee's form, modal, on the request the medicine section
// prepares for `pedido` (see TCCIH::PreparaPedidoDoMedicamento); closed
// without "Confirmar", nothing of it is kept.
void AbreFichaDoMedicamento(TCad_PrescricaoMed* janela, const ccih::PedidoMedicamento& pedido);

}  // namespace prescricaocopia
