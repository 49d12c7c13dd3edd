#pragma once
// Servers on 127.0.0.1 that tests of outside senders talk to: an HTTP(S)
// server (cpp-httplib), an SMTP server (aiosmtpd, started as a process) and
// a raw TCP server (QTcpServer) for MLLP and for broken peers. Each records
// what it received.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace tav::nettest {

// A self-signed certificate for 127.0.0.1 and localhost, made with the
// openssl command.
class Certificate {
public:
    Certificate();
    QString certFile() const { return m_dir.filePath(QStringLiteral("cert.pem")); }
    QString keyFile() const { return m_dir.filePath(QStringLiteral("key.pem")); }
    bool valid() const { return m_valid; }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

struct HttpCall {
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;   // decoded query
    std::multimap<std::string, std::string> headers;
    std::string rawTarget;                              // path and query as sent
    std::string body;
    std::string param(const std::string& name) const;
    std::string header(const std::string& name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    bool hang = false;   // never answer (until the server goes)
};

class HttpServer {
public:
    // With a certificate: HTTPS.
    explicit HttpServer(const Certificate* tls = nullptr);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    void answer(const HttpAnswer& a);
    // Answers each call by what it asked (runs on the server's thread, under
    // the server's lock); replaces the fixed answer while set.
    void answerWith(std::function<HttpAnswer(const HttpCall&)> answerer);
    QString baseUrl() const;
    int port() const { return m_port; }
    std::vector<HttpCall> calls() const;

private:
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    int m_port = 0;
    bool m_tls = false;
    mutable std::mutex m_mutex;
    std::condition_variable m_release;
    bool m_stopping = false;
    HttpAnswer m_answer;
    std::function<HttpAnswer(const HttpCall&)> m_answerer;
    std::vector<HttpCall> m_calls;
};

// aiosmtpd in a child process; each message it accepts is written to a file.
class SmtpServer {
public:
    enum class Mode { Plain, StartTls, ImplicitTls };
    struct Received {
        QString mailFrom;
        QStringList rcptTos;
        QByteArray content;
        QString login;   // the user that authenticated, if any
    };
    // With user/password set the server requires that login (over TLS).
    SmtpServer(Mode mode, const Certificate* tls, const QString& user = {}, const QString& password = {});
    ~SmtpServer();
    bool started() const { return m_started; }
    int port() const { return m_port; }
    QList<Received> received() const;
    QString log() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
    bool m_started = false;
};

// A TCP server on its own thread. For each connection it sends `greeting`,
// reads until `until` (or anything, when empty), records it, sends `reply`
// and, unless `keepOpen`, closes.
class TcpServer {
public:
    struct Script {
        QByteArray greeting;
        QByteArray until;
        QByteArray reply;
        bool keepOpen = false;   // hold the connection until the server goes
    };
    explicit TcpServer(const Script& script);
    ~TcpServer();
    TcpServer(const TcpServer&) = delete;
    TcpServer& operator=(const TcpServer&) = delete;
    quint16 port() const { return m_port; }
    QList<QByteArray> received() const;

private:
    void run(std::promise<quint16>* ready);
    Script m_script;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    quint16 m_port = 0;
    mutable std::mutex m_mutex;
    QList<QByteArray> m_received;
};

// A port on 127.0.0.1 that nothing listens on (as far as can be told).
quint16 freePort();

}  // namespace tav::nettest
