#include "billing_reports/Formularios.h"

#include <QtCore/QList>
#include <QtCore/QVariantMap>

#include "billing_reports/GuiaResumoInternacao.h"
#include "billing_reports/OpcoesConta.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace billing_reports {

void registerForms(report::FormRegistry& registro)
{
    // The earliest layout of the stay's summary guide, every treatment of the
    // inpatient account "CONTA" charged, as the account window prepares it.
    registro.add(QStringLiteral("GuiaResumoInternacao"), [](const QVariantMap& k) {
        const int conta = k.value(QStringLiteral("CONTA")).toInt();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT TRATAMENTO FROM INTER2 WHERE CODIGOINT = :C ORDER BY A_DATA, A_HORA"));
        q.setParam(QStringLiteral("C"), conta);
        q.open();
        QList<int> tratamentos;
        for (; !q.eof(); q.next()) tratamentos << q.field(0)->asInteger();
        const OpcoesConta o;
        TGuiaResumoInternacao guia;
        guia.Prepara(guiaresumo::consulta(conta, tratamentos), 1, guiaresumo::flag(o.cobranca, false, 0), guiaresumo::filtro(o), false, true);
        return guia.Documento();
    });
}

}  // namespace billing_reports
