#include "patients/Janelas.h"

#include "patients/Cad_Pacientes.h"
#include "platform/ui/WindowRegistry.h"

namespace patients {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TCad_Pacientes>();
}

} // namespace patients
