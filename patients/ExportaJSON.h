#pragma once
// Export of the patients with the lowest codes (at most 50) to one JSON file
// in the folder "JSON" beside the program, for an outside system that imports
// patients: "pacientes_<first code>_ate_<last code>.json", one line holding
// an array of objects whose values are all strings.
#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace db {
class Database;
class Query;
class Transaction;
}

namespace exportaJSON {

// The object of the current row of the source statement, serialised (keys
// in the order the importing system reads them; values escaped by Qt's JSON
// writer).
QByteArray objetoPaciente(const db::Query& linha);

// Writes the file for the patients of the database into pastaPrograma/JSON
// and returns its path. Throws std::runtime_error (message in Portuguese)
// when the folder is missing or the file cannot be written; then no file
// is left behind.
QString exporta(db::Database* banco, db::Transaction* transacao, const QString& pastaPrograma);

// The patient form's button: exports from the main database into the
// program's folder and tells the user how it went.
void BitBtn9Click();

}  // namespace exportaJSON
