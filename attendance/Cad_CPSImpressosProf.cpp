/*
 * Adds the medical prints item to the attendance's print menu and, on a click, opens the documents
 * window for the attendance currently in CPS1. Liga connects the item; the click handler finds or
 * creates the window and shows it through the replaceable hook or modally.
 */
#include "attendance/Cad_CPSImpressosProf.h"

#include <QtGui/QAction>
#include <functional>
#include <QtWidgets/QMenu>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/xImprimeAtendProf.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosEmpresa.h"
#include "data/EmpresaConvenio.h"
#include "data/U_SGBD.h"
#include "lookups/Consulta.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"

namespace impressosprofcps {

std::function<void(TImprimeAtendProf*)>& MostraJanela()
{
    // One hook serves the whole program. It is returned by reference so that callers can assign
    // it.
    static std::function<void(TImprimeAtendProf*)> gancho;
    return gancho;
}

void N9ImpressosMdicos1Click(TCad_CPS* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    // The insurer's own company heads the prints; company 1 again afterwards, whatever happens.
    const EmpresaConvenio empresa;
    // The window is created on the first use and found again later as a direct child.
    auto* janelaDocs = janela->findChild<TImprimeAtendProf*>(QString(), Qt::FindDirectChildrenOnly);
    if (!janelaDocs) {
        janelaDocs = new TImprimeAtendProf(janela);
        // Gives 0 when no physician is chosen.
        janelaDocs->escolheMedico = [](const QString&) {
            TConsulta* consulta = Consulta();
            return consulta->ShowMedicos() == TConsulta::Escolheu ? consulta->A_Medicos() : 0;
        };
    }
    if (MostraJanela())
        MostraJanela()(janelaDocs);
    else
        janelaDocs->exec();
}

void Liga(TCad_CPS* janela)
{
    // PopAtendimento must exist before this runs, or the item is not added.
    if (!janela->PopAtendimento) return;
    QAction* a = janela->PopAtendimento->addAction(QStringLiteral("&9 - Impressos Médicos"));
    a->setObjectName(QStringLiteral("N9ImpressosMdicos1"));
    QObject::connect(a, &QAction::triggered, janela, ui::guarded([janela] { N9ImpressosMdicos1Click(janela); }));
}

}  // namespace impressosprofcps
