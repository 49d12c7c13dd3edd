#include "tests/support/TestDatabase.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include "platform/db/Database.h"
#include "platform/db/Script.h"

namespace tav::test {

namespace {
QAtomicInt counter;

QTemporaryDir& dir()
{
    static QTemporaryDir d([] {
        const QString base = qEnvironmentVariable("TAV_TEST_TMP", QDir::tempPath());
        QDir().mkpath(base);
        return base + QStringLiteral("/tav-XXXXXX");
    }());
    return d;
}
}  // namespace

QString tempDir() { return dir().path(); }

QString templateDatabase()
{
    static const QString path = [] {
        const QString p = tempDir() + QStringLiteral("/template.fdb");
        const QString src = QStringLiteral(TAV_SOURCE_DIR) + QStringLiteral("/schema/");
        db::createFromScripts(p, {src + QStringLiteral("main"), src + QStringLiteral("demo")});
        return p;
    }();
    return path;
}

QString freshDatabaseFile()
{
    const QString tpl = templateDatabase();
    const QString p = tempDir() + QStringLiteral("/db%1.fdb").arg(counter.fetchAndAddRelaxed(1));
    QFile::remove(p);
    if (!QFile::copy(tpl, p)) throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    return p;
}

std::unique_ptr<db::Database> freshDatabase()
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(freshDatabaseFile());
    d->setUserName(QStringLiteral("SYSDBA"));
    return d;
}

std::unique_ptr<db::Database> scratchDatabase(const QString& script)
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(tempDir() + QStringLiteral("/scratch%1.fdb").arg(counter.fetchAndAddRelaxed(1)));
    d->setUserName(QStringLiteral("SYSDBA"));
    d->create();
    if (!script.isEmpty()) db::Script(*d).run(script);
    return d;
}

}  // namespace tav::test
