#include "physician_record/Cad_CPSMedCirurgias.h"

#include <QtCore/QString>
#include <QtWidgets/QFrame>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "data/U_SGBD.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ErrorHandler.h"
#include "scheduling/AgendaCirurgica.h"

namespace {

// An installation with a single insurer has no use for the insurer column.
bool cirurgiasMedVariosConvenios()
{
    TSGBD* s = SGBD();
    if (!s) return true;
    db::Query q(s->Fatura, s->TransFatura);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM CONVENIO"));
    q.open();
    return q.field(0)->asInteger() >= 2;
}

}  // namespace

namespace cirurgiamed {

void Liga(TCad_CPSMed* janela)
{
    // The attendance page's tabs: the PageControl1 that holds the anamnesis
    // (frames on the record repeat the name).
    QTabWidget* abas = nullptr;
    for (QTabWidget* t : janela->findChildren<QTabWidget*>(QStringLiteral("PageControl1")))
        if (QWidget* anamnese = t->findChild<QWidget*>(QStringLiteral("TabSheet3")); anamnese && t->indexOf(anamnese) >= 0) abas = t;
    if (!abas) return;
    auto* pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabCirurgias"));
    auto* layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    // The agenda's filters and grid are wider than the page beside the
    // record's action panel at 1366 px: the page scrolls sideways.
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setObjectName(QStringLiteral("RolagemCirurgias"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    layout->addWidget(rolagem, 1);
    abas->addTab(pagina, QStringLiteral("Marc. Cirurgia"));
    QObject::connect(abas, &QTabWidget::currentChanged, pagina, [abas, pagina, rolagem] {
        if (abas->currentWidget() != pagina) return;
        if (rolagem->widget()) return;
        ui::runGuarded([rolagem] {
            auto* frame = new TAgendaCirurgica;
            frame->setObjectName(QStringLiteral("AgendaCirurgica1"));
            rolagem->setWidget(frame);
            frame->mostraColunaConvenio(cirurgiasMedVariosConvenios());
            frame->show();
        });
    });
}

}  // namespace cirurgiamed
