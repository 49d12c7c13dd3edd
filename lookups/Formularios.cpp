/*
 * Registers the print form "RelSQL": given a "RELATORIO" number, it loads that report's
 * definition, runs its script on the Fatura database and has a TRelSQL lay the rows out as a
 * Document.
 */
#include "lookups/Formularios.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "lookups/ImprimeSQL.h"
#include "lookups/RelatorioSQL.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"

namespace lookups {

void registerForms(report::FormRegistry& registro)
{
    // The user-defined report "RELATORIO" over its statement's rows, as
    // "Imprimir" of the reports window prints it.
    registro.add(QStringLiteral("RelSQL"), [](const QVariantMap& k) {
        db::Database& banco = *SGBD()->Fatura;
        db::Transaction& tr = *SGBD()->TransFatura;
        relsql::Relatorio r;
        // A missing or non-numeric "RELATORIO" reads as 0; when leRelatorio fails, the caller gets
        // an empty Document.
        if (!relsql::leRelatorio(banco, tr, k.value(QStringLiteral("RELATORIO")).toInt(), r)) return report::Document();
        db::Query consulta(&banco, &tr);
        consulta.setSql(r.script);
        consulta.open();
        TRelSQL rel;
        if (DadosUsuarios()->Vendedor && DadosUsuarios()->Vendedor->active())
            rel.usuario = DadosUsuarios()->Vendedor->fieldByName(QStringLiteral("A_NOME"))->asString();
        rel.empresa = relsql::leEmpresa(banco, tr);
        // The report stays owned by rel and reads consulta while it is laid out, so layout() has
        // to run before these locals go.
        return rel.prepara(consulta, r, relsql::leLayout(banco, tr, r.indice)).layout();
    });
}

}  // namespace lookups
