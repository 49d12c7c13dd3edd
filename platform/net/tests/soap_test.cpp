/*
 * Exercises the SOAP client at three levels: building a request envelope, reading a reply, and a
 * whole call against a local HTTP server. The tests share one small interface, whose operations
 * take two parameters and none, and a helper that wraps a reply body in an envelope. Replies use
 * the prefix S while requests are expected to use soapenv, so reading cannot depend on the prefix
 * that writing uses. The last test covers the registry that keeps interfaces and types by name.
 */
#include <QtCore/QStringList>
#include <gtest/gtest.h>

#include "platform/net/Soap.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

namespace {

net::soap::Interface soapTestInterface()
{
    net::soap::Interface i;
    i.name = QStringLiteral("Svc");
    i.ns = QStringLiteral("http://svc.test/");
    i.operations = {{QStringLiteral("soma"), {QStringLiteral("a"), QStringLiteral("b")}},
                    {QStringLiteral("versao"), {}}};
    return i;
}

// The body goes in unescaped, so a case can pass markup, a fault or an entity reference exactly as
// a server would send it.
std::string soapTestEnvelope(const std::string& body)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?><S:Envelope xmlns:S="http://schemas.xmlsoap.org/soap/envelope/"><S:Body>)" +
           body + "</S:Body></S:Envelope>";
}

}  // namespace

TEST(Soap, EnvelopeIsDocumentLiteralWithEscapedValuesInOrder)
{
    // The values pair with the parameters by position: the first becomes a, the second b. The
    // trailing U+0001 has no legal form in XML 1.0, and the expected text below has José without
    // it.
    const QByteArray e = net::soap::envelope(soapTestInterface(), QStringLiteral("soma"),
                                             {QStringLiteral("1 < 2 & \"x\""), QStringLiteral("José\x01")});
    EXPECT_TRUE(e.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << e.toStdString();
    EXPECT_TRUE(e.contains("<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\">"));
    EXPECT_TRUE(e.contains("<soapenv:Body><ns1:soma xmlns:ns1=\"http://svc.test/\"><a>1 &lt; 2 &amp; \"x\"</a><b>" +
                           QStringLiteral("José").toUtf8() + "</b></ns1:soma></soapenv:Body>"))
        << e.toStdString();
    // One value for the two parameters of soma, then an operation the interface does not have:
    // both must throw instead of giving an envelope.
    EXPECT_THROW(net::soap::envelope(soapTestInterface(), QStringLiteral("soma"), {QStringLiteral("1")}),
                 std::invalid_argument);
    EXPECT_THROW(net::soap::envelope(soapTestInterface(), QStringLiteral("nada"), {}), std::invalid_argument);
}

TEST(Soap, ReplyIsReadAsResultFaultOrMalformed)
{
    // An HTTP error counts as Refused whether its body is a SOAP fault or plain HTML. With status
    // 200 the body decides: text that is no XML, an empty body, another operation's response, a
    // response element outside the service namespace and a document with a DOCTYPE are all
    // Malformed. The last case also shows that the external entity's content does not reach the
    // result.
    const struct {
        int http;
        std::string body;
        net::Status status;
        const char* result;
    } cases[] = {
        {200, soapTestEnvelope(R"(<ns2:somaResponse xmlns:ns2="http://svc.test/"><return>3</return></ns2:somaResponse>)"),
         net::Status::Ok, "3"},
        {500, soapTestEnvelope("<S:Fault><faultcode>S:Server</faultcode><faultstring>negado</faultstring></S:Fault>"),
         net::Status::Refused, ""},
        {200, "{\"not\":\"xml\"}", net::Status::Malformed, ""},
        {200, "", net::Status::Malformed, ""},
        {502, "<html>bad gateway</html>", net::Status::Refused, ""},
        {200, soapTestEnvelope(R"(<ns2:outraResponse xmlns:ns2="http://svc.test/"/>)"), net::Status::Malformed, ""},
        {200, soapTestEnvelope(R"(<somaResponse><return>3</return></somaResponse>)"), net::Status::Malformed, ""},
        {200, R"(<?xml version="1.0"?><!DOCTYPE x [<!ENTITY e SYSTEM "file:///etc/passwd">]>)" +
                  soapTestEnvelope(R"(<ns2:somaResponse xmlns:ns2="http://svc.test/"><return>&e;</return></ns2:somaResponse>)"),
         net::Status::Malformed, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        const auto r = net::soap::readReply(soapTestInterface(), QStringLiteral("soma"), c.http,
                                            QByteArray::fromStdString(c.body));
        EXPECT_EQ(r.status, c.status);
        // The result must stay empty for each status other than Ok, so no partial value leaks out
        // of a rejected reply.
        EXPECT_EQ(s(r.result), c.result);
    }
    const auto fault = net::soap::readReply(
        soapTestInterface(), QStringLiteral("soma"), 500,
        QByteArray::fromStdString(soapTestEnvelope(
            "<S:Fault><faultcode>S:Server</faultcode><faultstring>negado</faultstring></S:Fault>")));
    EXPECT_EQ(s(fault.faultCode), "S:Server");
    EXPECT_EQ(s(fault.faultString), "negado");
}

TEST(Soap, CallPostsTheEnvelopeWithItsHeaders)
{
    HttpServer server;
    server.answer({200, soapTestEnvelope(R"(<ns2:versaoResponse xmlns:ns2="http://svc.test/"><return>2.1</return></ns2:versaoResponse>)"),
                   "text/xml"});
    const auto r = net::soap::call(server.baseUrl() + "/ws", soapTestInterface(), QStringLiteral("versao"), {});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(s(r.result), "2.1");
    // Stops the test here if no request arrived, since the lines below index the first call.
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].header("SOAPAction"), "\"\"");
    EXPECT_EQ(server.calls()[0].header("Content-Type"), "text/xml; charset=UTF-8");
    // The body is empty as in the Malformed case above, but with the last field set the call must
    // report NoAnswer: no reply to read is told apart from an unreadable one.
    server.answer({200, "", "text/xml", true});
    EXPECT_EQ(net::soap::call(server.baseUrl() + "/ws", soapTestInterface(), QStringLiteral("versao"), {}, 300).status,
              net::Status::NoAnswer);
}

TEST(SoapRegistry, RegisteringAgainReplaces)
{
    net::soap::Registry reg;
    auto i = soapTestInterface();
    reg.registerInterface(i);
    // The second registration has one operation instead of two, so a size of 1 below proves that
    // it replaced the first and was not merged with it.
    i.operations.removeLast();
    reg.registerInterface(i);
    EXPECT_EQ(reg.interfaceNames(), QStringList({"Svc"}));
    EXPECT_EQ(reg.interface(QStringLiteral("Svc"))->operations.size(), 1);
    reg.registerType({QStringLiteral("dm_x"), QStringLiteral("urn:t"), net::soap::TypeKind::Enumeration,
                      {QStringLiteral("1"), QStringLiteral("2")}});
    // A type is found by its name alone, but a namespace that is given has to match.
    ASSERT_TRUE(reg.type(QStringLiteral("dm_x")));
    EXPECT_EQ(reg.type(QStringLiteral("dm_x"))->members.size(), 2);
    EXPECT_FALSE(reg.type(QStringLiteral("dm_x"), QStringLiteral("urn:outro")));
}
