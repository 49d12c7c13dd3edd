#include "sus/Janelas.h"

#include "platform/ui/WindowRegistry.h"
#include "sus/Compatibilidade.h"
#include "sus/CoronaVirus.h"
#include "sus/FrLancaAIH.h"
#include "sus/InsProcedimentoSUS.h"
#include "sus/xAihpROC.h"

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
}

}  // namespace sus
