/*
 * Answers questions about the machine, the login and the program's folder, through Qt where it can
 * and through the C library for the Unix account and the time zone. The functions share no state
 * and depend on no order among themselves. Only fixLocalZone changes something, the process
 * environment, so it belongs before other threads start reading it.
 */
#include "platform/os/Workstation.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QSysInfo>
#include <QtNetwork/QNetworkInterface>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#endif

namespace os {

QString workstationAddress()
{
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries) {
            const QHostAddress ip = entry.ip();
            if (ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback())
                return ip.toString();
        }
    }
    return QStringLiteral("127.0.0.1");
}

QString loginName()
{
    // An empty variable counts as unset, so USER="" falls through to LOGNAME.
    for (const char* name : {"USER", "LOGNAME"}) {
        const QString value = qEnvironmentVariable(name);
        if (!value.isEmpty())
            return value;
    }
#ifdef Q_OS_UNIX
    // The effective user id decides, so the name is that of the account whose rights the process
    // is using.
    if (const passwd* pw = ::getpwuid(::geteuid()))
        return QString::fromLocal8Bit(pw->pw_name);
#endif
    return {};
}

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString computerName()
{
    return QSysInfo::machineHostName();
}

bool fixLocalZone(const char* zoneFile)
{
    if (std::getenv("TZ") || ::access(zoneFile, R_OK) != 0) return false;
    // The leading colon names a file, as glibc reads TZ.
    const QByteArray valor = QByteArray(":") + zoneFile;
    // With 0 as its last argument setenv leaves an existing TZ alone and still returns 0, so the
    // test above is what reports that case as false.
    return ::setenv("TZ", valor.constData(), 0) == 0;
}

} // namespace os
