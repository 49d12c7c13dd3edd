#include "inpatient/Janelas.h"

#include "inpatient/Cad_Alas2.h"
#include "inpatient/FiltroRotaSepse.h"
#include "inpatient/InsTransLeito.h"
#include "inpatient/OcupLeito.h"
#include "inpatient/SinteseTransf.h"
#include "platform/ui/WindowRegistry.h"

namespace inpatient {

void registerWindows(ui::WindowRegistry& registro)
{
    // The ward registry, the bed occupation map (also the inpatient picker
    // of other windows), the bed placement dialog, the transfer summary and
    // the sepsis route report's period.
    registro.add<TCad_Alas2>();
    registro.add<TOcupLeito>();
    registro.add<TInsTransLeito>();
    registro.add<TFiltroRotaSepse>();
    registro.add<TSinteseTransf>();
}

}  // namespace inpatient
