#include "pharmacy/Janelas.h"

#include "pharmacy/AuditConta.h"
#include "platform/ui/WindowRegistry.h"

namespace pharmacy {

void registerWindows(ui::WindowRegistry& registro)
{
    // "Ficha de Gasto de Paciente" of the main menu.
    registro.add<TAuditConta>();
}

}  // namespace pharmacy
