#pragma once
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <functional>

class QMdiSubWindow;

namespace ui {

class WindowRegistry;

// The main window: child windows live in its MDI area, one instance per
// class for the whole run. The first opener creates it; opening it again
// brings it back maximised. Closing a child hides it and keeps the instance.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    // The main window of the run: the first top-level MainFrame; null when
    // there is none (tests, tools).
    static MainFrame* find();

    QMdiArea* mdiArea() const { return m_mdi; }

    // The child of the class, created by create() on the first call.
    QWidget* openChild(const QString& className, const std::function<QWidget*()>& create);
    template <class T>
    T* openChild()
    {
        return static_cast<T*>(openChild(QString::fromLatin1(T::staticMetaObject.className()),
                                         [] { return new T; }));
    }
    // The child of a class of the window registry, created by its factory on
    // the first call. Null when the class is not registered (a window not
    // built yet is simply absent).
    QWidget* openRegistered(const QString& className);
    // The registry openRegistered reads; windowRegistry() unless set.
    void setWindowRegistry(const WindowRegistry* registry);
    const WindowRegistry* registry() const { return m_registry; }
    // The child of the class when it was created, else null.
    QWidget* child(const QString& className) const;
    QMdiSubWindow* subWindow(const QString& className) const;

Q_SIGNALS:
    void childCreated(const QString& className, QWidget* widget);

protected:
    // A window whose form draws its own MDI area (among other widgets of its
    // central widget) hands it over here, before any child is opened. The
    // form's setCentralWidget has already dropped the area made by the
    // constructor.
    void useMdiArea(QMdiArea* area);

private:
    QPointer<QMdiArea> m_mdi;
    const WindowRegistry* m_registry;
    QHash<QString, QPointer<QMdiSubWindow>> m_children;
};

}  // namespace ui
