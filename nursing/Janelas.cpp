#include "nursing/Janelas.h"

#include "nursing/EscalasEnfermagem.h"
#include "platform/ui/WindowRegistry.h"

namespace nursing {

void registerWindows(ui::WindowRegistry& registro)
{
    // The assessment scales of an attendance with the summary of their results.
    registro.add<TEscalasEnfermagem>();
}

}  // namespace nursing
