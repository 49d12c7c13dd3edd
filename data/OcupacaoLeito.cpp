/*
 * Gives a bed to an attendance and frees it by conditional updates of the LEITOS row, so that test
 * and change are one statement and two stations cannot both pass the test. ocupa writes or reports
 * the holder, ocupaOuRecusa turns a reported holder into a message and an abort, and libera clears
 * the row. Nothing is committed here: the change stands or falls with the caller's transaction.
 */
#include "data/OcupacaoLeito.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

namespace leitos {

std::optional<Ocupante> ocupa(db::Transaction* tr, int leito, qint64 atendimento)
{
    if (leito <= 0) return std::nullopt;
    db::Query q(tr->database(), tr);
    // The last condition lets a stale number be replaced: when the row names attendance 50 and 50
    // has been discharged, no open CPS1 row matches and the bed is taken.
    q.setSql(QStringList{QStringLiteral("UPDATE LEITOS L SET L.CODIGOINT = :ATENDIMENTO"),
                         QStringLiteral("WHERE L.LEITO = :LEITO AND (L.CODIGOINT IS NULL OR L.CODIGOINT = 0 OR L.CODIGOINT = :ATENDIMENTO"),
                         QStringLiteral("OR NOT EXISTS (SELECT 1 FROM CPS1 C WHERE C.CODIGOCPS = L.CODIGOINT AND C.DATASAIDA IS NULL))")});
    q.setParam(QStringLiteral("ATENDIMENTO"), atendimento);
    q.setParam(QStringLiteral("LEITO"), leito);
    try {
        // No row changed means an open holder or no such bed; the query below tells the two apart.
        if (q.execSQL() > 0) return std::nullopt;
    } catch (const db::Error& e) {
        if (!db::isLockConflict(e)) throw;
        Ocupante o;
        o.emGravacao = true;
        return o;
    }
    db::Query dono(tr->database(), tr);
    dono.setSql(QStringList{QStringLiteral("SELECT L.CODIGOINT, C.CODIGOPAC, P.A_NOME FROM LEITOS L"),
                            QStringLiteral("LEFT JOIN CPS1 C ON (C.CODIGOCPS = L.CODIGOINT)"),
                            QStringLiteral("LEFT JOIN PACIENTE P ON (P.CODIGOPAC = C.CODIGOPAC)"), QStringLiteral("WHERE L.LEITO = :LEITO")});
    dono.setParam(QStringLiteral("LEITO"), leito);
    dono.open();
    // No such bed: nothing to hold.
    if (dono.isEmpty()) return std::nullopt;
    Ocupante o;
    o.atendimento = dono.fieldByName(QStringLiteral("CODIGOINT"))->asLargeInt();
    o.paciente = dono.fieldByName(QStringLiteral("CODIGOPAC"))->asLargeInt();
    o.nome = dono.fieldByName(QStringLiteral("A_NOME"))->asString().trimmed();
    return o;
}

void ocupaOuRecusa(db::Transaction* tr, int leito, qint64 atendimento)
{
    if (const std::optional<Ocupante> outro = ocupa(tr, leito, atendimento)) {
        ui::showMessage(ui::MsgKind::Error, textoOcupado(*outro));
        db::abort();
    }
}

bool libera(db::Transaction* tr, int leito, qint64 atendimento)
{
    // A free bed holds 0, so an attendance of 0 would match it and report as freed a bed nobody
    // held.
    if (leito <= 0 || atendimento <= 0) return false;
    db::Query q(tr->database(), tr);
    q.setSql(QStringList{QStringLiteral("UPDATE LEITOS SET CODIGOINT = 0"),
                         QStringLiteral("WHERE LEITO = :LEITO AND CODIGOINT = :ATENDIMENTO")});
    q.setParam(QStringLiteral("LEITO"), leito);
    q.setParam(QStringLiteral("ATENDIMENTO"), atendimento);
    return q.execSQL() > 0;
}

QString textoOcupado(const Ocupante& ocupante)
{
    if (ocupante.emGravacao)
        return QStringLiteral("Leito Ocupado c/ Paciente\rOutra estação está gravando um internamento neste leito agora.");
    // The name goes in last, so a place marker inside it is not replaced by the number.
    return QStringLiteral("Leito Ocupado c/ Paciente\rCodigo Internamento:%1\rNome Paciente:%2").arg(ocupante.atendimento).arg(ocupante.nome);
}

}  // namespace leitos
