#include "tests/support/TestDatabase.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QHash>
#include <QtCore/QMutex>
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

QString templateDatabase(const QString& schema)
{
    static QMutex guarda;
    static QHash<QString, QString> prontos;
    const QMutexLocker trava(&guarda);
    if (const auto it = prontos.constFind(schema); it != prontos.constEnd()) return *it;

    const QString src = QStringLiteral(TAV_SOURCE_DIR) + QStringLiteral("/schema/");
    QStringList pastas{src + schema};
    if (schema == QLatin1String("main")) pastas << src + QStringLiteral("demo");
    // The scripts commit every statement; on a memory file system that takes
    // a second instead of the half minute of synchronous writes to disk.
    static QTemporaryDir memoria(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tav-XXXXXX")
                                                                             : tempDir() + QStringLiteral("/modelo-XXXXXX"));
    const QString montagem = (memoria.isValid() ? memoria.path() : tempDir()) + QStringLiteral("/%1.fdb").arg(schema);
    QFile::remove(montagem);
    db::createFromScripts(montagem, pastas);
    const QString p = tempDir() + QStringLiteral("/template-%1.fdb").arg(schema);
    QFile::remove(p);
    if (montagem != p) {
        if (!QFile::copy(montagem, p)) throw std::runtime_error("cannot copy the template database");
        QFile::remove(montagem);
    }
    prontos.insert(schema, p);
    return p;
}

QString freshDatabaseFile(const QString& schema)
{
    const QString tpl = templateDatabase(schema);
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
