#include "wound_care/Janelas.h"

#include "platform/ui/WindowRegistry.h"
#include "wound_care/Curativos.h"

namespace wound_care {

void registerWindows(ui::WindowRegistry& registro)
{
    // The wound-care record of the main menu.
    registro.add<TCurativos>();
}

}  // namespace wound_care
