#include "pharmacy/Janelas.h"

#include <QtCore/QString>
#include <QtCore/QVariant>
#include "pharmacy/AuditConta.h"
#include "pharmacy/Cad_PV.h"
#include "pharmacy/Cad_SolDev.h"
#include "pharmacy/FiltroPacienteConsumo.h"
#include "pharmacy/GeraPedido1.h"
#include "pharmacy/GuiasPreco.h"
#include "pharmacy/MostraBula.h"
#include "pharmacy/MostraPedido.h"
#include "pharmacy/MostraPrescricao.h"
#include "pharmacy/ProdNPadrao.h"
#include "pharmacy/ReceberSaidas.h"
#include "pharmacy/SelecionaLoteValidade.h"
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
    // Dialogs other windows open, each made under the program of the window
    // that opens it (whose rights rule it there), registered so that the
    // walks over the registry reach them too.
    const QString pedidoFarmacia = QStringLiteral("Pedido da Farmácia");
    const QString prescricao = QStringLiteral("Prescrição");
    registro.add<TMostraPedido>(pedidoFarmacia);
    registro.add<TProdNPadrao>(prescricao);
    registro.add<TSelecionaLoteValidade>(QStringLiteral("Solicitação de Devolução"));
    registro.add<TMostraBula>(prescricao);
    registro.add<TMostraPrescricao>(pedidoFarmacia);
    // The stock order's generation from the prescriptions, on a stock order
    // window of its own: hidden inside the dialog, gone with it.
    registro.add(QStringLiteral("TGeraPedido1"), pedidoFarmacia, [] {
        auto* pedido = new TCad_PV;
        auto* w = new TGeraPedido1(pedido);
        w->setParent(nullptr, w->windowFlags());
        pedido->setParent(w);
        pedido->hide();
        return w;
    });
}

}  // namespace pharmacy
