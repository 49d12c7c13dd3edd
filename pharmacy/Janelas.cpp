#include "pharmacy/Janelas.h"

#include "pharmacy/AuditConta.h"
#include "pharmacy/Cad_PV.h"
#include "pharmacy/Cad_SolDev.h"
#include "pharmacy/FiltroPacienteConsumo.h"
#include "pharmacy/GuiasPreco.h"
#include "pharmacy/ReceberSaidas.h"
#include "platform/ui/WindowRegistry.h"

namespace pharmacy {

void registerWindows(ui::WindowRegistry& registro)
{
    // "Ficha de Gasto de Paciente" of the main menu.
    registro.add<TAuditConta>();
    // "Pedido da Farmácia" of the main menu; the attendance registration ends there.
    registro.add<TCad_PV>();
    // "Solicitação de &Devolução" of the main menu.
    registro.add<TCad_SolDev>();
    // "&Simpro" and "&Brasindice " of the utilities menu.
    registro.add<TSimpro>();
    registro.add<TConsultaBrasIndice>();
    // "Registrar Recebimentos" of the main menu: the wards sign the issues they received.
    registro.add<TReceberSaidas>();
    // "Consumo por Paciente" of the reports menu.
    registro.add<TFiltroPacienteConsumo>();
}

}  // namespace pharmacy
