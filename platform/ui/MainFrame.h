#pragma once
#include <QtCore/QHash>
#include <QtCore/QPointer>
#include <QtWidgets/QMainWindow>
#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace ui {

// The main window: child windows live in its MDI area, one instance per
// class for the whole run. The first opener creates it; opening it again
// brings it back maximised. Closing a child hides it and keeps the instance.
class MainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit MainFrame(QWidget* parent = nullptr);
    ~MainFrame() override;

    QMdiArea* mdiArea() const { return m_mdi; }

    // The child of the class, created by create() on the first call.
    QWidget* openChild(const QString& className, const std::function<QWidget*()>& create);
    template <class T>
    T* openChild()
    {
        return static_cast<T*>(openChild(QString::fromLatin1(T::staticMetaObject.className()),
                                         [] { return new T; }));
    }
    // The child of the class when it was created, else null.
    QWidget* child(const QString& className) const;
    QMdiSubWindow* subWindow(const QString& className) const;

Q_SIGNALS:
    void childCreated(const QString& className, QWidget* widget);

private:
    QMdiArea* m_mdi;
    QHash<QString, QPointer<QMdiSubWindow>> m_children;
};

}  // namespace ui
