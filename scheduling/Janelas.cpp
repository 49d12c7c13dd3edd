#include "scheduling/Janelas.h"

#include "platform/ui/WindowRegistry.h"

namespace scheduling {

void registerWindows(ui::WindowRegistry&)
{
    // The surgical agenda is a frame of the physician's record, not a window
    // of its own; the authorisation request lives in authorizations/.
}

}  // namespace scheduling
