/*
 * Adds a referral button to the physician's record and runs its modal dialog. Liga places the
 * button and should run once for a window, since each call adds another. A click goes through
 * Abre, which checks the attendance in the shared CPS1 before it shows the dialog, and ignores the
 * result; a direct caller can use it.
 */
#include "physician_record/Cad_CPSMedReferencia.h"

#include <QtCore/QObject>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPushButton>

#include "clinical_documents/xTipoTransporteREG.h"
#include "data/DadosAtendimento.h"
#include "data/Parametros.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"

namespace referenciamed {

bool Abre(TCad_CPSMed* janela)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return false;
    db::Field* cid = c->findField(QStringLiteral("A_CID"));
    // A missing column, a null and a text of spaces all count as no CID.
    const bool semCid = !cid || cid->isNull() || cid->asString().trimmed().isEmpty();
    // An empty or unset parameter still asks for the CID.
    if (semCid && LeParametro(QStringLiteral("ExigeCIDAtendimentoProf")) != QLatin1String("N")) {
        ui::warning(QStringLiteral("É necessário o preenchimento do CID"));
        return false;
    }
    // Created once and shown again for each referral.
    auto* dialogo = ui::dialogoProprio<TForm3>(janela);
    dialogo->exec();
    // True means the dialog was shown, whatever the physician did in it.
    return true;
}

void Liga(TCad_CPSMed* janela)
{
    auto* layout = janela->findChild<QHBoxLayout*>(QStringLiteral("layoutImprimeEvolucao"));
    // A window without this layout simply gets no button.
    if (!layout) return;
    auto* botao = new QPushButton(QStringLiteral("Ficha de Referência"));
    botao->setObjectName(QStringLiteral("BotaoFichaReferencia"));
    botao->setAutoDefault(false);
    layout->insertWidget(1, botao);
    QObject::connect(botao, &QPushButton::clicked, janela, ui::guarded([janela] { Abre(janela); }));
}

}  // namespace referenciamed
