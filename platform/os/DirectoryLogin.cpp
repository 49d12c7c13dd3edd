/*
 * Decides whether a directory accepts a password by binding to it as the user. The check builds
 * the server address, prepares the connection and its encryption, finds the user's bind name, and
 * lets the final bind give the answer. The name is either composed from the account or looked up
 * with a search under a separate bind. Settings that cannot be used throw, while failures in
 * talking to the server come back as false. A mutex guards the factory through which callers get
 * the client.
 */
#include "platform/os/DirectoryLogin.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>
#include <ldap.h>
#include <mutex>
#include <string>
#include <sys/time.h>

namespace os {

DirectoryLogin::~DirectoryLogin() = default;

namespace {

// Two digits with a leading zero, as both escape syntaxes need: a line feed becomes \0a.
QString hexEscape(char16_t c) { return QStringLiteral("\\%1").arg(int(c), 2, 16, QLatin1Char('0')); }

// Closes the handle however the check ends.
struct Handle {
    LDAP* ld = nullptr;
    ~Handle()
    {
        if (ld)
            ldap_unbind_ext_s(ld, nullptr, nullptr);
    }
};

// Any failure gives false, so a wrong password and a server that does not answer look the same to
// the caller. An empty name with an empty password is an anonymous bind.
bool simpleBind(LDAP* ld, const QString& name, const QString& password)
{
    const QByteArray dn = name.toUtf8();
    QByteArray secret = password.toUtf8();
    // The credential points into secret, which therefore has to stay unchanged until the bind has
    // returned.
    berval cred{ber_len_t(secret.size()), secret.data()};
    const int rc = ldap_sasl_bind_s(ld, dn.constData(), LDAP_SASL_SIMPLE, &cred, nullptr, nullptr, nullptr);
    // Wipes this UTF-8 copy; the caller's string is not touched.
    secret.fill('\0');
    return rc == LDAP_SUCCESS;
}

// Keeps schemes, paths and ports out of the address that uri() assembles: hosp.local and [::1]
// pass, hosp.local:389 does not, because the port has its own setting.
bool validHost(const QString& host)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9._-]+$"));
    static const QRegularExpression ipv6(QStringLiteral("^\\[[0-9A-Fa-f:.]+\\]$"));
    return name.match(host).hasMatch() || ipv6.match(host).hasMatch();
}

bool validAttribute(const QString& attribute)
{
    // A name (RFC 4512 descr) or a numeric OID; it comes from the settings,
    // but a wrong one must not turn the DN or the filter into something else.
    static const QRegularExpression descr(QStringLiteral("^([A-Za-z][A-Za-z0-9-]*|[0-9]+(\\.[0-9]+)+)$"));
    return descr.match(attribute).hasMatch();
}

std::mutex factoryMutex;
DirectoryLoginFactory& factory()
{
    static DirectoryLoginFactory f;
    return f;
}

} // namespace

QString escapeDnValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        const char16_t u = c.unicode();
        const bool first = i == 0, last = i == value.size() - 1;
        if (u < 0x20 || u == 0x7f)
            out += hexEscape(u);
        else if (u == '"' || u == '+' || u == ',' || u == ';' || u == '<' || u == '>' || u == '\\' || u == '=')
            out += QLatin1Char('\\') + c;
        else if ((first && (u == ' ' || u == '#')) || (last && u == ' '))
            out += QLatin1Char('\\') + c;
        else
            out += c;
    }
    return out;
}

// Filters escape by hex code, not by a backslash before the character as in a DN: "a*(b)" becomes
// "a\2a\28b\29", so a typed asterisk is no wildcard.
QString escapeFilterValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '*' || u == '(' || u == ')' || u == '\\' || u < 0x20 || u == 0x7f)
            out += hexEscape(u);
        else
            out += c;
    }
    return out;
}

QString domainToBaseDn(const QString& domain)
{
    QStringList parts;
    // Empty labels are skipped, so "hosp..local." gives the same DN as "hosp.local".
    for (const QString& label : domain.trimmed().split(QLatin1Char('.'), Qt::SkipEmptyParts))
        parts << QStringLiteral("dc=") + escapeDnValue(label);
    return parts.join(QLatin1Char(','));
}

LdapDirectoryLogin::LdapDirectoryLogin(DirectorySettings settings) : m_settings(std::move(settings)) {}

QString LdapDirectoryLogin::uri(const QString& domain) const
{
    const QString host = m_settings.server.trimmed().isEmpty() ? domain.trimmed() : m_settings.server.trimmed();
    if (host.isEmpty())
        throw DirectoryError("Nenhum servidor de diretório (LDAP) está configurado");
    if (!validHost(host))
        throw DirectoryError(std::string("Nome de servidor de diretório inválido: ") + host.toStdString());
    // StartTls counts as plain here: it connects with ldap on port 389 and is upgraded in check().
    const bool tls = m_settings.security == DirectorySettings::Security::Tls;
    const int port = m_settings.port > 0 ? m_settings.port : (tls ? 636 : 389);
    return QStringLiteral("%1://%2:%3").arg(tls ? QStringLiteral("ldaps") : QStringLiteral("ldap"), host).arg(port);
}

QString LdapDirectoryLogin::baseDn(const QString& domain) const
{
    return m_settings.baseDn.trimmed().isEmpty() ? domainToBaseDn(domain) : m_settings.baseDn.trimmed();
}

QString LdapDirectoryLogin::bindName(const QString& domain, const QString& account) const
{
    if (m_settings.mode == DirectorySettings::Mode::Upn) {
        // A principal name is no DN and has no escaping: refuse what could
        // make it name another realm or principal.
        static const QRegularExpression bad(QStringLiteral("[@\\\\\\x00-\\x1f\\x7f]"));
        // An empty name means refusal; check() turns it into false without a bind.
        if (account.contains(bad) || domain.contains(bad) || domain.trimmed().isEmpty())
            return {};
        return account + QLatin1Char('@') + domain.trimmed();
    }
    if (!validAttribute(m_settings.attribute))
        throw DirectoryError(std::string("Nome de atributo do diretório inválido: ") + m_settings.attribute.toStdString());
    const QString base = baseDn(domain);
    const QString rdn = m_settings.attribute + QLatin1Char('=') + escapeDnValue(account);
    // Without any base the name is the attribute and account alone, since a trailing comma would
    // not be a valid DN.
    return base.isEmpty() ? rdn : rdn + QLatin1Char(',') + base;
}

QString LdapDirectoryLogin::searchFilter(const QString& account) const
{
    if (!validAttribute(m_settings.attribute))
        throw DirectoryError(std::string("Nome de atributo do diretório inválido: ") + m_settings.attribute.toStdString());
    return QLatin1Char('(') + m_settings.attribute + QLatin1Char('=') + escapeFilterValue(account) + QLatin1Char(')');
}

bool LdapDirectoryLogin::check(const QString& domain, const QString& account, const QString& password)
{
    // An empty password makes a simple bind anonymous, which servers accept.
    if (password.isEmpty() || account.trimmed().isEmpty())
        return false;

    const QByteArray address = uri(domain).toUtf8();
    Handle h;
    // This parses the address and opens no connection yet, so a failure here concerns the address
    // or the library. An unreachable server shows up at the first operation below.
    int rc = ldap_initialize(&h.ld, address.constData());
    if (rc != LDAP_SUCCESS || !h.ld)
        throw DirectoryError(std::string("Não foi possível usar o endereço do servidor de diretório: ") + address.toStdString() +
                             std::string(" (erro LDAP ") + std::to_string(rc) + ")");

    const int version = LDAP_VERSION3;
    // StartTLS exists only in version 3 of the protocol, so the version is set before it is tried.
    ldap_set_option(h.ld, LDAP_OPT_PROTOCOL_VERSION, &version);
    // Keeps the library from following referrals to other servers.
    ldap_set_option(h.ld, LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval timeout{m_settings.timeoutSeconds > 0 ? m_settings.timeoutSeconds : 10, 0};
    ldap_set_option(h.ld, LDAP_OPT_NETWORK_TIMEOUT, &timeout);
    ldap_set_option(h.ld, LDAP_OPT_TIMEOUT, &timeout);
    if (m_settings.security != DirectorySettings::Security::None) {
        // The server's certificate must be valid and name the server.
        const int demand = LDAP_OPT_X_TLS_DEMAND;
        ldap_set_option(h.ld, LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
        const int newContext = 0;
        // TLS options take effect on the handle when a new context is built, so this has to follow
        // the certificate option and precede the first operation.
        ldap_set_option(h.ld, LDAP_OPT_X_TLS_NEWCTX, &newContext);
    }
    if (m_settings.security == DirectorySettings::Security::StartTls
        && ldap_start_tls_s(h.ld, nullptr, nullptr) != LDAP_SUCCESS)
        return false; // never fall back to sending the password in clear

    QString name;
    if (m_settings.mode == DirectorySettings::Mode::Search) {
        // The search needs its own bind first: as searchDn when one is set, otherwise anonymously.
        if (!m_settings.searchDn.isEmpty() ? !simpleBind(h.ld, m_settings.searchDn, m_settings.searchPassword)
                                           : !simpleBind(h.ld, QString(), QString()))
            return false;
        const QByteArray base = baseDn(domain).toUtf8();
        const QByteArray filter = searchFilter(account).toUtf8();
        // Asks for no attributes, because the entry's DN is all that is needed.
        char noAttributes[] = LDAP_NO_ATTRS;
        char* attrs[] = {noAttributes, nullptr};
        LDAPMessage* result = nullptr;
        // The size limit of 2 is enough to see that an account is not unique. Two matches give a
        // count of 2, and more make the server report an exceeded limit; neither passes the test
        // for a single entry.
        rc = ldap_search_ext_s(h.ld, base.constData(), LDAP_SCOPE_SUBTREE, filter.constData(), attrs, 0, nullptr,
                               nullptr, &timeout, 2, &result);
        const bool single = (rc == LDAP_SUCCESS) && result && ldap_count_entries(h.ld, result) == 1;
        if (single) {
            if (char* dn = ldap_get_dn(h.ld, ldap_first_entry(h.ld, result))) {
                name = QString::fromUtf8(dn);
                ldap_memfree(dn);
            }
        }
        // A result can exist even when the search failed, so it is freed whatever rc says.
        if (result)
            ldap_msgfree(result);
        if (name.isEmpty())
            return false; // no entry, or the account names several
    } else {
        name = bindName(domain, account);
        if (name.isEmpty())
            return false;
    }
    // Rebinds the same connection as the user. In search mode this replaces the search identity,
    // and its outcome is the answer to the password check.
    return simpleBind(h.ld, name, password);
}

std::unique_ptr<DirectoryLogin> directoryLogin(const DirectorySettings& settings)
{
    DirectoryLoginFactory f;
    {
        std::lock_guard lock(factoryMutex);
        // The copy lets the factory run without the lock held, so it may call
        // setDirectoryLoginFactory() itself.
        f = factory();
    }
    if (f)
        return f(settings);
    return std::make_unique<LdapDirectoryLogin>(settings);
}

void setDirectoryLoginFactory(DirectoryLoginFactory f)
{
    std::lock_guard lock(factoryMutex);
    factory() = std::move(f);
}

} // namespace os
