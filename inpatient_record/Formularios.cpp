#include "inpatient_record/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QVariantMap>

#include "data/U_SGBD.h"
#include "inpatient_record/PassagemPlantao.h"
#include "inpatient_record/RelControleDispositivo.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace inpatient_record {

void registerForms(report::FormRegistry& registro)
{
    // The day's notes of every attendance, portrait then landscape.
    registro.add(QStringLiteral("xRelPassaPlantao"), [](const QVariantMap& k) {
        report::Document doc;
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
        return r.Documento(k.value(QStringLiteral("CODIGOCPS")).toLongLong(),
                           QDateTime(k.value(QStringLiteral("DATA")).toDate(), QTime(10, 30)));
    });
}

}  // namespace inpatient_record
