#pragma once
// The tables of the record templates: each template (a PRONTUARIO_GRUPO row
// without parent) keeps its answers in a table of its own, one row per
// attendance, with a generator and an insert trigger, and one column
// PERG_<question> per question of its subgroups.
//
// The table's name is made once, from the template's description (blanks
// removed, accents mapped, the first 12 characters, upper case) and kept in
// PRONTUARIO_GRUPO.TABELA: renaming the template keeps its table, and two
// templates whose descriptions start alike get distinct tables (a suffix
// "_2", "_3"... on the second). Names reach the statements quoted and only
// from the letters A-Z, digits and "_"; a description that gives no such
// name is refused.
#include <QtCore/QString>
#include <QtCore/QVariant>

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace modelo_prontuario {

// The stem of a description: blanks removed, accents mapped (an apostrophe
// becomes a blank, which stays), the first 12 characters, case as typed.
QString Radical(const QString& descricao);
// "TAB_" + the stem in upper case, or empty when the stem is empty or holds
// a character outside A-Z, 0-9 and "_" or does not start with a letter.
QString NomeTabela(const QString& radical);
// The column type of a question type (its first letter) and width, or
// empty when the type gives none (an unknown letter, a "String" without a
// width).
QString TipoColuna(const QString& tipo, const QVariant& largura);

// The message of a description that gives no valid table name.
QString MensagemNomeInvalido(const QString& descricao);

struct Banco {
    db::Database* banco = nullptr;
    db::Transaction* trans = nullptr;
};

// The table a template keeps or is to get: its stored name; else, for a
// template saved before names were kept, the table of its former stem
// `descricaoAnterior` when that table exists and no other template keeps
// it; else a new name from `descricao`, with a suffix when another template
// or an existing table holds it. Empty when `descricao` gives no valid name.
QString EscolheTabela(const Banco& b, int idModelo, const QString& tabelaGuardada, const QString& descricao,
                      const QString& descricaoAnterior = QString());

// Creates what of the table, its generator and its trigger is missing,
// committing each with retention. Empty on success, else the server's
// message.
QString CriaObjetos(const Banco& b, const QString& tabela);

// The table of a template, creating and storing it when the template has
// none yet (a template saved before names were kept). Empty when the row
// is no template or its description gives no valid name.
QString TabelaDoModelo(const Banco& b, int idModelo, QString* erro = nullptr);

// The column of a question in its template's table: added, or its type
// changed when it exists (a BLOB column stays as it is, and a question
// turned "Texto" does not change an existing column). Questions on a
// template's own row get no column. Empty on success or when nothing is
// due, else the message to show; the question row is not touched.
QString AtualizaColunaPergunta(const Banco& b, int idPergunta);

bool ExisteTabela(const Banco& b, const QString& tabela);
// The column's type as the server reports it (RDB$FIELD_TYPE), 0 when absent.
int TipoDaColuna(const Banco& b, const QString& tabela, const QString& coluna);

}  // namespace modelo_prontuario
