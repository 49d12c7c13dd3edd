#pragma once
#include <QtCore/QString>
#include <memory>

namespace db {
class Database;
}

namespace tav::test {

// Folder for this test program's files, removed when it ends.
QString tempDir();
// The main database built from schema/main and schema/demo, once per test program.
QString templateDatabase();
// A fresh copy of the template for one test.
QString freshDatabaseFile();
// An unconnected database on a fresh copy (user SYSDBA).
std::unique_ptr<db::Database> freshDatabase();
// An empty database with nothing but what the script creates.
std::unique_ptr<db::Database> scratchDatabase(const QString& script = QString());

}  // namespace tav::test
