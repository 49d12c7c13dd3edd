/*
 * Checks the HTTP client against local servers: how queries are encoded, what reaches the server,
 * and which status comes back for an answer, a refusal, silence, a missing server or a reply that
 * isn't HTTP. The servers record calls before answering, so a test can inspect them once the
 * client returns.
 */
#include <gtest/gtest.h>

#include "platform/net/Http.h"
#include "platform/net/testing/TestServers.h"
#include "tests/support/StdString.h"

using tav::test::s;
using namespace tav::nettest;

TEST(HttpQuery, EveryKeyAndValueIsEncodedInOrder)
{
    const QString q = net::Http::query({{QStringLiteral("apikey"), QStringLiteral("a&b=c")},
                                        {QStringLiteral("message_body"), QStringLiteral("Olá, 1+1 #ok\\n")}});
    // Encoding works on UTF-8 bytes, so á becomes %C3%A1. A space is %20 and a plus %2B, so
    // neither can be taken for the other. The backslash and n are two characters, and only the
    // first is escaped.
    EXPECT_EQ(s(q), "apikey=a%26b%3Dc&message_body=Ol%C3%A1%2C%201%2B1%20%23ok%5Cn");
}

TEST(Http, GetDeliversQueryAndHeadersAndTellsHowTheServerAnswered)
{
    HttpServer server;
    const struct {
        HttpAnswer answer;
        net::Status status;
    } cases[] = {
        {{200, R"({"ok":true})"}, net::Status::Ok},
        {{201, ""}, net::Status::Ok},
        {{401, R"({"error":"key"})"}, net::Status::Refused},
        {{500, "boom"}, net::Status::Refused},
    };
    // One server takes all four rows, so its recorded calls add up to the 4 checked below. A
    // refusal must still hand over the HTTP status and body.
    for (const auto& c : cases) {
        server.answer(c.answer);
        const auto r = net::Http::get(server.baseUrl() + "/api/x?" +
                                          net::Http::query({{QStringLiteral("k"), QStringLiteral("v w&z")}}),
                                      {{"apikey", "segredo"}});
        SCOPED_TRACE(c.answer.status);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.httpStatus, c.answer.status);
        EXPECT_EQ(r.body.toStdString(), c.answer.body);
    }
    const auto calls = server.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].path, "/api/x");
    // The & inside the value must come back as part of k, not split the query.
    EXPECT_EQ(calls[0].param("k"), "v w&z");
    EXPECT_EQ(calls[0].header("apikey"), "segredo");
}

TEST(Http, PostSendsTheBody)
{
    HttpServer server;
    const auto r = net::Http::post(server.baseUrl() + "/p", "<a/>", {{"Content-Type", "text/xml"}});
    EXPECT_TRUE(r.ok());
    ASSERT_EQ(server.calls().size(), 1u);
    EXPECT_EQ(server.calls()[0].method, "POST");
    EXPECT_EQ(server.calls()[0].body, "<a/>");
    EXPECT_EQ(server.calls()[0].header("Content-Type"), "text/xml");
}

TEST(Http, NoAnswerAndNoServerAreToldApart)
{
    HttpServer server;
    server.answer({200, "", "text/plain", true});
    // The server accepts the call but holds its answer, so the client's 300 ms limit ends the
    // wait.
    EXPECT_EQ(net::Http::get(server.baseUrl() + "/", {}, 300).status, net::Status::NoAnswer);
    EXPECT_EQ(net::Http::get(QStringLiteral("http://127.0.0.1:%1/").arg(freePort()), {}, 2000).status,
              net::Status::Unreachable);
    // An answer that is not HTTP.
    TcpServer garbage({"", "\r\n\r\n", "SMTP? no\r\n\r\n"});
    EXPECT_EQ(net::Http::get(QStringLiteral("http://127.0.0.1:%1/").arg(garbage.port()), {}, 2000).status,
              net::Status::Malformed);
}

TEST(Http, HttpsVerifiesTheServerCertificate)
{
    Certificate cert;
    ASSERT_TRUE(cert.valid());
    HttpServer server(&cert);
    // Not trusted: no connection, nothing delivered.
    net::HttpRequest req;
    req.url = server.baseUrl() + "/s";
    req.caFile = QStringLiteral(TAV_SOURCE_DIR "/platform/net/tests/http_test.cpp");   // no certificate in it
    EXPECT_EQ(net::Http::perform(req).status, net::Status::Unreachable);
    // The certificate check fails before the request is sent, so the server has no call on record.
    EXPECT_TRUE(server.calls().empty());
    req.caFile = cert.certFile();
    EXPECT_TRUE(net::Http::perform(req).ok());
    // The process-wide trust setting serves requests that name no file.
    net::setTrustedCaFile(cert.certFile());
    EXPECT_TRUE(net::Http::get(server.baseUrl() + "/t").ok());
    // Resets the process-wide setting so that later tests don't inherit this certificate.
    net::setTrustedCaFile({});
    // Counts the trusted /s request and /t; the rejected attempt adds nothing.
    EXPECT_EQ(server.calls().size(), 2u);
}
