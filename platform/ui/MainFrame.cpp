#include "platform/ui/MainFrame.h"

#include <functional>

#include <QtCore/QCoreApplication>
#include <QtCore/QEvent>
#include <QtCore/QScopedValueRollback>
#include <QtCore/QTimer>
#include <QtGui/QAction>
#include <QtGui/QCloseEvent>
#include <QtGui/QKeyEvent>
#include <QtGui/QKeySequence>
#include <QtWidgets/QAbstractSpinBox>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QTextEdit>

#include "platform/ui/DBControls.h"
#include "platform/ui/LiveControls.h"
#include "platform/ui/WindowRegistry.h"

namespace ui {

namespace {

// A sub-window that only hides when the user closes it: the window keeps
// its instance, and with it its state, for the rest of the run.
class KeptSubWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;
    // Called once the frame is hidden, the area then holding no open child.
    std::function<void()> onLastClosed;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // A new row the user wrote nothing into goes with the window; the
        // child may refuse to close (unsaved data it asks about).
        dropBlankRows(widget());
        if (widget() && !widget()->close()) {
            event->ignore();
            return;
        }
        event->ignore();
        // QWidget::close hid the child; it must be shown again before the
        // frame hides, since showing it would show the frame too.
        if (widget())
            widget()->show();
        hide();
        // The next open window comes forward, as after any close.
        if (QMdiArea* area = mdiArea()) {
            bool outraAberta = false;
            for (QMdiSubWindow* sub : area->subWindowList())
                outraAberta = outraAberta || (sub != this && !sub->isHidden());
            if (!outraAberta) {
                if (onLastClosed) onLastClosed();
                return;
            }
            if (area->activeSubWindow() == this || !area->activeSubWindow()) {
                const QList<QMdiSubWindow*> outras = area->subWindowList(QMdiArea::ActivationHistoryOrder);
                for (auto it = outras.crbegin(); it != outras.crend(); ++it)
                    if (*it != this && !(*it)->isHidden()) {
                        area->setActiveSubWindow(*it);
                        break;
                    }
            }
        }
    }
};

// A child opens at its own size and keeps it when another child is activated:
// a maximised child does not make every window opened after it maximised.
void mainFrameArea(QMdiArea* area) { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true); }

bool mainFrameDigitavel(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLineEdit*>(w)) return !l->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w)) return !s->isReadOnly();
    if (qobject_cast<const QComboBox*>(w)) return true;
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return !t->isReadOnly();
    return false;
}

bool mainFrameFocavel(const QWidget* w, const QWidget* janela)
{
    return w != janela && w->isEnabled() && w->isVisibleTo(janela) && (w->focusPolicy() & Qt::TabFocus)
           && !w->focusProxy();
}

}  // namespace

bool focusIsWithWindowOf(const QWidget* controle)
{
    if (!controle) return false;
    const QWidget* dono = controle->window();
    for (const QWidget* p = controle->parentWidget(); p; p = p->parentWidget())
        if (auto* sub = qobject_cast<const QMdiSubWindow*>(p)) {
            // A child window that is not the one in front has lost the user.
            if (!sub->mdiArea() || sub->mdiArea()->activeSubWindow() != sub) return false;
            dono = sub;
            break;
        }
    const QWidget* foco = QApplication::focusWidget();
    return !foco || foco == dono || dono->isAncestorOf(foco);
}

void focusLater(QWidget* controle)
{
    if (!controle) return;
    QPointer<QWidget> alvo(controle);
    QTimer::singleShot(0, controle, [alvo] {
        if (alvo && alvo->isVisible() && alvo->isEnabled() && focusIsWithWindowOf(alvo)) alvo->setFocus(Qt::OtherFocusReason);
    });
}

QWidget* firstField(QWidget* janela)
{
    if (!janela) return nullptr;
    QWidget* primeiroFocavel = nullptr;
    // The tab order of the window: the focus chain from the window on.
    QWidget* w = janela->nextInFocusChain();
    for (int guarda = 0; w && w != janela && guarda < 10000; w = w->nextInFocusChain(), ++guarda) {
        if (!janela->isAncestorOf(w) || !mainFrameFocavel(w, janela)) continue;
        if (mainFrameDigitavel(w)) return w;
        if (!primeiroFocavel) primeiroFocavel = w;
    }
    return primeiroFocavel;
}

MainFrame* MainFrame::find()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* mf = qobject_cast<MainFrame*>(w)) return mf;
    return nullptr;
}

MainFrame::MainFrame(QWidget* parent) : QMainWindow(parent), m_mdi(new QMdiArea(this)), m_registry(&windowRegistry())
{
    mainFrameArea(m_mdi);
    setCentralWidget(m_mdi);
    followActivation();
    // The keys of these commands are taken by eventFilter; the menu shows them.
    const auto acao = [this](const QString& texto, const char* nome, const QKeySequence& atalho, auto fn) {
        auto* a = new QAction(atalho.isEmpty() ? texto : texto + QLatin1Char('\t') + atalho.toString(QKeySequence::NativeText), this);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, fn);
        return a;
    };
    m_closeChild = acao(QStringLiteral("&Fechar"), "JanelaFechar", QKeySequence(Qt::CTRL | Qt::Key_F4),
                        [this] { closeActiveChild(); });
    m_closeAll = acao(QStringLiteral("Fechar &Todas"), "JanelaFecharTodas", QKeySequence(), [this] {
        for (QMdiSubWindow* sub : openChildren()) sub->close();
    });
    m_cascade = acao(QStringLiteral("&Cascata"), "JanelaCascata", QKeySequence(), [this] {
        if (m_mdi) m_mdi->cascadeSubWindows();
    });
    m_tile = acao(QStringLiteral("&Lado a Lado"), "JanelaLadoALado", QKeySequence(), [this] {
        if (m_mdi) m_mdi->tileSubWindows();
    });
    m_nextChild = acao(QStringLiteral("&Próxima"), "JanelaProxima", QKeySequence(Qt::CTRL | Qt::Key_Tab),
                       [this] { activateNextChild(); });
    m_previousChild = acao(QStringLiteral("&Anterior"), "JanelaAnterior", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab),
                           [this] { activatePreviousChild(); });
    // The MDI area and some controls keep Ctrl+Tab for themselves: the keys
    // are taken before they reach them.
    qApp->installEventFilter(this);
    // The field each child window was left in, to go back to it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        // The toolkit moves the focus inside a window it deactivates; only
        // the user's moves count.
        if (m_switching || !agora || agora->window() != this) return;
        for (QWidget* p = agora->parentWidget(); p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
                sub->setProperty("uiUltimoCampo", QVariant::fromValue(QPointer<QWidget>(agora)));
                break;
            }
    });
}

MainFrame::~MainFrame() = default;

void MainFrame::followActivation()
{
    if (!m_mdi) return;
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &MainFrame::childActivated, Qt::UniqueConnection);
}

void MainFrame::childActivated(QMdiSubWindow* sub)
{
    // Null while another window (a message box) is in front: the child
    // stays the one last active.
    if (!sub || sub == m_lastActive) return;
    m_lastActive = sub;
    if (QWidget* w = sub->widget()) {
        QEvent ativacao(QEvent::WindowActivate);
        QCoreApplication::sendEvent(w, &ativacao);
    }
}

bool MainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The toolkit hands the main window's activation (after a message box,
    // another program) to every child window it holds: only the child in
    // front takes it, the others are not activated and keep off the keyboard.
    if (event->type() == QEvent::WindowActivate && m_mdi) {
        if (auto* w = qobject_cast<QWidget*>(watched))
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
                sub && sub->widget() == w && sub->mdiArea() == m_mdi && m_mdi->currentSubWindow() != sub)
                return true;
    }
    const bool override = event->type() == QEvent::ShortcutOverride;
    if ((override || event->type() == QEvent::KeyPress) && m_mdi) {
        auto* w = qobject_cast<QWidget*>(watched);
        auto* k = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers mods =
            k->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
        void (MainFrame::*comando)() = nullptr;
        if (mods == Qt::ControlModifier && k->key() == Qt::Key_Tab)
            comando = &MainFrame::activateNextChild;
        else if (mods == (Qt::ControlModifier | Qt::ShiftModifier) && (k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Tab))
            comando = &MainFrame::activatePreviousChild;
        else if (mods == Qt::ControlModifier && k->key() == Qt::Key_F4)
            comando = &MainFrame::closeActiveChild;
        if (comando && w && w->window() == this) {
            // The override keeps every shortcut off the key (a sub-window's
            // own Ctrl+F4); the key press that follows runs the command.
            event->accept();
            if (!override) (this->*comando)();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* MainFrame::openChild(const QString& className, const std::function<QWidget*()>& create)
{
    QPointer<QMdiSubWindow> sub = m_children.value(className);
    if (sub && !sub->widget()) {
        // The child deleted itself; the class gets a new instance.
        sub->deleteLater();
        sub = nullptr;
    }
    if (!sub) {
        QWidget* w = create();
        if (!w)
            return nullptr;
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        auto* frame = new KeptSubWindow;
        frame->onLastClosed = [this] { Q_EMIT lastChildClosed(); };
        frame->setWidget(w);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->setWindowTitle(w->windowTitle());
        frame->setWindowIcon(w->windowIcon());
        m_mdi->addSubWindow(frame);
        m_children.insert(className, frame);
        // Nothing in a child window pretends to work.
        hideDeadControls(w);
        showChild(frame);
        Q_EMIT childCreated(className, w);
        return w;
    }
    showChild(sub);
    return sub->widget();
}

void MainFrame::showChild(QMdiSubWindow* sub)
{
    if (!sub || !m_mdi) return;
    const QScopedValueRollback<bool> trocando(m_switching, true);
    if (sub->widget()) sub->widget()->show();
    sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
    // The keyboard goes to the window brought forward: a message box that
    // closed meanwhile would otherwise give the focus back to the field of
    // the window that was in front, and that window would come back.
    QWidget* campo = firstField(sub->widget());
    if (campo)
        campo->setFocus(Qt::OtherFocusReason);
    else if (sub->widget())
        sub->widget()->setFocus(Qt::OtherFocusReason);
}

QList<QMdiSubWindow*> MainFrame::openChildren() const
{
    QList<QMdiSubWindow*> abertas;
    if (!m_mdi) return abertas;
    for (QMdiSubWindow* sub : m_mdi->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && sub->widget()) abertas << sub;
    return abertas;
}

void MainFrame::closeActiveChild()
{
    if (m_mdi && m_mdi->activeSubWindow()) m_mdi->activeSubWindow()->close();
}

void MainFrame::stepChild(int passo)
{
    const QList<QMdiSubWindow*> abertas = openChildren();
    if (abertas.isEmpty()) return;
    const int atual = abertas.indexOf(m_mdi->activeSubWindow());
    const int n = static_cast<int>(abertas.size());
    const int proxima = atual < 0 ? 0 : ((atual + passo) % n + n) % n;
    QMdiSubWindow* sub = abertas.at(proxima);
    // The window keeps the field the user left it in (read before the
    // activation moves the focus on its own).
    QPointer<QWidget> foco = sub->property("uiUltimoCampo").value<QPointer<QWidget>>();
    const QScopedValueRollback<bool> trocando(m_switching, true);
    if (sub->isMinimized()) sub->showMaximized();
    m_mdi->setActiveSubWindow(sub);
    QWidget* w = sub->widget();
    if (!foco || !w || !w->isAncestorOf(foco) || !foco->isVisible() || !foco->isEnabled()) foco = firstField(w);
    if (foco) foco->setFocus(Qt::TabFocusReason);
}

void MainFrame::activateNextChild() { stepChild(1); }
void MainFrame::activatePreviousChild() { stepChild(-1); }

QMenu* MainFrame::windowMenu()
{
    if (!m_windowMenu) {
        m_windowMenu = new QMenu(QStringLiteral("&Janela"), this);
        m_windowMenu->setObjectName(QStringLiteral("MenuJanela"));
        m_windowMenu->menuAction()->setObjectName(QStringLiteral("MenuJanelaItem"));
        connect(m_windowMenu, &QMenu::aboutToShow, this, [this] { fillWindowMenu(); });
        fillWindowMenu();
    }
    return m_windowMenu;
}

void MainFrame::fillWindowMenu()
{
    QMenu* menu = m_windowMenu;
    if (!menu) return;
    // The fixed commands stay (they belong to the window); the list is new each time.
    for (QAction* a : menu->actions()) {
        menu->removeAction(a);
        if (a->parent() == menu) delete a;
    }
    const QList<QMdiSubWindow*> abertas = openChildren();
    for (QAction* a : {m_closeChild, m_closeAll}) {
        a->setEnabled(!abertas.isEmpty());
        menu->addAction(a);
    }
    menu->addSeparator();
    for (QAction* a : {m_cascade, m_tile, m_nextChild, m_previousChild}) {
        a->setEnabled(abertas.size() > (a == m_cascade || a == m_tile ? 0 : 1));
        menu->addAction(a);
    }
    if (abertas.isEmpty()) return;
    menu->addSeparator();
    int n = 1;
    for (QMdiSubWindow* sub : abertas) {
        const QString titulo = sub->widget()->windowTitle().isEmpty() ? sub->windowTitle() : sub->widget()->windowTitle();
        QAction* a = menu->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(titulo) : titulo);
        a->setObjectName(QStringLiteral("JanelaAberta%1").arg(n));
        a->setCheckable(true);
        a->setChecked(sub == m_mdi->activeSubWindow());
        QPointer<QMdiSubWindow> alvo(sub);
        connect(a, &QAction::triggered, this, [this, alvo] {
            if (alvo) showChild(alvo);
        });
        ++n;
    }
}

void MainFrame::useMdiArea(QMdiArea* area)
{
    if (!area || area == m_mdi) return;
    if (m_mdi && centralWidget() == m_mdi) delete m_mdi.data();
    m_mdi = area;
    mainFrameArea(m_mdi);
    followActivation();
}

QWidget* MainFrame::openRegistered(const QString& className)
{
    const WindowRegistry::Factory factory = m_registry ? m_registry->factory(className) : WindowRegistry::Factory();
    if (!factory) return nullptr;
    return openChild(className, factory);
}

void MainFrame::setWindowRegistry(const WindowRegistry* registry) { m_registry = registry; }

QWidget* MainFrame::child(const QString& className) const
{
    QMdiSubWindow* sub = m_children.value(className);
    return sub ? sub->widget() : nullptr;
}

QMdiSubWindow* MainFrame::subWindow(const QString& className) const
{
    return m_children.value(className);
}

}  // namespace ui
