#pragma once
// An action a window takes on a row it showed, writing by key outside a
// dataset's post (moving an appointment, clearing it, marking the patient
// arrived): the window names what it showed of the row (the columns the
// action stands on, with their values as shown), and the action, inside its
// own transaction and before it writes, reads those columns again under
// lock. When another station changed them meanwhile the action is refused
// and the window re-reads the row; the lock keeps the row as read until the
// action's commit.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QVariant>
#include <utility>

namespace db {

class Database;
class Transaction;

struct ShownRow {
    QString table;       // names from the program, never from typing
    QString keyColumn;
    QVariant key;
    QList<std::pair<QString, QVariant>> columns;   // as the window showed them
    bool empty() const { return table.isEmpty(); }
};

struct ShownRowCheck {
    bool gone = false;                               // no row has the key any more
    QList<std::pair<QString, QVariant>> changed;     // the columns that differ, with their stored values
    QList<std::pair<QString, QVariant>> stored;      // every shown column as stored now
    bool holds() const { return !gone && changed.isEmpty(); }
    QVariant storedValue(const QString& column) const;
};

// Reads the shown columns of the row by its key WITH LOCK on `tr` and
// compares them with what was shown: texts trimmed (a null text and an empty
// one are equal), numbers by value, other values as they are. Throws
// db::Error on a name that is not an identifier or on the server's error
// (a lock another station holds).
ShownRowCheck checkShownRow(Database* db, Transaction* tr, const ShownRow& shown);

}  // namespace db
