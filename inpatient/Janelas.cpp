#include "inpatient/Janelas.h"

#include "inpatient/Cad_Alas2.h"
#include "inpatient/InsTransLeito.h"
#include "inpatient/OcupLeito.h"
#include "platform/ui/WindowRegistry.h"

namespace inpatient {

void registerWindows(ui::WindowRegistry& registro)
{
    // The ward registry, the bed occupation map (also the inpatient picker
    // of other windows) and the bed placement dialog.
    registro.add<TCad_Alas2>();
    registro.add<TOcupLeito>();
    registro.add<TInsTransLeito>();
}

}  // namespace inpatient
