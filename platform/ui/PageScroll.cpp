/*
 * Moves what a page's box layout holds into an inner widget shown through a scroll area, which
 * then becomes the single item of the page's own layout. The tab version repeats this for each
 * page.
 */
#include "platform/ui/PageScroll.h"

#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLayoutItem>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QWidget>

namespace ui {

void scrollTabPages(QTabWidget* abas)
{
    if (!abas) return;
    for (int i = 0; i < abas->count(); ++i) scrollPage(abas->widget(i));
}

void scrollPage(QWidget* pagina)
{
    auto* antigo = qobject_cast<QBoxLayout*>(pagina ? pagina->layout() : nullptr);
    if (!antigo || pagina->findChild<QScrollArea*>(QStringLiteral("RolagemDaPagina"), Qt::FindDirectChildrenOnly))
        return;
    auto* conteudo = new QWidget;
    conteudo->setObjectName(pagina->objectName() + QStringLiteral("Conteudo"));
    auto* novo = new QBoxLayout(antigo->direction(), conteudo);
    novo->setContentsMargins(antigo->contentsMargins());
    novo->setSpacing(antigo->spacing());
    // The items move in order with their stretch, and the page's widgets
    // (those of nested layouts too) go along.
    int n = 0;
    while (antigo->count() > 0) {
        // Read before takeAt, because the stretch leaves the old layout together with the item.
        const int estica = antigo->stretch(0);
        QLayoutItem* item = antigo->takeAt(0);
        novo->addItem(item);
        novo->setStretch(n++, estica);
    }
    for (QWidget* w : pagina->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isWindow()) continue;   // menus and dialogs of the page stay where they are
        // Changing the parent hides a widget, so this is noted first. One merely not shown yet
        // also reports hidden; only an explicit hide must survive the move.
        const bool oculto = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        w->setParent(conteudo);
        if (!oculto) w->setVisible(true);
    }
    // Created after the loop above, which would otherwise move it into its own content.
    auto* rolagem = new QScrollArea(pagina);
    rolagem->setObjectName(QStringLiteral("RolagemDaPagina"));
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    rolagem->setWidget(conteudo);
    // The content already carries the margins; kept here too, 9 would look like 18.
    antigo->setContentsMargins(0, 0, 0, 0);
    antigo->addWidget(rolagem);
}

}  // namespace ui
