#pragma once
// Reception queue tickets: the number a desk issues next and the queue row
// of the ticket, written together or not at all.
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace db {
class Database;
}

namespace senhas {

// The highest number a desk's counter holds.
constexpr int SenhaMaxima = 999;

struct SenhaEmitida {
    int numero = 0;     // the ticket's number (the desk's counter after it)
    int guiche = 0;     // the desk's number (GUICHE.GUICHE)
    int indiceFila = 0; // GUICHELISTA.INDICE of the queue row
};

// Issues the next ticket of the desk of key `indiceGuiche` for the patient:
// the desk's counter goes up by one and the queue row is written in one
// transaction of its own on `bd`, so that a failure leaves both as they were
// and workstations issuing at the same moment never share a number. A desk
// at SenhaMaxima refuses (message, then db::Abort) and writes nothing.
// `agora` is the workstation's clock (the row's DATA is its date).
SenhaEmitida EmiteSenha(db::Database& bd, int indiceGuiche, int codigoPac, bool prioridade,
                        const QDateTime& agora = QDateTime::currentDateTime());

}  // namespace senhas
