#include "attendance/Janelas.h"

#include "attendance/Cad_CPS.h"
#include "attendance/ClassificaRisco.h"
#include "attendance/Guiche.h"
#include "attendance/InformeConsultorio.h"
#include "platform/ui/WindowRegistry.h"

namespace attendance {

void registerWindows(ui::WindowRegistry& registro)
{
    // One line per window of the attendance subsystem, as each is built.
    registro.add<TGuiche>();
    registro.add<TClassificaRisco>();
    // Asked by the main menu before the physician's record opens.
    registro.add<TInformeConsultorio>();
    registro.add<TCad_CPS>();
}

}  // namespace attendance
