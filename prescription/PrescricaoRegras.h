#pragma once
// Rules of an inpatient prescription that need no window: the validity
// period of a new prescription, the edit rule of a prescription (day, lock
// and author) and the claim that lets only one workstation edit a
// prescription at a time.
#include <QtCore/QDateTime>
#include <QtCore/QString>

namespace db {
class Database;
class Transaction;
}

namespace prescricao {

// Validity of a new prescription and the hour its schedule starts.
struct Validade {
    QDateTime inicio, fim;
    int horaInicio = 0;
};

// The hour a prescription day starts: the company's inicioprescricao when it
// is an hour from 1 to 23, else config.ini [prescricao] inicio, else 10.
int HoraInicioDia(const QString& parametro, const QString& config);

// The first prescription of an attendance: its schedule starts at the hour
// of `dataHora`; `agora` is the workstation's clock, `p` the hour the
// prescription day starts.
Validade ValidadePrimeira(const QDateTime& dataHora, const QDateTime& agora, int p);
// A later prescription starting at `horaInicio`, with `outrasNoDia` other
// prescriptions of the attendance (intercurrences not counted) on its day.
Validade ValidadeSeguinte(int horaInicio, int outrasNoDia, const QDateTime& agora);
// A prescription follows the previous one without a gap: when the period
// `v` would begin after `fimAnterior` (the end of the attendance's previous
// prescription, less than a day before), it begins the minute after it, and
// its schedule at that hour. A first prescription of a stay starts at the
// hour it is made and ends one minute before the day's start hour, so the
// next one, or a copy of it a day later, would otherwise leave those hours
// without a prescription.
Validade EncostaNaAnterior(Validade v, const QDateTime& fimAnterior);
// The end of the attendance's latest prescription other than `nota`
// (intercurrences not counted) that ends by `inicio`; null when none does.
QDateTime FimDaAnterior(db::Database& banco, db::Transaction& t, int atendimento, int nota, const QDateTime& inicio);

// What the edit rule looks at.
struct Edicao {
    QDateTime dataHora;     // of the prescription
    QString impresso;       // "S": locked for the schedule
    QString usuarioCriou;   // USER1 as text
    QString usuario;        // the logged-in user's code
    bool liberaAcesso = false;    // user parameter LiberaAcessoTtPresc "S"
    bool colunaSuspenso = false;  // the medicine grid stands on SUSPENSO
    bool copiando = false;        // a copy writes the rows
    bool suspendendo = false;     // a suspend command edits an item
};
// The refusal text of an edit or delete of a prescription's row, empty
// when it may go on; `hoje` is the workstation's date.
QString RecusaEdicao(const Edicao& e, const QDate& hoje);

// Who edits a prescription.
struct Titular {
    int usuario = 0;
    QString nome, estacao;
    QDateTime desde;
};
// Claims the edit of prescription `nota` for this attachment of `banco`,
// in a transaction of its own. True when claimed (or already held by this
// attachment); false with the holder in `titular` when another live
// attachment holds it.
bool ReservaEdicao(db::Database& banco, int nota, int usuario, const QString& estacao, Titular* titular = nullptr);
// Gives the claim of this attachment back (nothing when it holds none).
void LiberaEdicao(db::Database& banco, int nota);
// The refusal shown to the second workstation.
QString TextoEmEdicao(const Titular& t);

}  // namespace prescricao
