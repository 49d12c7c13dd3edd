#pragma once
// The one rule by which an attendance takes a bed and leaves it.
// LEITOS.CODIGOINT names the attendance that holds the bed, 0 when it is
// free. A bed is taken inside the saving transaction by a conditional update
// of its row (the update locks it until that transaction ends) and is freed
// only by its holder. The attendance save, the bed map and the bed
// transfers all go through here.
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>

namespace db {
class Transaction;
}

namespace leitos {

// The holder of a bed as another station sees it.
struct Ocupante {
    qint64 atendimento = 0;
    qint64 paciente = 0;
    QString nome;
    // Another station is taking the bed right now (its save is not stored
    // yet, so who it is cannot be read).
    bool emGravacao = false;
};

// Takes bed `leito` for `atendimento` in `tr`, without committing. The bed is
// taken while it is free, already the attendance's, or names an attendance
// that is no longer open (discharged or gone). Otherwise nothing is written
// and the holder comes back.
std::optional<Ocupante> ocupa(db::Transaction* tr, int leito, qint64 atendimento);

// The same, refusing: a bed someone else holds shows who it is and stops the
// action silently (db::Abort); the caller's transaction undoes the rest.
void ocupaOuRecusa(db::Transaction* tr, int leito, qint64 atendimento);

// Frees the bed when `atendimento` holds it; a bed another attendance took
// meanwhile stays theirs. True when the bed was freed.
bool libera(db::Transaction* tr, int leito, qint64 atendimento);

// "Leito Ocupado c/ Paciente" naming the holder.
QString textoOcupado(const Ocupante& ocupante);

}  // namespace leitos
