#include "administration/Janelas.h"

#include "administration/Empresa.h"
#include "platform/ui/WindowRegistry.h"

namespace administration {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TEmpresa>();
}

}  // namespace administration
