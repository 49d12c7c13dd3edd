/*
 * Registers three print forms by name; each entry is a function that takes a map of keys and
 * returns a laid-out document. The keys are read when a form is asked for, not at registration,
 * and a missing one becomes 0 or an invalid date through QVariant's conversions.
 */
#include "inpatient_record/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QVariantMap>

#include "data/U_SGBD.h"
#include "inpatient_record/DiagnosticoEnfermagem.h"
#include "inpatient_record/PassagemPlantao.h"
#include "inpatient_record/RelControleDispositivo.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/report/Report.h"
#include "platform/report/FormRegistry.h"

namespace inpatient_record {

void registerForms(report::FormRegistry& registro)
{
    // The day's notes of every attendance, portrait then landscape.
    registro.add(QStringLiteral("xRelPassaPlantao"), [](const QVariantMap& k) {
        report::Document doc;
        // The orientation is a constructor argument, so each pass builds its own report object.
        // That object dies with the pass, which is why its document is appended here.
        for (const bool vertical : {true, false}) {
            passaplantao::TRelPassaPlantao r(vertical);
            r.Abre(k.value(QStringLiteral("DATA")).toDate(), false, true, 0, k.value(QStringLiteral("CODIGOCPS")).toLongLong());
            doc.append(r.Documento());
        }
        return doc;
    });
    // The attendance's devices.
    registro.add(QStringLiteral("RelControleDispositivo"), [](const QVariantMap& k) {
        TRelControleDispositivo r(SGBD()->TransFatura);
        // DATA carries only a day; the report takes a moment, so a fixed 10:30 is joined to it.
        return r.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong(),
                           QDateTime(k.value(QStringLiteral("DATA")).toDate(), QTime(10, 30)));
    });
    // Every nursing diagnosis of the attendance with its answers.
    registro.add(QStringLiteral("DiagnosticoEnfermagem"), [](const QVariantMap& k) {
        const qint64 cps = k.value(QStringLiteral("CODIGOCPS")).toLongLong();
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT INDICE, DIAGNOSTICO FROM PRESC_ENF_NOVA WHERE CODIGOCPS = :C ORDER BY INDICE"));
        q.setParam(QStringLiteral("C"), cps);
        q.open();
        QList<QPair<int, int>> linhas;
        // The pairs keep the INDICE order of the query. An attendance without diagnoses leaves the
        // list empty, and MontaFicha still runs with it.
        for (; !q.eof(); q.next()) linhas << qMakePair(q.field(0)->asInteger(), q.field(1)->asInteger());
        report::Report r;
        TDiagnosticoEnf::MontaFicha(r, QString::number(cps), linhas);
        return r.layout();
    });
}

}  // namespace inpatient_record
