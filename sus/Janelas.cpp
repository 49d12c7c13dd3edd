#include "sus/Janelas.h"

#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>
#include "sus/Compatibilidade.h"
#include "sus/CoronaVirus.h"
#include "sus/FrLancaAIH.h"
#include "sus/InsProcedimentoSUS.h"
#include "sus/xAihpROC.h"
#include "sus/xCidproc.h"

namespace sus {

void registerWindows(ui::WindowRegistry& registro)
{
    // The compatible-procedure picker of the outpatient account.
    registro.add<TCompatibilidade>();
    // The public-system procedure of several professionals (F4 of the attendance).
    registro.add<TInsProcedimentoSUS>();
    // The AIH frame of the attendance window's page "SUS - AIH".
    registro.add<TFrLancaAIH>();
    // The AIH request of an admission, opened by the physician's record,
    // the admission note and the surgical bulletin.
    registro.add<TAihpROC>();
    // The notifications of suspected COVID-19 cases, from the main menu.
    registro.add<TCoronaVirus>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    registro.add<TCIDPROC>(QStringLiteral("Atendimentos Convênios"));
}

}  // namespace sus
