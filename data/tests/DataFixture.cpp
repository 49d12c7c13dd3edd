#include "data/tests/DataFixture.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QLockFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QMutex>
#include <QtCore/QMutexLocker>
#include <sys/stat.h>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "data/Arquivos.h"
#include "data/ArquivosValores.h"
#include "platform/os/IniFile.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Statement.h"
#include "tests/support/TestDatabase.h"

namespace {

// The attachments valorGravadoEm reads through, one for each database file
// a case reads back: attaching again for each value (and the engine loading
// the tables' metadata again on the new attachment) cost about 6 ms a value.
// A file put in its place since (another inode) gets an attachment of its
// own; ProgramaFixture::TearDown lets them all go, so none outlives the
// case's copies. Each read is a transaction of its own, which sees every
// commit before it, and prepares nothing that stays.
struct LeitorGravado {
    QString caminho;
    dev_t dispositivo = 0;
    ino_t inode = 0;
    std::unique_ptr<db::Database> banco;
};

QMutex& guardaLeitores()
{
    static QMutex m;
    return m;
}

std::vector<LeitorGravado>& leitoresGravados()
{
    static std::vector<LeitorGravado> l;
    return l;
}

void soltaLeitoresGravados()
{
    std::vector<LeitorGravado> soltos;
    {
        const QMutexLocker trava(&guardaLeitores());
        soltos.swap(leitoresGravados());
    }
    soltos.clear();
}

}  // namespace

void ProgramaFixture::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    QFile::copy(QStringLiteral(TAV_SOURCE_DIR "/instalacao.ini"), pasta.filePath("instalacao.ini"));
}

void ProgramaFixture::TearDown()
{
    soltaLeitoresGravados();
    sgbd.reset();
    setSGBD(nullptr);
}

void ProgramaFixture::escreve(const QString& nome, const QString& texto)
{
    QFile f(pasta.filePath(nome));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(texto.toUtf8());
}

TSGBD& ProgramaFixture::cria()
{
    sgbd = std::make_unique<TSGBD>(pasta.path());
    setSGBD(sgbd.get());
    sgbd->encerraAplicacao = [this] { ++encerramentos; };
    sgbd->DataModuleCreate();
    return *sgbd;
}

ConfigInstalacao ProgramaFixture::instalacao() const { return ConfigInstalacao::le(pasta.filePath("instalacao.ini")); }

DadosFixture::DadosFixture() = default;
DadosFixture::~DadosFixture() = default;

void DadosFixture::SetUp()
{
    ProgramaFixture::SetUp();
    abrePrograma(outrosBancos());
}

void DadosFixture::TearDown()
{
    // The settings files the shared module opened are this case's folder's:
    // a later case of the program must not read them (its folder is gone).
    if (dados) {
        Arquivos::IniConfig.reset();
        Arquivos::IniUsuario.reset();
        Arquivos::IniMed.reset();
    }
    dados.reset();
    setDados(nullptr);
    ProgramaFixture::TearDown();
}

void DadosFixture::abrePrograma(const QString& sgbdExtra)
{
    dados.reset();
    sgbd.reset();
    escreve("config.ini", "[sgbd]\nusuario=SYSDBA\nfatura=" + tav::test::freshDatabaseFile() + "\n" + sgbdExtra +
                              (sgbdExtra.isEmpty() || sgbdExtra.endsWith('\n') ? "" : "\n"));
    cria();
}

void DadosFixture::abreProgramaComLinhas(const QString& modelo, const std::function<void()>& monta)
{
    // config.ini as the first case wrote it, and the database files it names.
    struct Modelo {
        QString config;
        QStringList arquivos;
    };
    static QHash<QString, Modelo> modelos;
    // Fixtures of one program that share the rows but not the other
    // databases (one adds the stock database, another the image bank) each
    // get a template of their own.
    QString chave = modelo;
    {
        const tav::test::TemplateNamesOnly soNomes;
        chave += QLatin1Char('\n') + outrosBancos();
    }
    // The program's other processes may have made them already.
    std::unique_ptr<QLockFile> trava;
    QString guardado;
    if (!modelos.contains(chave) && linhasDeTodosOsProcessos()) {
        QString base;
        {
            const tav::test::TemplateNamesOnly soNomes;
            base = tav::test::freshDatabaseFile();
        }
        // Named after this build of the program (its file's path, size and
        // time), the day (the rows carry today's dates) and the templates
        // the rows are put on.
        const QFileInfo programa(QCoreApplication::applicationFilePath());
        const QByteArray deste = programa.absoluteFilePath().toUtf8() + ' ' + QByteArray::number(programa.size()) + ' ' +
                                 QByteArray::number(programa.lastModified().toMSecsSinceEpoch()) + ' ' +
                                 QDate::currentDate().toString(Qt::ISODate).toUtf8() + ' ' + base.toUtf8() + ' ' + chave.toUtf8();
        const QString prefixo = QStringLiteral("linhas-%1-%2-").arg(programa.fileName(), modelo);
        const QDir pasta = QFileInfo(base).dir();
        guardado = pasta.filePath(prefixo + QString::fromLatin1(QCryptographicHash::hash(deste, QCryptographicHash::Sha1).toHex().left(16)));
        trava = std::make_unique<QLockFile>(guardado + QStringLiteral(".lock"));
        trava->setStaleLockTime(0);   // stale only when its process is gone
        ASSERT_TRUE(trava->lock()) << guardado.toStdString();
        QFile f(guardado + QStringLiteral(".ini"));
        if (f.open(QIODevice::ReadOnly)) {
            Modelo m;
            m.config = QString::fromUtf8(f.readAll());
            bool inteiro = !m.config.isEmpty();
            for (const QString& linha : m.config.split(QLatin1Char('\n'))) {
                const QString arquivo = linha.section(QLatin1Char('='), 1).trimmed();
                if (!arquivo.startsWith(guardado)) continue;
                inteiro = inteiro && QFileInfo(arquivo).isFile();
                m.arquivos << arquivo;
            }
            if (inteiro && !m.arquivos.isEmpty()) modelos.insert(chave, m);
        }
        if (!modelos.contains(chave)) {
            // Those of the program's earlier builds and days go (not those of
            // another fixture whose name begins with this one's).
            const QRegularExpression dosOutros(QStringLiteral("^%1[0-9a-f]{16}(\\.ini|-[0-9]+\\.fdb(\\.part)?)$")
                                               .arg(QRegularExpression::escape(prefixo)));
            for (const QString& velho : pasta.entryList({prefixo + QLatin1Char('*')}, QDir::Files))
                if (dosOutros.match(velho).hasMatch() && !pasta.filePath(velho).startsWith(guardado)) QFile::remove(pasta.filePath(velho));
        }
    }
    if (!modelos.contains(chave)) {
        abrePrograma(outrosBancos());
        monta();
        if (HasFatalFailure()) return;
        Modelo m;
        QFile f(pasta.filePath(QStringLiteral("config.ini")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        m.config = QString::fromUtf8(f.readAll());
        // Every attachment let go before the files are taken as they are.
        sgbd.reset();
        setSGBD(nullptr);
        const QString pastaDosBancos = tav::test::tempDir() + QLatin1Char('/');
        for (const QString& linha : m.config.split(QLatin1Char('\n'))) {
            const QString arquivo = linha.section(QLatin1Char('='), 1).trimmed();
            if (!arquivo.startsWith(pastaDosBancos) || !QFileInfo(arquivo).isFile()) continue;
            const QString guardado =
                pastaDosBancos + QStringLiteral("modelo-%1-%2-%3.fdb").arg(modelo).arg(modelos.size()).arg(m.arquivos.size());
            QFile::remove(guardado);
            ASSERT_TRUE(QFile::rename(arquivo, guardado)) << arquivo.toStdString();
            m.config.replace(arquivo, guardado);
            m.arquivos << guardado;
        }
        modelos.insert(chave, m);
        if (trava && !HasFailure()) {
            // Kept for the other processes (unless their making failed here):
            // each file whole before the list that names them, which is
            // written whole or not at all.
            QString config = m.config;
            for (int i = 0; i < m.arquivos.size(); ++i) {
                const QString destino = guardado + QStringLiteral("-%1.fdb").arg(i);
                QFile::remove(destino + QStringLiteral(".part"));
                ASSERT_TRUE(QFile::copy(m.arquivos[i], destino + QStringLiteral(".part"))) << destino.toStdString();
                QFile::remove(destino);
                ASSERT_TRUE(QFile::rename(destino + QStringLiteral(".part"), destino)) << destino.toStdString();
                config.replace(m.arquivos[i], destino);
            }
            // A line naming another file of this process would not outlive it.
            if (!config.contains(pastaDosBancos)) {
                QSaveFile lista(guardado + QStringLiteral(".ini"));
                if (lista.open(QIODevice::WriteOnly)) {
                    lista.write(config.toUtf8());
                    lista.commit();
                }
            }
        }
    }
    trava.reset();
    const Modelo& m = modelos[chave];
    QString config = m.config;
    for (const QString& arquivo : m.arquivos) config.replace(arquivo, tav::test::freshCopyOf(arquivo));
    escreve("config.ini", config);
    cria();
}

TDados& DadosFixture::criaDados()
{
    dados = std::make_unique<TDados>();
    setDados(dados.get());
    dados->DataModuleCreate();
    return *dados;
}

namespace {
void preparaConsulta(db::Query& q, TSGBD& s, const QString& sql, const QVariantList& valores)
{
    q.setDatabase(s.Fatura);
    q.setTransaction(s.TransFatura);
    q.setSql(sql);
    for (int i = 0; i < valores.size(); ++i) q.setParam(QStringLiteral("P%1").arg(i), valores[i]);
}
}  // namespace

void DadosFixture::executa(const QString& sql, const QVariantList& valores)
{
    db::Query q;
    preparaConsulta(q, *sgbd, sql, valores);
    q.execSQL();
    sgbd->TransFatura->commitRetaining();
}

QVariant DadosFixture::valor(const QString& sql, const QVariantList& valores)
{
    db::Query q;
    preparaConsulta(q, *sgbd, sql, valores);
    q.open();
    return q.isEmpty() ? QVariant() : q.field(0)->value();
}

QVariant DadosFixture::valorGravado(const QString& sql) { return valorGravadoEm(*sgbd->Fatura, sql); }

void DadosFixture::ligaOutraEstacao(db::Database& outra)
{
    outra.setDatabaseName(SGBD()->Fatura->databaseName());
    outra.setUserName(SGBD()->Fatura->userName());
    outra.setPassword(SGBD()->Fatura->password());
}

QVariant DadosFixture::valorGravadoEm(const db::Database& banco, const QString& sql)
{
    const auto le = [&sql](db::Database& outro) {
        db::Query q(&outro, outro.defaultTransaction());
        q.setSql(sql);
        q.open();
        const QVariant v = q.isEmpty() ? QVariant() : q.field(0)->value();
        q.close();
        outro.defaultTransaction()->commit();
        return v;
    };
    const auto novo = [&banco] {
        auto outro = std::make_unique<db::Database>();
        outro->setDatabaseName(banco.databaseName());
        outro->setUserName(QStringLiteral("SYSDBA"));
        return outro;
    };
    // A database on a server ("host:path") is read as before, on an attachment of its own.
    struct stat arquivo {};
    if (::stat(QFile::encodeName(banco.databaseName()).constData(), &arquivo) != 0) {
        const std::unique_ptr<db::Database> outro = novo();
        return le(*outro);
    }
    const QMutexLocker trava(&guardaLeitores());
    std::vector<LeitorGravado>& leitores = leitoresGravados();
    auto it = std::find_if(leitores.begin(), leitores.end(),
                           [&](const LeitorGravado& l) { return l.caminho == banco.databaseName(); });
    if (it != leitores.end() && (it->dispositivo != arquivo.st_dev || it->inode != arquivo.st_ino)) {
        leitores.erase(it);
        it = leitores.end();
    }
    if (it != leitores.end()) {
        try {
            const QVariant v = le(*it->banco);
            it->banco->statementCache()->clear();
            return v;
        } catch (...) {
            // The attachment kept may be what failed (the database shut down
            // and brought back): the read is tried once more on a new one.
            leitores.erase(it);
        }
    }
    LeitorGravado l{banco.databaseName(), arquivo.st_dev, arquivo.st_ino, novo()};
    const QVariant v = le(*l.banco);
    l.banco->statementCache()->clear();
    leitores.push_back(std::move(l));
    return v;
}
