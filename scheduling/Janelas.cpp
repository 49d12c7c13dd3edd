#include "scheduling/Janelas.h"

#include "platform/ui/WindowRegistry.h"
#include "scheduling/AgendaCirurgica.h"
#include "scheduling/FiltroMarcacao.h"
#include "scheduling/RegMarcacao.h"

namespace scheduling {

void registerWindows(ui::WindowRegistry& registro)
{
    // The appointment book, opened by the main menu and by the attendance window.
    // The surgical agenda is a frame of the physician's record, not a window of
    // its own; the authorisation request lives in authorizations/.
    registro.add<TRegMarcacao>();
    // The selection of appointments and their lists ("Relatório de Marcação").
    registro.add<TFiltroMarcacao>();
    // The surgical agenda frame, which the surgery booking window places on
    // a page of its own by this name.
    registro.add<TAgendaCirurgica>();
}

}  // namespace scheduling
