#include "clinical_documents/Janelas.h"

#include "clinical_documents/xFiltroOdonto.h"
#include "clinical_documents/xImpFormulario.h"
#include "platform/ui/WindowRegistry.h"

namespace clinical_documents {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFiltroOdonto>();
    registro.add<TImpFormulario>();
}

}  // namespace clinical_documents
