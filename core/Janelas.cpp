#include "core/Janelas.h"

#include "platform/ui/WindowRegistry.h"

void RegistraJanelas(ui::WindowRegistry& registro)
{
    // One line per subsystem directory, as each gets child windows of the
    // main window: `<directory>::registerWindows(registro);`. None of the
    // windows built so far is a child window (the login, the password and
    // personal-data dialogs are opened by the main window itself).
    (void)registro;
}
