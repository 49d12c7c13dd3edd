#include "sus/Formularios.h"

#include <QtCore/QDate>
#include <QtCore/QVariantMap>

#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"
#include "sus/FichaCovid.h"
#include "sus/RelPactuacao.h"

namespace sus {

void registerForms(report::FormRegistry& registro)
{
    // The agreed-quantity year of the day "DATA".
    registro.add(QStringLiteral("RelPactuacao"),
                 [](const QVariantMap& k) { return TRelPactuacao::Documento(k.value(QStringLiteral("DATA")).toDate().year()); });
    // The notification sheet of the COVID-19 notification "COVID".
    registro.add(QStringLiteral("Ficha_Covid"), [](const QVariantMap& k) {
        TFicha_Covid f;
        return f.Documento(k.value(QStringLiteral("COVID")).toLongLong());
    });
}

}  // namespace sus
