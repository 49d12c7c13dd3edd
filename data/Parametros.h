#pragma once
// Readers of the settings that change the program's behaviour: company
// parameters (EMPRESACONFIG), per-user parameters (USUARIOCONFIG with the
// local user.ini as fall-back), one column by key, and the server's clock.
#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {
class Database;
class Transaction;
}

// The company parameters of the program's own system code, read once at
// start. Two parallel lists; entry 0 is the fixed pair "NUMEROTOTALVETOR" /
// "1". The main window owns one and makes it current with
// setCacheParametros.
struct CacheParametros {
    QStringList VetorConfig;
    QStringList VetorConfigVal;

    CacheParametros();
    // Reads every EMPRESACONFIG row of the program's system code whose VALOR
    // is not null, in the order the server returns them, with one query. With
    // no database given, the main database and its transaction.
    void CarregaVetorConfig(db::Database* banco = nullptr, db::Transaction* trans = nullptr);
    // Indexes the names as they stand (CarregaVetorConfig does it). Once
    // VetorConfig is changed afterwards, reads walk the list instead.
    void indexa();
    // Case-insensitive lookup, first match wins; empty when absent.
    QString le(const QString& nome) const;

private:
    // A shared copy of VetorConfig when indexed: writing to VetorConfig
    // detaches it, which tells that the index no longer applies.
    QStringList m_indexados;
    QHash<QString, qsizetype> m_indice;   // case-folded name -> lowest index
};

// The cache LeParametro reads (not owned); null until the main window sets it.
CacheParametros* cacheParametros();
void setCacheParametros(CacheParametros* cache);

// Company parameter from the cache; never touches the database.
QString LeParametro(const QString& nome);
// The company parameters of any system code, their long texts and the
// user's parameters (with user.ini) are read once per session: a value
// read, or the absence of one, is remembered until this is called (a new
// login, a new connection module).
void EsqueceParametrosSessao();
// Company parameter of any system code, system code and name in any case.
QString LeParametroSistema(const QString& sistema, const QString& nome);
// Long text of a company parameter of the program's system code; the name
// matches exactly and a row whose VALOR is null counts as absent.
QString LeTextoParametro(const QString& nome);
// Parameter of the logged-in user; else the key of that name in `secao` of
// user.ini ("main" when empty); section "NADA" skips the file.
QString LeParametroUsuario(const QString& nome, const QString& secao);
// One column of the first row whose key column equals `valor`. Table and
// column names come from the program; the key value is bound. No row: a
// warning with `mensagem` (or the standard text) and an empty result.
QString BuscaCampo(const QString& tabela, const QString& campoChave, const QString& valor,
                   const QString& campo, const QString& mensagem);
// The database server's current date and time.
QDateTime DataHoraServidor();
