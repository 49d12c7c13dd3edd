#include "authorizations/Janelas.h"

#include "authorizations/ControleAutoriza.h"
#include "authorizations/SolicitaInter.h"
#include "platform/ui/WindowRegistry.h"

namespace authorizations {

void registerWindows(ui::WindowRegistry& registro)
{
    // The authorisation request, opened by class name by the windows that
    // write requests.
    registro.add<TSolicitaInter>();
    // The authorisation desk's work list, opened by the main menu.
    registro.add<TControleAutoriza>();
}

}  // namespace authorizations
