#include "authorizations/Janelas.h"

#include "authorizations/ControleAutoriza.h"
#include "authorizations/EmpresaSolicitante.h"
#include "authorizations/SolicitaInter.h"
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QString>
#include "surgery/MarcacCirurgica.h"

namespace authorizations {

void registerWindows(ui::WindowRegistry& registro)
{
    // The authorisation request, opened by class name by the windows that
    // write requests.
    registro.add<TSolicitaInter>();
    // The authorisation desk's work list, opened by the main menu.
    registro.add<TControleAutoriza>();
    // The surgery booking's "Criar Solicitação de Internamento" opens the
    // request window, which the surgery library cannot reach.
    marcacir::abreSolicitacaoInternamento() = [](QWidget* dono, const marcacir::PedidoInternamento& pedido) {
        return SolicitaInter(dono).criaDaMarcacao(pedido);
    };
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    registro.add<TEmpresaSolicitante>(QStringLiteral("Controle de Autorizações/Solicitações Médicas"));
}

}  // namespace authorizations
