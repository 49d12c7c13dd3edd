#include "data/tests/DataFixture.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QHash>
#include <QtCore/QStringList>

#include "data/Arquivos.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "tests/support/TestDatabase.h"

void ProgramaFixture::SetUp()
{
    ASSERT_TRUE(pasta.isValid());
    QFile::copy(QStringLiteral(TAV_SOURCE_DIR "/instalacao.ini"), pasta.filePath("instalacao.ini"));
}

void ProgramaFixture::TearDown()
{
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
    }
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
    db::Database outro;
    outro.setDatabaseName(banco.databaseName());
    outro.setUserName(QStringLiteral("SYSDBA"));
    db::Query q(&outro, outro.defaultTransaction());
    q.setSql(sql);
    q.open();
    const QVariant v = q.isEmpty() ? QVariant() : q.field(0)->value();
    q.close();
    outro.defaultTransaction()->commit();
    return v;
}
