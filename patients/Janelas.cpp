#include "patients/Janelas.h"

#include "platform/ui/WindowRegistry.h"

namespace patients {

void registerWindows(ui::WindowRegistry& registro)
{
    // One line per window of the patient register, as each is built.
    (void)registro;
}

} // namespace patients
