#pragma once
// The monthly allotment of a public or philanthropic insurer against the
// appointments it already has this month: shown by the appointment book
// above its slot grid as "used/balance".
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace orcamento {

struct Orcamento {
    // Insurers of kind 0, 8 and 10 carry a public-health group and an
    // allotment; any other kind shows neither.
    enum class Grupo { Mantem, Mostra, Esconde };
    Grupo grupoSus = Grupo::Mantem;
    bool visivel = false;   // the insurer exists, is of such a kind and has its allotment
    double usado = 0;
    double saldo = 0;
    QString texto;   // "used/balance", Brazilian separators
};

// Reads the insurer and, with an allotment, the total of the catalogue values
// of its appointments in the calendar month of `hoje` (whatever day the book
// shows). An empty or unknown insurer shows nothing and leaves the group as it is.
Orcamento doConvenio(const QVariant& convenio, const QDate& hoje);

// "#,##0.00" with the Brazilian separators: 1.250,50.
QString formataValor(double valor);

}  // namespace orcamento
