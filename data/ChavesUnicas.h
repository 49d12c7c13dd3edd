#pragma once
// The "only one" rules the database holds by a unique key or index read
// their own message when a save meets the key: the rule that owns the key
// registers, by the key's name, the routine that words the refusal (naming
// the holder it reads from the database); the connection module's error
// translation asks here before its general text.
#include <QtCore/QString>
#include <functional>

namespace db {
class Database;
class Error;
class Transaction;
}  // namespace db

namespace chaves {

// The refusal's text for error `e`, read on `db`/`tr`; empty to leave the
// error to the general translation.
using Mensagem = std::function<QString(const db::Error& e, db::Database* db, db::Transaction* tr)>;

// Registers (or replaces) the message of the unique index or constraint `nome`.
void registra(const QString& nome, Mensagem mensagem);

// The name of the unique index or constraint a duplicate-key error names;
// empty when it is not one.
QString nomeDaChave(const db::Error& e);
// The key's value as the server wrote it ("Problematic key value is
// (<expression> = '5|2026-01-01|13:00:00.0000')" gives 5|2026-01-01|13:00:00.0000);
// empty when the error carries none.
QString valorDaChave(const db::Error& e);

// The registered message of the key `e` names; empty when none is registered.
QString mensagem(const db::Error& e, db::Database* db, db::Transaction* tr);

// The financial database's launch of a poster (LANCACPRFIN under an origin,
// index CPR_LANCAMENTO_ORIGEM) that another station is storing right now:
// the closing that met it launched nothing and finds that one when done
// again. `quem` names who launched it (empty: not known); the key's
// registered message reads it from the receivable that holds the key.
QString lancamentoEmCurso(const QString& quem);

}  // namespace chaves
