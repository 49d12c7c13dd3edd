/*
 * Runs a private Firebird server for the life of one TestServer: the constructor does the whole
 * start and keeps its outcome, the destructor stops the process. The steps of the start lean on
 * one another, so their order is fixed: folder, engine root, free port, configuration, security
 * database with its SYSDBA, server process, first accepted connection. A step that ends the start
 * leaves its reason in m_why. Later, place() puts databases in the same folder, the one the
 * configuration lets the server open.
 */
#include "tests/support/TestServer.h"

#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QProcessEnvironment>
#include <QtCore/QRandomGenerator>
#include <QtCore/QStandardPaths>
#include <QtCore/QThread>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QTcpServer>
#include <QtNetwork/QTcpSocket>

#include "tests/support/TestDatabase.h"

namespace tav::test {

namespace {

const char* const kServidor = "/usr/sbin/firebird";

// The file is closed on return, so its text is written out before a process that reads it is
// started.
bool servidorEscreve(const QString& caminho, const QString& texto)
{
    QFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(texto.toUtf8()) >= 0;
}

// QTemporaryDir replaces the X's with a suffix of its own, so test programs running side by side
// get separate folders.
QString servidorPastaBase()
{
    // In memory when the machine has it: the tests measure locks, not the disk.
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tav-servidor-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/tav-servidor-XXXXXX");
}

}  // namespace

TestServer::TestServer() : m_folder(servidorPastaBase()) { m_started = start(); }

// The process must be gone before m_folder removes the files it holds open. It has 15 seconds to
// end by itself, then is killed.
TestServer::~TestServer()
{
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();
    if (!m_process.waitForFinished(15000)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool TestServer::start()
{
    const QString fb = firebirdRoot();
    if (!QFile::exists(QString::fromLatin1(kServidor)) || !QFile::exists(fb + QStringLiteral("/firebird.msg")) ||
        QStandardPaths::findExecutable(QStringLiteral("isql-fb")).isEmpty()) {
        m_why = QStringLiteral("no Firebird server installed");
        return false;
    }
    if (!m_folder.isValid()) {
        m_why = QStringLiteral("no temporary folder");
        return false;
    }
    const QDir d(m_folder.path());
    for (const char* sub : {"raiz", "trava", "tmp"}) d.mkpath(QLatin1String(sub));
    // Links give the server the installed engine's messages and plugins, while the configuration
    // files beside them are its own.
    for (const char* x : {"UDF", "firebird.msg", "intl", "lib", "plugins", "include"})
        QFile::link(fb + QLatin1Char('/') + QLatin1String(x), d.filePath(QStringLiteral("raiz/") + QLatin1String(x)));
    QFile::copy(fb + QStringLiteral("/plugins.conf"), d.filePath(QStringLiteral("raiz/plugins.conf")));
    {
        // Port 0 lets the system choose. The listener closes with this block, which leaves the
        // number free for the server to bind.
        QTcpServer livre;
        if (!livre.listen(QHostAddress::LocalHost, 0)) {
            m_why = QStringLiteral("no free port");
            return false;
        }
        m_port = livre.serverPort();
    }
    const QString seguranca = d.filePath(QStringLiteral("security3.fdb"));
    servidorEscreve(d.filePath(QStringLiteral("raiz/firebird.conf")),
                    QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nServerMode = Super\nSecurityDatabase = %2\n"
                                   "AuthServer = Srp\nAuthClient = Srp\nUserManager = Srp\nDatabaseAccess = Restrict %3\n")
                        .arg(m_port)
                        .arg(seguranca, m_folder.path()));
    servidorEscreve(d.filePath(QStringLiteral("raiz/databases.conf")), QStringLiteral("security.db = %1\n").arg(seguranca));
    // isql-fb and the server share this environment, so the security database is made under the
    // configuration the server then reads.
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("FIREBIRD"), d.filePath(QStringLiteral("raiz")));
    ambiente.insert(QStringLiteral("FIREBIRD_LOCK"), d.filePath(QStringLiteral("trava")));
    ambiente.insert(QStringLiteral("FIREBIRD_TMP"), d.filePath(QStringLiteral("tmp")));
    // Base 36 gives only digits and small letters, so the password needs no escaping inside the
    // SQL quotes below.
    m_password = QString::fromLatin1(QByteArray::number(QRandomGenerator::global()->generate64(), 36));
    QProcess isql;
    isql.setProcessEnvironment(ambiente);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-q")});
    if (!isql.waitForStarted()) {
        m_why = QStringLiteral("isql-fb did not start");
        return false;
    }
    isql.write(QStringLiteral("CREATE DATABASE '%1' USER 'SYSDBA';\nCREATE USER SYSDBA PASSWORD '%2' USING PLUGIN Srp;\nCOMMIT;\n")
                   .arg(seguranca, m_password)
                   .toUtf8());
    // The end of its input is what makes isql-fb finish; left open, the wait below would run its
    // full 30 seconds.
    isql.closeWriteChannel();
    if (!isql.waitForFinished(30000) || isql.exitCode() != 0) {
        m_why = QStringLiteral("the security database was not made: ") + QString::fromUtf8(isql.readAllStandardError());
        return false;
    }
    m_process.setProcessEnvironment(ambiente);
    m_process.start(QString::fromLatin1(kServidor), {});
    if (!m_process.waitForStarted()) {
        m_why = QStringLiteral("the server did not start");
        return false;
    }
    // A started process may not listen yet, so connections are tried until one is accepted: 300
    // tries with 50 ms between them, some 15 seconds when each is refused at once.
    for (int i = 0; i < 300; ++i) {
        QTcpSocket s;
        s.connectToHost(QHostAddress::LocalHost, m_port);
        if (s.waitForConnected(100)) return true;
        QThread::msleep(50);
    }
    m_why = QStringLiteral("the server did not listen");
    return false;
}

QString TestServer::place(const QString& databaseFile)
{
    // The number grows with each call, so one file can be placed twice (banco1.fdb, banco2.fdb) as
    // separate databases. A failed copy gives an empty string.
    const QString arquivo = QDir(m_folder.path()).filePath(QStringLiteral("banco%1.fdb").arg(++m_placed));
    if (!QFile::copy(databaseFile, arquivo)) return QString();
    return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(arquivo);
}

}  // namespace tav::test
