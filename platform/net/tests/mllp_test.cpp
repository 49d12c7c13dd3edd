/*
 * Checks the framing on its own, then whole exchanges against scripted TCP servers whose behaviour
 * decides the expected status.
 */
#include <gtest/gtest.h>

#include "platform/net/TcpClient.h"
#include "platform/net/testing/TestServers.h"

using namespace tav::nettest;

TEST(Mllp, FrameAndUnframe)
{
    EXPECT_EQ(net::mllp::frame("MSH|x\r\n"), QByteArray("\x0bMSH|x\r\n\x1c\x0d"));
    // The literal is split because A and C are hex digits and would otherwise be read into the
    // \x0b escape.
    EXPECT_EQ(net::mllp::unframe(QByteArray("\x0b" "ACK\x1c\x0d")).value(), QByteArray("ACK"));
    EXPECT_FALSE(net::mllp::unframe(QByteArray("ACK\x1c\x0d")));
    EXPECT_FALSE(net::mllp::unframe(QByteArray("\x0b" "ACK")));
    // Bytes after the end pair make the frame invalid.
    EXPECT_FALSE(net::mllp::unframe(QByteArray("\x0b" "ACK\x1c\x0d" "more")));
}

TEST(Mllp, ExchangeTellsAnswerNoAnswerGarbageAndNoServerApart)
{
    const QByteArray end("\x1c\x0d");
    {
        TcpServer server({"", end, net::mllp::frame("MSH|^~\\&\rMSA|AA|1\r")});
        const auto e = net::mllp::exchange("127.0.0.1", server.port(), "MSH|1\r\n", 2000, 2000);
        EXPECT_EQ(e.status, net::Status::Ok);
        EXPECT_EQ(e.reply, QByteArray("MSH|^~\\&\rMSA|AA|1\r"));
        ASSERT_EQ(server.received().size(), 1);
        EXPECT_EQ(server.received()[0], QByteArray("\x0bMSH|1\r\n\x1c\x0d"));
    }
    {
        TcpServer silent({"", end, "", true});
        // The peer stays connected but silent, so the 300 ms answer limit decides.
        EXPECT_EQ(net::mllp::exchange("127.0.0.1", silent.port(), "M", 2000, 300).status, net::Status::NoAnswer);
    }
    {
        // Closes without a word.
        TcpServer closes({"", end, ""});
        EXPECT_EQ(net::mllp::exchange("127.0.0.1", closes.port(), "M", 2000, 2000).status, net::Status::NoAnswer);
    }
    {
        TcpServer garbage({"", end, "HTTP/1.1 400\x1c\x0d"});
        // The terminator arrives, so reading succeeds; the missing start byte then makes unframe
        // fail.
        EXPECT_EQ(net::mllp::exchange("127.0.0.1", garbage.port(), "M", 2000, 2000).status, net::Status::Malformed);
    }
    EXPECT_EQ(net::mllp::exchange("127.0.0.1", freePort(), "M", 2000, 2000).status, net::Status::Unreachable);
}
