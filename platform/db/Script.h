#pragma once
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace db {

class Database;

// Runs a DDL/DML script: comments, string literals, SET TERM and COMMIT are
// understood; each statement runs and is committed in turn, because Firebird
// does not let a transaction use metadata it has just created.
class Script {
public:
    explicit Script(Database& db) : m_db(db) {}
    void run(const QString& text);
    void runFile(const QString& path);
    // The statements of a script, split at its terminators.
    static QStringList split(const QString& text);

private:
    Database& m_db;
};

}  // namespace db

namespace db {

// Creates a database file and applies, directory by directory, the numbered
// scripts (*.sql, in name order) of each directory.
void createFromScripts(const QString& path, const QStringList& scriptDirs, const QString& user = QString());

}  // namespace db
