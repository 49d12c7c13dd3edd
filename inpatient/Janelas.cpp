#include "inpatient/Janelas.h"

#include "platform/ui/WindowRegistry.h"

namespace inpatient {

void registerWindows(ui::WindowRegistry& registro)
{
    // Only print forms so far (the discharge summary and the stay-extension
    // guide, printed from the attendance record); the subsystem's windows
    // register here as they are built.
    static_cast<void>(registro);
}

}  // namespace inpatient
