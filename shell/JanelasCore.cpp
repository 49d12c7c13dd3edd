#include "shell/JanelasCore.h"

#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>
#include "shell/Fichas1.h"
#include "shell/SenhaPapel.h"
#include "shell/Sobre.h"
#include "shell/xAviso.h"

namespace core {

void registerWindows(ui::WindowRegistry& registro)
{
    registro.add<TFichas1>();
    registro.add<TAboutBox>();
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString prontuario = QStringLiteral("Prontuário Médico");
    registro.add<TAviso>(prontuario);
    registro.add<TSenhaPapel>(prontuario);
}

}  // namespace core
