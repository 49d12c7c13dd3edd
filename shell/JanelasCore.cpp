#include "shell/JanelasCore.h"

#include "shell/Fichas1.h"
#include "shell/Sobre.h"
#include "platform/ui/WindowRegistry.h"

namespace core {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFichas1>();
    registro.add<TAboutBox>();
}

}  // namespace core
