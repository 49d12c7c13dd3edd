#include "physician_record/Cad_CPSMedIA.h"

#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPushButton>

#include "clinical_documents/xDiagnosticoIA.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/ui/DialogoProprio.h"

namespace diagnosticoiamed {

QPushButton* Liga(TCad_CPSMed* janela)
{
    auto* linha = janela->findChild<QBoxLayout*>(QStringLiteral("layoutImprimeEvolucao"));
    if (!linha) return nullptr;
    auto* botao = new QPushButton(QStringLiteral("Diagnóstico IA"), janela);
    botao->setObjectName(QStringLiteral("BotaoDiagnosticoIA"));
    botao->setAutoDefault(false);
    // Before the row's closing spacer.
    linha->insertWidget(qMax(0, linha->count() - 1), botao);
    QObject::connect(botao, &QPushButton::clicked, janela, [janela] {
        auto* dlg = ui::dialogoProprio<TDiagnosticoIA>(janela);
        dlg->show();
        dlg->raise();
        dlg->activateWindow();
    });
    return botao;
}

}  // namespace diagnosticoiamed
