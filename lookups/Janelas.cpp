#include "lookups/Janelas.h"

#include "lookups/FormSQL.h"
#include "platform/ui/WindowRegistry.h"

namespace lookups {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFormSQL>();
}

}  // namespace lookups
