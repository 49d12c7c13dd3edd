#include "attendance/Janelas.h"

#include "attendance/Cad_CPS.h"
#include "attendance/Guiche.h"
#include "platform/ui/WindowRegistry.h"

namespace attendance {

void registerWindows(ui::WindowRegistry& registro)
{
    // One line per window of the attendance subsystem, as each is built.
    registro.add<TGuiche>();
    registro.add<TCad_CPS>();
}

}  // namespace attendance
