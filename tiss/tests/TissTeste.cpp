/*
 * Gives the TISS tests one fixed message to write and the paths to read. The header values live in
 * the component, so preencheCabecalho has to run before escreveElegibilidade, which writes them
 * through the component's own message steps. The values are constants because tests compare files
 * and hashes worked out from them.
 */
#include "tiss/tests/TissTeste.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>

namespace tav::tisstest {

void Componente::preencheCabecalho(tiss::TversionXSD versao)
{
    XMLConfig().setVersionXSD(versao);
    auto& c = webserviceTISS().cabecalho;
    c.identificacaoTransacao.tipoTransacao = tiss::Tdm_tipoTransacao::VERIFICA_ELEGIBILIDADE;
    // The blanks are deliberate: the expected hash text holds a bare 42, so they must not reach
    // it.
    c.identificacaoTransacao.sequencialTransacao = QStringLiteral(" 42 ");
    c.identificacaoTransacao.dataRegistroTransacao = QDateTime(QDate(2020, 4, 15), QTime(9, 30, 5));
    c.identificacaoTransacao.horaRegistroTransacao = QDateTime(QDate(2020, 4, 15), QTime(9, 30, 5));
    c.origem.identificacaoPrestador = QStringLiteral("12345");
    c.destino.registroANS = QStringLiteral("123");
    c.loginSenhaPrestador.loginPrestador = QStringLiteral("prestador");
    c.loginSenhaPrestador.senhaPrestador = QStringLiteral("s3nh@");
}

void Componente::escreveElegibilidade(bool foraDeOrdem)
{
    WSabre();
    xmlAbre(2, QStringLiteral("pedidoElegibilidadeWS"));
    xmlDescarrega();
    WSgeraCabecalho();
    xmlAbre(3, QStringLiteral("pedidoElegibilidade"));
    xmlAbre(4, QStringLiteral("dadosPrestador"));
    xmlElemento(5, QStringLiteral("codigoPrestadorNaOperadora"), QStringLiteral("12345"));
    xmlElemento(5, QStringLiteral("nomeContratado"), QStringLiteral("Clinica Sao Lucas & Filhos"));
    xmlFecha();
    // Both branches write the same two elements and values, so a schema can object to nothing but
    // their order.
    if (foraDeOrdem) {
        xmlElemento(4, QStringLiteral("nomeBeneficiario"), QStringLiteral("MARIA DA SILVA"));
        xmlElemento(4, QStringLiteral("numeroCarteira"), QStringLiteral("0012345678"));
    } else {
        xmlElemento(4, QStringLiteral("numeroCarteira"), QStringLiteral("0012345678"));
        xmlElemento(4, QStringLiteral("nomeBeneficiario"), QStringLiteral("MARIA DA SILVA"));
    }
    xmlFecha();
    xmlDescarrega();
    // Written after the request closes and before its parent does, so the hash ends up as the
    // parent's last child.
    WSgeraHash();
    xmlFecha();
    xmlDescarrega();
    WSfecha();
}

QByteArray leArquivo(const QString& nome)
{
    QFile f(nome);
    // A file that cannot be opened gives the same empty bytes as an empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString pastaXsd()
{
    // A folder named by the environment wins and is returned unchecked, even when no schema is in
    // it.
    const QString ambiente = qEnvironmentVariable("TAV_TISS_XSD");
    if (!ambiente.isEmpty()) return ambiente;
    // Beside the checkout; a worktree looks beside its main checkout too.
    QStringList raizes{QStringLiteral(TAV_SOURCE_DIR)};
    QProcess git;
    git.start(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(TAV_SOURCE_DIR), QStringLiteral("rev-parse"),
                                      QStringLiteral("--path-format=absolute"), QStringLiteral("--git-common-dir")});
    // The common directory is the main checkout's .git, so its parent is the main checkout:
    // /w/repo/.git gives /w/repo. If git is absent, fails or takes over ten seconds, only the
    // source folder is tried.
    if (git.waitForFinished(10000) && git.exitCode() == 0)
        raizes << QFileInfo(QString::fromUtf8(git.readAllStandardOutput()).trimmed()).absolutePath();
    for (const QString& raiz : raizes) {
        const QString pasta = QDir(raiz).absoluteFilePath(QStringLiteral("../shared/tiss-xsd"));
        // One schema file stands for the folder, so an empty folder of that name is passed over.
        if (QFileInfo::exists(QDir(pasta).filePath(QStringLiteral("tissWebServicesV3_05_00.xsd")))) return QDir::cleanPath(pasta);
    }
    return {};
}

}  // namespace tav::tisstest
