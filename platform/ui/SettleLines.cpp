#include "platform/ui/SettleLines.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtGui/QAction>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtGui/QMouseEvent>
#include <QtGui/QShortcutEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtGui/QShortcut>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <vector>

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"

namespace ui {

bool settleWindowLines(QWidget* window)
{
    if (!window) return true;
    // The rows this window shows that hang on a master row, each once: the
    // lines of its grids, and a record its boxes show whose window said how
    // it is saved (saveRow). A row the boxes show without one is left as it
    // is (a dialog closed without saving leaves its row to the window that
    // goes on with it), and so are rows other windows show.
    std::vector<QPointer<db::Query>> linhas;
    const auto junta = [&linhas](db::DataSource* fonte, bool grade) {
        db::Query* q = fonte ? fonte->dataSet() : nullptr;
        if (!q || !q->masterSource() || std::find(linhas.begin(), linhas.end(), q) != linhas.end()) return;
        auto* ds = dynamic_cast<db::DataSet*>(q);
        if (grade || (ds && ds->saveRow)) linhas.emplace_back(q);
    };
    for (DBGrid* g : window->findChildren<DBGrid*>()) junta(g->dataSource(), true);
    for (DBEdit* e : window->findChildren<DBEdit*>()) junta(e->dataSource(), false);
    for (DBRichEdit* e : window->findChildren<DBRichEdit*>()) junta(e->dataSource(), false);
    if (linhas.empty()) return true;
    return runGuarded([&linhas] {
        for (const QPointer<db::Query>& q : linhas)
            if (q && q->active()) q->settlePending();
    });
}

namespace {

bool settleDizImpressao(QString texto)
{
    texto.remove(QLatin1Char('&'));
    return texto.contains(QLatin1String("imprim"), Qt::CaseInsensitive) || texto.contains(QLatin1String("impress"), Qt::CaseInsensitive) ||
           texto.contains(QLatin1String("printer"), Qt::CaseInsensitive);
}

// The window a control prints from: the MDI child or the dialog that holds it.
QWidget* settleJanelaDe(const QObject* controle)
{
    const QObject* o = controle;
    while (o && !o->isWidgetType()) o = o->parent();
    auto* w = o ? const_cast<QWidget*>(static_cast<const QWidget*>(o)) : nullptr;
    // A menu pops up on its own: it prints from the window it was opened over.
    while (auto* menu = qobject_cast<QMenu*>(w)) w = menu->parentWidget();
    if (!w) w = QApplication::activeWindow();
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) return sub->widget();
    if (auto* principal = qobject_cast<QMainWindow*>(w ? w->window() : nullptr))
        if (auto* area = principal->findChild<QMdiArea*>(); area && area->activeSubWindow()) return area->activeSubWindow()->widget();
    return w ? w->window() : nullptr;
}

}  // namespace

bool isPrintControl(const QObject* controle)
{
    if (!controle) return false;
    if (auto* b = qobject_cast<const QAbstractButton*>(controle))
        return !b->isCheckable() && (settleDizImpressao(b->text()) || settleDizImpressao(b->toolTip()) || settleDizImpressao(b->objectName()));
    if (auto* a = qobject_cast<const QAction*>(controle))
        return !a->isCheckable() && !a->menu() &&
               (settleDizImpressao(a->text()) || settleDizImpressao(a->toolTip()) || settleDizImpressao(a->objectName()));
    if (auto* atalho = qobject_cast<const QShortcut*>(controle))
        return atalho->key() == QKeySequence(Qt::CTRL | Qt::Key_I) || settleDizImpressao(atalho->objectName());
    return false;
}

bool settleLinesBeforePrint(QObject* receptor, QEvent* evento)
{
    QObject* controle = nullptr;
    switch (evento->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* m = static_cast<QMouseEvent*>(evento);
        if (m->button() != Qt::LeftButton) return true;
        if (auto* menu = qobject_cast<QMenu*>(receptor)) {
            controle = menu->actionAt(m->position().toPoint());
        } else if (auto* b = qobject_cast<QAbstractButton*>(receptor); b && b->isDown() && b->rect().contains(m->position().toPoint())) {
            controle = b;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter) {
            if (auto* menu = qobject_cast<QMenu*>(receptor)) controle = menu->activeAction();
            else if (qobject_cast<QAbstractButton*>(receptor)) controle = receptor;
        }
        break;
    }
    case QEvent::Shortcut: controle = receptor; break;
    default: return true;
    }
    if (!controle || !isPrintControl(controle)) return true;
    if (auto* w = qobject_cast<QWidget*>(controle); w && !w->isEnabled()) return true;
    if (auto* a = qobject_cast<QAction*>(controle); a && !a->isEnabled()) return true;
    if (settleWindowLines(settleJanelaDe(controle))) return true;
    if (auto* b = qobject_cast<QAbstractButton*>(controle)) b->setDown(false);
    return false;
}

}  // namespace ui
