#include "data/tests/DataFixture.h"

#include <QtCore/QFile>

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
