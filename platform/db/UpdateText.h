#pragma once
// Internal to platform/db: the UPDATE statement a dataset writes its rows
// with, read into its parts, so that a post writes only the columns that
// changed and can read the row it is about to write by the same WHERE.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace db {

struct UpdateText {
    QString table;   // as written
    QString alias;   // as written; empty when none
    // The table's name as the server keeps it: upper case unless quoted.
    QString tableName;
    struct Assignment {
        QString column;   // the column's name as the server keeps it
        QString param;    // the :NAME the value is, as written; empty for any other expression
        QString text;     // the whole "column = value", as written
    };
    std::vector<Assignment> sets;
    QString where;   // what follows WHERE, as written

    // The statement again with only these assignments.
    QString withAssignments(const std::vector<const Assignment*>& chosen) const;
};

// Reads "UPDATE table [[AS] alias] SET col = value, ... WHERE condition".
// Anything else (no WHERE, RETURNING, PLAN, ORDER BY, ROWS, several
// statements, literals this reader does not know) gives nothing: the caller
// then runs the statement as it was written.
std::optional<UpdateText> readUpdateText(const QString& sql);

// The tables (and views, procedures) the outermost FROM of a select reads,
// by their names as the server keeps them, one entry per time each is read.
// Nothing when the rows are made of something else as well: a derived
// table, a UNION, a common table expression, text this reader does not follow.
std::optional<QStringList> readOuterRelations(const QString& select);

}  // namespace db
