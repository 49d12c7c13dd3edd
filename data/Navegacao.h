#pragma once
// Moving a record window over its table one row at a time, and the key a new
// row is expected to get. A record window's dataset selects one row; moving
// replaces the WHERE line of its select text and reopens it.
//
// Column, table and generator names come from the program. Key values are
// read as whole numbers and written back as decimal text, so nothing typed
// reaches the statement text.
#include <QtCore/QString>

namespace db {
class Database;
class DataSource;
class Transaction;
}

// How far below the starting key moving back and finding the last row look.
inline constexpr int JanelaNavegacao = 3000;

QString SQLPrimeiroRegistro(const QString& coluna, const QString& tabela);
QString SQLRegistroAnterior(const QString& coluna, const QString& tabela, const QString& chave, int janela);
QString SQLRegistroAnteriorSimples(const QString& coluna, const QString& tabela, const QString& chave);
// The row of key - 1.
QString SQLCodigoAnterior(const QString& coluna, const QString& tabela, const QString& chave);
QString SQLProximoRegistro(const QString& coluna, const QString& tabela, const QString& chave);
// The row of the highest key saved (the generator named with the table is
// checked but not read: its value is as much other stations' as this one's).
QString SQLUltimoGerado(const QString& coluna, const QString& tabela, const QString& gerador);
QString SQLUltimoExistente(const QString& coluna, const QString& tabela, const QString& gerador);
// Looks up the highest key saved (main database when `banco` is null) and
// returns the WHERE line of it, or of key 0 when there is none. `janela` is
// no longer used.
QString SQLUltimoRegistro(const QString& coluna, const QString& tabela, const QString& gerador, int janela,
                          db::Database* banco, db::Transaction* trans);

// Moves the dataset of `fonte` (its objectName is the table) by `tipo`:
// 1 first, 2 previous, 3 next, 4 last, replacing line `linha` of its select
// text. A move that finds nothing stays on the current row with a warning
// (the window's own texts for either end when given).
void NavegaRegistro(const QString& coluna, const QString& gerador, db::DataSource* fonte, int tipo, int linha,
                    const QString& avisoInicio = {}, const QString& avisoFim = {});

// The generator's current value + 1, without advancing it. With no
// database given, the main database.
double ProximoCodigo(const QString& gerador, db::Database* banco = nullptr, db::Transaction* trans = nullptr);
// Whether generator `gerador` has given a number beyond its first (its
// current value above 1): a look at a counter another program advances,
// never a key. With no database given, the main database.
bool GeradorEmUso(const QString& gerador, db::Database* banco = nullptr);
