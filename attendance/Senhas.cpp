/*
 * Issues the next ticket of a desk by reading its counter, advancing it and adding the ticket to
 * the queue. Both writes share one transaction, so a number is not used up without its queue row.
 * When another workstation interferes, the whole attempt is repeated from the read; other failures
 * are rolled back and passed to the caller.
 */
#include "attendance/Senhas.h"

#include <QtCore/QThread>
#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace senhas {

namespace {

// Lock conflict, deadlock and update conflict: another workstation holds the
// desk's row; its ticket goes first and this one is tried again.
bool senhasConflito(const db::Error& e)
{
    return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451);
}

// Both kinds of conflict count towards this limit. The pauses of 2 ms add up to about 0.4 s,
// besides the time spent in the database.
constexpr int senhasTentativas = 200;

}  // namespace

SenhaEmitida EmiteSenha(db::Database& bd, int indiceGuiche, int codigoPac, bool prioridade, const QDateTime& agora)
{
    for (int tentativa = 1;; ++tentativa) {
        // Each attempt has its own transaction, so it reads the counter afresh. It is declared
        // outside the try block so that the handlers can still roll it back.
        db::Transaction tr(&bd);
        try {
            db::Query q(&bd, &tr);
            q.setSql(QStringLiteral("SELECT GUICHE, NUMERO FROM GUICHE WHERE INDICE = :INDICE"));
            q.setParam(QStringLiteral("INDICE"), indiceGuiche);
            q.open();
            if (q.isEmpty()) {
                ui::warning(QStringLiteral("Guichê não encontrado."));
                throw db::Abort();
            }
            const int guiche = q.fieldByName(QStringLiteral("GUICHE"))->asInteger();
            const int atual = q.fieldByName(QStringLiteral("NUMERO"))->asInteger();
            q.close();
            // Tested before the update, so SenhaMaxima itself is the last number issued.
            if (atual >= SenhaMaxima) {
                ui::warning(QStringLiteral("O guichê chegou à senha %1.\rZere o painel antes de gerar outra senha.")
                                .arg(SenhaMaxima));
                throw db::Abort();
            }
            // The update takes the desk's row; the counter it read must still
            // be there, or another workstation issued in between.
            db::Query u(&bd, &tr);
            // If two stations read 41 and one commits 42, the other's condition on 41 matches no
            // row; it tries again and issues 43. COALESCE lets a NULL counter match 0.
            u.setSql(QStringLiteral("UPDATE GUICHE SET NUMERO = :NOVO WHERE INDICE = :INDICE AND "
                                    "COALESCE(NUMERO, 0) = :ATUAL"));
            u.setParam(QStringLiteral("NOVO"), atual + 1);
            u.setParam(QStringLiteral("INDICE"), indiceGuiche);
            u.setParam(QStringLiteral("ATUAL"), atual);
            if (u.execSQL() != 1) {
                tr.rollback();
                if (tentativa >= senhasTentativas) throw db::Error(0, {}, {QStringLiteral("Guichê ocupado por outra estação.")});
                QThread::msleep(2);
                continue;
            }
            db::Query idx(&bd, &tr);
            // A generator is not undone by a rollback, so a failure after this leaves a gap in
            // INDICE but no duplicate.
            idx.setSql(QStringLiteral("SELECT GEN_ID(GEN_GUICHELISTA, 1) FROM RDB$DATABASE"));
            idx.open();
            const int indiceFila = idx.field(0)->asInteger();
            idx.close();
            db::Query ins(&bd, &tr);
            ins.setSql(QStringLiteral("INSERT INTO GUICHELISTA (INDICE, GUICHE, DATA, CODIGOPAC, SENHA, PRIORIDADE, DATAUSER1) "
                                      "VALUES (:INDICE, :GUICHE, :DATA, :CODIGOPAC, :SENHA, :PRIORIDADE, :DATAUSER1)"));
            ins.setParam(QStringLiteral("INDICE"), indiceFila);
            ins.setParam(QStringLiteral("GUICHE"), guiche);
            // DATA holds the day at midnight, DATAUSER1 the exact moment.
            ins.setParam(QStringLiteral("DATA"), QDateTime(agora.date(), QTime(0, 0)));
            // A patient code of 0 or less is stored as NULL, a ticket without a patient.
            ins.setParam(QStringLiteral("CODIGOPAC"), codigoPac > 0 ? QVariant(codigoPac) : QVariant());
            ins.setParam(QStringLiteral("SENHA"), atual + 1);
            ins.setParam(QStringLiteral("PRIORIDADE"), prioridade ? QStringLiteral("S") : QStringLiteral("N"));
            ins.setParam(QStringLiteral("DATAUSER1"), agora);
            ins.execSQL();
            tr.commit();
            return {atual + 1, guiche, indiceFila};
        } catch (const db::Error& e) {
            // The transaction may already have ended, as when the last busy attempt throws after
            // its own rollback. That error carries no conflict code, so it is passed on.
            if (tr.inTransaction()) tr.rollback();
            if (!senhasConflito(e) || tentativa >= senhasTentativas) throw;
            QThread::msleep(2);
        } catch (...) {
            if (tr.inTransaction()) tr.rollback();
            throw;
        }
    }
}

}  // namespace senhas
