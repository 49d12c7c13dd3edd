/*
 * Adds a button with a two-entry menu to the record window and links each entry to the print
 * dialog it opens.
 */
#include "physician_record/AtestadoMenu.h"

#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>

#include "physician_record/Cad_CPSMed.h"
#include "platform/ui/ErrorHandler.h"
#include "prints/Atestado.h"

namespace atestadomenu {

void Liga(TCad_CPSMed* janela)
{
    // A window without this layout is left unchanged, with no message.
    auto* layout = janela->findChild<QHBoxLayout*>(QStringLiteral("layoutImprimeEvolucao"));
    if (!layout) return;
    auto* botao = new QPushButton(QStringLiteral("Atestados"));
    botao->setObjectName(QStringLiteral("BotaoAtestados"));
    botao->setAutoDefault(false);
    auto* menu = new QMenu(botao);
    QAction* atestado = menu->addAction(QStringLiteral("Atestado Médico"));
    atestado->setObjectName(QStringLiteral("AtestadoMdico1"));
    QAction* comparecer = menu->addAction(QStringLiteral("Declaração de Comparecimento"));
    comparecer->setObjectName(QStringLiteral("DeclaraodeComparecimento1"));
    botao->setMenu(menu);
    // The button has no parent until this insertion hands it, and the menu under it, to the
    // layout's widget.
    layout->insertWidget(1, botao);
    // With janela as context, Qt drops the connection when the window goes.
    QObject::connect(atestado, &QAction::triggered, janela, ui::guarded([janela] { atestado::AbreAtestado(janela); }));
    QObject::connect(comparecer, &QAction::triggered, janela, ui::guarded([janela] { atestado::AbreComparecer(janela); }));
}

}  // namespace atestadomenu
