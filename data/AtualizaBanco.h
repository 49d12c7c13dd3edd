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
};

// Runs the tail, and the head before it when `completa`, each statement in
// a transaction of its own committed at once, so that one failure neither
// undoes nor blocks the others, and no later rollback of the session's work
// takes a change back. Nothing runs when the user may not change
// the schema. With `completa`, a database without the complete indexes of
// the phonetic and the partial patient search (schema/main/977_... and
// 988_...) gets them then, the patients already there filled in.
ResultadoAtualizacao AtualizaBanco(db::Database& banco, bool completa);

// The one message that lists the failures, with the statements on absent
// tables when `comAusentes`; empty when there is nothing to list.
QString MensagemFalhasAtualizacao(const ResultadoAtualizacao& r, bool comAusentes);

// The upgrades of the other databases: the financial one (its entries,
// their allocation and the columns its instalments gained) and the stock
// one: what the stock database's own scripts (schema/stock, compiled in)
// create that `banco` lacks, in the scripts' order: tables, the columns
// of a table's statement and of its later additions, generators, indexes,
// triggers, procedures, and the filling of a column brought now. Empty
// when the database has it all.
const QStringList& ComandosAtualizacaoFinanceiro();
QStringList ComandosAtualizacaoEstoque(db::Database& banco);
// Runs such a list in order, each statement in a transaction of its own; a
// statement whose object is there already counts as there, the first other
// failure stops the list. Nothing runs when the user may not change the schema.
ResultadoAtualizacao AtualizaOutroBanco(db::Database& banco, const QStringList& comandos);

// The upgrade at the end of the session set-up, on the main database of the
// connection module: the head only with the parameter "UPDATE" on the
// command line, then the stock and financial databases' where the
// installation has them. Failures other than existing objects are shown in one
// warning; statements on tables this database does not hold (the tables of
// modules an installation may lack) are listed only with "UPDATE", which an
// administrator gives to see the whole upgrade, and not at every login.
void AtualizaBancoDaSessao();

}  // namespace core
