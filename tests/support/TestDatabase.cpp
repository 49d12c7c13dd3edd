#include "tests/support/TestDatabase.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QByteArray>
#include <QtCore/QByteArrayList>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QLockFile>
#include <QtCore/QMutex>
#include <QtCore/QTemporaryDir>
#include <QtCore/QStringList>
#include <firebird/Interface.h>
#include <gtest/gtest.h>
#include <ibase.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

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

QString firebirdRoot() { return QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0"); }

void useTestEngineSettings()
{
    if (qEnvironmentVariableIsSet("FIREBIRD")) return;
    const QDir instalada(firebirdRoot());
    if (!instalada.exists(QStringLiteral("plugins"))) return;   // another layout: the engine's defaults
    const QString raiz = tempDir() + QStringLiteral("/firebird");
    if (!QDir().mkpath(raiz)) return;
    // The installed folder as it is, but for the settings below.
    const QString nomeConf = QStringLiteral("firebird.conf");
    for (const QString& nome : instalada.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        if (nome != nomeConf) QFile::link(instalada.filePath(nome), raiz + QLatin1Char('/') + nome);
    // Each case opens fresh copies of databases of about 20 MB, so each
    // first attachment to a database pays for the engine's set-up of it:
    // - a page cache of 1,024 pages (8 MB) instead of 2,048: a case reads a
    //   few hundred pages of a database; the walks, which read every table
    //   of every database again and again, took more CPU with 256;
    // - no garbage collector thread started and stopped for each database:
    //   old versions are collected by the reads that meet them, which gives
    //   the same results.
    // Measured on first attachments to the main template's copy: 10 ms of
    // CPU before, about 6.5 ms after, with the locks below.
    const QByteArrayList proprias{"DefaultDbCachePages", "GCPolicy"};
    QByteArray conf;
    QFile instalado(instalada.filePath(nomeConf));
    if (instalado.open(QIODevice::ReadOnly)) {
        for (const QByteArray& linha : instalado.readAll().split('\n'))
            if (!proprias.contains(linha.left(linha.indexOf('=')).trimmed())) conf += linha + '\n';
    }
    conf += "DefaultDbCachePages = 1024\nGCPolicy = cooperative\n";
    QFile f(raiz + QLatin1Char('/') + nomeConf);
    if (!f.open(QIODevice::WriteOnly) || f.write(conf) != conf.size()) return;
    f.close();
    qputenv("FIREBIRD", QFile::encodeName(raiz));
    // The lock table and the monitoring memory the engine makes, maps and
    // removes for each database it opens are files of this folder: in
    // memory they cost a third of what they cost on the disk. The program's
    // children (a server, a tool) get the same folder.
    if (!qEnvironmentVariableIsSet("FIREBIRD_LOCK") && QDir(QStringLiteral("/dev/shm")).exists()) {
        static QTemporaryDir travas(QStringLiteral("/dev/shm/tav-travas-XXXXXX"));
        if (travas.isValid()) qputenv("FIREBIRD_LOCK", QFile::encodeName(travas.path()));
    }
}

namespace {

// The copies made while a case runs, taken away when it ends: a program of
// hundreds of cases would otherwise keep every copy, a gigabyte, until it
// exits. A copy a case leaves attached is still unlinked safely: the engine
// keeps its open file until it lets go.
//
// Where the test program follows its copies' writes (CopiasRebobinadas.cpp),
// a copy the case let go is instead brought back to its template's bytes
// and kept, a few per template, for the next case that asks for a copy of
// it: copying back the pages a case wrote costs a tenth of copying the file.
extern "C" __attribute__((weak)) int tav_copia_segue(const char* copia, long long tamanho);
extern "C" __attribute__((weak)) void tav_copia_esquece(const char* copia);
extern "C" __attribute__((weak)) int tav_copia_rebobina(const char* copia, const char* modelo);

struct CopiaDoCaso {
    QString arquivo;
    QString modelo;
};

QMutex copiasGuarda;
QList<CopiaDoCaso> copiasDoCaso;
bool casoCorrendo = false;
// Copies equal to their template, by template.
QHash<QString, QStringList> copiasProntas;
constexpr int kCopiasProntasPorModelo = 3;

// Takes `p`, a copy of `modelo` now equal to it, as a copy of the case
// running (followed where the program can), if a case is running.
void copiaDoCaso(const QString& p, const QString& modelo)
{
    const QMutexLocker trava(&copiasGuarda);
    if (!casoCorrendo) return;
    const bool seguida = tav_copia_segue && tav_copia_segue(QFile::encodeName(p).constData(), QFileInfo(modelo).size()) == 1;
    copiasDoCaso << CopiaDoCaso{p, seguida ? modelo : QString()};
}

class ApagaCopiasDoCaso : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override
    {
        const QMutexLocker trava(&copiasGuarda);
        casoCorrendo = true;
        copiasDoCaso.clear();
    }
    // Called once the case's fixture is gone.
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const QMutexLocker trava(&copiasGuarda);
        casoCorrendo = false;
        for (const CopiaDoCaso& c : copiasDoCaso) {
            const QByteArray arquivo = QFile::encodeName(c.arquivo);
            if (!c.modelo.isEmpty()) {
                QStringList& prontas = copiasProntas[c.modelo];
                if (prontas.size() < kCopiasProntasPorModelo
                    && tav_copia_rebobina(arquivo.constData(), QFile::encodeName(c.modelo).constData()) == 1) {
                    prontas << c.arquivo;
                    continue;
                }
                tav_copia_esquece(arquivo.constData());
            }
            QFile::remove(c.arquivo);
        }
        copiasDoCaso.clear();
    }
};

// A copy of `modelo` under a new name in the program's folder.
QString copia(const QString& modelo, const char* prefixo, const char* erro)
{
    const QString p = tempDir() + QStringLiteral("/%1%2.fdb").arg(QLatin1String(prefixo)).arg(counter.fetchAndAddRelaxed(1));
    QFile::remove(p);
    {
        const QMutexLocker trava(&copiasGuarda);
        QStringList& prontas = copiasProntas[modelo];
        while (casoCorrendo && !prontas.isEmpty()) {
            const QString pronta = prontas.takeLast();
            if (QFile::rename(pronta, p)) break;
            tav_copia_esquece(QFile::encodeName(pronta).constData());
            QFile::remove(pronta);
        }
    }
    if (!QFileInfo::exists(p)) {
        if (!QFile::copy(modelo, p)) throw std::runtime_error(erro);
        QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner);
    }
    copiaDoCaso(p, modelo);
    return p;
}

}  // namespace

void removeCaseCopiesAtCaseEnd() { ::testing::UnitTest::GetInstance()->listeners().Append(new ApagaCopiasDoCaso); }

namespace {

// Names the scripts' contents: a template built from other scripts is
// never taken for this one.
QString testDatabaseScriptsKey(const QStringList& pastas)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(QByteArrayLiteral("writes async"));   // how it is built
    for (const QString& pasta : pastas) {
        const QDir dir(pasta);
        for (const QString& nome : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            hash.addData(nome.toUtf8());
            QFile f(dir.filePath(nome));
            if (f.open(QIODevice::ReadOnly)) hash.addData(f.readAll());
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(16));
}

// Test databases are thrown away: their writes need not wait for the disk
// (the copies of the template inherit the setting).
void testDatabaseWritesAsync(const QString& path)
{
    using namespace Firebird;
    IMaster* master = fb_get_master_interface();
    IStatus* status = master->getStatus();
    ThrowStatusWrapper w(status);
    IXpbBuilder* dpb = nullptr;
    IProvider* provider = nullptr;
    try {
        dpb = master->getUtilInterface()->getXpbBuilder(&w, IXpbBuilder::DPB, nullptr, 0);
        dpb->insertString(&w, isc_dpb_user_name, "SYSDBA");
        dpb->insertInt(&w, isc_dpb_force_write, 0);
        provider = master->getDispatcher();
        const QByteArray file = path.toUtf8();
        IAttachment* att = provider->attachDatabase(&w, file.constData(), dpb->getBufferLength(&w), dpb->getBuffer(&w));
        att->detach(&w);
    } catch (const FbException&) {
        // Synchronous writes only make the tests slower.
    }
    if (provider) provider->release();
    if (dpb) dpb->dispose();
    status->dispose();
}

}  // namespace

namespace {

// The folder of the templates every test program of the build shares
// (ctest runs each suite as a process of its own). Without TAV_TEST_TMP (a
// test program run by hand) it is one per source tree: the pruning of older
// templates must not take away the template another checkout's tests are
// copying.
QString pastaDosModelos()
{
    const QString base = qEnvironmentVariableIsSet("TAV_TEST_TMP")
        ? qEnvironmentVariable("TAV_TEST_TMP") + QStringLiteral("/templates")
        : QDir::tempPath() + QStringLiteral("/tav-templates-")
              + QString::fromLatin1(QCryptographicHash::hash(QByteArrayLiteral(TAV_SOURCE_DIR), QCryptographicHash::Sha1).toHex().left(12));
    QDir().mkpath(base);
    return base;
}

// Where a template is made before it is copied into that folder: the
// scripts commit every statement, and on a memory file system that takes a
// second instead of the half minute of synchronous writes.
QString pastaDeMontagem()
{
    static QTemporaryDir memoria(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tav-XXXXXX")
                                                                             : tempDir() + QStringLiteral("/modelo-XXXXXX"));
    return memoria.isValid() ? memoria.path() : tempDir();
}

// The database the scripts of `pastas` make, kept under the name `schema`.
QString modeloDosScripts(const QString& schema, const QStringList& pastas)
{
    static QMutex guarda;
    static QHash<QString, QString> prontos;
    const QMutexLocker trava(&guarda);
    if (const auto it = prontos.constFind(schema); it != prontos.constEnd()) return *it;

    // One template per set of scripts for every test program of the build:
    // the first process builds it while the others wait on the lock, and
    // later runs reuse it.
    const QString base = pastaDosModelos();
    const QString p = base + QStringLiteral("/%1-%2.fdb").arg(schema, testDatabaseScriptsKey(pastas));
    QLockFile lock(p + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);   // stale only when its process is gone
    if (!lock.lock()) throw std::runtime_error("cannot lock the template database");
    if (!QFile::exists(p)) {
        const QString montagem = pastaDeMontagem() + QStringLiteral("/%1.fdb").arg(schema);
        QFile::remove(montagem);
        db::createFromScripts(montagem, pastas);
        testDatabaseWritesAsync(montagem);
        const QString parcial = p + QStringLiteral(".part");
        QFile::remove(parcial);
        if (!QFile::copy(montagem, parcial)) throw std::runtime_error("cannot copy the template database");
        QFile::remove(montagem);
        // Templates of older scripts go.
        const QDir dir(base);
        for (const QString& velho : dir.entryList({schema + QStringLiteral("-*.fdb")}, QDir::Files))
            QFile::remove(dir.filePath(velho));
        if (!QFile::rename(parcial, p)) throw std::runtime_error("cannot place the template database");
    }
    prontos.insert(schema, p);
    return p;
}

}  // namespace

QString templateDatabase(const QString& schema)
{
    const QString src = QStringLiteral(TAV_SOURCE_DIR) + QStringLiteral("/schema/");
    QStringList pastas{src + schema};
    if (schema == QLatin1String("main")) pastas << src + QStringLiteral("demo");
    return modeloDosScripts(schema, pastas);
}

QString bareTemplateDatabase(const QString& schema)
{
    if (schema != QLatin1String("main")) return templateDatabase(schema);
    // Its own name: the older templates of "main" pruned are "main-*".
    return modeloDosScripts(QStringLiteral("semdemo_main"), {QStringLiteral(TAV_SOURCE_DIR) + QStringLiteral("/schema/main")});
}

namespace {
QAtomicInt soNomes;
}

TemplateNamesOnly::TemplateNamesOnly() { soNomes.ref(); }

TemplateNamesOnly::~TemplateNamesOnly() { soNomes.deref(); }

QString freshDatabaseFile(const QString& schema)
{
    if (soNomes.loadRelaxed()) return templateDatabase(schema);
    return copia(templateDatabase(schema), "db", "cannot copy the template database");
}

QString freshCopyOf(const QString& file)
{
    if (soNomes.loadRelaxed()) return file;
    return copia(file, "copia", "cannot copy the fixture's database");
}

std::unique_ptr<db::Database> freshDatabase()
{
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(freshDatabaseFile());
    d->setUserName(QStringLiteral("SYSDBA"));
    return d;
}

namespace {

// The database a script makes, made once for every test program of the
// build and that script (its text names it), as the schema's templates are:
// a suite that asks for the same script in every case gets copies of it, as
// creating a database and running its statements cost far more than a copy
// (a tenth of a second for an empty one, half a second for the first
// release's schema, in every program that asked).
QString scratchTemplate(const QString& script)
{
    static QMutex guarda;
    static QHash<QString, QString> prontos;
    const QMutexLocker trava(&guarda);
    if (const auto it = prontos.constFind(script); it != prontos.constEnd()) return *it;
    const QString base = pastaDosModelos();
    const QByteArray chave =
        QCryptographicHash::hash(QByteArrayLiteral("scratch, writes async\n") + script.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    const QString p = base + QStringLiteral("/scratch-%1.fdb").arg(QString::fromLatin1(chave));
    QLockFile lock(p + QStringLiteral(".lock"));
    lock.setStaleLockTime(0);   // stale only when its process is gone
    if (!lock.lock()) throw std::runtime_error("cannot lock the scratch template");
    if (!QFile::exists(p)) {
        const QString montagem = pastaDeMontagem() + QStringLiteral("/scratch-%1.fdb").arg(QString::fromLatin1(chave));
        QFile::remove(montagem);
        try {
            db::Database d;
            d.setDatabaseName(montagem);
            d.setUserName(QStringLiteral("SYSDBA"));
            d.create();
            d.disconnect();
            // The script's statements, each committed, then do not wait for the disk.
            testDatabaseWritesAsync(montagem);
            if (!script.isEmpty()) {
                d.connect();
                db::Script(d).run(script);
                d.disconnect();
            }
        } catch (...) {
            QFile::remove(montagem);
            throw;
        }
        const QString parcial = p + QStringLiteral(".part");
        QFile::remove(parcial);
        const bool copiado = QFile::copy(montagem, parcial);
        QFile::remove(montagem);
        if (!copiado || !QFile::rename(parcial, p)) {
            QFile::remove(parcial);
            throw std::runtime_error("cannot place the scratch template");
        }
    }
    // Used now: the pruning below leaves it. Those of scripts no test asked
    // for in a week (changed or gone) go, each under its own lock, which a
    // process holds from asking for it until it has touched it.
    ::utimensat(AT_FDCWD, QFile::encodeName(p).constData(), nullptr, 0);
    lock.unlock();
    static bool podado = false;
    if (!podado) {
        podado = true;
        const QDir dir(base);
        const QDateTime limite = QDateTime::currentDateTime().addDays(-7);
        for (const QString& nome : dir.entryList({QStringLiteral("scratch-*.fdb")}, QDir::Files)) {
            const QString velho = dir.filePath(nome);
            if (velho == p || QFileInfo(velho).lastModified() >= limite) continue;
            QLockFile outro(velho + QStringLiteral(".lock"));
            outro.setStaleLockTime(0);
            if (!outro.tryLock(0)) continue;
            if (QFileInfo(velho).lastModified() < limite) QFile::remove(velho);
        }
    }
    prontos.insert(script, p);
    return p;
}

}  // namespace

std::unique_ptr<db::Database> scratchDatabase(const QString& script)
{
    const QString p = copia(scratchTemplate(script), "scratch", "cannot copy the scratch database");
    auto d = std::make_unique<db::Database>();
    d->setDatabaseName(p);
    d->setUserName(QStringLiteral("SYSDBA"));
    d->connect();
    return d;
}

ShortLockWait::ShortLockWait(int seconds) : m_before(db::Transaction::defaultLockTimeout()) { db::Transaction::setDefaultLockTimeout(seconds); }

ShortLockWait::~ShortLockWait() { db::Transaction::setDefaultLockTimeout(m_before); }

}  // namespace tav::test
