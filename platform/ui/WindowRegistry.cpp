#include "platform/ui/WindowRegistry.h"

#include <QtWidgets/QWidget>
#include <algorithm>

namespace ui {

bool WindowRegistry::add(const QString& className, Factory factory)
{
    if (className.isEmpty() || !factory || m_factories.contains(className)) return false;
    m_factories.insert(className, std::move(factory));
    return true;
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
