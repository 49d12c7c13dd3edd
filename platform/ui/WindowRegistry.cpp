/*
 * Keeps one factory per class name and hands out the single registry in which they are collected.
 */
#include "platform/ui/WindowRegistry.h"

#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <utility>

namespace ui {

bool WindowRegistry::add(const QString& className, Factory factory)
{
    if (className.isEmpty() || !factory || m_factories.contains(className)) return false;
    m_factories.insert(className, std::move(factory));
    return true;
}

bool WindowRegistry::add(const QString& className, const QString& programa, Factory factory)
{
    // Checked before wrapping, because the lambda below is never empty and the other overload
    // would accept it. The property is set once the window is built, so its constructor cannot
    // read it.
    if (!factory) return false;
    return add(className, [programa, factory = std::move(factory)] {
        QWidget* w = factory();
        if (w) w->setProperty("programa", programa);
        return w;
    });
}

QStringList WindowRegistry::classNames() const
{
    QStringList names = m_factories.keys();
    std::sort(names.begin(), names.end());
    return names;
}

WindowRegistry& windowRegistry()
{
    static WindowRegistry registry;
    return registry;
}

}  // namespace ui
