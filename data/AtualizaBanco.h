#pragma once
// The program's own schema upgrade of the main database: a fixed, ordered
// list of data-definition statements, each tried once. An object that
// already exists makes its statement fail harmlessly; any other failure is
// gathered and told to the user in one message.
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Database;
}

namespace core {

// The long head of the list, run only when the program was started with the
// parameter "UPDATE", and the short tail run at every session.
const QStringList& ComandosAtualizacaoCompleta();
const QStringList& ComandosAtualizacaoSessao();

// True when the first command-line argument after the program's name is
// "UPDATE", in any case.
bool ParametroAtualizacao(const QStringList& argumentos);

// True when the database's user may change the schema: the administrator
// SYSDBA, the database's owner or a user in the RDB$ADMIN role.
bool PodeAlterarEsquema(db::Database& banco);

struct ResultadoAtualizacao {
    bool executada = false;   // false: the user may not change the schema
    int aplicados = 0;        // statements that changed the schema
    int existentes = 0;       // statements whose object was already there
    QStringList ausentes;     // statements on a table this database does not hold
    QStringList falhas;       // every other failure: "number. statement: server's reason"
    QStringList repetidas;    // rows that keep a unique index of the scripts from being made, in words
};

// First brings what the schema's own scripts (schema/main, compiled in)
// make of a new database and the database lacks, and the procedures and
// triggers they changed (ExecutaDoEsquema); then runs the tail of the list,
// and the head before it when `completa`, each statement in
// a transaction of its own committed at once, so that one failure neither
// undoes nor blocks the others, and no later rollback of the session's work
// takes a change back. Nothing runs when the user may not change
// the schema. With `completa`, a database without the complete indexes of
// the phonetic and the partial patient search (schema/main/977_... and
// 988_...) gets them then, the patients already there filled in.
ResultadoAtualizacao AtualizaBanco(db::Database& banco, bool completa);

// The one message that lists the failures, with the statements on absent
// tables and the rows that keep a unique index from being made when
// `comAusentes`; empty when there is nothing to list.
QString MensagemFalhasAtualizacao(const ResultadoAtualizacao& r, bool comAusentes);

// The upgrades of the other databases, from their own scripts
// (schema/financial and schema/stock, compiled in): what they create that
// `banco` lacks and the routines they changed (ComandosDoEsquema, data/AtualizaEsquema.h).
// Empty when the database has it all.
QStringList ComandosAtualizacaoFinanceiro(db::Database& banco);
QStringList ComandosAtualizacaoEstoque(db::Database& banco);
// Runs such a list as ExecutaDoEsquema does. Nothing runs when the user may
// not change the schema.
ResultadoAtualizacao AtualizaOutroBanco(db::Database& banco, const QStringList& comandos);

// The upgrade at the end of the session set-up, on the main database of the
// connection module: the head only with the parameter "UPDATE" on the
// command line, then the stock and financial databases' where the
// installation has them. Failures other than existing objects are shown in one
// warning; statements on tables this database does not hold (the tables of
// modules an installation may lack) are listed only with "UPDATE", which an
// administrator gives to see the whole upgrade, and not at every login; so
// are the rows that keep a unique index of the scripts from being made,
// which is then made by the first login after they are parted.
void AtualizaBancoDaSessao();

}  // namespace core
