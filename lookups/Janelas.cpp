#include "lookups/Janelas.h"

#include "lookups/Cad_Cid10.h"
#include "lookups/FormSQL.h"
#include "platform/ui/WindowRegistry.h"

namespace lookups {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFormSQL>();
    registro.add<TCad_Cid10>();
}

}  // namespace lookups
