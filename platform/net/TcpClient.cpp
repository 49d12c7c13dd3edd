/*
 * Wraps one QTcpSocket in blocking calls, then uses it for a framed request and answer. A
 * connection is opened first, written to, read up to a terminator and closed; write and readUntil
 * give Unreachable when no socket is held. exchange runs that whole path on a client of its own,
 * going on to the next step only while the status is Ok.
 */
#include "platform/net/TcpClient.h"

#include <QtCore/QDeadlineTimer>
#include <QtNetwork/QTcpSocket>

namespace net {

TcpClient::TcpClient() = default;

TcpClient::~TcpClient() { close(); }

Status TcpClient::connectTo(const QString& host, quint16 port, int timeoutMs)
{
    // Drops an earlier connection, so connecting twice replaces the socket. On failure the error
    // text is copied before the socket that holds it is destroyed.
    close();
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    if (!m_socket->waitForConnected(timeoutMs)) {
        m_error = m_socket->errorString();
        m_socket->abort();
        m_socket.reset();
        return Status::Unreachable;
    }
    return Status::Ok;
}

Status TcpClient::write(const QByteArray& bytes, int timeoutMs)
{
    if (!m_socket) return Status::Unreachable;
    if (m_socket->write(bytes) != bytes.size()) {
        m_error = m_socket->errorString();
        return Status::NoAnswer;
    }
    // QTcpSocket's write only queues the bytes, so this loop drives them out under one deadline.
    // Ok means they were handed to the system, not that the peer read them.
    const QDeadlineTimer deadline(timeoutMs);
    while (m_socket->bytesToWrite() > 0) {
        if (deadline.hasExpired() || !m_socket->waitForBytesWritten(int(deadline.remainingTime()))) {
            m_error = m_socket->errorString();
            return Status::NoAnswer;
        }
    }
    return Status::Ok;
}

Status TcpClient::readUntil(const QByteArray& terminator, QByteArray& out, int timeoutMs, qsizetype maxBytes)
{
    out.clear();
    if (!m_socket) return Status::Unreachable;
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray buffer;
    for (;;) {
        buffer += m_socket->readAll();
        const qsizetype at = buffer.indexOf(terminator);
        if (at >= 0) {
            out = buffer.left(at + terminator.size());
            return Status::Ok;
        }
        // Checked after the search, so an answer over the limit still passes if its terminator has
        // already arrived.
        if (buffer.size() > maxBytes) {
            out = buffer;
            m_error = QStringLiteral("answer too long");
            return Status::Malformed;
        }
        if (deadline.hasExpired() || !m_socket->waitForReadyRead(int(deadline.remainingTime()))) {
            // Bytes can arrive together with the close or the time-out. This last read picks them
            // up, and the loop goes round again if they complete the answer.
            buffer += m_socket->readAll();
            if (buffer.indexOf(terminator) >= 0) continue;
            out = buffer;
            m_error = deadline.hasExpired() ? QStringLiteral("time out") : m_socket->errorString();
            return Status::NoAnswer;
        }
    }
}

void TcpClient::close()
{
    if (!m_socket) return;
    m_socket->disconnectFromHost();
    if (m_socket->state() != QAbstractSocket::UnconnectedState) m_socket->abort();
    m_socket.reset();
}

QString TcpClient::errorString() const { return m_error; }

namespace mllp {

QByteArray frame(const QByteArray& message)
{
    QByteArray out;
    out.reserve(message.size() + 3);
    out += StartBlock;
    out += message;
    out += EndBlock;
    out += CarriageReturn;
    return out;
}

std::optional<QByteArray> unframe(const QByteArray& bytes)
{
    const qsizetype start = bytes.indexOf(StartBlock);
    const QByteArray end = QByteArray(1, EndBlock) + CarriageReturn;
    if (start < 0) return std::nullopt;
    const qsizetype stop = bytes.indexOf(end, start + 1);
    // The end pair must be the last two bytes. For 0x0B "ACK" 0x1C 0x0D, start is 0, stop is 4 and
    // 4 + 2 equals the size 6, so mid(1, 3) gives "ACK".
    if (stop < 0 || stop + end.size() != bytes.size()) return std::nullopt;
    return bytes.mid(start + 1, stop - start - 1);
}

Exchange exchange(const QString& host, quint16 port, const QByteArray& message, int connectTimeoutMs,
                  int answerTimeoutMs)
{
    Exchange e;
    TcpClient client;
    e.status = client.connectTo(host, port, connectTimeoutMs);
    // The answer limit is applied to the write and again to the read, so the call can take the
    // connect limit plus twice this one.
    if (e.status == Status::Ok) e.status = client.write(frame(message), answerTimeoutMs);
    QByteArray raw;
    if (e.status == Status::Ok)
        e.status = client.readUntil(QByteArray(1, EndBlock) + CarriageReturn, raw, answerTimeoutMs);
    if (e.status == Status::Ok) {
        const auto inner = unframe(raw);
        if (inner) {
            e.reply = *inner;
        } else {
            e.status = Status::Malformed;
            e.reply = raw;
        }
    }
    if (e.status != Status::Ok) e.error = client.errorString();
    client.close();
    return e;
}

}  // namespace mllp

}  // namespace net
