#pragma once
// The window factories of the main window, by class name. Each subsystem
// directory has one function that registers its child windows
// (registerWindows), called once at start-up; the menus open windows by
// class name, so they include no window's header, and a window that is not
// built yet is simply absent.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>

class QWidget;

namespace ui {

class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;

    // Registers the factory of a class. A second registration of the same
    // class is refused (false): two directories claiming one window is a
    // mistake of the build, not a choice.
    bool add(const QString& className, Factory factory);
    template <class T>
    bool add()
    {
        return add(QString::fromLatin1(T::staticMetaObject.className()), [] { return new T; });
    }

    // A dialog another window opens, made as it is there: under the program
    // of the window that opens it (its "programa"), whose rights rule its
    // actions and rows.
    bool add(const QString& className, const QString& programa, Factory factory);
    template <class T>
    bool add(const QString& programa)
    {
        return add(QString::fromLatin1(T::staticMetaObject.className()), programa, [] { return new T; });
    }

    bool contains(const QString& className) const { return m_factories.contains(className); }
    // The factory of the class; empty when it is not registered.
    Factory factory(const QString& className) const { return m_factories.value(className); }
    QStringList classNames() const;
    void clear() { m_factories.clear(); }

private:
    QHash<QString, Factory> m_factories;
};

// The registry of the run.
WindowRegistry& windowRegistry();

}  // namespace ui
