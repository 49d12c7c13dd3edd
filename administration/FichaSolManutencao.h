#pragma once
// The maintenance request's print and the texts of its states.
#include <QtCore/QString>
#include <QtCore/QVariant>

class QDate;
namespace report {
struct Document;
}

namespace manutencao {

// "Aberto", "Iniciado", ... of a request's STATUS; empty for any other value.
QString situacao(const QVariant& status);
// A request date more than five days from today is worth a warning.
bool dataDistante(const QDate& data, const QDate& hoje);

// "Solicitação de Manutenção" of request `indice` with the subject shown in
// the window; no page when the request does not exist.
report::Document FichaSolManutencao(int indice, const QString& assunto);

}  // namespace manutencao
