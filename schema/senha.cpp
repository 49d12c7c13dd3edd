// Sets the password of one user of a database:
//   tavrolin-senha <arquivo.fdb> <codigo>
// The password comes from the environment variable TAV_SENHA; when it is
// unset or empty a random one is made and printed, once, on standard output.
// Only its salted hash is stored.
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <cstdio>
#include <exception>

#include "core/SenhaHash.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Query.h"

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool numero = false;
    const int codigo = args.value(1).toInt(&numero);
    if (args.size() != 2 || !numero) {
        std::fprintf(stderr, "uso: TAV_SENHA=<senha> tavrolin-senha <arquivo.fdb> <codigo>\n");
        return 2;
    }
    QString senha = qEnvironmentVariable("TAV_SENHA");
    const bool gerada = senha.isEmpty();
    if (gerada) senha = geraSenhaAleatoria();
    try {
        db::Database banco;
        banco.setDatabaseName(args.first());
        banco.setUserName(QStringLiteral("SYSDBA"));
        db::Transaction trans(&banco);
        db::Query q(&banco, &trans);
        q.setSql(QStringLiteral("UPDATE USUARIOS SET SENHA = :SENHA WHERE CODIGO = :CODIGO"));
        q.setParam(QStringLiteral("SENHA"), geraHashSenha(senha));
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.execSQL();
        if (q.rowsAffected() != 1) {
            trans.rollback();
            std::fprintf(stderr, "usuário %d não encontrado\n", codigo);
            return 1;
        }
        trans.commit();
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    if (gerada) std::printf("Senha do usuário %d: %s\n", codigo, qPrintable(senha));
    return 0;
}
