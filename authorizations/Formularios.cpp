#include "authorizations/Formularios.h"

#include <QtCore/QVariantMap>

#include "authorizations/Ficha_PlanservEEx1.h"
#include "authorizations/Ficha_Tiss2Sol.h"
#include "authorizations/GuiaAutoriza5.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace authorizations {

void registerForms(report::FormRegistry& registro)
{
    // The request "SOLICITACAO" in each of its guides, signed.
    const auto numero = [](const QVariantMap& k) { return k.value(QStringLiteral("SOLICITACAO")).toInt(); };
    registro.add(QStringLiteral("GuiaAutoriza5"), [numero](const QVariantMap& k) {
        TGuiaAutoriza5 g;
        g.w_Assinatura = true;
        return g.Documento(numero(k));
    });
    registro.add(QStringLiteral("GuiaAutoriza3"), [numero](const QVariantMap& k) {
        report::Document doc;
        for (const bool relatorio : {false, true}) {
            TGuiaAutoriza3 g;
            g.w_Assinatura = true;
            doc.append(g.Documento(numero(k), relatorio));
        }
        return doc;
    });
    registro.add(QStringLiteral("Ficha_PlanservEEx1"), [numero](const QVariantMap& k) {
        TFicha_PlanservEEx1 g;
        return g.Documento(numero(k));
    });
    registro.add(QStringLiteral("Ficha_Tiss2Sol"), [numero](const QVariantMap& k) {
        TFicha_Tiss2Sol g;
        return g.Documento(numero(k));
    });
}

}  // namespace authorizations
