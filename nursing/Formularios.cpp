#include "nursing/Formularios.h"

#include <QtCore/QVariantMap>

#include "nursing/Ficha_SinaisVitaes.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace nursing {

void registerForms(report::FormRegistry& registro)
{
    // Every entry of the inpatient attendance.
    registro.add(QStringLiteral("Ficha_SinaisVitaes"), [](const QVariantMap& k) {
        TFicha_SinaisVitaes f;
        return f.Documento(k.value(QStringLiteral("CODIGOCPS")).toInt());
    });
}

}  // namespace nursing
