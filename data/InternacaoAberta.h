#pragma once
// The one rule that keeps a patient in one admission at a time. An
// admission (types 3, 7, 9) of a patient who already has an open one is
// refused at its save: the patient's row is locked in the saving transaction
// first, so two stations admitting one patient at once give one admission
// (the second waits for nothing: it is told another station is saving).
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <optional>

namespace db {
class Transaction;
}

namespace internacoes {

// Attendance types that put the patient in a bed: admission, SUS admission,
// day hospital.
bool tipoInternacao(int tipo);

// The patient's open admission as the saving station sees it.
struct Aberta {
    qint64 atendimento = 0;
    int leito = 0;
    QString nomeLeito;
    // Another station is saving an attendance of the patient right now (its
    // save is not stored yet, so what it is cannot be read).
    bool emGravacao = false;
};

// Claims patient `paciente` in `tr` (a lock on the patient's row until `tr`
// ends) and returns the patient's open admission other than `proprio`, or
// nothing when there is none. A patient another station holds comes back as
// `emGravacao`.
std::optional<Aberta> reservaPaciente(db::Transaction* tr, qint64 paciente, qint64 proprio);

// "Paciente já está Internado" naming the open admission and its bed.
QString textoInternado(const Aberta& aberta);

}  // namespace internacoes
