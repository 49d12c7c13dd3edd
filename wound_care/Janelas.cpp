#include "wound_care/Janelas.h"

#include "platform/ui/WindowRegistry.h"
#include "wound_care/Curativos.h"
#include "wound_care/PrevencaoLesaoPele.h"

namespace wound_care {

void registerWindows(ui::WindowRegistry& registro)
{
    // The wound-care record of the main menu.
    registro.add<TCurativos>();
    // The skin-lesion prevention record of the main menu.
    registro.add<TPrevencaoLesaoPele>();
}

}  // namespace wound_care
