#include "integrations/Janelas.h"

#include "integrations/Cad_Servicos.h"
#include "integrations/Sms.h"
#include "platform/ui/WindowRegistry.h"

namespace integrations {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TCad_Servicos>();
    registro.add<TSMS>();
    registro.add<TFromWebService2>();
}

}  // namespace integrations
