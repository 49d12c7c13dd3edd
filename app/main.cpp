// The program's entry point.
#include "shell/Inicio.h"
#include "shell/Janelas.h"
#include "data/U_SGBD.h"
#include "platform/os/Workstation.h"
#include "platform/ui/ErrorHandler.h"

// Fixes the local zone, starts the program, and returns 1 without an event loop when startup
// requested shutdown.
int main(int argc, char** argv)
{
    os::fixLocalZone();
    ui::Application app(argc, argv);
    IniciaAplicacao(os::programDir(), RegistraJanelas);
    if (SGBD()->encerramentoPedido()) return 1;
    return app.exec();
}
