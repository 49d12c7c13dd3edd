/*
 * Keeps the print form factories in a hash under their exact, case-sensitive names.
 */
#include "platform/report/FormRegistry.h"

#include <algorithm>

#include "platform/report/Document.h"

namespace report {

bool FormRegistry::add(const QString& name, Factory factory)
{
    // The first registration stays; without the contains test, insert would replace its factory.
    if (name.isEmpty() || !factory || m_factories.contains(name)) {
        m_refused << name;
        return false;
    }
    m_factories.insert(name, std::move(factory));
    return true;
}

QStringList FormRegistry::names() const
{
    QStringList out = m_factories.keys();
    // QHash gives its keys in no fixed order.
    std::sort(out.begin(), out.end());
    return out;
}

FormRegistry& formRegistry()
{
    static FormRegistry registry;
    return registry;
}

}  // namespace report
