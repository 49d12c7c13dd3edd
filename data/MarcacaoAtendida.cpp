#include "data/MarcacaoAtendida.h"

#include <QtCore/QDeadlineTimer>
#include <QtCore/QStringList>
#include <QtCore/QThread>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace marcacoes {

namespace {

// How long a station waits for another one's attendance of the same
// appointment to be stored or undone: a save holds the row for a moment.
constexpr int kEsperaMs = 10000;
constexpr int kIntervaloMs = 20;

}  // namespace

int reserva(db::Database* db, db::Transaction* tr, int numero)
{
    // The transactions do not wait for locks: a row another station holds is
    // asked for again until its transaction ends. A failed statement leaves
    // the caller's transaction as it was.
    const QDeadlineTimer prazo(kEsperaMs);
    int marcado = 0;
    for (;;) {
        try {
            db::Query m(db, tr);
            m.setSql(QStringLiteral("SELECT CODIGOCPS FROM MARCACAO WHERE NUMERO = :NUMERO WITH LOCK"));
            m.setParam(QStringLiteral("NUMERO"), numero);
            m.open();
            if (m.isEmpty()) return -1;
            marcado = m.field(0)->asInteger();
            m.close();
            break;
        } catch (const db::Error& e) {
            if (!db::isLockConflict(e) || prazo.hasExpired()) throw;
            QThread::msleep(kIntervaloMs);
        }
    }
    // Read after the lock was taken: an attendance another station committed
    // before it shows here (read committed).
    db::Query a(db, tr);
    a.setSql(QStringList{QStringLiteral("SELECT FIRST 1 CODIGOCPS FROM CPS1"),
                         QStringLiteral("WHERE (CODIGOCPS = :MARCADO OR MARCACAO = :NUMERO) AND CODIGOPLA IS DISTINCT FROM 3"),
                         QStringLiteral("ORDER BY CODIGOCPS")});
    a.setParam(QStringLiteral("MARCADO"), marcado);
    a.setParam(QStringLiteral("NUMERO"), numero);
    a.open();
    return a.isEmpty() ? 0 : a.field(0)->asInteger();
}

QString jaRegistrada(int cps)
{
    return QStringLiteral("Esta marcação já tem o atendimento nº %1, registrado em outra estação.\nNenhum atendimento novo foi feito.").arg(cps);
}

}  // namespace marcacoes
