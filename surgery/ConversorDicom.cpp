/*
 * Runs an outside program that turns one DICOM file into a JPEG and loads the result into memory.
 * The caller finds the program with programaConversor, takes the limit from limiteConversaoMs and
 * passes both to converte, which blocks until the program ends or the time is up. Failures come
 * back as a message in the result.
 */
#include "surgery/ConversorDicom.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStandardPaths>
#include <QtCore/QStringList>
#include <QtCore/QTemporaryDir>

#include "data/ArquivosValores.h"
#include "platform/os/IniFile.h"

namespace dicom {

namespace {

// Without a loaded configuration the text is empty, and the callers fall back on their defaults.
QString conversorConfig(const char* chave)
{
    return Arquivos::IniConfig ? Arquivos::IniConfig->readString(QStringLiteral("main"), QLatin1String(chave)).trimmed() : QString();
}

}  // namespace

QString programaConversor()
{
    QString nome = conversorConfig("conversordicom");
    if (nome.isEmpty()) nome = QStringLiteral("dcm2jpg");
    const QFileInfo dado(nome);
    // A full path is taken as given or refused; the search by name below is not tried for it.
    if (dado.isAbsolute()) return dado.isFile() && dado.isExecutable() ? dado.absoluteFilePath() : QString();
    const QString naPasta = QStandardPaths::findExecutable(nome, {QCoreApplication::applicationDirPath()});
    if (!naPasta.isEmpty()) return naPasta;
    return QStandardPaths::findExecutable(nome);
}

int limiteConversaoMs()
{
    bool ok = false;
    const int s = conversorConfig("conversordicomtempo").toInt(&ok);
    // "45" gives 45000; an empty text, "abc", "0" or a negative number gives 30000.
    return (ok && s > 0 ? s : 30) * 1000;
}

Conversao converte(const QString& programa, const QString& arquivo, int limiteMs)
{
    Conversao r;
    // A name shorter than four characters gives an empty result instead of a negative length.
    const QFileInfo origem(arquivo);
    // The picture takes the file's name without its last four characters (".dcm").
    r.nome = origem.fileName().left(qMax<qsizetype>(0, origem.fileName().size() - 4));
    QTemporaryDir pasta;
    if (!pasta.isValid()) {
        r.falha = QStringLiteral("Não foi possível criar a pasta temporária da conversão.");
        return r;
    }
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(programa, {QStringLiteral("-f"), QStringLiteral("p"), QStringLiteral("-o"), pasta.path(), QStringLiteral("-z"),
                       QStringLiteral("1.5"), origem.absoluteFilePath()});
    if (!p.waitForStarted(limiteMs)) {
        r.falha = QStringLiteral("Não foi possível iniciar o conversor de imagens DICOM.");
        return r;
    }
    // The limit counts anew here, apart from the time spent starting.
    if (!p.waitForFinished(limiteMs)) {
        p.kill();
        // The short wait lets the killed process end before its folder is removed.
        p.waitForFinished(2000);
        r.falha = QStringLiteral("A conversão da imagem %1 passou do tempo limite de %2 segundos.").arg(origem.fileName()).arg(limiteMs / 1000);
        return r;
    }
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.falha = QStringLiteral("O conversor não converteu a imagem %1 (código %2).").arg(origem.fileName()).arg(p.exitCode());
        return r;
    }
    const QString jpg = QDir(pasta.path()).filePath(r.nome + QStringLiteral(".jpg"));
    if (!r.imagem.load(jpg)) {
        r.falha = QStringLiteral("O conversor não gerou a imagem %1.").arg(r.nome + QStringLiteral(".jpg"));
        return r;
    }
    r.ok = true;
    return r;
}

}  // namespace dicom
