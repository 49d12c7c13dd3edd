/*
 * Reads a user's menu profile through a database connection of its own, so it can run beside the
 * window thread. PerfilMenuConexao copies the connection values into the request, and LePerfilMenu
 * opens its own database with them and reads rights, record-sheet groups and reports in one
 * transaction. The order counts: the rights decide whether the reports are read, and a failure
 * keeps whatever was read before it. Errors come back in the result instead of being thrown.
 */
#include "data/PerfilMenu.h"

#include <QtCore/QHash>
#include <algorithm>
#include <exception>

#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/os/Log.h"

void PerfilMenuConexao(const db::Database& banco, PerfilMenuPedido& pedido)
{
    pedido.banco = banco.databaseName();
    pedido.usuario = banco.userName();
    pedido.senha = banco.password();
    pedido.papel = banco.role();
    pedido.dialeto = banco.sqlDialect();
}

namespace {

struct PerfilMenuCatalogo {
    QString tipo;
    int horizontal = 0, vertical = 0, submenu = -1;
};

// Loads the whole catalogue into a hash first and then matches each right in memory, which takes
// two queries however many rights there are. A right without a catalogue row is kept, with
// `catalogado` false and the default positions.
void perfilMenuLeDireitos(db::Database& banco, db::Transaction& tr, int codigo, PerfilMenu& perfil)
{
    QHash<QString, PerfilMenuCatalogo> catalogo;
    {
        db::Query q(&banco, &tr);
        q.setSql(QStringLiteral("SELECT PROGRAMA, RELATORIO, MENUHORIZONTAL, MENUVERTICAL, SUBMENU FROM PROGRAMASX"));
        q.open();
        for (; !q.eof(); q.next())
            catalogo.insert(q.fieldByName(QStringLiteral("PROGRAMA"))->asString(),
                            {q.fieldByName(QStringLiteral("RELATORIO"))->asString(),
                             q.fieldByName(QStringLiteral("MENUHORIZONTAL"))->asInteger(),
                             q.fieldByName(QStringLiteral("MENUVERTICAL"))->asInteger(),
                             q.fieldByName(QStringLiteral("SUBMENU"))->asInteger()});
    }
    db::Query q(&banco, &tr);
    q.setSql(QStringList{QStringLiteral("SELECT PROGRAMA FROM ACESSOSM"), QStringLiteral("WHERE OPERADOR = :OPERADOR"),
                         QStringLiteral("ORDER BY PROGRAMA")});
    q.setParam(QStringLiteral("OPERADOR"), codigo);
    q.open();
    for (; !q.eof(); q.next()) {
        PerfilMenuDireito d;
        d.programa = q.fieldByName(QStringLiteral("PROGRAMA"))->asString().trimmed();
        const auto it = catalogo.constFind(d.programa);
        if (it != catalogo.constEnd()) {
            d.catalogado = true;
            d.tipo = it->tipo;
            d.horizontal = it->horizontal;
            d.vertical = it->vertical;
            d.submenu = it->submenu;
        }
        perfil.direitos << d;
    }
}

void perfilMenuLeFichas(db::Database& banco, db::Transaction& tr, PerfilMenu& perfil)
{
    db::Query q(&banco, &tr);
    // As the groups were always chosen: every group marked '*', and the
    // groups marked 'S' that are not of kind 'E'.
    q.setSql(QStringLiteral("SELECT * FROM PRONTUARIO_GRUPO WHERE MENU='*' OR MENU='S' AND ((TIPO<>'E') or (TIPO IS NULL)) "));
    q.open();
    for (; !q.eof(); q.next())
        perfil.fichas << PerfilMenuFicha{q.fieldByName(QStringLiteral("GRUPO_DESCRICAO"))->asString(),
                                         q.fieldByName(QStringLiteral("ID_PRONT_GRUPO"))->asString()};
}

void perfilMenuLeRelatorios(db::Database& banco, db::Transaction& tr, PerfilMenu& perfil)
{
    db::Query q(&banco, &tr);
    // A report whose ATIVO is null counts as active; only another value than 'S' leaves it out.
    q.setSql(QStringLiteral("SELECT RELATORIO FROM RELATORIOS WHERE (ATIVO='S') OR (ATIVO IS NULL) ORDER BY Relatorio"));
    q.open();
    for (; !q.eof(); q.next()) perfil.relatorios << q.fieldByName(QStringLiteral("RELATORIO"))->asString().trimmed();
}

}  // namespace

PerfilMenu LePerfilMenu(const PerfilMenuPedido& pedido)
{
    PerfilMenu perfil;
    db::Database banco;
    banco.setDatabaseName(pedido.banco);
    banco.setUserName(pedido.usuario);
    banco.setPassword(pedido.senha);
    banco.setRole(pedido.papel);
    banco.setSqlDialect(pedido.dialeto);
    try {
        db::Transaction tr(&banco);
        // The rights first: the menu is shaped by them even when a later
        // reading fails.
        perfilMenuLeDireitos(banco, tr, pedido.codigo, perfil);
        if (pedido.leFichas) perfilMenuLeFichas(banco, tr, perfil);
        // The user-defined reports are for whoever may run reports.
        const bool podeRelatorios = pedido.codigo == 1
            || std::any_of(perfil.direitos.cbegin(), perfil.direitos.cend(), [](const PerfilMenuDireito& d) {
                   // The constant holds accented letters as UTF-8 bytes, so it has to be decoded
                   // as such to equal the name read from the database. User code 1 gets the
                   // reports without holding this right.
                   return d.programa == QString::fromUtf8(PerfilMenuProgramaRelatorios);
               });
        if (pedido.leRelatorios && podeRelatorios) perfilMenuLeRelatorios(banco, tr, perfil);
        // The transaction only read, so there is nothing to commit.
        tr.rollback();
    } catch (const std::exception& e) {
        // The lists filled so far stay in `perfil`; the caller tells a partial profile by this
        // flag.
        perfil.interrompido = true;
        perfil.erro = QString::fromUtf8(e.what());
    } catch (...) {
        // An exception of another type carries no text to return, so it goes to the log and `erro`
        // stays empty.
        os::logSwallowed("LePerfilMenu");
        perfil.interrompido = true;
    }
    try {
        // The transaction has already ended with the block above. Closing has a try of its own so
        // that a failure here does not lose the profile already read.
        if (banco.connected()) banco.disconnect();
    } catch (...) {
        os::logSwallowed("LePerfilMenu");
    }
    return perfil;
}
