/*
 * Adds two windows, TFichas1 and TAboutBox, to the window registry it is given.
 */
#include "core/JanelasCore.h"

#include "core/Fichas1.h"
#include "core/Sobre.h"
#include "platform/ui/WindowRegistry.h"

namespace core {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFichas1>();
    registro.add<TAboutBox>();
}

}  // namespace core
