/*
 * Connects the record window to the AI service in two ways: a button that opens the chat dialog
 * and an event filter that turns a double click on DBEdit1 into a test request. Liga sets up both
 * and needs the window's widgets to exist. The two ways meet in the dialog, a direct child of the
 * window, where the test answer is appended if it is already there.
 */
#include "physician_record/Cad_CPSMedIA.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QtGlobal>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QPushButton>

#include "clinical_documents/xDiagnosticoIA.h"
#include "physician_record/Cad_CPSMed.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"

namespace {

// Double clicks on the attendance code, handed to the test request.
class CadCpsMedIADuploClique : public QObject {
public:
    // The window is the filter's parent, so it deletes the filter and m_janela stays valid for the
    // filter's life.
    explicit CadCpsMedIADuploClique(TCad_CPSMed* janela) : QObject(janela), m_janela(janela) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonDblClick) ui::runGuarded([this] { diagnosticoiamed::DBEdit1DblClick(m_janela); });
        // The event is passed on, so the field still handles the double click itself.
        return false;
    }

private:
    TCad_CPSMed* m_janela;
};

}  // namespace

namespace diagnosticoiamed {

void DBEdit1DblClick(TCad_CPSMed* janela)
{
    QString resposta;
    if (!diagnosticoia::PedidoTeste(&resposta)) return;
    // Only looks for the dialog and does not create it, so a test request alone never opens the
    // chat.
    if (auto* dlg = janela->findChild<TDiagnosticoIA*>(QString(), Qt::FindDirectChildrenOnly)) {
        dlg->Memo1->appendPlainText(resposta);
        return;
    }
    ui::information(QStringLiteral("Resposta do serviço de IA:\r") + resposta.left(2000));
}

// Returns the new button, or nullptr when the row layout is missing; the double click works in
// both cases.
QPushButton* Liga(TCad_CPSMed* janela)
{
    if (janela->DBEdit1) janela->DBEdit1->installEventFilter(new CadCpsMedIADuploClique(janela));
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
