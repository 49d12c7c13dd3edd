/*
 * Tests the directory login in two ways: tables check the escaping and naming functions alone, and
 * the fixture's tests run check() against a small LDAP server on a thread of the same process.
 * There serve() takes one connection at a time and talk() decodes requests with readTlv and
 * children, answers them through message and ldapResult, and records binds and searches. The test
 * thread reads those records back as copies taken under the mutex. Accounts and entries have to be
 * registered before the check that needs them.
 */
#include <gtest/gtest.h>

#include <QtCore/QByteArray>
#include <QtCore/QMap>
#include <QtCore/QStringList>
#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

#include "platform/os/DirectoryLogin.h"

using os::DirectorySettings;
using os::LdapDirectoryLogin;

// ------------------------------------------------------------ escaping

struct Escape {
    const char* in;
    const char* out;
};

// Some characters count only by position: a space is escaped at either end but not in "a b", and
// '#' only at the start. A line break becomes the hex pair \0a, and '*' passes unchanged because
// it means nothing in a DN.
TEST(DirectoryEscaping, DnValuesFollowRfc4514)
{
    const Escape cases[] = {
        {"jsilva", "jsilva"},
        {"silva, joão", "silva\\, joão"},
        {"a+b", "a\\+b"},
        {"adm,dc=evil", "adm\\,dc\\=evil"},
        {"\"q\"", "\\\"q\\\""},
        {"<a>;", "\\<a\\>\\;"},
        {"back\\slash", "back\\\\slash"},
        {" lead", "\\ lead"},
        {"trail ", "trail\\ "},
        {"a b", "a b"},
        {"#hash", "\\#hash"},
        {"mid#dle", "mid#dle"},
        {"line\nbreak", "line\\0abreak"},
        {"*", "*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::escapeDnValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // The table's C strings end at a NUL, so this case is built from a QChar.
    EXPECT_EQ(os::escapeDnValue(QString(QChar(0)) + "x"), "\\00x");
}

// Filters escape by hex pair: '*' is 2a, '(' is 28, ')' is 29 and a backslash is 5c. The '|' can
// stay, since without a bare parenthesis it opens no new condition. The comma, special in a DN, is
// plain text here.
TEST(DirectoryEscaping, FilterValuesFollowRfc4515)
{
    const Escape cases[] = {
        {"jsilva", "jsilva"},
        {"*", "\\2a"},
        {"a)(uid=*", "a\\29\\28uid=\\2a"},
        {"*)(|(objectClass=*", "\\2a\\29\\28|\\28objectClass=\\2a"},
        {"back\\", "back\\5c"},
        {"joão, silva", "joão, silva"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::escapeFilterValue(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    EXPECT_EQ(os::escapeFilterValue(QString(QChar(0))), "\\00");
}

// The name is split at the dots first and each label is escaped afterwards, so a comma inside a
// label cannot start another component. Empty labels are dropped: ".a..b." leaves only a and b.
// The case of the letters is kept.
TEST(DirectoryEscaping, DomainBecomesEscapedBaseDn)
{
    const Escape cases[] = {
        {"hosp.local", "dc=hosp,dc=local"},
        {"HOSP", "dc=HOSP"},
        {"evil,dc=x.local", "dc=evil\\,dc\\=x,dc=local"},
        {".a..b.", "dc=a,dc=b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(os::domainToBaseDn(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// The default mode joins attribute, escaped account and a base made from the domain; a baseDn in
// the settings takes the domain's place, as the IGNORED case shows. Upn mode appends the domain
// after '@', so an account that brings its own '@' or a backslash could name another realm and
// yields an empty name.
TEST(DirectoryEscaping, BindNamesOfEachMode)
{
    DirectorySettings dn;
    DirectorySettings base = dn;
    base.baseDn = "ou=people,dc=hosp,dc=local";
    base.attribute = "cn";
    DirectorySettings upn;
    upn.mode = DirectorySettings::Mode::Upn;
    struct Case {
        DirectorySettings s;
        const char* domain;
        const char* account;
        const char* name;   // empty: refused without asking the directory
    } cases[] = {
        {dn, "hosp.local", "jsilva", "uid=jsilva,dc=hosp,dc=local"},
        {dn, "hosp.local", "x,uid=admin", "uid=x\\,uid\\=admin,dc=hosp,dc=local"},
        {base, "IGNORED", "Silva, J", "cn=Silva\\, J,ou=people,dc=hosp,dc=local"},
        {upn, "hosp.local", "jsilva", "jsilva@hosp.local"},
        {upn, "hosp.local", "admin@other.realm", ""},
        {upn, "hosp.local", "HOSP\\admin", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LdapDirectoryLogin(c.s).bindName(c.domain, QString::fromUtf8(c.account)), QString::fromUtf8(c.name))
            << c.account;

    // A bad attribute is a mistake in the settings, not in what the user typed, so it throws
    // instead of giving an empty name.
    DirectorySettings bad;
    bad.attribute = "uid=x,cn";
    EXPECT_THROW(LdapDirectoryLogin(bad).bindName("hosp.local", "a"), os::DirectoryError);
}

// ------------------------------------------------------------ directory stand-in

namespace {

// One BER element: tag, contents, and the size it took.
struct Tlv {
    // May already be filled in when the element is incomplete, so callers have to test size.
    unsigned char tag = 0;
    QByteArray value;
    int size = 0;  // 0: incomplete
};

// Decodes the element that starts at pos. A length byte below 0x80 is the length itself; otherwise
// its low seven bits tell how many length bytes follow, high byte first. For 30 82 01 00, n is 2,
// len is 256, head is 4 and size becomes 260. When the buffer ends too early, size stays 0 and
// talk() receives more.
Tlv readTlv(const QByteArray& b, int pos)
{
    Tlv t;
    if (pos + 2 > b.size())
        return t;
    t.tag = uchar(b[pos]);
    // Without the cast a byte such as 0x82 would be negative where char is signed, and the length
    // would come out wrong.
    int len = uchar(b[pos + 1]);
    int head = 2;
    if (len & 0x80) {
        const int n = len & 0x7f;
        if (pos + 2 + n > b.size())
            return t;
        len = 0;
        for (int i = 0; i < n; ++i)
            len = (len << 8) | uchar(b[pos + 2 + i]);
        head += n;
    }
    if (pos + head + len > b.size())
        return t;
    t.value = b.mid(pos + head, len);
    t.size = head + len;
    return t;
}

// Splits the contents of a constructed element into its direct parts; nested ones stay encoded in
// value until children is called on them.
QList<Tlv> children(const QByteArray& b)
{
    QList<Tlv> list;
    for (int pos = 0; pos < b.size();) {
        Tlv t = readTlv(b, pos);
        // An incomplete element has size 0, so going on would leave pos where it is and never end.
        if (!t.size)
            break;
        list << t;
        pos += t.size;
    }
    return list;
}

// Encodes one element, the reverse of readTlv. From 128 bytes up the length takes two bytes after
// 0x82, so 300 is written 82 01 2c; contents must stay below 65536 bytes.
QByteArray tlv(unsigned char tag, const QByteArray& value)
{
    QByteArray out(1, char(tag));
    const int n = int(value.size());
    if (n < 0x80) {
        out += char(n);
    } else {
        out += char(0x82);
        out += char(n >> 8);
        out += char(n & 0xff);
    }
    return out + value;
}

// Holds a single content byte, so v must lie between -128 and 127; the result codes 0 and 49 fit.
// The tag is a parameter because ldapResult needs an enumerated value, 0x0a, with the same
// contents.
QByteArray integer(unsigned char tag, int v) { return tlv(tag, QByteArray(1, char(v))); }

// Wraps an operation in the LDAP envelope. The id is the request's own bytes sent back, which is
// how the client matches a reply to its request.
QByteArray message(const QByteArray& id, const QByteArray& op) { return tlv(0x30, tlv(0x02, id) + op); }

// The two empty strings are the matched DN and the diagnostic text, which the protocol requires
// even when there is nothing to say.
QByteArray ldapResult(unsigned char tag, int code)
{
    return tlv(tag, integer(0x0a, code) + tlv(0x04, {}) + tlv(0x04, {}));
}

// A directory on 127.0.0.1 that answers simple binds (success for the
// name/password pairs it knows, invalidCredentials otherwise) and searches
// with one equality filter, recording both.
class DirectoryStandIn {
public:
    struct Search {
        QString base;
        unsigned char filterTag = 0;   // 0xa3: equality match
        QString attribute;
        QByteArray value;              // the asserted value as received
    };

    // Port 0 lets the system pick a free port, which getsockname then reads back, so parallel runs
    // do not collide. The socket listens before the constructor returns, so a client that connects
    // at once waits in the queue even if the thread has not reached accept yet.
    DirectoryStandIn()
    {
        m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = 0;
        ::bind(m_listen, reinterpret_cast<sockaddr*>(&a), sizeof a);
        ::listen(m_listen, 4);
        socklen_t len = sizeof a;
        ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&a), &len);
        m_port = ntohs(a.sin_port);
        m_thread = std::thread([this] { serve(); });
    }

    // Shutting the listening socket down wakes the thread blocked in accept, and m_stop ends the
    // loop if it was in a conversation instead. The join waits for that conversation, so the
    // client must have closed its connection by then.
    ~DirectoryStandIn()
    {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        ::close(m_listen);
        m_thread.join();
    }

    int port() const { return m_port; }
    // Registers a password for a bind name; a second call with the same name replaces it. Inside
    // the class this name hides the socket call, which is why serve() writes ::accept.
    void accept(const QString& dn, const QByteArray& password)
    {
        std::lock_guard l(m_mutex);
        m_accounts.insert(dn, password);
    }
    // The search of `attribute` = `value` finds the entry `dn`.
    void entry(const QString& attribute, const QByteArray& value, const QString& dn)
    {
        std::lock_guard l(m_mutex);
        // Attribute names ignore case in LDAP, so they are lowered here and again in talk(); the
        // value has to match exactly.
        m_entries.insert(attribute.toLower() + '=' + value, dn);
    }

    // Returns a copy, because the serving thread may append to the list while the test compares
    // it.
    QStringList binds() const
    {
        std::lock_guard l(m_mutex);
        return m_binds;
    }
    QList<Search> searches() const
    {
        std::lock_guard l(m_mutex);
        return m_searches;
    }
    int connections() const { return m_connections; }

private:
    void serve()
    {
        for (;;) {
            const int c = ::accept(m_listen, nullptr, nullptr);
            if (c < 0)
                return;
            // Counted before anything is read, so even a client that connects and sends nothing
            // shows up in connections().
            ++m_connections;
            talk(c);
            ::close(c);
            if (m_stop)
                return;
        }
    }

    // Answers requests on one connection until the client closes it or sends something other than
    // a bind or search. TCP may split or join messages, so bytes gather in the buffer until
    // readTlv finds a whole one.
    void talk(int c)
    {
        QByteArray in;
        char buf[4096];
        for (;;) {
            Tlv msg = readTlv(in, 0);
            if (!msg.size) {
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0)
                    return;
                in.append(buf, n);
                continue;
            }
            // Removes only the message just decoded; the start of a following one may already be
            // in the buffer.
            in.remove(0, msg.size);
            const QList<Tlv> parts = children(msg.value);
            if (parts.size() < 2)
                return;
            const QByteArray id = parts[0].value;
            const Tlv& op = parts[1];
            QByteArray reply;
            if (op.tag == 0x60) { // BindRequest
                // The parts are version, name and password. value() gives an empty Tlv for a
                // missing part, so a short request reads as empty fields instead of going out of
                // range.
                const QList<Tlv> f = children(op.value);
                const QString dn = QString::fromUtf8(f.value(1).value);
                const QByteArray password = f.value(2).value;
                // Name and password both empty is the anonymous bind, which the search mode uses
                // first. A name with an empty password does not pass by this rule.
                bool ok = dn.isEmpty() && password.isEmpty();
                {
                    std::lock_guard l(m_mutex);
                    m_binds << dn;
                    ok = ok || (m_accounts.contains(dn) && m_accounts.value(dn) == password);
                }
                reply = message(id, ldapResult(0x61, ok ? 0 : 49));
            } else if (op.tag == 0x63) { // SearchRequest
                const QList<Tlv> f = children(op.value);
                Search s;
                s.base = QString::fromUtf8(f.value(0).value);
                // The filter is the seventh part, after base, scope, alias handling, size limit,
                // time limit and the types-only flag.
                s.filterTag = f.value(6).tag;
                if (s.filterTag == 0xa3) {
                    const QList<Tlv> ava = children(f.value(6).value);
                    s.attribute = QString::fromUtf8(ava.value(0).value);
                    s.value = ava.value(1).value;
                }
                QString found;
                {
                    std::lock_guard l(m_mutex);
                    m_searches << s;
                    // Other kinds of filter are recorded but find nothing, so a test can see what
                    // was sent without a match coming of it.
                    if (s.filterTag == 0xa3)
                        found = m_entries.value(s.attribute.toLower() + '=' + s.value);
                }
                if (!found.isEmpty())
                    reply += message(id, tlv(0x64, tlv(0x04, found.toUtf8()) + tlv(0x30, {})));
                // The search always ends with a success result, after the entry if there was one;
                // no match is therefore an empty answer, not an error.
                reply += message(id, ldapResult(0x65, 0));
            } else { // UnbindRequest or anything else ends the talk
                return;
            }
            ::send(c, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL);
        }
    }

    int m_listen = -1;
    int m_port = 0;
    // Started in the constructor's body, when the members declared below it are already built.
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    QMap<QString, QByteArray> m_accounts;
    QMap<QString, QString> m_entries;
    // Guards the accounts, the entries and both records, which the test thread and the serving
    // thread share. Mutable so that the const readers can lock it.
    mutable std::mutex m_mutex;
    QStringList m_binds;
    QList<Search> m_searches;
};

class DirectoryLoginTest : public ::testing::Test {
protected:
    DirectorySettings settings(DirectorySettings::Mode mode = DirectorySettings::Mode::Dn) const
    {
        DirectorySettings s;
        s.server = "127.0.0.1";
        s.port = directory.port();
        s.mode = mode;
        s.timeoutSeconds = 5;
        return s;
    }

    // Built anew for each test, so the recorded binds and the connection count start empty.
    DirectoryStandIn directory;
};

} // namespace

// The wrong password differs only in case, and the unknown account uses a password that is right
// for another. The recorded names show that each of the three checks asked the directory, in
// order.
TEST_F(DirectoryLoginTest, BindsAsTheAccountAndTellsAcceptanceFromRefusal)
{
    directory.accept("uid=jsilva,dc=hosp,dc=local", "s3nha");
    LdapDirectoryLogin login(settings());
    EXPECT_TRUE(login.check("hosp.local", "jsilva", "s3nha"));
    EXPECT_FALSE(login.check("hosp.local", "jsilva", "S3NHA"));
    EXPECT_FALSE(login.check("hosp.local", "msouza", "s3nha"));
    EXPECT_EQ(directory.binds(), (QStringList{"uid=jsilva,dc=hosp,dc=local", "uid=jsilva,dc=hosp,dc=local",
                                              "uid=msouza,dc=hosp,dc=local"}));
}

// The admin entry and its password are registered, so a name that escaped badly enough to reach it
// would log in. The second domain has a single dot, so it gives two labels, and the commas and
// equals signs of the first stay inside one dc value.
TEST_F(DirectoryLoginTest, SpecialCharactersOfAccountAndDomainCannotNameAnotherEntry)
{
    directory.accept("uid=admin,dc=hosp,dc=local", "s3nha");
    LdapDirectoryLogin login(settings());
    EXPECT_FALSE(login.check("hosp.local", "x,uid=admin", "s3nha"));
    EXPECT_FALSE(login.check("local,uid=admin,dc=hosp.local", "x", "s3nha"));
    EXPECT_EQ(directory.binds(),
              (QStringList{"uid=x\\,uid\\=admin,dc=hosp,dc=local", "uid=x,dc=local\\,uid\\=admin\\,dc\\=hosp,dc=local"}));
}

TEST_F(DirectoryLoginTest, BlankPasswordNeverReachesTheDirectory)
{
    // A simple bind without password is anonymous and servers accept it.
    LdapDirectoryLogin login(settings());
    EXPECT_FALSE(login.check("hosp.local", "jsilva", ""));
    EXPECT_FALSE(login.check("hosp.local", "", "s3nha"));
    // No connection at all shows that the refusal comes before the directory is contacted, for a
    // blank account as well as a blank password.
    EXPECT_EQ(directory.connections(), 0);
}

// In this mode check() binds anonymously, searches under the base made from the domain, then binds
// with the DN it found and the user's password. Each check starts with its own anonymous bind,
// hence the two empty names in the record.
TEST_F(DirectoryLoginTest, SearchModeFindsTheEntryWithAnEqualityFilterOfTheRawAccount)
{
    directory.entry("uid", "jsilva", "uid=jsilva,ou=people,dc=hosp,dc=local");
    directory.accept("uid=jsilva,ou=people,dc=hosp,dc=local", "s3nha");
    LdapDirectoryLogin login(settings(DirectorySettings::Mode::Search));
    EXPECT_TRUE(login.check("hosp.local", "jsilva", "s3nha"));

    // An account written as a filter stays one asserted value.
    EXPECT_FALSE(login.check("hosp.local", "*)(uid=jsilva", "s3nha"));
    const auto searches = directory.searches();
    ASSERT_EQ(searches.size(), 2);
    EXPECT_EQ(searches[0].base, "dc=hosp,dc=local");
    EXPECT_EQ(searches[1].filterTag, 0xa3);
    EXPECT_EQ(searches[1].attribute, "uid");
    // The hex escapes belong to the filter's text only; on the wire the value is again the account
    // as typed.
    EXPECT_EQ(searches[1].value, QByteArray("*)(uid=jsilva"));
    // Anonymous bind to search, then the user's bind; nothing for the account that matched nothing.
    EXPECT_EQ(directory.binds(), (QStringList{"", "uid=jsilva,ou=people,dc=hosp,dc=local", ""}));
}

// Binding port 0, reading the number back and closing the socket gives a port where a connection
// is refused. That counts as a failed login, while a malformed server name, or no server and no
// domain, throws.
TEST(DirectoryLoginServer, ServerThatDoesNotAnswerIsARefusalAndBadAddressAnError)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(s); // nothing listens there now

    DirectorySettings settings;
    settings.server = "127.0.0.1";
    settings.port = ntohs(a.sin_port);
    settings.timeoutSeconds = 5;
    EXPECT_FALSE(LdapDirectoryLogin(settings).check("hosp.local", "jsilva", "s3nha"));

    settings.server = "host/../x?";
    EXPECT_THROW(LdapDirectoryLogin(settings).check("hosp.local", "jsilva", "s3nha"), os::DirectoryError);
    settings.server.clear();
    EXPECT_THROW(LdapDirectoryLogin(settings).check("", "jsilva", "s3nha"), os::DirectoryError);
}

// Compares whole messages, including the offending value appended to two of them. Both sides go
// through fromUtf8 because the texts have accents.
TEST(DirectoryLogin, WhatStopsTheDirectoryIsToldInPortuguese)
{
    DirectorySettings semServidor;
    DirectorySettings servidorRuim;
    servidorRuim.server = "dc1 hosp";
    DirectorySettings atributoRuim;
    atributoRuim.server = "127.0.0.1";
    atributoRuim.attribute = "uid=x,cn";
    const struct {
        DirectorySettings settings;
        const char* domain;
        const char* message;
    } cases[] = {
        {semServidor, "", "Nenhum servidor de diretório (LDAP) está configurado"},
        {servidorRuim, "hosp.local", "Nome de servidor de diretório inválido: dc1 hosp"},
        {atributoRuim, "hosp.local", "Nome de atributo do diretório inválido: uid=x,cn"},
    };
    for (const auto& c : cases) {
        try {
            LdapDirectoryLogin(c.settings).check(c.domain, "jsilva", "s3nha");
            // Reached only when check() returns; without it a case that raised no error would pass
            // unnoticed.
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const os::DirectoryError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), QString::fromUtf8(c.message));
        }
    }
}
