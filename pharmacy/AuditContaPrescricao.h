#pragma once
// "Imprimir" of the audit window's page "Prescrições": the prescription under
// the grid's cursor on the ward's landscape form, without its exams.
class TAuditConta;

namespace auditconta {

// Puts the button (BitBtn3) under the prescription grid.
void LigaImpressaoPrescricao(TAuditConta* janela);
void BitBtn3Click(TAuditConta* janela);

}  // namespace auditconta
