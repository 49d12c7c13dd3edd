#include "sus/Janelas.h"

#include "platform/ui/WindowRegistry.h"
#include "sus/Compatibilidade.h"

namespace sus {

void registerWindows(ui::WindowRegistry& registro)
{
    // The compatible-procedure picker of the outpatient account.
    registro.add<TCompatibilidade>();
}

}  // namespace sus
