#include "nursing/Janelas.h"

#include "nursing/Cad_Aprasamento.h"
#include "nursing/HorariosPrescricao.h"
#include "platform/ui/WindowRegistry.h"

namespace nursing {

void registerWindows(ui::WindowRegistry& registro)
{
    // The administration schedule: the menu "Aprazamento de Enfermagem".
    registro.add<TCad_Aprasamento>();
    // The standard administration hours the schedule's generation reads.
    registro.add<THorariosPrescricao>();
}

}  // namespace nursing
