/*
 * Sends mail through the client to a local SMTP server, or to a scripted TCP peer where the
 * conversation should fail. The fixture supplies matching settings, a message and one certificate
 * shared by its tests; a test changes only the part it is about. The checks compare the returned
 * status with what the server stored, so a refusal also has to leave nothing behind.
 */
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/net/Smtp.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

class SmtpTest : public ::testing::Test {
protected:
    // Made once for the suite because each certificate costs a run of openssl. The tests reach it
    // through the static pointer, which is freed after the last of them.
    static void SetUpTestSuite() { cert = new Certificate; }
    static void TearDownTestSuite()
    {
        delete cert;
        cert = nullptr;
    }
    // Login is on unless the caller turns it off, and the fixture's own certificate is the trusted
    // CA. Tests of failure override single fields of the returned copy.
    net::SmtpSettings settings(int port, net::SmtpSecurity sec, bool login = true) const
    {
        net::SmtpSettings st;
        st.host = QStringLiteral("127.0.0.1");
        st.port = port;
        st.security = sec;
        st.authenticate = login;
        st.user = QStringLiteral("ana");
        st.password = QStringLiteral("S3nh@-secreta");
        st.caFile = cert->certFile();
        st.timeoutMs = 5000;
        return st;
    }
    net::SmtpMessage message() const
    {
        net::SmtpMessage m;
        m.from = QStringLiteral("ana@hospital.test");
        // Two addresses in one string, so sending has to split them into separate recipients. The
        // accents in the subject and body call for encoding of both.
        m.to = {QStringLiteral("a@x.test, b@x.test")};
        m.subject = QStringLiteral("Relatório de exames");
        m.body = {QStringLiteral("Prezado Sr(s). "), QString(), QStringLiteral("Segue anexo ção")};
        return m;
    }
    static Certificate* cert;
};
Certificate* SmtpTest::cert = nullptr;

}  // namespace

TEST(SmtpAddresses, SplitsCommaAndSemicolonLists)
{
    // Both separators count, spaces around an address are trimmed, and the empty piece between the
    // two commas and the empty second string yield no address.
    EXPECT_EQ(net::smtpAddresses({QStringLiteral(" a@x ; b@y,,c@z "), QString()}),
              QStringList({"a@x", "b@y", "c@z"}));
}

TEST_F(SmtpTest, StartTlsWithLoginDeliversMessageAndAttachment)
{
    ASSERT_TRUE(cert->valid());
    SmtpServer server(SmtpServer::Mode::StartTls, cert, QStringLiteral("ana"), QStringLiteral("S3nh@-secreta"));
    ASSERT_TRUE(server.started()) << s(server.log());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("laudo.pdf"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 conteudo");
    // Closing flushes the content to disk before sendMail reads the file.
    f.close();
    auto m = message();
    m.attachments = {file};
    const auto r = net::sendMail(settings(server.port(), net::SmtpSecurity::StartTls), m);
    ASSERT_TRUE(r.ok()) << s(r.error);
    const auto got = server.received();
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(s(got[0].mailFrom), "ana@hospital.test");
    // These are the envelope recipients the server recorded, not the text of a header.
    EXPECT_EQ(got[0].rcptTos, QStringList({"a@x.test", "b@x.test"}));
    EXPECT_EQ(s(got[0].login), "ana");
    const QByteArray c = got[0].content;
    // The subject is 20 bytes in UTF-8, which gives 28 base64 characters, so it fits in a single
    // encoded word.
    EXPECT_TRUE(c.contains("Subject: =?UTF-8?B?" + QStringLiteral("Relatório de exames").toUtf8().toBase64() + "?="));
    EXPECT_TRUE(c.contains("filename=\"laudo.pdf\""));
    // Typed as what it is, so that the reader's mail program opens it.
    EXPECT_TRUE(c.contains("Content-Type: application/pdf")) << c.constData();
    EXPECT_FALSE(c.contains("application/octet-stream"));
    // The 17 bytes give 24 base64 characters, short enough to stand on one line, so a plain search
    // finds them.
    EXPECT_TRUE(c.contains(QByteArray("%PDF-1.4 conteudo").toBase64()));
    // The body is quoted-printable: ç is the bytes C3 A7 and ã is C3 A3.
    EXPECT_TRUE(c.contains("Segue anexo =C3=A7=C3=A3o"));
}

TEST_F(SmtpTest, ImplicitTlsWithLogin)
{
    SmtpServer server(SmtpServer::Mode::ImplicitTls, cert, QStringLiteral("ana"), QStringLiteral("S3nh@-secreta"));
    ASSERT_TRUE(server.started()) << s(server.log());
    const auto r = net::sendMail(settings(server.port(), net::SmtpSecurity::ImplicitTls), message());
    ASSERT_TRUE(r.ok()) << s(r.error);
    ASSERT_EQ(server.received().size(), 1);
    EXPECT_EQ(s(server.received()[0].login), "ana");
}

TEST_F(SmtpTest, PlainServerTakesMailWithoutLoginButNeverGetsThePassword)
{
    SmtpServer server(SmtpServer::Mode::Plain, nullptr);
    ASSERT_TRUE(server.started()) << s(server.log());
    // StartTlsIfOffered goes on without encryption here because this server has no TLS, which is
    // accepted as long as no login is asked for.
    auto r = net::sendMail(settings(server.port(), net::SmtpSecurity::StartTlsIfOffered, false), message());
    ASSERT_TRUE(r.ok()) << s(r.error);
    EXPECT_EQ(server.received().size(), 1);
    // A login would have to cross the wire in the clear: refused before it.
    r = net::sendMail(settings(server.port(), net::SmtpSecurity::StartTlsIfOffered, true), message());
    EXPECT_EQ(r.status, net::Status::Refused);
    EXPECT_FALSE(r.error.contains(QStringLiteral("S3nh@")));
    // Still the one message from the first send, so the refused attempt delivered nothing.
    EXPECT_EQ(server.received().size(), 1);
}

TEST_F(SmtpTest, WrongPasswordUntrustedCertificateGarbageAndSilenceAreToldApart)
{
    {
        // The server expects another password than the one settings() supplies, so the login fails
        // after TLS is up.
        SmtpServer server(SmtpServer::Mode::StartTls, cert, QStringLiteral("ana"), QStringLiteral("outra"));
        ASSERT_TRUE(server.started()) << s(server.log());
        const auto r = net::sendMail(settings(server.port(), net::SmtpSecurity::StartTls), message());
        EXPECT_EQ(r.status, net::Status::Refused) << s(r.error);
        EXPECT_FALSE(r.error.contains(QStringLiteral("S3nh@")));
        auto st = settings(server.port(), net::SmtpSecurity::StartTls);
        // This source file holds no certificate, so the server can't be verified. That counts as
        // Unreachable, unlike the rejected login above.
        st.caFile = QStringLiteral(TAV_SOURCE_DIR "/platform/net/tests/smtp_test.cpp");
        EXPECT_EQ(net::sendMail(st, message()).status, net::Status::Unreachable);
        EXPECT_TRUE(server.received().isEmpty());
    }
    {
        // A greeting no SMTP server gives.
        TcpServer garbage({"123 pronto\r\n", "", ""});
        EXPECT_EQ(net::sendMail(settings(garbage.port(), net::SmtpSecurity::StartTls), message()).status,
                  net::Status::Malformed);
    }
    {
        // The script waits for text the client won't send and keeps the connection open, so only
        // the 300 ms limit set below ends the attempt.
        TcpServer silent({"", "never", "", true});
        auto st = settings(silent.port(), net::SmtpSecurity::StartTls);
        st.timeoutMs = 300;
        EXPECT_EQ(net::sendMail(st, message()).status, net::Status::NoAnswer);
    }
    EXPECT_EQ(net::sendMail(settings(freePort(), net::SmtpSecurity::StartTls), message()).status,
              net::Status::Unreachable);
}

TEST_F(SmtpTest, AnAddressWithAControlCharacterNeverReachesTheServer)
{
    SmtpServer server(SmtpServer::Mode::Plain, nullptr);
    ASSERT_TRUE(server.started()) << s(server.log());
    // The cases are a line break followed by a second command, a bare newline, a tab, DEL and the
    // Unicode line separator U+2028, so a check for CR and LF alone would not pass.
    for (const char* ruim : {"b@x.test\r\nRCPT TO:<c@x.test>", "b@x.test\n", "b@x\t.test", "b@x.test\x7f",
                             "b@x.test\u2028"}) {
        auto m = message();
        m.to = {QString::fromUtf8(ruim)};
        EXPECT_EQ(net::sendMail(settings(server.port(), net::SmtpSecurity::StartTlsIfOffered, false), m).status,
                  net::Status::Refused)
            << ruim;
        m = message();
        // Between angle brackets this sender would close the first command and add a RCPT line of
        // its own, so the sender needs the same check as the recipients.
        m.from = QStringLiteral("ana@hospital.test>\r\nRCPT TO:<c@x.test");
        EXPECT_EQ(net::sendMail(settings(server.port(), net::SmtpSecurity::StartTlsIfOffered, false), m).status,
                  net::Status::Refused);
    }
    // Covers both sends of all five rounds.
    EXPECT_TRUE(server.received().isEmpty());
}

TEST_F(SmtpTest, AShortPasswordIsNotRevealedByMaskingTheErrorText)
{
    // libcurl's words never hold the password; masking every "o" in them
    // would show what the password is.
    auto st = settings(freePort(), net::SmtpSecurity::StartTls);
    // A one-letter password that also occurs in ordinary error text, such as "connect".
    st.password = QStringLiteral("o");
    const auto r = net::sendMail(st, message());
    EXPECT_EQ(r.status, net::Status::Unreachable);
    EXPECT_FALSE(r.error.contains(QStringLiteral("***"))) << s(r.error);
    // The searched text starts with the password's own letter, so it is found only if the message
    // was left unmasked. Leaving out the c accepts either case.
    EXPECT_TRUE(r.error.contains(QStringLiteral("onnect"))) << s(r.error);
}
