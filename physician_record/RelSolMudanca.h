#pragma once
// "SOLICITAÇÃO DE MUDANÇA DE PRESTADOR" (TRelSolMudanca) of the
// endocrinopathy programme: the beneficiary asks to move to this provider
// and signs.
#include <QtCore/QString>

namespace report {
struct Document;
}

namespace fichasesp {

// The request's sentence; the former provider is left blank for the
// beneficiary to write (the record holds no source for it).
QString PedidoMudanca(const QString& paciente, const QString& matricula, const QString& razaoSocial);

// The form of the current attendance's patient and day, for the current company.
report::Document RelSolMudanca();

}  // namespace fichasesp
