#include "pharmacy/Formularios.h"

#include <QtCore/QVariantMap>

#include "pharmacy/RelPV.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace pharmacy {

void registerForms(report::FormRegistry& registro)
{
    // The product order "PEDIDO", its products summed.
    registro.add(QStringLiteral("RelPV"), [](const QVariantMap& k) {
        TRelPV f;
        f.Prepara(k.value(QStringLiteral("PEDIDO")).toLongLong(), true);
        return f.Documento();
    });
}

}  // namespace pharmacy
