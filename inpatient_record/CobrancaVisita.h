#pragma once
// The professional's visit of the day, charged by saving an evolution: into
// the open part of the inpatient account (INTER3) or, for attendances of
// kind 7, into the attendance's account (CPS2), once per professional,
// attendance, procedure and day of the entry. Each charge is claimed in
// VISITA_COBRADA (unique per day, so two workstations cannot both add it)
// and held by the evolutions that caused it (VISITA_EVOLUCAO); the item
// leaves the account with the last evolution that holds it.
//
// Everything runs on the caller's transaction, inside the unit that saves
// or deletes the evolution: the evolution and its charge commit together.
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <functional>

namespace db {
class Database;
class Transaction;
}

namespace visita {

// One charge an evolution may cause.
struct Caso {
    QString parametro;   // the insurer's parameter holding the procedure
    bool internacao;     // INTER3 of the open part; else CPS2
    bool valorZero;      // CPS2 items of the other professions are written with VALOR 0
    QString erro;        // message when the CPS2 item cannot be written
};

// The cases of an evolution of TIPO `tipo` (TIPOMED `tipoMed`) for an
// attendance of kind `tipoAtendimento` at a company of type `tipoEmpresa`.
// Kind and company type compare as text (kind 10 is below "2").
QList<Caso> CasosDaEvolucao(const QString& tipo, const QString& tipoMed, const QString& tipoAtendimento,
                            const QString& tipoEmpresa);

// The procedure of a CPS2 parameter: two characters of group, eight of code.
struct CodigoConta {
    QString grupoSus;
    QString codigoAmb;
};
CodigoConta PartesCodigo(const QString& valor);

struct Resultado {
    int lancados = 0;         // items written now
    bool semProfissional = false;  // a case applied but the author has no linked professional
    QList<QDate> semParteAberta;   // days of inpatient visits due with no open account part to take them
};

// The warning that tells the user a visit could not be placed; empty when none.
QString MensagemSemParteAberta(const Resultado& r);

// The priced columns of a new visit line by the account's own rules
// (`inter2no`: the inpatient part the line goes to). Without one, the line
// is written unpriced.
using Precificador = std::function<QVariantMap(const Caso& caso, double cps, int inter2no, int profissional, const QDateTime& quando,
                                               const QString& valor)>;

// The pricing by the shared account datasets' rules (cobrancaproc::PrecoDaLinha).
QVariantMap PrecoPelaConta(const Caso& caso, double cps, int inter2no, int profissional, const QDateTime& quando, const QString& valor);

// Brings the charges of evolution `evolucao` up to date after it was saved
// (`existe` true: its attendance, type, day and author are read from the
// table) or deleted (`existe` false). A charge it still causes is left as
// it is (its line, priced or changed by hand, is not written again); one
// it no longer causes is let go, and an item no evolution holds leaves the
// account, unless its account part is closed, sent or billed; a new one is
// claimed (or held when another evolution made it). The visit is the
// professional's of the evolution's author (USER1), whoever saves it;
// `profissional`, the logged-in user's (0: none), stands in for an
// evolution without author. Errors throw (the caller's unit rolls the
// evolution back with them).
Resultado AtualizaVisitas(db::Database* banco, db::Transaction* tr, int evolucao, bool existe, int profissional,
                          const Precificador& preco = {});

}  // namespace visita
