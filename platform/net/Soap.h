#pragma once
// A small SOAP 1.1 layer on libcurl and libxml2: registries of the
// interfaces and types the program talks to, the envelope of a
// document/literal call, and the reading of its answer or fault.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <functional>
#include <memory>

#include "platform/net/Net.h"

namespace net::soap {

inline constexpr const char* EnvelopeNamespace = "http://schemas.xmlsoap.org/soap/envelope/";

struct Operation {
    QString name;
    QStringList params;   // element names, in the order they are sent
};

struct Interface {
    QString name;
    QString ns;                          // target namespace of the operations
    QString encoding = QStringLiteral("UTF-8");
    QString soapAction;                  // default action; empty sends ""
    bool documentStyle = true;           // only document style is built
    bool literal = true;                 // only literal encoding is built
    QString resultName = QStringLiteral("return");
    QList<Operation> operations;

    const Operation* operation(const QString& name) const;
};

enum class TypeKind { Class, Array, Enumeration, Simple };

class Remotable;

struct Type {
    QString name;
    QString ns;
    TypeKind kind = TypeKind::Class;
    // Members of an enumeration: wire value per member, in order.
    QStringList members;
    bool literalParams = true;
    // A class's constructor, for the typed reader (Remotable.h).
    std::function<std::unique_ptr<Remotable>()> create;
};

// A name that differs on the wire from the program's own: an enumeration
// member, or a member of a class (a reserved word; `ns` set when the
// member's element is in another namespace than its class's).
struct ExternalName {
    QString type;
    QString internal;
    QString external;
    QString ns;
};

// The program's registrations, made once at start-up and read afterwards.
class Registry {
public:
    // A second registration under the same name replaces the first.
    void registerInterface(const Interface& iface);
    void registerType(const Type& type);
    void registerExternalName(const ExternalName& name);
    const Interface* interface(const QString& name) const;
    const Type* type(const QString& name, const QString& ns = {}) const;
    QStringList interfaceNames() const;
    QList<Type> types() const;
    QList<ExternalName> externalNames() const;
    // The wire name of `internal` in `type` (itself when none is
    // registered), and the namespace registered with it (empty if none).
    QString externalName(const QString& type, const QString& internal) const;
    QString externalNamespace(const QString& type, const QString& internal) const;
    // A new object of the class registered under `name` (and `ns`, if given).
    std::unique_ptr<Remotable> create(const QString& name, const QString& ns = {}) const;
    void clear();

private:
    QList<Interface> m_interfaces;
    QList<Type> m_types;
    QList<ExternalName> m_external;
    const ExternalName* findExternal(const QString& type, const QString& internal) const;
};

Registry& registry();

// The request envelope of `op` with one value per parameter, in order. Throws
// std::invalid_argument for an unknown operation or a wrong number of values.
QByteArray envelope(const Interface& iface, const QString& op, const QStringList& values);

struct Reply {
    Status status = Status::Unreachable;
    int httpStatus = 0;
    QString faultCode;
    QString faultString;
    QString result;       // text of the result element
    QByteArray resultXml; // the result element as sent (for structured results)
    QByteArray body;
    QString error;
    bool ok() const { return status == Status::Ok; }
};

// Reads an answer: a fault is Refused, a body that is not a SOAP envelope
// with the operation's answer is Malformed. No DTD, entity or network access.
Reply readReply(const Interface& iface, const QString& op, int httpStatus, const QByteArray& body);

// Posts the call to `url` and reads the answer.
Reply call(const QString& url, const Interface& iface, const QString& op, const QStringList& values,
           int timeoutMs = 30000);

}  // namespace net::soap
