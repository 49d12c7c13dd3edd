#pragma once
// The upgrade of an existing database from its schema's own scripts (the
// ones a new database is made from): what they create that the database
// lacks, and the procedures, functions and triggers whose text they changed
// since the database was made.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Database;
class Error;
}

namespace core {

struct ResultadoAtualizacao;

// True when the server's reason says the statement's object is there
// already: a data-definition statement that meets a name already taken
// fails with a unique-key violation in the system tables (a column or
// trigger), or with its own "already exists" code (a table, generator,
// domain or index).
bool AtualizacaoJaExiste(const db::Error& e);
// The first line of the server's reason that names the cause, not the
// general "unsuccessful metadata update".
QString MotivoAtualizacao(const db::Error& e);

// The statements that bring `banco` to what the scripts `esquema` (all of a
// database's scripts in their order) make of a new database, in the
// scripts' order: tables; the columns of a table's statement and of its
// later additions; a text column the scripts widened; constraints added to
// a table; generators, exceptions, roles, views and indexes; procedures,
// functions and triggers missing or of another text (created or changed in
// place, the last text of the scripts winning); the filling of a column
// brought now, the rows a script inserts into a table brought now, and the
// rights given on what this upgrade brings. Empty when the database has it all.
QStringList ComandosDoEsquema(db::Database& banco, const QString& esquema);

// Runs such a list in order, each statement in a transaction of its own.
// A statement whose object is there already counts as there; another
// failure is gathered and the rest still runs. A unique index that rows
// already there break is not tried: those rows are told in
// `r.repetidas`, and the index is made by the first upgrade after they are
// parted.
void ExecutaDoEsquema(db::Database& banco, const QStringList& comandos, ResultadoAtualizacao& r);

// For each statement of a list run one by one, whether it makes nothing but
// what `banco` holds already, so that run it would only fail as there: the
// column of an ALTER TABLE that adds one column, or the table, generator,
// index or trigger a plain CREATE names. The names are read at once.
QList<bool> ComandosJaFeitos(db::Database& banco, const QStringList& comandos);

}  // namespace core
