#pragma once
// The main window of a test that opens the program's windows: every window
// of the registry reachable, a user logged in, the window at the size of
// the smallest screen, its menu profile applied.
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QCryptographicHash>
#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QIODevice>
#include <QtCore/QLockFile>
#include <QtCore/QSaveFile>
#include <QtCore/QStringList>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtWidgets/QApplication>
#include <memory>

#include "data/AtualizaBanco.h"
#include "data/DadosUsuarios.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/db/Database.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/xPrincipal.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/WindowChecks.h"

namespace tav::test {

// Whether the schema's upgrade at login leaves a copy of the build's
// template of `schema` ("main", "stock", "financial") as it was: nothing
// applied, nothing to tell. The answer rests on the template and on the
// upgrade compiled into this program, both fixed for a build: the first
// process of the program to ask finds it on a copy of its own and leaves it
// beside the template, under the program's name, size and time; the
// program's other processes (one per shard) read it.
inline bool atualizacaoNadaMuda(const QString& schema)
{
    static QHash<QString, bool> respostas;
    if (const auto it = respostas.constFind(schema); it != respostas.constEnd()) return *it;
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    const QFileInfo modelo(templateDatabase(schema));
    const QString prefixo = modelo.fileName() + QStringLiteral(".nada-muda-") + programa.fileName() + QLatin1Char('-');
    const QByteArray deste = programa.absoluteFilePath().toUtf8() + ' ' + QByteArray::number(programa.size()) + ' ' +
                             QByteArray::number(programa.lastModified().toMSecsSinceEpoch());
    const QString marca =
        modelo.dir().filePath(prefixo + QString::fromLatin1(QCryptographicHash::hash(deste, QCryptographicHash::Sha1).toHex().left(16)));
    const auto le = [&marca](bool& resposta) {
        QFile f(marca);
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray lido = f.readAll().trimmed();
        if (lido != "1" && lido != "0") return false;
        resposta = lido == "1";
        return true;
    };
    bool nada = false;
    if (le(nada)) {
        respostas.insert(schema, nada);
        return nada;
    }
    // The shards of the program start together: one finds the answer while
    // the others wait for it, instead of each running the upgrade itself.
    QLockFile trava(marca + QStringLiteral(".lock"));
    trava.setStaleLockTime(0);   // stale only when its process is gone
    trava.lock();
    if (le(nada)) {
        respostas.insert(schema, nada);
        return nada;
    }
    const QString p = freshDatabaseFile(schema);
    {
        db::Database banco;
        banco.setDatabaseName(p);
        banco.setUserName(QStringLiteral("SYSDBA"));
        const core::ResultadoAtualizacao r =
            schema == QLatin1String("main")    ? core::AtualizaBanco(banco, false)
            : schema == QLatin1String("stock") ? core::AtualizaOutroBanco(banco, core::ComandosAtualizacaoEstoque(banco))
                                               : core::AtualizaOutroBanco(banco, core::ComandosAtualizacaoFinanceiro(banco));
        nada = r.executada && r.aplicados == 0 && r.falhas.isEmpty() && r.repetidas.isEmpty();
        banco.disconnect();
    }
    QFile::remove(p);
    // The answers of the program's earlier builds and templates go; this one's is written
    // whole or not at all, as another shard may be reading it.
    const QDir pasta = modelo.dir();
    const QString deOutros = schema + QStringLiteral("-*.fdb.nada-muda-") + programa.fileName() + QStringLiteral("-*");
    for (const QString& velha : pasta.entryList({deOutros}, QDir::Files))
        if (const QString f = pasta.filePath(velha); f != marca && f != trava.fileName()) QFile::remove(f);
    if (QSaveFile f(marca); f.open(QIODevice::WriteOnly)) {
        f.write(nada ? "1\n" : "0\n");
        f.commit();
    }
    respostas.insert(schema, nada);
    return nada;
}

// Whether every database of the connection module is a copy of a template
// the login's upgrade leaves as it was. A case changes no schema before its
// login.
inline bool bancosEmDia()
{
    TSGBD* s = SGBD();
    if (!s || !s->Fatura) return false;
    if (!atualizacaoNadaMuda(QStringLiteral("main"))) return false;
    if (s->Almoxa && !s->Almoxa->databaseName().isEmpty() && !atualizacaoNadaMuda(QStringLiteral("stock"))) return false;
    if (s->Financeiro && !s->Financeiro->databaseName().isEmpty() && !atualizacaoNadaMuda(QStringLiteral("financial"))) return false;
    return true;
}

// Made and shown; the caller has created the data modules, and installs the
// message responder it wants before calling.
inline std::unique_ptr<TPrincipal> principalLogado(const ui::WindowRegistry& registro, int usuario)
{
    auto principal = std::make_unique<TPrincipal>();
    setPrincipal(principal.get());
    principal->setWindowRegistry(&registro);
    principal->MostraAlteraSenha = [](TPrincipal&) {};
    principal->MostraAtualizarDados = [](TPrincipal&) {};
    // The upgrade would only find, at a cost of half a second a login, that
    // the schema is the scripts' own.
    if (bancosEmDia()) principal->AtualizaBancoDaSessao = [](TPrincipal&) {};
    principal->ExecutaLogin = [usuario](TPrincipal&) {
        db::DataSet& v = *DadosUsuarios()->Vendedor;
        v.close();
        v.setSql(QStringLiteral("SELECT * FROM USUARIOS ORDER BY A_NOME"));
        v.open();
        return v.locate(QStringLiteral("CODIGO"), {usuario});
    };
    principal->setGeometry(0, 0, kTelaLargura, kTelaAltura - kBarraDeTitulo);
    principal->show();
    QApplication::setActiveWindow(principal.get());
    principal->FormActivate();
    principal->FormPaint();
    principal->AguardaPerfilMenu();
    QApplication::processEvents();
    return principal;
}

}  // namespace tav::test
