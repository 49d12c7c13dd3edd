/*
 * Checks what the program learns from the machine it runs on: login name, network address, program
 * folder, computer name and time zone. Expected values come from the system itself, through the
 * account database, Qt's interface list and the application path, so the tests hold on different
 * machines. The login and zone tests change environment variables, which the whole process shares,
 * so their fixtures save them before each test and restore them after it.
 */
#include "platform/os/Workstation.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QFileInfo>
#include <QtCore/QTime>
#include <QtNetwork/QHostAddress>
#include <QtNetwork/QNetworkInterface>
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include <pwd.h>
#include <unistd.h>

namespace {

// Puts USER and LOGNAME back as they were.
class LoginNameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* name : names)
            saved.append(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    void TearDown() override
    {
        // `saved` was filled in the order of `names`, so one index serves both. An empty optional
        // means the variable was unset, which differs from set but empty.
        for (int i = 0; i < 2; ++i) {
            if (saved[i])
                qputenv(names[i], *saved[i]);
            else
                qunsetenv(names[i]);
        }
    }

    static constexpr const char* names[2] = {"USER", "LOGNAME"};
    QList<std::optional<QByteArray>> saved;
};

TEST_F(LoginNameTest, TakesUserThenLognameThenTheAccount)
{
    // The two values differ, so the result shows which variable was read; each is then removed to
    // reach the next source.
    qputenv("USER", "enf.maria");
    qputenv("LOGNAME", "outro");
    EXPECT_EQ(os::loginName(), QStringLiteral("enf.maria"));

    qunsetenv("USER");
    EXPECT_EQ(os::loginName(), QStringLiteral("outro"));

    qunsetenv("LOGNAME");
    const passwd* pw = ::getpwuid(::geteuid());
    ASSERT_NE(pw, nullptr);
    EXPECT_EQ(os::loginName(), QString::fromLocal8Bit(pw->pw_name));
}

TEST(Workstation, AddressIsAnIpv4OfARunningInterface)
{
    const QString text = os::workstationAddress();
    const QHostAddress address(text);
    // Text that does not parse as an address has no IPv4 protocol, so an empty string or a host
    // name stops here.
    ASSERT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << text.toStdString();
    if (text == QStringLiteral("127.0.0.1"))
        return; // no network on this machine
    EXPECT_FALSE(address.isLoopback());
    bool found = false;
    for (const QNetworkInterface& iface : QNetworkInterface::allInterfaces())
        for (const QNetworkAddressEntry& entry : iface.addressEntries())
            if (entry.ip() == address)
                found = iface.flags().testFlag(QNetworkInterface::IsUp)
                        && iface.flags().testFlag(QNetworkInterface::IsRunning);
    EXPECT_TRUE(found) << text.toStdString();
}

TEST(Workstation, ProgramDirIsTheFolderOfTheProgram)
{
    // Both sides are canonical, so a symbolic link in either path does not make the same folder
    // look different.
    EXPECT_EQ(QFileInfo(os::programDir()).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());
    EXPECT_FALSE(os::computerName().isEmpty());
}

} // namespace

namespace {

// Puts TZ back as it was and has the C library read it again.
class LocalZoneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("TZ")) saved = qgetenv("TZ");
        // fixLocalZone() leaves a TZ that is already set alone, so each test has to start without
        // one.
        qunsetenv("TZ");
    }
    void TearDown() override
    {
        if (saved)
            qputenv("TZ", *saved);
        else
            qunsetenv("TZ");
        // Must follow the restoring above, or the C library would keep the zone of the test.
        tzset();
    }
    std::optional<QByteArray> saved;
};

TEST_F(LocalZoneTest, NamesTheZoneFileOnlyWhenTzIsUnsetAndTheFileExists)
{
    const char* zona = "/usr/share/zoneinfo/America/Sao_Paulo";
    if (!QFileInfo::exists(QString::fromLatin1(zona))) GTEST_SKIP() << "no zone files on this machine";

    EXPECT_FALSE(os::fixLocalZone("/nao/existe/localtime"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("TZ"));

    ASSERT_TRUE(os::fixLocalZone(zona));
    EXPECT_EQ(qgetenv("TZ"), QByteArray(":") + zona);
    tzset();
    // Brasília time: UTC-3 today, UTC-2 in the summer time of January 1999.
    EXPECT_EQ(QDateTime(QDate(2026, 12, 17), QTime(12, 0)).offsetFromUtc(), -3 * 3600);
    // Two dates with different offsets, -10800 and -7200 seconds, show that the zone's rules were
    // loaded; a fixed offset would fail one of them.
    EXPECT_EQ(QDateTime(QDate(1999, 1, 15), QTime(12, 0)).offsetFromUtc(), -2 * 3600);

    // A zone already chosen is the user's: left as it is.
    qputenv("TZ", "UTC");
    // The same file was accepted above, so only the TZ now set can explain the refusal.
    EXPECT_FALSE(os::fixLocalZone(zona));
    EXPECT_EQ(qgetenv("TZ"), QByteArray("UTC"));
}

}  // namespace
