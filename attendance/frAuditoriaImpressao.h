#pragma once
// The prints of the stored account versions of the audit frame: one stored
// version with its items, and the history of every version of an admission.
#include <QtCore/QVariant>

#include "platform/report/Document.h"

namespace auditoriaimp {

// "Imprimir a Conta": the stored version `indice` with its items and totals.
report::Document ContaArmazenada(const QVariant& indice);
// "Imprimir Histórico da Conta": every stored version of the admission, oldest first.
report::Document HistoricoConta(const QVariant& codigocps);

}  // namespace auditoriaimp
