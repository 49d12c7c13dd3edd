/*
 * Works out how much of an insurer's monthly amount the current month's appointments have used,
 * and the text showing it. The insurer's type decides first whether the group appears; the sum
 * runs only when REMESSA holds a value.
 */
#include "scheduling/OrcamentoConvenio.h"

#include <QtCore/QLocale>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace orcamento {

QString formataValor(double valor)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 2);
}

Orcamento doConvenio(const QVariant& convenio, const QDate& hoje)
{
    Orcamento r;
    bool ok = false;
    const int codigo = convenio.toInt(&ok);
    TSGBD* s = SGBD();
    // A null or non-numeric code, or no SGBD object, returns the untouched defaults before any
    // query.
    if (convenio.isNull() || !ok || !s) return r;
    db::Query conv(s->Fatura, s->TransFatura);
    conv.setSql(QStringLiteral("SELECT FROMCONVENIO, REMESSA FROM CONVENIO WHERE CONVENIO = :C"));
    conv.setParam(QStringLiteral("C"), codigo);
    conv.open();
    if (conv.isEmpty()) return r;
    const int tipo = conv.fieldByName(QStringLiteral("FROMCONVENIO"))->asInteger();
    if (tipo != 0 && tipo != 8 && tipo != 10) {
        r.grupoSus = Orcamento::Grupo::Esconde;
        return r;
    }
    r.grupoSus = Orcamento::Grupo::Mostra;
    const QVariant remessa = conv.fieldByName(QStringLiteral("REMESSA"))->value();
    // Without a REMESSA the group stays marked Mostra, but no figures are filled in.
    if (remessa.isNull()) return r;
    // The month as a date range: the same rows as extracting year and month,
    // and the index on DATA still serves.
    const QDate inicio(hoje.year(), hoje.month(), 1);
    db::Query soma(s->Fatura, s->TransFatura);
    // The inner join drops appointments whose procedure has no SERVICOS row, so they add nothing.
    soma.setSql(QStringList{QStringLiteral("SELECT SUM(S.TOTAL) AS TOTAL FROM MARCACAO M"),
                            QStringLiteral("INNER JOIN SERVICOS S ON (S.CODIGOSERV = M.CODIGOPROC)"),
                            QStringLiteral("WHERE M.CONVENIO = :C AND M.DATA >= :INICIO AND M.DATA < :FIM")});
    soma.setParam(QStringLiteral("C"), codigo);
    soma.setParam(QStringLiteral("INICIO"), inicio);
    // Exclusive end: 15 December gives 1 December up to, not including, 1 January.
    soma.setParam(QStringLiteral("FIM"), inicio.addMonths(1));
    soma.open();
    r.usado = soma.isEmpty() ? 0.0 : soma.field(0)->asFloat();
    // Goes negative once overspent: REMESSA 1000 with 1200.5 used gives "1.200,50/-200,50".
    r.saldo = remessa.toDouble() - r.usado;
    r.visivel = true;
    r.texto = formataValor(r.usado) + QLatin1Char('/') + formataValor(r.saldo);
    return r;
}

}  // namespace orcamento
