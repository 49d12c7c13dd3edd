#pragma once
// The print forms of the program, by name. Each subsystem directory has one
// function that registers the forms it prints (registerForms), beside the
// one that registers its windows; whoever needs every form at once (the
// test that lays each out on data at full length) walks this registry, so a
// form of later work joins the checks by being registered.
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariantMap>
#include <functional>

namespace report {

struct Document;

class FormRegistry {
public:
    // Lays the form out on the keys it is given (an attendance "CODIGOCPS",
    // a patient "CODIGOPAC", a day "DATA" ...: the keys the caller has rows
    // for). A form prints every variant it has into one document (a
    // portrait and a landscape layout one after the other, say).
    using Factory = std::function<Document(const QVariantMap& chaves)>;

    // A second registration of a name is refused (false), and so is an
    // empty name or factory; the refused names are kept, so that whoever
    // registers every form can fail on one (refused()).
    bool add(const QString& name, Factory factory);
    const QStringList& refused() const { return m_refused; }
    bool contains(const QString& name) const { return m_factories.contains(name); }
    Factory factory(const QString& name) const { return m_factories.value(name); }
    QStringList names() const;   // sorted
    void clear()
    {
        m_factories.clear();
        m_refused.clear();
    }

private:
    QHash<QString, Factory> m_factories;
    QStringList m_refused;
};

// The registry of the run.
FormRegistry& formRegistry();

}  // namespace report
