#include "inpatient_record/Janelas.h"

#include "inpatient_record/Cad_Enfermagem.h"
#include "platform/ui/WindowRegistry.h"

namespace inpatient_record {

void registerWindows(ui::WindowRegistry& registro)
{
    // "Evolução do Paciente" of the main menu and its toolbar button.
    registro.add<TCad_Enfermagem>();
}

}  // namespace inpatient_record
