/*
 * Supplies the discharge reports with their query and with the texts derived from stored codes.
 * The select comes back as lines with the caller's condition last, ready to be given to a query.
 * The reason's text and the title are worked out in memory from MOTIVO, while the TISS description
 * and the physician's line each run a small query. Codes that are blank, malformed or unknown give
 * empty texts instead of errors, except that the title falls back to the discharge one.
 */
#include "clinical_documents/RelAltaComum.h"

#include <QtCore/QVariant>

#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace relalta {

// The inner joins leave out a report whose attendance or patient row is missing. The condition is
// the last line, so it may also carry an ordering, which decides the row that primeira keeps.
QStringList consulta(const QString& condicao, bool primeira)
{
    return {QStringLiteral("SELECT ") + (primeira ? QStringLiteral("FIRST 1 ") : QString()) +
                QStringLiteral("alta.codigo, paciente.apelido, paciente.a_nome, ALTA.TIPOALTATISS, alta.codigocps, alta.MOTIVO, "
                               "paciente.nasc, paciente.CODIGOPAC, paciente.sexo, paciente.naturalidade,cps1.a_datafat,cps1.datasaida,"
                               "alta.historico,alta.evolucao, alta.diagnostico,alta.condicao, alta.plano,alta.medicamento, alta.medresp, "
                               "alta.a_medico, alta.data, cps1.A_CID, alta.tipo_alta, cps1.convenio"),
            QStringLiteral("FROM alta"), QStringLiteral("inner join cps1 on (cps1.codigocps=alta.codigocps)"),
            QStringLiteral("inner join paciente on (cps1.codigopac=paciente.codigopac)"), condicao};
}

QString textoMotivo(const QString& motivo)
{
    static const char* const textos[] = {"1 - Alta", "2 - Óbito", "3 - Transferência", "4 - Outros",
                                         "5 - Suspensas", "6 - A pedido", "7 - Internação"};
    bool ok = false;
    const int i = motivo.trimmed().toInt(&ok);
    // The range is checked before indexing, as the codes start at 1 and the array at 0: " 2 "
    // gives "2 - Óbito", while "0", "8" and "x" give empty text.
    return ok && i >= 1 && i <= 7 ? QString::fromUtf8(textos[i - 1]) : QString();
}

QString titulo(const QString& motivo)
{
    const QString m = motivo.trimmed();
    return m == QLatin1String("3")   ? QStringLiteral("RELATÓRIO DE TRANSFERÊNCIA")
           : m == QLatin1String("2") ? QStringLiteral("RELATÓRIO DE ÓBITO")
                                     : QStringLiteral("RELATÓRIO DE ALTA");
}

QString descricaoTiss(const QString& codigo)
{
    // A blank code is answered without a query.
    if (codigo.trimmed().isEmpty()) return {};
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT DESCRICAO FROM TISS114 WHERE CODIGO=:CODIGO"));
    q.setParam(QStringLiteral("CODIGO"), codigo.trimmed());
    q.open();
    return q.isEmpty() ? QString() : q.field(0)->asString().trimmed();
}

Medico medico(const QString& codigo)
{
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok) return {};
    db::Query q;
    NaPrincipal(q);
    q.setSql(QStringLiteral("SELECT A_NOME, A_CPF, A_CREMEB, UFCREMEB FROM MEDICOS WHERE A_MEDICOS=:MEDICO"));
    q.setParam(QStringLiteral("MEDICO"), n);
    q.open();
    if (q.isEmpty()) return {};
    // The fields follow the select, where the CPF is column 1 and the council number column 2;
    // hence the jump from 0 to 2 in the line.
    return {q.field(0)->asString().trimmed() + QStringLiteral(" CRM: ") + q.field(2)->asString().trimmed() + QStringLiteral(" / ") +
                q.field(3)->asString().trimmed(),
            q.field(1)->asString().trimmed()};
}

}  // namespace relalta
