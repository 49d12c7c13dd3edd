#include "scheduling/Janelas.h"

#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>
#include "scheduling/AgendaCirurgica.h"
#include "scheduling/AuditMarcacao.h"
#include "scheduling/AuditoriaMarcacao.h"
#include "scheduling/FiltroMarcacao.h"
#include "scheduling/MostraProntuario.h"
#include "scheduling/RegMarcacao.h"
#include "scheduling/RegMarcacaoProcedimentos.h"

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
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString marcacao = QStringLiteral("Marcação de Consultas");
    registro.add(QStringLiteral("TAuditoriaMarcacao"), marcacao, [] { return new TAuditoriaMarcacao(nullptr); });
    registro.add(QStringLiteral("TAuditMarcacao"), marcacao, [] { return new TAuditMarcacao(nullptr); });
    registro.add<TMostraProntuario>(marcacao);
    registro.add<TRegMarcacaoProcedimentos>(marcacao);
}

}  // namespace scheduling
