#include "platform/ui/LiveControls.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtGui/QAction>
#include <QtGui/QActionGroup>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QDialogButtonBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QWidgetAction>

namespace ui {

namespace {

// Qt's own parts (scroll buttons of a tab bar, a calendar's arrows...) are
// named "qt_..." and work by themselves.
bool liveInterno(const QObject* o) { return o->objectName().startsWith(QLatin1String("qt_")); }

// QObject::receivers is for the object itself; a pointer to it taken
// through a class of its own asks any object. The toolkit's own widgets
// connect to some signals of their buttons and actions (a menu to each item's
// triggered, a tool button to its pressed and released); those connections
// are counted out by the callers.
class LiveSinais : public QObject {
public:
    static int receptores(const QObject* o, const char* sinal)
    {
        using Pergunta = int (QObject::*)(const char*) const;
        const Pergunta pergunta = &LiveSinais::receivers;
        return (o->*pergunta)(sinal);
    }
};

bool liveMenu(const QMenu* menu)
{
    if (!menu) return false;
    if (LiveSinais::receptores(menu, SIGNAL(triggered(QAction*))) > 0) return true;
    const QList<QAction*> acoes = menu->actions();
    for (const QAction* a : acoes)
        if (!a->isSeparator() && isLive(a)) return true;
    return false;
}

// The buttons a sweep looks at: push and tool buttons, not the check boxes
// and radio buttons, which hold a value rather than run a command.
bool liveComando(const QAbstractButton* b)
{
    return (qobject_cast<const QPushButton*>(b) || qobject_cast<const QToolButton*>(b)) && !liveInterno(b);
}

const char* const kLiveOculto = "uiHiddenWithoutReceiver";

// Hides again a button hidden for want of a receiver when the window's rules
// show it, unless it got one meanwhile.
class LiveGuarda : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ShowToParent) {
            auto* b = qobject_cast<QAbstractButton*>(o);
            if (b && b->property(kLiveOculto).toBool() && !isLive(b)) b->hide();
        }
        return QObject::eventFilter(o, e);
    }
};

QString liveDescricao(const char* tipo, const QObject* o, const QString& texto)
{
    return QStringLiteral("%1 %2 (%3)").arg(QLatin1String(tipo), o->objectName(), texto);
}

void liveAcoesMortas(const QMenu* menu, QStringList& mortos)
{
    if (!menu) return;
    for (const QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
        if (a->menu()) {
            liveAcoesMortas(a->menu(), mortos);
            continue;
        }
        if (!isLive(a)) mortos << liveDescricao("QAction", a, a->text());
    }
}

}  // namespace

bool isLive(const QAction* a)
{
    if (!a || a->isSeparator() || liveInterno(a)) return true;
    if (qobject_cast<const QWidgetAction*>(a)) return true;
    if (a->menu()) return liveMenu(a->menu());
    // The menus, menu bars and tool buttons that show the item, and its
    // group, each hold a connection of their own to its triggered.
    int internos = a->actionGroup() ? 1 : 0;
    for (const QObject* o : a->associatedObjects()) {
        if (qobject_cast<const QMenu*>(o) || qobject_cast<const QMenuBar*>(o) || qobject_cast<const QToolButton*>(o))
            ++internos;
        // A menu (or menu bar) that answers for all its items.
        if (auto* m = qobject_cast<const QMenu*>(o); m && LiveSinais::receptores(m, SIGNAL(triggered(QAction*))) > 0)
            return true;
        if (auto* mb = qobject_cast<const QMenuBar*>(o); mb && LiveSinais::receptores(mb, SIGNAL(triggered(QAction*))) > 0)
            return true;
    }
    if (LiveSinais::receptores(a, SIGNAL(triggered(bool))) > internos) return true;
    if (LiveSinais::receptores(a, SIGNAL(toggled(bool))) > 0) return true;
    if (const QActionGroup* g = a->actionGroup(); g && LiveSinais::receptores(g, SIGNAL(triggered(QAction*))) > 0)
        return true;
    return false;
}

bool isLive(const QAbstractButton* b)
{
    if (!b || liveInterno(b)) return true;
    auto* ferramenta = qobject_cast<const QToolButton*>(b);
    if (ferramenta && ferramenta->defaultAction()) return isLive(ferramenta->defaultAction());
    if (LiveSinais::receptores(b, SIGNAL(clicked(bool))) > 0 || LiveSinais::receptores(b, SIGNAL(toggled(bool))) > 0)
        return true;
    auto* empurra = qobject_cast<const QPushButton*>(b);
    // A tool button listens to its own press and release, a push button with
    // a menu to its press.
    const int pressInternos = ferramenta || (empurra && empurra->menu()) ? 1 : 0;
    const int releaseInternos = ferramenta ? 1 : 0;
    if (LiveSinais::receptores(b, SIGNAL(pressed())) > pressInternos
        || LiveSinais::receptores(b, SIGNAL(released())) > releaseInternos)
        return true;
    if (const QButtonGroup* g = b->group()) {
        for (const char* sinal : {SIGNAL(buttonClicked(QAbstractButton*)), SIGNAL(idClicked(int)),
                                  SIGNAL(buttonPressed(QAbstractButton*)), SIGNAL(idPressed(int)),
                                  SIGNAL(buttonToggled(QAbstractButton*, bool)), SIGNAL(idToggled(int, bool))})
            if (LiveSinais::receptores(g, sinal) > 0) return true;
    }
    if (qobject_cast<const QDialogButtonBox*>(b->parentWidget())) return true;
    if (empurra && empurra->menu()) return liveMenu(empurra->menu());
    if (ferramenta && ferramenta->menu()) return liveMenu(ferramenta->menu());
    return false;
}

QStringList deadControls(const QWidget* janela)
{
    QStringList mortos;
    if (!janela) return mortos;
    for (const QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        if (!liveComando(b) || !b->isVisibleTo(janela) || !b->isEnabled()) continue;
        if (!isLive(b)) mortos << liveDescricao(b->metaObject()->className(), b, b->text());
    }
    // The menus of the window: its menu bar, its pop-ups and its buttons' menus.
    QList<const QMenu*> menus;
    for (const QMenu* m : janela->findChildren<QMenu*>()) menus << m;
    for (const QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(janela) || !b->isEnabled()) continue;
        const QMenu* m = nullptr;
        if (auto* p = qobject_cast<const QPushButton*>(b)) m = p->menu();
        if (auto* t = qobject_cast<const QToolButton*>(b)) m = t->menu();
        if (m && !menus.contains(m)) menus << m;
    }
    for (const QMenuBar* barra : janela->findChildren<QMenuBar*>())
        for (const QAction* a : barra->actions()) {
            if (!a->isVisible() || !a->isEnabled()) continue;
            if (a->menu()) {
                if (!menus.contains(a->menu())) menus << a->menu();
            } else if (!isLive(a)) {
                mortos << liveDescricao("QAction", a, a->text());
            }
        }
    for (const QMenu* m : menus) {
        // Sub-menus are walked from the menu that holds them.
        bool subMenu = false;
        for (const QObject* o : m->menuAction()->associatedObjects())
            if (qobject_cast<const QMenu*>(o)) subMenu = true;
        if (!subMenu) liveAcoesMortas(m, mortos);
    }
    mortos.removeDuplicates();
    return mortos;
}

void hideDeadControls(QWidget* janela)
{
    if (!janela) return;
    LiveGuarda* guarda = janela->findChild<LiveGuarda*>(QStringLiteral("uiLiveGuarda"), Qt::FindDirectChildrenOnly);
    if (!guarda) {
        guarda = new LiveGuarda(janela);
        guarda->setObjectName(QStringLiteral("uiLiveGuarda"));
    }
    for (QAbstractButton* b : janela->findChildren<QAbstractButton*>()) {
        if (!liveComando(b) || b->property(kLiveOculto).toBool() || isLive(b)) continue;
        b->setProperty(kLiveOculto, true);
        b->installEventFilter(guarda);
        b->hide();
    }
    for (QMenu* m : janela->findChildren<QMenu*>()) {
        if (m->property(kLiveOculto).toBool()) continue;
        m->setProperty(kLiveOculto, true);
        QObject::connect(m, &QMenu::aboutToShow, m, [m] {
            for (QAction* a : m->actions())
                if (!a->isSeparator() && a->isVisible() && !isLive(a)) a->setVisible(false);
        });
    }
}

}  // namespace ui
