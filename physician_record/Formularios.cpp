#include "physician_record/Formularios.h"

#include <QtCore/QVariantMap>

#include "physician_record/GinecoPreNatal.h"
#include "physician_record/RelSolMudanca.h"
#include "platform/report/Document.h"
#include "platform/report/FormRegistry.h"

namespace physician_record {

void registerForms(report::FormRegistry& registro)
{
    // The blank prenatal card, front and back.
    registro.add(QStringLiteral("GinecoPreNatalFrente"), [](const QVariantMap&) { return TGinecoPreNatalFrente().Documento(); });
    registro.add(QStringLiteral("GinecoVersoPreNatal"), [](const QVariantMap&) { return TGinecoVersoPreNatal().Documento(); });
    registro.add(QStringLiteral("RelSolMudanca"), [](const QVariantMap&) { return fichasesp::RelSolMudanca(); });
}

}  // namespace physician_record
