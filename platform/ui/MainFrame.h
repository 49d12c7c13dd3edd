#pragma once
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <QtWidgets/QMdiArea>
#include <functional>

class QAction;
class QMenu;
class QMdiSubWindow;

namespace ui {

class WindowRegistry;

// The main window: child windows live in its MDI area, one instance per
// class for the whole run. The first opener creates it; opening it again
// brings it back maximised. Closing a child hides it and keeps the instance.
// Whoever opens a child (the menu, a shortcut, another window) finds it in
// front, maximised, with the focus in its first field; Ctrl+F4 closes the
// active child, Ctrl+Tab and Ctrl+Shift+Tab move between the open ones, and
// the menu "Janela" lists them.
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

    // Brings the child window in front as an opener does: shown maximised,
    // active, the focus in its first field.
    void showChild(QMdiSubWindow* sub);
    // The open child windows (visible), in the order they were created.
    QList<QMdiSubWindow*> openChildren() const;
    // Ctrl+F4, Ctrl+Tab, Ctrl+Shift+Tab.
    void closeActiveChild();
    void activateNextChild();
    void activatePreviousChild();

    // The menu "Janela": the commands above and one item per open child
    // window, the active one checked. The window puts it on its menu bar.
    QMenu* windowMenu();
    QAction* closeChildAction() const { return m_closeChild; }
    QAction* nextChildAction() const { return m_nextChild; }
    QAction* previousChildAction() const { return m_previousChild; }

Q_SIGNALS:
    void childCreated(const QString& className, QWidget* widget);
    // The user closed the last open child window: the area is empty.
    void lastChildClosed();

protected:
    // Ctrl+F4, Ctrl+Tab and Ctrl+Shift+Tab wherever the focus is in the
    // window, before a child's control or the MDI area takes them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A window whose form draws its own MDI area (among other widgets of its
    // central widget) hands it over here, before any child is opened. The
    // form's setCentralWidget has already dropped the area made by the
    // constructor.
    void useMdiArea(QMdiArea* area);

private:
    void fillWindowMenu();
    void stepChild(int step);
    void followActivation();
    void childActivated(QMdiSubWindow* sub);

    QPointer<QMdiArea> m_mdi;
    const WindowRegistry* m_registry;
    QHash<QString, QPointer<QMdiSubWindow>> m_children;
    QAction* m_closeChild = nullptr;
    QAction* m_closeAll = nullptr;
    QAction* m_cascade = nullptr;
    QAction* m_tile = nullptr;
    QAction* m_nextChild = nullptr;
    QAction* m_previousChild = nullptr;
    QPointer<QMenu> m_windowMenu;
    bool m_switching = false;
    // The child last brought to the front: a child activated anew runs its
    // activation, the one that stays in front gets the main window's own.
    QPointer<QMdiSubWindow> m_lastActive;
};

// Puts the focus on the control once the current event is done (a rule
// that refuses a value takes the user back to it), unless the user went to
// another window meanwhile: the focus stays where the user is.
void focusLater(QWidget* control);
// True when the focus is in the window the control belongs to (its child
// window of the main window, or its own window), or nowhere in the program.
bool focusIsWithWindowOf(const QWidget* control);

// The first field of a window in its tab order: the first visible, enabled
// control that takes the keyboard and can be typed in (an editable line,
// spin box, combo or text); failing that, the first control that takes the
// focus by Tab. Null when there is none.
QWidget* firstField(QWidget* window);

}  // namespace ui
