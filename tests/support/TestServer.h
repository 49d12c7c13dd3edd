#pragma once
// A Firebird server of the test's own, for what only a server shows
// (stations on separate attachments over the network, their locks and
// waits): started on 127.0.0.1 on a free port, with its own configuration,
// security database and SYSDBA password, everything in a temporary folder
// removed with it. Where no server is installed, started() is false and
// the test skips.
#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>

namespace tav::test {

class TestServer {
public:
    TestServer();
    ~TestServer();
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    bool started() const { return m_started; }
    // Why it did not start (no server installed, or what failed).
    const QString& why() const { return m_why; }
    // Copies the database file into the server's folder and answers its
    // connection string ("127.0.0.1/port:/path").
    QString place(const QString& databaseFile);
    const QString& password() const { return m_password; }

private:
    bool start();

    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_password;
    QString m_why;
    int m_placed = 0;
    bool m_started = false;
};

}  // namespace tav::test
