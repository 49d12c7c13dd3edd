#pragma once
// The bed periods of an admission (INTER4) and the bed it occupies
// (LEITOS.CODIGOINT), kept together. Every window that places, moves,
// deletes or reorganises periods goes through here, and the beds are taken
// and freed only through the one claim rule of data/OcupacaoLeito.h: a bed
// is claimed under the lock of its row inside the saving transaction, so
// two stations never both get it. Every action that writes an admission's
// periods or beds holds the admission's row for its unit of work: a second
// station acting on the same admission meanwhile is refused with the
// system's lock message and writes nothing (db::Abort).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QTime>
#include <QtCore/QtGlobal>

namespace db {
class Transaction;
}

namespace periodos {

// A new period: the admission enters `leito` at `data` `hora`.
struct Colocacao {
    qint64 atendimento = 0;
    int leito = 0;
    int ala = 0;
    QDate data;
    QTime hora;
    int medico = 0;
    QString justificativa = QStringLiteral("NORMAL");
    int usuario = 0;
};

// Places the admission in a bed, in one unit of work on `tr`: the bed is
// claimed first (someone else's bed is refused naming the holder, with
// nothing written, db::Abort), the period is added, the periods before it
// end where it begins, and whatever other bed the admission held is freed.
void coloca(db::Transaction* tr, const Colocacao& c);

// The first period of an admission that has none: `c` in its bed, with
// nothing else checked (the save of the admission's header has done that).
// Under the admission's lock, so two stations never both make one; the bed
// is claimed (someone else's refuses naming the holder, nothing written,
// db::Abort). False when the admission already has periods.
bool colocaPrimeiro(db::Transaction* tr, const Colocacao& c);

// Deletes the newest period of the admission, after the refusals (the only
// period with a real bed; a discharged admission for users other than 1),
// so a refused delete changes nothing. The admission goes back to the bed
// of the period now newest when nobody took it meanwhile; otherwise it is
// left without a bed and the holder is named. One unit of work.
// `usuario` is the logged-in user's code.
void apagaUltimo(db::Transaction* tr, qint64 atendimento, int usuario);

// A discharge undone, in one unit of work: a closed newest period opens again
// with its bed claimed for the admission. A bed another admission holds (or
// another station is taking) is never taken and the period stays closed:
// with `semLeito` (the user agreed to readmit without that bed) nothing is
// written and false comes back; otherwise the holder is named and the action
// stops (db::Abort). True when the period is open (or there is none).
bool reabreUltimo(db::Transaction* tr, qint64 atendimento, bool semLeito);

// Writes the ends of the periods from their order: each ends where the next
// begins and went to the next one's bed; the newest ends at the discharge,
// or is open while the admission is not discharged.
void reorganiza(db::Transaction* tr, qint64 atendimento);
// True when the reorganisation would change a period of the admission.
bool precisaReorganizar(db::Transaction* tr, qint64 atendimento);
// True when the admission is discharged.
bool alta(db::Transaction* tr, qint64 atendimento);

// The repair made when an admission is loaded: every period but the newest
// that has no end ends where the next one begins. The number of periods
// mended (with `soConta`, that would be mended; nothing is written).
int repara(db::Transaction* tr, qint64 atendimento, bool soConta = false);

// An admission without periods gets its first one from its header (ward,
// bed, admission date and time, responsible professional), even when that
// date is past. The header's bed is claimed: one another admission holds, a
// deactivated bed or a discharged admission refuse with nothing written
// (db::Abort). False when the admission already has periods.
bool criaPrimeiro(db::Transaction* tr, qint64 atendimento, int usuario);

}  // namespace periodos
