#include "core/Janelas.h"

#include "core/Sobre.h"
#include "lookups/Janelas.h"
#include "patients/Janelas.h"
#include "platform/ui/WindowRegistry.h"

void RegistraJanelas(ui::WindowRegistry& registro)
{
    // One line per subsystem directory that has child windows of the main
    // window (the login, the password and personal-data dialogs are opened
    // by the main window itself).
    patients::registerWindows(registro);
    lookups::registerWindows(registro);
    // The core's own windows opened from the menu.
    registro.add<TAboutBox>();
}
