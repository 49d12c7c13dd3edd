/*
 * Turns columns of a dataset's current row into the text that printed pages show, and finds the
 * company that heads them; both company functions end in the same relsql::leEmpresa call over the
 * shared Fatura connection and transaction.
 */
#include "prints/CamposImpressao.h"

#include <QtCore/QDateTime>
#include <QtCore/QLatin1String>

#include "core/Formatacao.h"
#include "data/DadosEmpresa.h"
#include "data/U_SGBD.h"
#include "platform/db/ColumnText.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

namespace impressao {

QString texto(db::Query* q, const char* nome)
{
    // A phone is stored as digits and printed as the phone box shows it.
    return core::TextoImpresso(QLatin1String(nome), db::columnText(q, nome));
}

QString data(db::Query* q, const char* nome) { return db::columnDateTime(q, nome).toString(QStringLiteral("dd/MM/yyyy")); }

relsql::Empresa empresaAtual()
{
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, texto(DadosEmpresa()->Empresas, "CODIGO"));
}

relsql::Empresa empresaDoAtendimento(qint64 codigocps)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT V.EMPRESA FROM CPS1 C INNER JOIN CONVENIO V ON (V.CONVENIO = C.CONVENIO) WHERE C.CODIGOCPS = :CODIGOCPS"));
    q.setParam(QStringLiteral("CODIGOCPS"), codigocps);
    q.open();
    const QString propria = texto(&q, "EMPRESA");
    // An attendance that is not found, or an insurer whose EMPRESA is null, also reads as empty
    // here and so gets the header company.
    if (propria.isEmpty() || propria == QLatin1String("0")) return empresaAtual();
    return relsql::leEmpresa(*SGBD()->Fatura, *SGBD()->TransFatura, propria);
}

}  // namespace impressao
