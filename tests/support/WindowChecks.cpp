#include "tests/support/WindowChecks.h"

#include <QtCore/QSize>
#include <QtWidgets/QLayout>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>

#include "platform/ui/LiveControls.h"

namespace tav::test {

QStringList controlesSemAcao(const QWidget* janela)
{
    if (!janela) return {};
    // Each menu as the user opens it: what it hides when it opens is not seen.
    for (QMenu* m : janela->findChildren<QMenu*>()) Q_EMIT m->aboutToShow();
    return ui::deadControls(janela);
}

QString foraDaTela(const QWidget* janela)
{
    if (!janela) return {};
    // What the window's layouts need at the least.
    QSize minimo = janela->minimumSizeHint();
    if (janela->layout()) minimo = minimo.expandedTo(janela->layout()->totalMinimumSize());
    minimo = minimo.expandedTo(janela->minimumSize());
    QSize sala(kTelaLargura, kTelaAltura - kBarraDeTitulo);
    QString onde = QStringLiteral("tela");
    if (auto* sub = qobject_cast<const QMdiSubWindow*>(janela->parentWidget()); sub && sub->mdiArea()) {
        // The main window on the screen less what it shows around the area
        // of the child windows (menus, title panel, status bar).
        const QWidget* principal = sub->mdiArea()->window();
        const QSize area = sub->mdiArea()->viewport()->size();
        sala = QSize(kTelaLargura - (principal->width() - area.width()),
                     kTelaAltura - kBarraDeTitulo - (principal->height() - area.height()));
        onde = QStringLiteral("área das janelas");
    }
    if (minimo.width() <= sala.width() && minimo.height() <= sala.height()) return {};
    return QStringLiteral("%1 precisa de %2x%3, a %4 tem %5x%6")
        .arg(janela->objectName())
        .arg(minimo.width())
        .arg(minimo.height())
        .arg(onde)
        .arg(sala.width())
        .arg(sala.height());
}

}  // namespace tav::test
