#pragma once
#include <QtCore/QString>
#include <memory>

namespace db {
class Database;
}

namespace tav::test {

// Folder for this test program's files, removed when it ends.
QString tempDir();
// The installed engine's own folder (messages, plugins, character sets).
QString firebirdRoot();
// Gives the embedded engine of this test program the settings of a test
// process (see TestDatabase.cpp) through the folder FIREBIRD names; the test
// programs' main calls it before any database is opened. A FIREBIRD the
// caller set is kept.
void useTestEngineSettings();
// The database built from one schema folder ("main", "stock", "cep",
// "contacts" ...), once for every test program of the build while the
// scripts stay the same; "main" also gets schema/demo.
QString templateDatabase(const QString& schema = QStringLiteral("main"));
// The same made from the schema folder's scripts alone: "main" without
// schema/demo.
QString bareTemplateDatabase(const QString& schema);
// A fresh copy of that template for one test.
QString freshDatabaseFile(const QString& schema = QStringLiteral("main"));
// A fresh copy, for one test, of a database file that a fixture made once
// for every case of the program (its rows put in by the first case).
QString freshCopyOf(const QString& file);
// While one lives, freshDatabaseFile and freshCopyOf copy nothing and give
// the file a copy would be made of: what a fixture's databases are made of,
// read without making them.
class TemplateNamesOnly {
public:
    TemplateNamesOnly();
    ~TemplateNamesOnly();
    TemplateNamesOnly(const TemplateNamesOnly&) = delete;
    TemplateNamesOnly& operator=(const TemplateNamesOnly&) = delete;
};
// Removes, as each test case ends, the database copies made while it ran
// (those made outside a case, by a suite's set-up say, stay until the
// program ends); the test programs' main calls it.
void removeCaseCopiesAtCaseEnd();
// An unconnected database on a fresh copy (user SYSDBA).
std::unique_ptr<db::Database> freshDatabase();
// A connected database with nothing but what the script creates: a copy of
// the one the script made at its first call in this program.
std::unique_ptr<db::Database> scratchDatabase(const QString& script = QString());

// For a test whose own thread holds the row a save of it then meets: the
// transactions started while it lives wait `seconds` for a lock, not the
// program's default, and the default comes back when it goes.
class ShortLockWait {
public:
    explicit ShortLockWait(int seconds = 1);
    ~ShortLockWait();
    ShortLockWait(const ShortLockWait&) = delete;
    ShortLockWait& operator=(const ShortLockWait&) = delete;

private:
    int m_before;
};

}  // namespace tav::test
