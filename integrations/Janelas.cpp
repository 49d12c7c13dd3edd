#include "integrations/Janelas.h"

#include "integrations/BrowseAssinatura.h"
#include "integrations/Cad_Servicos.h"
#include "integrations/Sms.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>

namespace integrations {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TCad_Servicos>();
    registro.add<TSMS>();
    registro.add<TFromWebService2>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    registro.add<TBrowseAssinatura>(QStringLiteral("Atendimentos Convênios"));
}

}  // namespace integrations
