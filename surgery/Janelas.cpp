#include "surgery/Janelas.h"

#include "platform/ui/WindowRegistry.h"

namespace surgery {

void registerWindows(ui::WindowRegistry&)
{
    // The subsystem has prints only so far (the surgeon's, the anaesthetist's
    // and the OPME request), which their openers make themselves.
}

}  // namespace surgery
