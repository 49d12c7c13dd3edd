// Creates a database file from the numbered scripts of one or more schema
// folders: tavrolin-criabanco <arquivo.fdb> <pasta> [<pasta>...]
#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QStringList>
#include <cstdio>
#include <exception>

#include "platform/db/Error.h"
#include "platform/db/Script.h"

// Exit status 2 means wrong arguments and 1 a failure while creating, with the reason on standard
// error; 0 means done.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "uso: tavrolin-criabanco <arquivo.fdb> <pasta> [<pasta>...]\n");
        return 2;
    }
    // Each folder is checked before the database is touched, so a mistyped path leaves no
    // half-built file behind.
    for (const QString& pasta : args.mid(1)) {
        if (!QDir(pasta).exists()) {
            std::fprintf(stderr, "pasta inexistente: %s\n", qPrintable(pasta));
            return 2;
        }
    }
    try {
        // The folders are handed over in the order typed.
        db::createFromScripts(args.first(), args.mid(1));
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
