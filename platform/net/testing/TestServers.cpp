/*
 * Runs the local peers that network tests talk to, and keeps what they receive for later checks.
 * The HTTP and raw TCP servers work on threads of their own and share their records with the test
 * under a mutex; the SMTP server is a child process that leaves numbered files in a temporary
 * directory. Constructors wait for the server to come up, within limits where a start can fail,
 * and destructors signal the stop before they wait for the thread or process to end.
 */
#include "platform/net/testing/TestServers.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QStringList>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>
#include <chrono>
#include <functional>
#include <utility>
#include <httplib.h>

namespace tav::nettest {

// Runs openssl to write an unencrypted key and a certificate into the temporary directory. A
// missing command, a time-out, a crash or an absent output file leaves valid() false. The files go
// with this object, so it must outlive the servers and requests that use their paths.
Certificate::Certificate()
{
    if (!m_dir.isValid()) return;
    QProcess openssl;
    openssl.start(
        QStringLiteral("openssl"),
        {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
         QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
         QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
         QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
         QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"), QStringLiteral("-keyout"), keyFile(),
         QStringLiteral("-out"), certFile()});
    const bool done = openssl.waitForFinished(60000);
    const int rc = done && openssl.exitStatus() == QProcess::NormalExit ? openssl.exitCode() : -1;
    m_valid = rc == 0 && QFile::exists(certFile()) && QFile::exists(keyFile());
}

std::string HttpCall::param(const std::string& name) const
{
    const auto it = params.find(name);
    return it == params.end() ? std::string() : it->second;
}

std::string HttpCall::header(const std::string& name) const
{
    // The copied map compares names by case, while HTTP header names ignore it, hence the scan
    // instead of a find. An absent header gives an empty string, the same as an empty value.
    for (const auto& [k, v] : headers)
        if (QString::fromStdString(k).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0) return v;
    return {};
}

HttpServer::HttpServer(const Certificate* tls) : m_tls(tls != nullptr)
{
    if (tls)
        m_server = std::make_unique<httplib::SSLServer>(tls->certFile().toLocal8Bit().constData(),
                                                        tls->keyFile().toLocal8Bit().constData());
    else
        m_server = std::make_unique<httplib::Server>();
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        HttpCall call;
        call.method = req.method;
        call.path = req.path;
        call.rawTarget = req.target;
        call.body = req.body;
        for (const auto& [k, v] : req.params) call.params.emplace(k, v);
        for (const auto& [k, v] : req.headers) call.headers.emplace(k, v);
        // The lock is held from recording the call until the handler returns, so an answerer must
        // not call answer(), answerWith() or calls(), which take the same mutex. Recording comes
        // before answering, so a client that has its answer finds its call in calls().
        std::unique_lock lock(m_mutex);
        m_calls.push_back(call);
        const HttpAnswer a = m_answerer ? m_answerer(call) : m_answer;
        if (a.hang) {
            // Waiting gives up the lock, so other calls can still be recorded. The wait ends after
            // 20 s or when the destructor sets m_stopping.
            m_release.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopping; });
            return;
        }
        res.status = a.status;
        res.set_content(a.body, a.contentType.c_str());
    };
    m_server->Get(".*", handler);
    m_server->Post(".*", handler);
    // Binding before the thread starts means the port is known once the constructor returns. The
    // loop below then waits up to 500 × 5 ms = 2.5 s for the server to run.
    m_port = m_server->bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server->listen_after_bind(); });
    for (int i = 0; i < 500 && !m_server->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

HttpServer::~HttpServer()
{
    {
        // The flag is set under the mutex so that a hanging handler can't miss the wake-up. The
        // lock must be released before the join, because that handler needs it again to finish.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_release.notify_all();
    m_server->stop();
    if (m_thread.joinable()) m_thread.join();
}

void HttpServer::answer(const HttpAnswer& a)
{
    std::lock_guard lock(m_mutex);
    m_answer = a;
}

void HttpServer::answerWith(std::function<HttpAnswer(const HttpCall&)> answerer)
{
    std::lock_guard lock(m_mutex);
    // An empty function brings the fixed answer back.
    m_answerer = std::move(answerer);
}

QString HttpServer::baseUrl() const
{
    return QStringLiteral("%1://127.0.0.1:%2").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(m_port);
}

std::vector<HttpCall> HttpServer::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

SmtpServer::SmtpServer(Mode mode, const Certificate* tls, const QString& user, const QString& password)
{
    m_port = freePort();
    const QString modeName = mode == Mode::Plain ? QStringLiteral("plain")
                             : mode == Mode::StartTls ? QStringLiteral("starttls")
                                                      : QStringLiteral("implicit");
    // Error output joins standard output, so both are searched for READY and both can appear in
    // log().
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // The system's interpreter, which has the aiosmtpd package.
    m_process.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(TAV_SOURCE_DIR "/platform/net/testing/smtp_server.py"), modeName,
                     QString::number(m_port), m_dir.path(), tls ? tls->certFile() : QString(),
                     tls ? tls->keyFile() : QString(), user, password});
    if (!m_process.waitForStarted(10000)) return;
    QByteArray seen;
    // Output is gathered because READY may be split between two reads. The 15 s limit is for one
    // wait, not for the whole start; if the child ends or stays silent, m_started remains false.
    while (m_process.waitForReadyRead(15000)) {
        seen += m_process.readAll();
        if (seen.contains("READY")) {
            m_started = true;
            return;
        }
    }
}

SmtpServer::~SmtpServer()
{
    if (m_process.state() == QProcess::NotRunning) return;
    // Closes the child's input and gives it 5 s to end before killing it.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

QList<SmtpServer::Received> SmtpServer::received() const
{
    QList<Received> out;
    // Messages are numbered from 0 without gaps: with 0.json and 1.json present, the missing
    // 2.json ends the loop.
    for (int n = 0;; ++n) {
        QFile meta(m_dir.filePath(QStringLiteral("%1.json").arg(n)));
        if (!meta.open(QIODevice::ReadOnly)) break;
        const QJsonObject o = QJsonDocument::fromJson(meta.readAll()).object();
        Received r;
        r.mailFrom = o.value(QStringLiteral("from")).toString();
        for (const auto& v : o.value(QStringLiteral("to")).toArray()) r.rcptTos << v.toString();
        r.login = o.value(QStringLiteral("login")).toString();
        QFile eml(m_dir.filePath(QStringLiteral("%1.eml").arg(n)));
        if (eml.open(QIODevice::ReadOnly)) r.content = eml.readAll();
        out << r;
    }
    return out;
}

QString SmtpServer::log() const { return QString::fromLocal8Bit(const_cast<QProcess&>(m_process).readAll()); }

TcpServer::TcpServer(const Script& script) : m_script(script)
{
    std::promise<quint16> ready;
    auto port = ready.get_future();
    m_thread = std::thread([this, &ready] { run(&ready); });
    // Blocks until run() has reported its port. The promise lives on this stack frame, so run()
    // must not touch it after set_value.
    m_port = port.get();
}

TcpServer::~TcpServer()
{
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

QList<QByteArray> TcpServer::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void TcpServer::run(std::promise<quint16>* ready)
{
    // Created here because Qt sockets belong to the thread that uses them. Connections are served
    // one after another, and the 50 ms waits let the loops notice m_stop.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    ready->set_value(server.serverPort());
    while (!m_stop) {
        if (!server.waitForNewConnection(50)) continue;
        std::unique_ptr<QTcpSocket> s(server.nextPendingConnection());
        if (!s) continue;
        if (!m_script.greeting.isEmpty()) {
            s->write(m_script.greeting);
            s->waitForBytesWritten(2000);
        }
        QByteArray got;
        while (!m_stop && s->state() == QAbstractSocket::ConnectedState) {
            if (s->waitForReadyRead(50)) got += s->readAll();
            if (!m_script.until.isEmpty() ? got.contains(m_script.until) : !got.isEmpty()) break;
        }
        {
            // Recorded before the reply goes out, so a client that has read the reply finds its
            // bytes in received(). A peer that closes early is recorded with what it sent, even if
            // nothing.
            std::lock_guard lock(m_mutex);
            m_received << got;
        }
        if (!m_script.reply.isEmpty()) {
            s->write(m_script.reply);
            s->waitForBytesWritten(2000);
        }
        if (m_script.keepOpen)
            while (!m_stop && s->state() == QAbstractSocket::ConnectedState) s->waitForReadyRead(50);
        s->disconnectFromHost();
        if (s->state() != QAbstractSocket::UnconnectedState) s->waitForDisconnected(1000);
    }
}

quint16 freePort()
{
    // The listener closes on return, which frees the port for the caller.
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    return s.serverPort();
}

}  // namespace tav::nettest
