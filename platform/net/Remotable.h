#pragma once
// Typed SOAP objects: a class of a service's schema derives from Remotable
// and names its members once, in schema order, to a Members visitor; the
// reader and the writer below walk them. Objects below the root are created
// through the SOAP type registry (net::soap::registry()) by their XML type
// name, so reading an answer needs nothing but the registrations made at
// start-up.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>
#include <vector>

namespace net::soap {

class Remotable;
using RemotableList = std::vector<std::unique_ptr<Remotable>>;

// What a class says of each of its members. `specified` is the member's
// "specified" flag: null for a mandatory member; for an optional one it
// decides whether the writer writes it, and the reader raises it when the
// element is there. Names are the class's own: the registry's external
// names turn them into the XML names (a member named after a reserved word).
class Members {
public:
    virtual ~Members() = default;
    // Plain text content (the schema's string, code, date and time types).
    virtual void text(const char* name, QString& value, bool* specified = nullptr) = 0;
    // A value of a registered enumeration, held as sent on the wire.
    virtual void enumeration(const char* name, const char* type, QString& value, bool* specified = nullptr) = 0;
    // base64Binary content, held decoded.
    virtual void bytes(const char* name, QByteArray& value, bool* specified = nullptr) = 0;
    // An element whose content is kept as XML text (the schema's "any").
    virtual void fragment(const char* name, QString& xml, bool* specified = nullptr) = 0;
    // An attribute of the element itself.
    virtual void attribute(const char* name, QString& value, bool* specified = nullptr) = 0;
    // The element's own text (a class with simple content and attributes).
    virtual void content(QString& value) = 0;
    // A member object of the registered class `type`.
    virtual void object(const char* name, const char* type, std::unique_ptr<Remotable>& value, bool* specified = nullptr) = 0;
    // Repeated objects: directly as `item` elements when `name` is null,
    // else inside one `name` element.
    virtual void array(const char* name, const char* item, const char* type, RemotableList& items,
                       bool* specified = nullptr) = 0;
    // Repeated text elements.
    virtual void texts(const char* item, std::vector<QString>& values) = 0;
};

class Remotable {
public:
    virtual ~Remotable();
    // The XML name the class is registered under.
    virtual QString xmlType() const = 0;
    // The class's namespace (that of its members' elements).
    virtual QString xmlNamespace() const = 0;
    virtual void members(Members& m) = 0;

protected:
    // A typed member object through the untyped visitor.
    template <class T>
    static void member(Members& m, const char* name, std::unique_ptr<T>& value, bool* specified = nullptr)
    {
        std::unique_ptr<Remotable> held(value.release());
        m.object(name, T::tipoXml, held, specified);
        value.reset(dynamic_cast<T*>(held.get()));
        if (value) (void)held.release();
    }
};

// A typed array member's items, for the holder's getters.
template <class T>
std::vector<T*> itemsOf(const RemotableList& items)
{
    std::vector<T*> out;
    for (const auto& i : items)
        if (T* t = dynamic_cast<T*>(i.get())) out.push_back(t);
    return out;
}

struct ObjectReply {
    std::unique_ptr<Remotable> object;   // the body's element as its class
    bool fault = false;                  // a SOAP fault (its detail, if typed, is `object`)
    QString faultCode;
    QString faultString;
    QString error;                       // empty when the answer was read
    bool ok() const { return object && error.isEmpty(); }
};

// Reads the first element of a SOAP body (or of a fault's detail), or a bare
// document's root, into the class registered under its name and namespace.
// An element that no class is registered for, an enumeration value outside
// its type, or a document that is not XML is an error. No DTD, entity or
// network access.
ObjectReply readObject(const QByteArray& xml);

// The object as the element `name` (its class's namespace) with its
// specified members, UTF-8, no declaration.
QByteArray writeObject(Remotable& object, const QString& name);

}  // namespace net::soap
