#include "prescription/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <memory>

#include "data/Arquivos.h"
#include "data/Dados.h"
#include "data/U_SGBD.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "platform/report/Report.h"
#include "prescription/Ficha_CCIH.h"
#include "prescription/Ficha_ExamesInt1.h"
#include "prescription/Ficha_PrescricaoItens.h"
#include "prescription/GuiaAutoriza4.h"
#include "prescription/RelCCIH.h"
#include "prescription/Rel_SUS1.h"

namespace {

// The keys a statement gives for the attendance "CODIGOCPS" (bound as :C), in order.
QList<int> formPrescChaves(const QVariantMap& k, const QString& sql)
{
    QList<int> out;
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(sql);
    q.setParam(QStringLiteral("C"), k.value(QStringLiteral("CODIGOCPS")));
    for (q.open(); !q.eof(); q.next()) out << q.field(0)->asInteger();
    return out;
}

// The attendance's prescription with the most items of a table (A_NOTAMED its column).
int formPrescMaisItens(const QVariantMap& k, const char* tabela)
{
    const QList<int> n = formPrescChaves(
        k, QStringLiteral("SELECT FIRST 1 N.A_NOTAMED FROM NOTAMED N JOIN %1 I ON (I.A_NOTAMED = N.A_NOTAMED) WHERE N.CODIGOCPS = :C "
                          "GROUP BY N.A_NOTAMED ORDER BY COUNT(*) DESC, N.A_NOTAMED")
               .arg(QLatin1String(tabela)));
    return n.isEmpty() ? 0 : n.first();
}

}  // namespace

namespace prescription {

void registerForms(report::FormRegistry& registro)
{
    // The pharmacy's sheet of the attendance's longest prescription.
    registro.add(QStringLiteral("Ficha_PrescricaoItens"), [](const QVariantMap& k) {
        TFicha_PrescricaoItens f;
        f.SelecionaPrescricao(formPrescMaisItens(k, "NOTAMED2"));
        return f.Documento();
    });
    // The exam requests of the prescription with the most: the inpatient's
    // sheet, the public system's request.
    registro.add(QStringLiteral("Ficha_ExamesInt1"), [](const QVariantMap& k) {
        TFicha_ExamesInt1 f;
        f.Nota = formPrescMaisItens(k, "NOTAMED3");
        return f.monta()->layout();
    });
    registro.add(QStringLiteral("Rel_SUS1"), [](const QVariantMap& k) {
        TRel_SUS1 f;
        f.Nota = formPrescMaisItens(k, "NOTAMED3");
        f.w_Nome = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI");
        return f.monta()->layout();
    });
    // The exams and therapies guide of the attendance made the current one.
    registro.add(QStringLiteral("GuiaAutoriza4"), [](const QVariantMap& k) {
        Dados()->FixaCPS(k.value(QStringLiteral("CODIGOCPS")).toString());
        TGuiaAutoriza4 g;
        g.w_MedicoSol = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI");
        g.w_Cremeb = QStringLiteral("5100123456");
        g.w_Cid10 = QStringLiteral("K35.8 APENDICITE AGUDA COM PERITONITE GENERALIZADA E ABSCESSO PERITONEAL");
        return g.monta()->layout();
    });
    // Every antimicrobial request of the attendance.
    registro.add(QStringLiteral("Ficha_CCIH"), [](const QVariantMap& k) {
        report::Document doc;
        for (const int i : formPrescChaves(k, QStringLiteral("SELECT INDICE FROM CCIH WHERE CPS = :C ORDER BY INDICE"))) {
            TFicha_CCIH f;
            f.Indice = i;
            f.varcps = k.value(QStringLiteral("CODIGOCPS")).toString();
            doc.append(f.monta()->layout());
        }
        return doc;
    });
    // The committee's lists of the last month: by form date, by treatment
    // start in its three groupings, and the controlled products issued.
    registro.add(QStringLiteral("Rel_CCIH"), [](const QVariantMap& k) {
        relccih::Filtro f;
        f.data2 = k.value(QStringLiteral("DATA")).toDate();
        f.data1 = f.data2.addDays(-30);
        report::Document doc;
        for (const bool tipo : {false, true}) {
            f.tipoRelatorio = tipo;
            TRel_CCIH r;
            r.Prepara(f);
            doc.append(r.Documento());
        }
        for (int grupo = 0; grupo < 3; ++grupo) {
            f.grupo = grupo;
            TRel_CCIH2 r;
            r.Prepara(f);
            doc.append(r.Documento());
        }
        TListaCCIH l;
        l.data1 = f.data1.toString(QStringLiteral("dd/MM/yyyy"));
        l.data2 = f.data2.toString(QStringLiteral("dd/MM/yyyy"));
        doc.append(l.Documento());
        return doc;
    });
}

}  // namespace prescription
