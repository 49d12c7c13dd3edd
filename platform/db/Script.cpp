/*
 * Runs SQL scripts against a database: the text is cut into statements, and each one executed is
 * committed by itself on the default transaction. An error stops the script there and leaves the
 * statements before it committed. A new database is built by creating it first and then running
 * the scripts of each directory in turn.
 */
#include "platform/db/Script.h"

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/Log.h"

namespace db {

QStringList Script::split(const QString& text)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const int n = text.size();
    auto flush = [&] {
        const QString s = cur.trimmed();
        cur.clear();
        if (s.isEmpty()) return;
        static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"),
                                                QRegularExpression::CaseInsensitiveOption);
        const auto m = setTerm.match(s);
        if (m.hasMatch()) {
            // "SET TERM ^ ;" arrives here as "SET TERM ^", its terminator already cut off, and
            // makes "^" the new one. It is not added to the result, since it only steers the
            // splitting.
            term = m.captured(1);
            return;
        }
        out << s;
    };
    for (int i = 0; i < n;) {
        const QChar c = text[i];
        if (c == '\'' || c == '"') {
            // Copies a quoted part whole, so terminators and comment marks inside it do not count.
            // A doubled quote is stepped over as a pair: 'a''b' is one literal of six characters.
            const int start = i++;
            while (i < n && !(text[i] == c && !(i + 1 < n && text[i + 1] == c))) i += (text[i] == c) ? 2 : 1;
            i = std::min(i + 1, n);
            cur += QStringView(text).mid(start, i - start);
        } else if (c == '-' && i + 1 < n && text[i + 1] == '-') {
            while (i < n && text[i] != '\n') ++i;
        } else if (c == '/' && i + 1 < n && text[i + 1] == '*') {
            const int end = text.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (QStringView(text).mid(i).startsWith(term)) {
            // SET TERM itself ends with the old terminator.
            const int len = static_cast<int>(term.size());
            flush();
            i += len;
        } else {
            cur += c;
            ++i;
        }
    }
    flush();
    return out;
}

void Script::run(const QString& text)
{
    Transaction* tr = m_db.defaultTransaction();
    for (const QString& stmt : split(text)) {
        const QString upper = stmt.left(20).toUpper();
        if (upper == QLatin1String("COMMIT") || upper == QLatin1String("COMMIT WORK")) {
            tr->commit();
            continue;
        }
        // These are commands of the isql tool, not statements for the server.
        if (upper.startsWith(QLatin1String("SET SQL DIALECT")) || upper.startsWith(QLatin1String("SET NAMES"))
            || upper.startsWith(QLatin1String("SET AUTODDL")))
            continue;
        try {
            m_db.executeImmediate(stmt, tr);
            // Committing each statement lets the next one use the tables it created.
            tr->commit();
        } catch (const Error& e) {
            try {
                tr->rollback();
            } catch (...) {
                // The statement's own error is the one to report.
                os::logSwallowed("db::Script::run rollback");
            }
            throw Error(e.sqlCode(), e.codes(), QStringList(e.lines()) << QStringLiteral("Comando: %1").arg(stmt.left(200)));
        }
    }
}

void Script::runFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw Error(QStringLiteral("Não foi possível ler o script %1").arg(path));
    run(QString::fromUtf8(f.readAll()));
}

}  // namespace db

#include <QtCore/QDir>

namespace db {

// Files run in name order within a directory, so "10.sql" comes before "2.sql". A directory that
// does not exist yields no files and is passed over.
void createFromScripts(const QString& path, const QStringList& scriptDirs, const QString& user)
{
    Database d;
    d.setDatabaseName(path);
    d.setUserName(user.isEmpty() ? QStringLiteral("SYSDBA") : user);
    d.create();
    Script s(d);
    for (const QString& dir : scriptDirs) {
        const QDir qd(dir);
        for (const QString& f : qd.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) s.runFile(qd.filePath(f));
    }
    d.disconnect();
}

}  // namespace db
