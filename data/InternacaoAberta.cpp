/*
 * Finds a patient's open admission for a station about to save one. reservaPaciente first locks
 * the patient's row in the caller's transaction and only then looks for the admission, so the save
 * must run in that same transaction for the answer to hold. textoInternado turns the result into
 * the text shown.
 */
#include "data/InternacaoAberta.h"

#include <QtCore/QStringList>
#include <QtCore/QVariant>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace internacoes {

// The query in reservaPaciente writes out the same three types; the two lists must change
// together.
bool tipoInternacao(int tipo) { return tipo == 3 || tipo == 7 || tipo == 9; }

std::optional<Aberta> reservaPaciente(db::Transaction* tr, qint64 paciente, qint64 proprio)
{
    if (paciente <= 0) return std::nullopt;
    try {
        db::Query trava(tr->database(), tr);
        trava.setSql(QStringList{QStringLiteral("SELECT CODIGOPAC FROM PACIENTE WHERE CODIGOPAC = :CODIGOPAC WITH LOCK")});
        trava.setParam(QStringLiteral("CODIGOPAC"), paciente);
        trava.open();
        // The lock belongs to the transaction, so closing the query did not give it up.
        trava.close();
    } catch (const db::Error& e) {
        if (!db::isLockConflict(e)) throw;
        Aberta a;
        a.emGravacao = true;
        return a;
    }
    // Read under the claim: an admission another station stored before it
    // is seen, and none is stored until this transaction ends.
    db::Query q(tr->database(), tr);
    // The bed whose row names the admission wins over the one stored in the admission. With
    // several open admissions the lowest number comes back.
    q.setSql(QStringList{QStringLiteral("SELECT FIRST 1 C.CODIGOCPS, COALESCE(L.LEITO, C.A_LEITO) AS LEITO,"),
                         QStringLiteral("COALESCE(L.A_NOME, LC.A_NOME) AS NOMELEITO FROM CPS1 C"),
                         QStringLiteral("LEFT JOIN LEITOS L ON (L.CODIGOINT = C.CODIGOCPS)"),
                         QStringLiteral("LEFT JOIN LEITOS LC ON (LC.LEITO = C.A_LEITO)"),
                         QStringLiteral("WHERE C.CODIGOPAC = :CODIGOPAC AND C.CODIGOPLA IN (3, 7, 9) AND C.DATASAIDA IS NULL"),
                         QStringLiteral("AND C.CODIGOCPS <> :PROPRIO ORDER BY C.CODIGOCPS")});
    q.setParam(QStringLiteral("CODIGOPAC"), paciente);
    q.setParam(QStringLiteral("PROPRIO"), proprio);
    q.open();
    if (q.isEmpty()) return std::nullopt;
    Aberta a;
    a.atendimento = q.fieldByName(QStringLiteral("CODIGOCPS"))->asLargeInt();
    a.leito = q.fieldByName(QStringLiteral("LEITO"))->asInteger();
    a.nomeLeito = q.fieldByName(QStringLiteral("NOMELEITO"))->asString().trimmed();
    return a;
}

QString textoInternado(const Aberta& aberta)
{
    if (aberta.emGravacao)
        return QStringLiteral("Paciente já está Internado\rOutra estação está gravando um atendimento deste paciente agora.");
    QString leito;
    if (aberta.leito > 0)
        leito = QStringLiteral("Leito: ") + (aberta.nomeLeito.isEmpty() ? QString::number(aberta.leito) : aberta.nomeLeito) +
                QStringLiteral("\r");
    // The number is filled in before the bed text is joined on, so a % in a bed's name is not
    // taken for a place marker.
    return QStringLiteral("Paciente já está Internado\rCPS: %1\r").arg(aberta.atendimento) + leito + QStringLiteral("Deseja ir para a CPS ");
}

}  // namespace internacoes
