/*
 * Turns XML messages into registered objects and objects back into XML. Both directions go through
 * an object's members(), which is handed a Members visitor: RemotableReader fills the members from
 * a libxml2 node, RemotableWriter sends them to a QXmlStreamWriter. A nested object gets a visitor
 * of its own, built with its own type and namespace, so the registry translates names for the
 * class being visited. readObject unwraps a SOAP envelope and picks the class by the root element;
 * writeObject starts from an object and a given element name.
 */
#include "platform/net/Remotable.h"

#include <QtCore/QXmlStreamReader>
#include <QtCore/QXmlStreamWriter>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include "platform/net/Soap.h"

namespace net::soap {

Remotable::~Remotable() = default;

namespace {

QString remText(const xmlChar* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }

QString remContent(xmlNodePtr n)
{
    // Joins the text of the node and its descendants into a new allocation, which has to be
    // released with xmlFree.
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = remText(t);
    xmlFree(t);
    return s;
}

bool remIsElement(xmlNodePtr n, const QByteArray& local, const QString& ns)
{
    if (!n || n->type != XML_ELEMENT_NODE || local != reinterpret_cast<const char*>(n->name)) return false;
    // An unqualified element is taken as the member it names; a qualified
    // one must be in the member's namespace.
    return !n->ns || ns.isEmpty() || remText(n->ns->href) == ns;
}

// Reads the members of one element. Children are looked up by name, so their order in the message
// does not matter and the first match wins. m_error refers to a single string shared with the
// nested readers, so a failure at any depth reaches the caller of readObject.
class RemotableReader final : public Members {
public:
    RemotableReader(xmlDocPtr doc, xmlNodePtr node, const QString& type, const QString& ns, QString& error)
        : m_doc(doc), m_node(node), m_type(type), m_ns(ns), m_error(error)
    {
    }

    void text(const char* name, QString& value, bool* specified) override
    {
        xmlNodePtr c = child(name);
        // An absent element gives a null string, which enumeration() uses to recognise a missing
        // member.
        value = c ? remContent(c) : QString();
        if (specified) *specified = c != nullptr;
    }

    void enumeration(const char* name, const char* type, QString& value, bool* specified) override
    {
        // An absent member is accepted without a check, whether or not it has a specified flag. A
        // present one must match a registered value once trimmed: " A " is stored as "A" if A is
        // registered, otherwise the error is set and the text stays as read.
        text(name, value, specified);
        if (value.isNull() && !specified) return;
        if (specified && !*specified) return;
        const Type* t = registry().type(QString::fromLatin1(type));
        if (!t || t->kind != TypeKind::Enumeration) {
            fail(QStringLiteral("enumeration %1 not registered").arg(QLatin1String(type)));
        } else if (!t->members.contains(value.trimmed())) {
            fail(QStringLiteral("%1: \"%2\" is not a value of %3").arg(xmlName(name), value, QLatin1String(type)));
        } else {
            value = value.trimmed();
        }
    }

    void bytes(const char* name, QByteArray& value, bool* specified) override
    {
        xmlNodePtr c = child(name);
        // fromBase64 in its default mode skips characters outside the alphabet, so line breaks
        // within the text do no harm.
        value = c ? QByteArray::fromBase64(remContent(c).trimmed().toLatin1()) : QByteArray();
        if (specified) *specified = c != nullptr;
    }

    void fragment(const char* name, QString& xml, bool* specified) override
    {
        xmlNodePtr c = child(name);
        xml.clear();
        if (specified) *specified = c != nullptr;
        if (!c) return;
        xmlBufferPtr buf = xmlBufferCreate();
        // Dumps the element with its own tags, not just its content, and without reformatting; the
        // writer's fragment() expects that same form.
        xmlNodeDump(buf, m_doc, c, 0, 0);
        xml = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
        xmlBufferFree(buf);
    }

    void attribute(const char* name, QString& value, bool* specified) override
    {
        const QByteArray n = xmlName(name).toUtf8();
        // A missing attribute gives null and an empty one an empty string, which is how specified
        // tells them apart.
        xmlChar* v = xmlGetProp(m_node, reinterpret_cast<const xmlChar*>(n.constData()));
        value = remText(v);
        if (specified) *specified = v != nullptr;
        xmlFree(v);
    }

    void content(QString& value) override { value = remContent(m_node); }

    void object(const char* name, const char* type, std::unique_ptr<Remotable>& value, bool* specified) override
    {
        xmlNodePtr c = child(name);
        // Says only that the element was there: with an unregistered type it is true while value
        // is null and the error is set.
        if (specified) *specified = c != nullptr;
        value = c ? read(c, QString::fromLatin1(type)) : nullptr;
    }

    void array(const char* name, const char* item, const char* type, RemotableList& items, bool* specified) override
    {
        items.clear();
        // A null name means the items lie directly under this element without a wrapper; specified
        // is then true even with no items.
        xmlNodePtr holder = name ? child(name) : m_node;
        if (specified) *specified = holder != nullptr;
        if (!holder) return;
        const QByteArray local = xmlName(item).toUtf8();
        const QString ns = memberNs(item);
        // Children with other names are passed over, and an item whose class cannot be created is
        // left out, with the error recorded.
        for (xmlNodePtr n = holder->children; n; n = n->next)
            if (remIsElement(n, local, ns))
                if (auto o = read(n, QString::fromLatin1(type))) items.push_back(std::move(o));
    }

    void texts(const char* item, std::vector<QString>& values) override
    {
        values.clear();
        const QByteArray local = xmlName(item).toUtf8();
        const QString ns = memberNs(item);
        for (xmlNodePtr n = m_node->children; n; n = n->next)
            if (remIsElement(n, local, ns)) values.push_back(remContent(n));
    }

    // The element as an object of `type`, through the registry.
    std::unique_ptr<Remotable> read(xmlNodePtr n, const QString& type)
    {
        // The recursive step: members() calls back into the nested reader, whose object() and
        // array() call read() again for deeper elements. The object is returned even if one of its
        // members failed, so a non-null result does not mean that the error is empty.
        std::unique_ptr<Remotable> o = registry().create(type);
        if (!o) {
            fail(QStringLiteral("class %1 not registered").arg(type));
            return nullptr;
        }
        RemotableReader sub(m_doc, n, o->xmlType(), o->xmlNamespace(), m_error);
        o->members(sub);
        return o;
    }

private:
    QString xmlName(const char* name) const { return registry().externalName(m_type, QString::fromLatin1(name)); }
    QString memberNs(const char* name) const
    {
        const QString ns = registry().externalNamespace(m_type, QString::fromLatin1(name));
        // A member without a namespace of its own in the registry takes that of its class.
        return ns.isEmpty() ? m_ns : ns;
    }
    xmlNodePtr child(const char* name) const
    {
        const QByteArray local = xmlName(name).toUtf8();
        const QString ns = memberNs(name);
        for (xmlNodePtr n = m_node->children; n; n = n->next)
            if (remIsElement(n, local, ns)) return n;
        return nullptr;
    }
    void fail(const QString& e)
    {
        // Only the first failure is kept; later ones do not overwrite it.
        if (m_error.isEmpty()) m_error = e;
    }

    xmlDocPtr m_doc;
    xmlNodePtr m_node;
    QString m_type;
    QString m_ns;
    QString& m_error;
};

// Writes members to the shared stream in the order members() visits them, so that order becomes
// the order of the elements in the message.
class RemotableWriter final : public Members {
public:
    RemotableWriter(QXmlStreamWriter& w, const QString& type, const QString& ns) : m_w(w), m_type(type), m_ns(ns) {}

    void text(const char* name, QString& value, bool* specified) override
    {
        // A null flag marks a member that is always written, even when its value is empty.
        if (specified && !*specified) return;
        m_w.writeTextElement(memberNs(name), xmlName(name), value);
    }
    // The value goes out as it stands; only the reader checks it against the registry.
    void enumeration(const char* name, const char*, QString& value, bool* specified) override { text(name, value, specified); }
    void bytes(const char* name, QByteArray& value, bool* specified) override
    {
        if (specified && !*specified) return;
        m_w.writeTextElement(memberNs(name), xmlName(name), QString::fromLatin1(value.toBase64()));
    }
    void fragment(const char* name, QString& xml, bool* specified) override
    {
        if ((specified && !*specified) || xml.isEmpty()) return;
        // The fragment is the member's whole element, copied token by token.
        QXmlStreamReader r(xml);
        while (!r.atEnd()) {
            r.readNext();
            // A start token would put an XML declaration in the middle of the output, and an end
            // token would close every element still open around the fragment.
            if (r.isStartDocument() || r.isEndDocument() || r.hasError()) continue;
            m_w.writeCurrentToken(r);
        }
        (void)name;
    }
    void attribute(const char* name, QString& value, bool* specified) override
    {
        if (specified && !*specified) return;
        // The stream accepts attributes only right after a start tag, so a class must visit its
        // attributes before its elements or content.
        m_w.writeAttribute(xmlName(name), value);
    }
    void content(QString& value) override { m_w.writeCharacters(value); }
    void object(const char* name, const char*, std::unique_ptr<Remotable>& value, bool* specified) override
    {
        // A null object writes nothing, even when its flag is set.
        if ((specified && !*specified) || !value) return;
        write(*value, memberNs(name), xmlName(name));
    }
    void array(const char* name, const char* item, const char*, RemotableList& items, bool* specified) override
    {
        // An empty list leaves out the wrapper too, so on reading back a wrapped array it counts
        // as not specified.
        if ((specified && !*specified) || items.empty()) return;
        if (name) m_w.writeStartElement(memberNs(name), xmlName(name));
        for (auto& i : items)
            if (i) write(*i, memberNs(item), xmlName(item));
        if (name) m_w.writeEndElement();
    }
    void texts(const char* item, std::vector<QString>& values) override
    {
        for (QString& v : values) m_w.writeTextElement(memberNs(item), xmlName(item), v);
    }

    void write(Remotable& o, const QString& ns, const QString& name)
    {
        // The element's name and namespace come from the member that holds the object, while what
        // lies inside is named by the object's own type.
        m_w.writeStartElement(ns, name);
        RemotableWriter sub(m_w, o.xmlType(), o.xmlNamespace());
        o.members(sub);
        m_w.writeEndElement();
    }

private:
    QString xmlName(const char* name) const { return registry().externalName(m_type, QString::fromLatin1(name)); }
    QString memberNs(const char* name) const
    {
        const QString ns = registry().externalNamespace(m_type, QString::fromLatin1(name));
        return ns.isEmpty() ? m_ns : ns;
    }

    QXmlStreamWriter& m_w;
    QString m_type;
    QString m_ns;
};

xmlNodePtr remFirstElement(xmlNodePtr parent)
{
    // A null parent gives null, which lets calls be chained on a child that may be missing.
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) return n;
    return nullptr;
}

// Finds the first direct child with this name; a null ns accepts any namespace or none.
xmlNodePtr remChild(xmlNodePtr parent, const char* local, const char* ns)
{
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE && xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(local)) == 0 &&
            (!ns || (n->ns && xmlStrcmp(n->ns->href, reinterpret_cast<const xmlChar*>(ns)) == 0)))
            return n;
    return nullptr;
}

}  // namespace

ObjectReply readObject(const QByteArray& xml)
{
    ObjectReply r;
    // NONET stops the parser from fetching anything over the network; the other two flags keep its
    // messages off the error output.
    xmlDocPtr doc = xml.isEmpty() ? nullptr
                                  : xmlReadMemory(xml.constData(), int(xml.size()), nullptr, nullptr,
                                                  XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        r.error = QStringLiteral("not an XML document");
        return r;
    }
    // Frees the tree on every return below. The nodes belong to it, so whatever goes into the
    // reply has to be a copy.
    const std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> guard(doc, xmlFreeDoc);
    // Entities are declared in a document type declaration; without one, only the predefined
    // entities and character references remain.
    if (doc->intSubset) {
        r.error = QStringLiteral("a document type declaration is not accepted");
        return r;
    }
    xmlNodePtr el = xmlDocGetRootElement(doc);
    // Only an Envelope in the SOAP namespace is unwrapped; any other root is read as the message
    // itself.
    if (el && xmlStrcmp(el->name, reinterpret_cast<const xmlChar*>("Envelope")) == 0 && el->ns &&
        remText(el->ns->href) == QLatin1String(EnvelopeNamespace)) {
        xmlNodePtr body = remChild(el, "Body", EnvelopeNamespace);
        if (!body) {
            r.error = QStringLiteral("SOAP envelope without a body");
            return r;
        }
        el = remFirstElement(body);
        if (xmlNodePtr fault = remChild(body, "Fault", EnvelopeNamespace)) {
            r.fault = true;
            if (xmlNodePtr fc = remChild(fault, "faultcode", nullptr)) r.faultCode = remContent(fc).trimmed();
            if (xmlNodePtr fs = remChild(fault, "faultstring", nullptr)) r.faultString = remContent(fs).trimmed();
            // For a fault, the object read is the first element inside detail. A registered detail
            // class thus gives an object together with fault set to true, while a fault without
            // detail ends here with only its code and text.
            el = remFirstElement(remChild(fault, "detail", nullptr));
            if (!el) {
                r.error = QStringLiteral("SOAP fault");
                return r;
            }
        }
    }
    if (!el) {
        r.error = QStringLiteral("no element to read");
        return r;
    }
    const QString local = remText(el->name), ns = el->ns ? remText(el->ns->href) : QString();
    // The root's own namespace, exactly: an unqualified element is no
    // message of a registered service.
    const Type* t = ns.isEmpty() ? nullptr : registry().type(local, ns);
    if (!t || t->kind != TypeKind::Class || !t->create) {
        r.error = QStringLiteral("no class registered for %1 in %2").arg(local, ns);
        return r;
    }
    // Used only for its read(), which builds a second reader on the same element with the new
    // object's own type. Errors go straight into r.error.
    RemotableReader reader(doc, el, local, ns, r.error);
    r.object = reader.read(el, local);
    if (!r.object && r.error.isEmpty()) r.error = QStringLiteral("class %1 not read").arg(local);
    return r;
}

QByteArray writeObject(Remotable& object, const QString& name)
{
    QByteArray out;
    QXmlStreamWriter w(&out);
    RemotableWriter writer(w, object.xmlType(), object.xmlNamespace());
    // No document start is written, so the result has no XML declaration and can be placed inside
    // an envelope.
    writer.write(object, object.xmlNamespace(), name);
    return out;
}

}  // namespace net::soap
