#include "authorizations/Formularios.h"

#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include "authorizations/EmpresaSolicitante.h"
#include "authorizations/Ficha_PlanservEEx1.h"
#include "authorizations/Ficha_Tiss2Sol.h"
#include "authorizations/GuiaAutoriza5.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace authorizations {

namespace {

// The requesting company with the longest name, as the company chooser offers it.
struct Solicitante {
    QString nome, cnpj;
};
Solicitante formSolicitante()
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT FIRST 1 NOME, CNPJ FROM SOLICITANTE ORDER BY CHAR_LENGTH(NOME) DESC"));
    q.open();
    if (q.isEmpty()) return {};
    return {q.field(0)->asString().trimmed(), q.field(1)->asString().trimmed()};
}

}  // namespace

void registerForms(report::FormRegistry& registro)
{
    // The request "SOLICITACAO" in each of its guides, signed.
    const auto numero = [](const QVariantMap& k) { return k.value(QStringLiteral("SOLICITACAO")).toInt(); };
    registro.add(QStringLiteral("GuiaAutoriza5"), [numero](const QVariantMap& k) {
        TGuiaAutoriza5 g;
        g.w_Assinatura = true;
        return g.Documento(numero(k));
    });
    // The guide and the physician's report, then both under another
    // requesting company chosen for the print.
    registro.add(QStringLiteral("GuiaAutoriza3"), [numero](const QVariantMap& k) {
        report::Document doc;
        for (const bool outra : {false, true})
            for (const bool relatorio : {false, true}) {
                TGuiaAutoriza3 g;
                g.w_Assinatura = true;
                if (outra) {
                    const Solicitante s = formSolicitante();
                    g.MudarEmpresa = true;
                    g.QRLabel44 = s.nome;
                    g.QRLabel49 = empresasol::mascaraCnpj(s.cnpj);
                }
                doc.append(g.Documento(numero(k), relatorio));
            }
        return doc;
    });
    registro.add(QStringLiteral("Ficha_PlanservEEx1"), [numero](const QVariantMap& k) {
        TFicha_PlanservEEx1 g;
        return g.Documento(numero(k));
    });
    // The guide with every procedure (five a page, a page per service type),
    // then under another requesting company.
    registro.add(QStringLiteral("Ficha_Tiss2Sol"), [numero](const QVariantMap& k) {
        report::Document doc;
        {
            TFicha_Tiss2Sol g;
            doc.append(g.Documento(numero(k)));
        }
        const Solicitante s = formSolicitante();
        TFicha_Tiss2Sol outra;
        outra.MudarEmpresa = true;
        outra.RAZAOSOCIAL = s.nome;
        outra.w_CNPJSol = empresasol::mascaraCnpj(s.cnpj);
        doc.append(outra.Documento(numero(k)));
        return doc;
    });
}

}  // namespace authorizations
