#include "physician_record/Cad_CPSMedControle.h"

#include <QtCore/QString>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "data/DadosAtendimento.h"
#include "nursing/frCtrlPaciente.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"

namespace controlemed {

void Liga(TCad_CPSMed* janela)
{
    QTabWidget* abas = janela->PageControl4;
    if (!abas) return;
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabSheet15"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    abas->addTab(pagina, QStringLiteral("Controle"));
    // TabSheet15Show: the frame follows the attendance the record stands on.
    // It is made when the page first shows: its form's names (PageControl1,
    // TabSheet2...) repeat the record's, which the record's code looks up.
    QObject::connect(abas, &QTabWidget::currentChanged, pagina, [abas, pagina, layout] {
        if (abas->currentWidget() != pagina) return;
        ui::runGuarded([pagina, layout] {
            auto* frame = pagina->findChild<TfrCtrlPaciente*>(QStringLiteral("frCtrlPaciente1"), Qt::FindDirectChildrenOnly);
            if (!frame) {
                frame = new TfrCtrlPaciente(pagina);
                frame->setObjectName(QStringLiteral("frCtrlPaciente1"));
                layout->addWidget(frame, 1);
                frame->show();
            }
            db::DataSet* c = DadosAtendimento()->CPS1;
            const bool atendimento = c->active() && !c->isEmpty();
            frame->LoadCPS(atendimento ? c->fieldByName(QStringLiteral("CODIGOCPS"))->asFloat() : 0);
        });
    });
}

}  // namespace controlemed
