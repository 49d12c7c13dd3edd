/*
 * Holds the registry of SOAP interfaces, types and external names, and makes document/literal
 * calls over HTTP. call() has envelope() build the request from a registered operation, posts it,
 * and hands the answer to readReply(), which sorts it into a result, a fault or an error. The
 * registry's lookups scan lists that registration fills, and its create() makes objects by XML
 * type name. Interfaces and types therefore have to be registered before anything looks them up.
 */
#include "platform/net/Soap.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <stdexcept>

#include "platform/net/Http.h"
#include "platform/net/Remotable.h"

namespace net::soap {

namespace {

// The pointer reaches into b's own buffer, which is why callers keep the converted text in a named
// QByteArray until libxml2 has used it.
const xmlChar* soapX(const QByteArray& b) { return reinterpret_cast<const xmlChar*>(b.constData()); }

QString soapText(const xmlChar* t) { return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString(); }

// Characters XML 1.0 cannot carry are dropped rather than breaking the envelope.
QByteArray soapXmlSafe(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (QChar ch : value) {
        const char16_t u = ch.unicode();
        // Tab, LF and CR are the only characters below 0x20 that stay, so "a", 0x01, "b" becomes
        // "ab". Both halves of a surrogate pair are above 0x20 and pass.
        if (u >= 0x20 || u == 0x09 || u == 0x0A || u == 0x0D) out += ch;
    }
    return out.toUtf8();
}

// Frees the document on every way out, exceptions included. It may hold null, which readReply uses
// for an empty or unreadable body. Copying is deleted because two holders would free the same
// document.
struct SoapDoc {
    xmlDocPtr d;
    explicit SoapDoc(xmlDocPtr doc) : d(doc) {}
    ~SoapDoc()
    {
        if (d) xmlFreeDoc(d);
    }
    SoapDoc(const SoapDoc&) = delete;
    SoapDoc& operator=(const SoapDoc&) = delete;
};

// A null ns matches the local name in any namespace or none; otherwise the element must be in
// exactly that namespace. Text nodes, such as white space between elements, never match.
bool soapIs(xmlNodePtr n, const char* local, const char* ns)
{
    if (!n || n->type != XML_ELEMENT_NODE) return false;
    if (xmlStrcmp(n->name, reinterpret_cast<const xmlChar*>(local)) != 0) return false;
    if (!ns) return true;
    return n->ns && xmlStrcmp(n->ns->href, reinterpret_cast<const xmlChar*>(ns)) == 0;
}

// Looks at direct children only and returns the first match. A null parent gives null, so lookups
// can be chained without checks.
xmlNodePtr soapChild(xmlNodePtr parent, const char* local, const char* ns)
{
    for (xmlNodePtr n = parent ? parent->children : nullptr; n; n = n->next)
        if (soapIs(n, local, ns)) return n;
    return nullptr;
}

// Takes null for an absent element and returns an empty string. xmlNodeGetContent allocates its
// text, which has to be released with xmlFree after the copy.
QString soapContent(xmlNodePtr n)
{
    if (!n) return {};
    xmlChar* t = xmlNodeGetContent(n);
    const QString s = soapText(t);
    xmlFree(t);
    return s;
}

}  // namespace

// The pointer reaches into this interface's own list and is valid only as long as that list is
// unchanged.
const Operation* Interface::operation(const QString& opName) const
{
    for (const Operation& o : operations)
        if (o.name == opName) return &o;
    return nullptr;
}

void Registry::registerInterface(const Interface& iface)
{
    for (Interface& i : m_interfaces)
        if (i.name == iface.name) {
            // Registering a name again replaces the entry in its place, so names stay unique and
            // the first registration's position is kept.
            i = iface;
            return;
        }
    m_interfaces << iface;
}

void Registry::registerType(const Type& t)
{
    // Name and namespace together are the key, so two schemas may each register a type of the same
    // name.
    for (Type& x : m_types)
        if (x.name == t.name && x.ns == t.ns) {
            x = t;
            return;
        }
    m_types << t;
}

const Interface* Registry::interface(const QString& name) const
{
    // The pointer returned reaches into the registry's list: a later registration or clear() can
    // leave it dangling. This applies to type() and findExternal() too.
    for (const Interface& i : m_interfaces)
        if (i.name == name) return &i;
    return nullptr;
}

const Type* Registry::type(const QString& name, const QString& ns) const
{
    // An empty ns matches any namespace. If several share the name, the one registered first wins.
    for (const Type& t : m_types)
        if (t.name == name && (ns.isEmpty() || t.ns == ns)) return &t;
    return nullptr;
}

QStringList Registry::interfaceNames() const
{
    QStringList out;
    for (const Interface& i : m_interfaces) out << i.name;
    return out;
}

QList<Type> Registry::types() const { return m_types; }

void Registry::registerExternalName(const ExternalName& n)
{
    for (ExternalName& x : m_external)
        if (x.type == n.type && x.internal == n.internal) {
            x = n;
            return;
        }
    m_external << n;
}

QList<ExternalName> Registry::externalNames() const { return m_external; }

const ExternalName* Registry::findExternal(const QString& type, const QString& internal) const
{
    for (const ExternalName& x : m_external)
        if (x.type == type && x.internal == internal) return &x;
    return nullptr;
}

QString Registry::externalName(const QString& type, const QString& internal) const
{
    const ExternalName* x = findExternal(type, internal);
    // An entry may exist only to give a namespace; with its external name empty, the internal name
    // is used.
    return x && !x->external.isEmpty() ? x->external : internal;
}

QString Registry::externalNamespace(const QString& type, const QString& internal) const
{
    const ExternalName* x = findExternal(type, internal);
    return x ? x->ns : QString();
}

std::unique_ptr<Remotable> Registry::create(const QString& name, const QString& ns) const
{
    const Type* t = type(name, ns);
    // Null comes back for an unknown name, for a type that is not a class, and for a class
    // registered without a factory.
    return t && t->kind == TypeKind::Class && t->create ? t->create() : nullptr;
}

void Registry::clear()
{
    m_interfaces.clear();
    m_types.clear();
    m_external.clear();
}

Registry& registry()
{
    // Built on first use, so registrations made while other static objects are being set up find
    // it ready.
    static Registry r;
    return r;
}

QByteArray envelope(const Interface& iface, const QString& opName, const QStringList& values)
{
    const Operation* op = iface.operation(opName);
    // An unregistered operation or a wrong number of values throws before any XML is built. call()
    // does not catch this, so the exception reaches its caller.
    if (!op) throw std::invalid_argument("SOAP operation not registered: " + opName.toStdString());
    if (op->params.size() != values.size())
        throw std::invalid_argument("SOAP operation " + opName.toStdString() + " takes " +
                                    std::to_string(op->params.size()) + " values");
    SoapDoc doc(xmlNewDoc(reinterpret_cast<const xmlChar*>("1.0")));
    xmlNodePtr env = xmlNewNode(nullptr, reinterpret_cast<const xmlChar*>("Envelope"));
    xmlDocSetRootElement(doc.d, env);
    xmlNsPtr soapNs = xmlNewNs(env, reinterpret_cast<const xmlChar*>(EnvelopeNamespace),
                               reinterpret_cast<const xmlChar*>("soapenv"));
    xmlSetNs(env, soapNs);
    xmlNodePtr body = xmlNewChild(env, soapNs, reinterpret_cast<const xmlChar*>("Body"), nullptr);
    const QByteArray opText = op->name.toUtf8();
    // Given no namespace, xmlNewChild takes over the parent's, so the operation starts out in the
    // SOAP namespace. Its own can only be declared once the node exists, and xmlSetNs then
    // switches it.
    xmlNodePtr call = xmlNewChild(body, nullptr, soapX(opText), nullptr);
    const QByteArray nsText = iface.ns.toUtf8();
    // The prefix matters: as a default namespace it would also cover the unprefixed parameters. An
    // operation Add with a = 1 becomes an ns1:Add element holding a plain a element.
    xmlNsPtr opNs = xmlNewNs(call, soapX(nsText), reinterpret_cast<const xmlChar*>("ns1"));
    xmlSetNs(call, opNs);
    // Document/literal wrapped: the parameters are unqualified children of
    // the operation's element; xmlNewTextChild escapes their text.
    for (qsizetype i = 0; i < values.size(); ++i) {
        const QByteArray name = op->params[i].toUtf8();
        const QByteArray value = soapXmlSafe(values[i]);
        xmlNodePtr param = xmlNewTextChild(call, nullptr, soapX(name), soapX(value));
        param->ns = nullptr;   // libxml2 would give it the parent's namespace
    }
    xmlChar* out = nullptr;
    int size = 0;
    const QByteArray enc = iface.encoding.toUtf8();
    // The same encoding goes into the XML declaration here and into the Content-Type charset in
    // call(), so the two agree.
    xmlDocDumpMemoryEnc(doc.d, &out, &size, enc.constData());
    const QByteArray text(reinterpret_cast<const char*>(out), size);
    xmlFree(out);
    return text;
}

Reply readReply(const Interface& iface, const QString& opName, int httpStatus, const QByteArray& body)
{
    Reply r;
    r.httpStatus = httpStatus;
    r.body = body;
    SoapDoc doc(body.isEmpty() ? nullptr
                               : xmlReadMemory(body.constData(), int(body.size()), nullptr, nullptr,
                                               XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    xmlNodePtr root = doc.d ? xmlDocGetRootElement(doc.d) : nullptr;
    xmlNodePtr soapBody = soapIs(root, "Envelope", EnvelopeNamespace) ? soapChild(root, "Body", EnvelopeNamespace) : nullptr;
    // A document type declaration has no place in SOAP (and would open the
    // door to entity tricks).
    if (!soapBody || doc.d->intSubset) {
        // A 2xx answer that is no envelope is malformed, while something like an HTML page with
        // status 502 counts as the server refusing.
        r.status = httpStatus >= 200 && httpStatus < 300 ? Status::Malformed : Status::Refused;
        r.error = QStringLiteral("not a SOAP envelope");
        return r;
    }
    // Looked for before the HTTP status is judged: SOAP 1.1 faults arrive with status 500, and the
    // status test would return without their code and text.
    if (xmlNodePtr fault = soapChild(soapBody, "Fault", EnvelopeNamespace)) {
        r.status = Status::Refused;
        r.faultCode = soapContent(soapChild(fault, "faultcode", nullptr)).trimmed();
        r.faultString = soapContent(soapChild(fault, "faultstring", nullptr)).trimmed();
        r.error = QStringLiteral("SOAP fault");
        return r;
    }
    if (httpStatus < 200 || httpStatus >= 300) {
        r.status = Status::Refused;
        r.error = QStringLiteral("HTTP status %1").arg(httpStatus);
        return r;
    }
    // The wrapper is named after the operation, so Add expects AddResponse in the interface's
    // namespace.
    const QByteArray answer = (opName + QStringLiteral("Response")).toUtf8();
    const QByteArray nsText = iface.ns.toUtf8();
    xmlNodePtr resp = soapChild(soapBody, answer.constData(), nsText.constData());
    if (!resp) {
        r.status = Status::Malformed;
        r.error = QStringLiteral("answer element missing");
        return r;
    }
    r.status = Status::Ok;
    const QByteArray resultName = iface.resultName.toUtf8();
    // An answer without a result element is still Ok and leaves result and resultXml empty.
    if (xmlNodePtr result = soapChild(resp, resultName.constData(), nullptr)) {
        // result is the text of the element and all its descendants run together; resultXml keeps
        // the markup. The dump is copied before its buffer is freed.
        r.result = soapContent(result);
        xmlBufferPtr buf = xmlBufferCreate();
        xmlNodeDump(buf, doc.d, result, 0, 0);
        r.resultXml = QByteArray(reinterpret_cast<const char*>(xmlBufferContent(buf)), xmlBufferLength(buf));
        xmlBufferFree(buf);
    }
    return r;
}

Reply call(const QString& url, const Interface& iface, const QString& op, const QStringList& values, int timeoutMs)
{
    HttpRequest req;
    req.method = "POST";
    req.url = url;
    req.body = envelope(iface, op, values);
    req.timeoutMs = timeoutMs;
    req.headers << qMakePair(QByteArray("Content-Type"), "text/xml; charset=" + iface.encoding.toUtf8())
                << qMakePair(QByteArray("SOAPAction"), '"' + iface.soapAction.toUtf8() + '"');
    const HttpResponse http = Http::perform(req);
    // Refused goes on to readReply, since the body may hold a fault that explains it. Other
    // failures are passed on with the HTTP layer's own status and error.
    if (http.status != Status::Ok && http.status != Status::Refused) {
        Reply r;
        r.status = http.status;
        r.httpStatus = http.httpStatus;
        r.body = http.body;
        r.error = http.error;
        return r;
    }
    return readReply(iface, op, http.httpStatus, http.body);
}

}  // namespace net::soap
