#pragma once
// A blocking TCP client (IPv4) with time limits, and the MLLP framing of
// HL7 messages over it.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <memory>
#include <optional>

#include "platform/net/Net.h"

class QTcpSocket;

namespace net {

class TcpClient {
public:
    TcpClient();
    ~TcpClient();
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Ok or Unreachable.
    Status connectTo(const QString& host, quint16 port, int timeoutMs);
    // Ok, or NoAnswer when the peer does not take the bytes in time or is gone.
    Status write(const QByteArray& bytes, int timeoutMs);
    // Reads until `terminator` has arrived (kept in `out`, which holds what
    // came up to and including it). NoAnswer when the time runs out or the
    // peer closes first, Malformed when more than maxBytes arrive without it.
    Status readUntil(const QByteArray& terminator, QByteArray& out, int timeoutMs, qsizetype maxBytes = 1 << 20);
    void close();
    QString errorString() const;

private:
    std::unique_ptr<QTcpSocket> m_socket;
    QString m_error;
};

namespace mllp {

inline constexpr char StartBlock = 0x0B;
inline constexpr char EndBlock = 0x1C;
inline constexpr char CarriageReturn = 0x0D;

// 0x0B, the message, 0x1C 0x0D.
QByteArray frame(const QByteArray& message);
// The message inside one frame (leading bytes before the start block are
// ignored); nothing when the bytes are not one whole frame.
std::optional<QByteArray> unframe(const QByteArray& bytes);

struct Exchange {
    Status status = Status::Unreachable;
    QByteArray reply;   // the message of the answer's frame
    QString error;
};

// Connects, writes the framed message, reads one framed answer, disconnects.
// Ok means a whole frame came back; what it says is the caller's to judge.
Exchange exchange(const QString& host, quint16 port, const QByteArray& message, int connectTimeoutMs,
                  int answerTimeoutMs);

}  // namespace mllp

}  // namespace net
