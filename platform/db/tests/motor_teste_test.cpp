// The engine as every test program runs it (tests/support/TestDatabase.cpp):
// its settings reach the engine, and every database copy a case gets writes
// without waiting for the disk.
#include <QtCore/QByteArray>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <firebird/Interface.h>
#include <gtest/gtest.h>
#include <ibase.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>
#include <exception>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

namespace {

QVariant motorTesteLe(db::Database& d, const QString& sql)
{
    db::Query q(&d, d.defaultTransaction());
    q.setSql(sql);
    q.open();
    const QVariant v = q.field(0)->value();
    q.close();
    d.defaultTransaction()->commit();
    return v;
}

std::unique_ptr<db::Database> motorTesteAbre(const QString& arquivo)
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(arquivo);
    d->setUserName(QStringLiteral("SYSDBA"));
    d->connect();
    return d;
}

// Empty when the database writes without waiting for the disk, else what
// it does.
std::string motorTesteEspera(db::Database& d)
{
    return motorTesteLe(d, QStringLiteral("SELECT MON$FORCED_WRITES FROM MON$DATABASE")).toInt() == 0
        ? std::string()
        : d.databaseName().toStdString() + " waits for the disk at every write";
}

// Makes the database file wait for the disk at every write, as a database
// the engine creates does.
void motorTesteFazEsperar(const QString& arquivo)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IStatus* status = master->getStatus();
    ThrowStatusWrapper w(status);
    IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&w, isc_dpb_user_name, "SYSDBA");
    dpb->insertInt(&w, isc_dpb_force_write, 1);
    IProvider* provider = master->getDispatcher();
    const QByteArray nome = arquivo.toUtf8();
    provider->attachDatabase(&w, nome.constData(), dpb->getBufferLength(&w), dpb->getBuffer(&w))->detach(&w);
    provider->release();
    dpb->dispose();
    status->dispose();
}

}  // namespace

TEST(MotorDosTestes, OpensEachDatabaseWithTheTestProgramsCacheAndLockFolder)
{
    auto d = motorTesteAbre(tav::test::freshDatabaseFile());
    EXPECT_EQ(motorTesteLe(*d, QStringLiteral("SELECT MON$PAGE_BUFFERS FROM MON$DATABASE")).toInt(), 1024);
    // The lock table of the open database is in the program's folder in memory.
    const QString travas = qEnvironmentVariable("FIREBIRD_LOCK");
    ASSERT_TRUE(travas.startsWith(QStringLiteral("/dev/shm/"))) << travas.toStdString();
    EXPECT_FALSE(QDir(travas).entryList({QStringLiteral("fb_lock_*")}, QDir::Files).isEmpty());
    // Messages of the engine still come from the installed folder.
    try {
        motorTesteLe(*d, QStringLiteral("SELECT X FROM TABELA_QUE_NAO_HA"));
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("Table unknown"), std::string::npos) << e.what();
    }
}

TEST(MotorDosTestes, EveryCopyACaseGetsWritesWithoutWaitingForTheDisk)
{
    QStringList arquivos;
    for (const char* schema : {"main", "stock", "financial", "patrim", "images", "cep", "contacts"})
        arquivos << tav::test::freshDatabaseFile(QLatin1String(schema));
    arquivos << tav::test::freshCopyOf(tav::test::bareTemplateDatabase(QStringLiteral("main")));
    for (const QString& arquivo : arquivos) {
        auto d = motorTesteAbre(arquivo);
        EXPECT_EQ(motorTesteEspera(*d), "");
    }
    auto rascunho = tav::test::scratchDatabase(QStringLiteral("CREATE TABLE T (N INTEGER)"));
    EXPECT_EQ(motorTesteEspera(*rascunho), "");

    // The check sees a copy that waits.
    const QString plantado = tav::test::freshDatabaseFile(QStringLiteral("cep"));
    motorTesteFazEsperar(plantado);
    auto d = motorTesteAbre(plantado);
    EXPECT_NE(motorTesteEspera(*d), "");
}

// The copies a case gets are followed (tests/support/CopiasRebobinadas.cpp)
// where the program has it.
extern "C" __attribute__((weak)) int tav_copia_rebobina(const char* copia, const char* modelo);

namespace {

QByteArray motorTesteBytes(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

TEST(MotorDosTestes, ACopyACaseChangedGoesBackToItsTemplatesBytesOnlyWhenEveryChangeWasSeen)
{
    if (!tav_copia_rebobina) GTEST_SKIP() << "the program does not follow its copies";
    const QString modelo = tav::test::templateDatabase(QStringLiteral("cep"));
    const QByteArray original = motorTesteBytes(modelo);
    ASSERT_FALSE(original.isEmpty());
    const QByteArray nomeModelo = QFile::encodeName(modelo);

    // What a case does: rows and a table of its own, the file grown.
    const QString arquivo = tav::test::freshDatabaseFile(QStringLiteral("cep"));
    const QByteArray nome = QFile::encodeName(arquivo);
    {
        auto d = motorTesteAbre(arquivo);
        d->executeImmediate(QStringLiteral("CREATE TABLE MOTOR_TESTE (N INTEGER, T VARCHAR(2000))"));
        d->defaultTransaction()->commit();
        for (int i = 0; i < 3000; ++i)
            d->executeImmediate(QStringLiteral("INSERT INTO MOTOR_TESTE VALUES (%1, '%2')").arg(i).arg(QString(1500, QLatin1Char('x'))));
        d->defaultTransaction()->commit();
        EXPECT_GT(QFileInfo(arquivo).size(), original.size());
        // Not while the engine has it open.
        EXPECT_EQ(tav_copia_rebobina(nome.constData(), nomeModelo.constData()), 0);
    }
    // That attempt let go of it: the copy is thrown away as before.
    EXPECT_NE(motorTesteBytes(arquivo), original);

    const QString outro = tav::test::freshDatabaseFile(QStringLiteral("cep"));
    const QByteArray nomeOutro = QFile::encodeName(outro);
    {
        auto d = motorTesteAbre(outro);
        d->executeImmediate(QStringLiteral("CREATE TABLE MOTOR_TESTE (N INTEGER, T VARCHAR(2000))"));
        d->defaultTransaction()->commit();
        for (int i = 0; i < 3000; ++i)
            d->executeImmediate(QStringLiteral("INSERT INTO MOTOR_TESTE VALUES (%1, '%2')").arg(i).arg(QString(1500, QLatin1Char('x'))));
        d->defaultTransaction()->commit();
    }
    ASSERT_NE(motorTesteBytes(outro), original);
    ASSERT_EQ(tav_copia_rebobina(nomeOutro.constData(), nomeModelo.constData()), 1);
    EXPECT_TRUE(motorTesteBytes(outro) == original);
    // Brought back, it opens as a copy of the template does.
    {
        auto d = motorTesteAbre(outro);
        EXPECT_EQ(motorTesteLe(*d, QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'MOTOR_TESTE'")).toInt(), 0);
    }
    ASSERT_EQ(tav_copia_rebobina(nomeOutro.constData(), nomeModelo.constData()), 1);
    EXPECT_TRUE(motorTesteBytes(outro) == original);

    // A change no write of this program showed (another process's, say).
    {
        QFile f(outro);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const int fd = f.handle();
        const char lixo[16] = "outro processo";
        ASSERT_EQ(syscall(SYS_pwrite64, fd, lixo, sizeof lixo, off_t(8192 * 3)), long(sizeof lixo));
    }
    EXPECT_EQ(tav_copia_rebobina(nomeOutro.constData(), nomeModelo.constData()), 0);
    EXPECT_NE(motorTesteBytes(outro), original);
}
