#pragma once
// Checks a user's password against an LDAP directory with a simple bind.
// The account and the domain are typed by users; everything taken from them
// into a DN is escaped as RFC 4514 says and into a search filter as RFC 4515
// says, so no typed text can change which entry is asked for.
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace os {

// The directory cannot be used at all: a malformed address, a library
// failure. A refused password or an unreachable server is no error.
class DirectoryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DirectorySettings {
    // How the name of the bind is formed from the account.
    enum class Mode {
        Dn,      // <attribute>=<account>,<base DN>
        Search,  // find the entry with <attribute>=<account> under the base DN, bind as it
        Upn,     // <account>@<domain> (directories that take user principal names)
    };
    enum class Security {
        None,      // ldap://, the password crosses the network in clear
        Tls,       // ldaps://
        StartTls,  // ldap:// upgraded with StartTLS before the bind
    };

    QString server;        // host name or address; empty: the domain itself
    int port = 0;          // 0: 389, or 636 with Tls
    Security security = Security::None;
    Mode mode = Mode::Dn;
    QString baseDn;        // empty: built from the domain (hosp.local -> dc=hosp,dc=local)
    QString attribute = QStringLiteral("uid");
    QString searchDn;      // the search mode's own bind; empty: anonymous
    QString searchPassword;
    int timeoutSeconds = 10;
};

class DirectoryLogin {
public:
    virtual ~DirectoryLogin();
    // True when the directory accepts the password for the account of the
    // domain; false for a refusal, a blank password, an account that names
    // no single entry and a server that does not answer. Throws
    // DirectoryError only when the directory cannot be tried at all.
    virtual bool check(const QString& domain, const QString& account, const QString& password) = 0;
};

// The OpenLDAP client.
class LdapDirectoryLogin : public DirectoryLogin {
public:
    explicit LdapDirectoryLogin(DirectorySettings settings);
    bool check(const QString& domain, const QString& account, const QString& password) override;

    // The address the client connects to (ldap://host:port or ldaps://...).
    QString uri(const QString& domain) const;
    // The base DN used for the domain.
    QString baseDn(const QString& domain) const;
    // The bind name of the Dn and Upn modes for the account.
    QString bindName(const QString& domain, const QString& account) const;
    // The search mode's filter for the account.
    QString searchFilter(const QString& account) const;

private:
    DirectorySettings m_settings;
};

// RFC 4514: a text as an attribute value inside a DN.
QString escapeDnValue(const QString& value);
// RFC 4515: a text as an assertion value inside a search filter.
QString escapeFilterValue(const QString& value);
// "hosp.local" -> "dc=hosp,dc=local", each label escaped; empty for an empty domain.
QString domainToBaseDn(const QString& domain);

using DirectoryLoginFactory = std::function<std::unique_ptr<DirectoryLogin>(const DirectorySettings&)>;
// The directory client for the settings: an LdapDirectoryLogin unless a test
// installed another factory (an empty function restores it).
std::unique_ptr<DirectoryLogin> directoryLogin(const DirectorySettings& settings);
void setDirectoryLoginFactory(DirectoryLoginFactory factory);

} // namespace os
