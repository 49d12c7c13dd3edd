// The page "Laudos Antigos" of the exams page: the exam-reports frame with
// the reports of the record's patient, loaded each time the page is shown.
#include <QtCore/QString>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "clinical_documents/xfrlaudo.h"
#include "data/DadosAtendimento.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"

void TCad_CPSMed::ligaLaudosAntigos()
{
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("tsLaudosAntigos"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    Frame11 = new Tframe1(pagina);
    Frame11->setObjectName(QStringLiteral("Frame11"));
    layout->addWidget(Frame11, 1);
    PageControl4->addTab(pagina, QStringLiteral("Laudos Antigos"));
    connect(PageControl4, &QTabWidget::currentChanged, this, [this, pagina] {
        if (PageControl4->currentWidget() != pagina) return;
        ui::runGuarded([this] {
            db::DataSet* c = DadosAtendimento()->CPS1;
            const QString paciente = c->active() && !c->isEmpty() ? c->fieldByName(QStringLiteral("CODIGOPAC"))->asString() : QString();
            Frame11->LoadLaudo(paciente.isEmpty() ? QStringLiteral("0") : paciente);
        });
    });
}
