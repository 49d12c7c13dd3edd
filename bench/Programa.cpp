/*
 * Builds, in the constructor, a temporary folder with the databases and ini files, then the data
 * modules on top of it, and registers the modules, the parameter cache and the message responder
 * through free setters. The destructor clears each of these registrations. The setters get raw
 * pointers into this object, so keep one object alive at a time and run the code that uses the
 * modules within its life.
 */
#include "bench/Programa.h"

#include <QtCore/QFile>
#include <QtCore/QStringList>

#include "data/Arquivos.h"
#include "data/U_SGBD.h"
#include "platform/db/Script.h"

namespace bench {

ui::Answer RespostasBench::message(ui::MsgKind, const QString&, ui::Buttons b, const QString&)
{
    ++mensagens;
    return b == ui::Buttons::Ok ? ui::Answer::Ok : ui::Answer::Yes;
}

std::optional<QString> RespostasBench::input(const QString&, const QString&, const QString&, bool) { return std::nullopt; }

Programa::Programa(const QString& arquivo, bool estoque)
{
    ui::setResponder(&respostas);
    banco = dir.filePath(arquivo);
    db::createFromScripts(banco, {QStringLiteral(TAV_SOURCE_DIR "/schema/main"), QStringLiteral(TAV_SOURCE_DIR "/schema/demo")});
    QString bancos = QStringLiteral("fatura=") + banco + QStringLiteral("\n");
    if (estoque) {
        bancoEstoque = dir.filePath(QStringLiteral("estoque.fdb"));
        db::createFromScripts(bancoEstoque, {QStringLiteral(TAV_SOURCE_DIR "/schema/stock")});
        bancos += QStringLiteral("almoxa=") + bancoEstoque + QStringLiteral("\n");
    }
    QFile::copy(QStringLiteral(TAV_SOURCE_DIR "/instalacao.ini"), dir.filePath(QStringLiteral("instalacao.ini")));
    QFile config(dir.filePath(QStringLiteral("config.ini")));
    config.open(QIODevice::WriteOnly);
    config.write((QStringLiteral("[sgbd]\nusuario=SYSDBA\n") + bancos).toUtf8());
    config.close();
    // The folder is handed over only after config.ini is closed, so its text is on disk by then.
    sgbd = std::make_unique<TSGBD>(dir.path());
    setSGBD(sgbd.get());
    sgbd->DataModuleCreate();
    dados = std::make_unique<TDados>();
    setDados(dados.get());
    dados->DataModuleCreate();
    setCacheParametros(&cache);
}

Programa::~Programa()
{
    // Reverse of construction: dados goes while sgbd still exists.
    dados.reset();
    setDados(nullptr);
    setCacheParametros(nullptr);
    sgbd.reset();
    setSGBD(nullptr);
    ui::setResponder(nullptr);
}

}  // namespace bench
