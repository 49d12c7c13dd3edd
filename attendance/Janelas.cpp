#include "attendance/Janelas.h"

#include "attendance/Cad_APAC.h"
#include "attendance/Cad_CPS.h"
#include "attendance/ClassificaRisco.h"
#include "attendance/Guiche.h"
#include "attendance/InformeConsultorio.h"

#include <QtCore/QString>
#include <QtCore/QVariant>

#include "data/DadosAtendimento.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/WindowRegistry.h"

namespace attendance {

void registerWindows(ui::WindowRegistry& registro)
{
    // One line per window of the attendance subsystem, as each is built.
    registro.add<TGuiche>();
    registro.add<TClassificaRisco>();
    // Asked by the main menu before the physician's record opens.
    registro.add<TInformeConsultorio>();
    registro.add<TCad_CPS>();
    // Opened by the attendance window's "APAC" on its current attendance,
    // under the attendance's rights (a child window finds them on its owner).
    registro.add(QStringLiteral("TCad_APAC"), [] {
        auto* w = new TCad_APAC(nullptr);
        w->setProperty("programa", QStringLiteral("Atendimentos Convênios"));
        db::DataSet* cps1 = DadosAtendimento() ? DadosAtendimento()->CPS1 : nullptr;
        w->abre(cps1 && cps1->active() && !cps1->isEmpty() ? cps1->fieldByName(QStringLiteral("CODIGOCPS"))->asInteger() : 0);
        return w;
    });
}

}  // namespace attendance
