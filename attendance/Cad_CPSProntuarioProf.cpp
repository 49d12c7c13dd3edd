#include "attendance/Cad_CPSProntuarioProf.h"

#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QTabWidget>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSProntuario.h"
#include "attendance/Cad_CPSProntuarioDocs.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_CPSMed2.h"
#include "clinical_documents/xFicha_CPSMed_TUPAa.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/EmpresaConvenio.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Document.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/NomesControles.h"

namespace prontprofcps {

namespace {

// The insurer's own company heads the sheet; company 1 again afterwards, whatever happens.

void prontProfMostra(TCad_CPS* janela, const report::Document& doc)
{
    if (janela->prontuariototal) {
        prontuariocps::Mostra(janela, doc);
        return;
    }
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    receita::mostra(doc, direto && direto->isChecked());
}

}  // namespace

void N3PronturioMdico1Click(TCad_CPS* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    if (ChaveInstalacao(QStringLiteral("ProntuarioProfissionalUPA"))) {
        const EmpresaConvenio empresa;
        prontProfMostra(janela, ui::dialogoProprio<TFicha_CPSMed_TUPAa>(janela)->Documento());
        return;
    }
    {
        const EmpresaConvenio empresa;
        prontProfMostra(janela, ui::dialogoProprio<TFicha_CPSMed2>(janela)->Documento());
    }
    // The images page shows the attendance's bank again.
    auto* paginas = qobject_cast<QTabWidget*>(ui::controlePorNome(janela, QStringLiteral("PageControl1"), QTabWidget::staticMetaObject));
    if (paginas && paginas->currentWidget() && paginas->currentWidget()->objectName() == QLatin1String("Imagens"))
        prontuariodocs::AbreImagensAtendimento(janela);
}

void Liga(TCad_CPS* janela)
{
    if (!janela->PopAtendimento) return;
    if (QAction* a = janela->PopAtendimento->findChild<QAction*>(QStringLiteral("N3PronturioMdico1")))
        QObject::connect(a, &QAction::triggered, janela, ui::guarded([janela] { N3PronturioMdico1Click(janela); }));
}

}  // namespace prontprofcps
