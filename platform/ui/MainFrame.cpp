#include "platform/ui/MainFrame.h"

#include <QtGui/QCloseEvent>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMdiArea>
#include <QtWidgets/QMdiSubWindow>

#include "platform/ui/WindowRegistry.h"

namespace ui {

namespace {

// A sub-window that only hides when the user closes it: the window keeps
// its instance, and with it its state, for the rest of the run.
class KeptSubWindow : public QMdiSubWindow {
public:
    using QMdiSubWindow::QMdiSubWindow;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The child may refuse to close (unsaved data it asks about).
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
    }
};

// A child opens at its own size and keeps it when another child is activated:
// a maximised child does not make every window opened after it maximised.
void mainFrameArea(QMdiArea* area) { area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation, true); }

}  // namespace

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
}

MainFrame::~MainFrame() = default;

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
        frame->setWidget(w);
        frame->setAttribute(Qt::WA_DeleteOnClose, false);
        frame->setWindowTitle(w->windowTitle());
        frame->setWindowIcon(w->windowIcon());
        m_mdi->addSubWindow(frame);
        m_children.insert(className, frame);
        frame->show();
        m_mdi->setActiveSubWindow(frame);
        Q_EMIT childCreated(className, w);
        return w;
    }
    sub->showMaximized();
    sub->widget()->show();
    m_mdi->setActiveSubWindow(sub);
    return sub->widget();
}

void MainFrame::useMdiArea(QMdiArea* area)
{
    if (!area || area == m_mdi) return;
    if (m_mdi && centralWidget() == m_mdi) delete m_mdi.data();
    m_mdi = area;
    mainFrameArea(m_mdi);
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
