#include "inpatient_record/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QVariantMap>

#include "inpatient_record/PassagemPlantao.h"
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
}

}  // namespace inpatient_record
