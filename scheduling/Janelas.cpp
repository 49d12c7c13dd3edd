#include "scheduling/Janelas.h"

#include "platform/ui/WindowRegistry.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/SolicitaInter.h"

namespace scheduling {

void registerWindows(ui::WindowRegistry& registro)
{
    // The authorisation request, opened by class name by the windows that
    // write requests.
    registro.add<TSolicitaInter>();
    // The appointment book, opened by the main menu and by the attendance window.
    registro.add<TRegMarcacao>();
}

}  // namespace scheduling
