/*
 * Cuts SQL text into tokens by hand and matches short keyword patterns over them; it is not a full
 * parser. One scan yields tokens that are only offsets into the caller's string, each with its
 * parenthesis depth. Both public readers start from that scan, then look for keywords at depth 0,
 * so words inside subselects, literals, quoted names and comments are not taken for clauses.
 * Whatever falls outside the expected pattern ends in an empty optional rather than a partial
 * result. An UPDATE that was read can be put together again with a subset of its assignments.
 */
#include "platform/db/UpdateText.h"

#include <QtCore/QStringList>
#include <algorithm>
#include <iterator>

namespace db {

namespace {

// Holds no text of its own: the offsets mean something only against the string that was scanned.
struct UpdateTextToken {
    enum class Kind { Word, Quoted, String, Param, Symbol };
    Kind kind;
    qsizetype start, end;   // [start, end) in the text
    int depth;              // parentheses around it
};

bool updateTextWordChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Splits the text into tokens, comments and blanks left out. False on what
// this reader does not follow (an unclosed literal or comment, a Q-literal,
// unbalanced parentheses).
bool updateTextTokens(const QString& s, std::vector<UpdateTextToken>& out)
{
    int depth = 0;
    const qsizetype n = s.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = s[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            while (i < n && s[i] != QLatin1Char('\n') && s[i] != QLatin1Char('\r')) ++i;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < n && s[i + 1] == QLatin1Char('*')) {
            const qsizetype close = s.indexOf(QLatin1String("*/"), i + 2);
            if (close < 0) return false;
            i = close + 2;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            qsizetype j = i + 1;
            for (;;) {
                if (j >= n) return false;
                if (s[j] == c) {
                    // A doubled quote stays inside the token: 'a''b' is one String, not two.
                    if (j + 1 < n && s[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.push_back({c == QLatin1Char('"') ? UpdateTextToken::Kind::Quoted : UpdateTextToken::Kind::String, i, j + 1, depth});
            i = j + 1;
            continue;
        }
        if (c == QLatin1Char(':') && i + 1 < n && updateTextWordChar(s[i + 1])) {
            qsizetype j = i + 1;
            while (j < n && updateTextWordChar(s[j])) ++j;
            out.push_back({UpdateTextToken::Kind::Param, i, j, depth});
            i = j;
            continue;
        }
        if (updateTextWordChar(c)) {
            qsizetype j = i;
            while (j < n && updateTextWordChar(s[j])) ++j;
            // q'…' and x'…' literals, and introducers such as _UTF8'…': not followed here.
            if (j < n && s[j] == QLatin1Char('\'')) return false;
            out.push_back({UpdateTextToken::Kind::Word, i, j, depth});
            i = j;
            continue;
        }
        // An opening parenthesis carries the depth outside it and a closing one the depth inside.
        // For "(A)" the depths are 0, 1, 1, so a scan at depth 0 meets the "(" but skips the rest
        // of the group.
        if (c == QLatin1Char(')')) --depth;
        if (depth < 0) return false;
        out.push_back({UpdateTextToken::Kind::Symbol, i, i + 1, c == QLatin1Char(')') ? depth + 1 : depth});
        if (c == QLatin1Char('(')) ++depth;
        ++i;
    }
    return depth == 0;
}

// A name as the server keeps it: quoted ones as written, the others in upper case.
QString updateTextName(const QString& s, const UpdateTextToken& t)
{
    const QString text = s.mid(t.start, t.end - t.start);
    if (t.kind == UpdateTextToken::Kind::Quoted) return text.mid(1, text.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
    return text.toUpper();
}

}  // namespace

// The pointers normally point into this object's sets, and their order becomes the order of the
// SET list. Pass at least one, since an empty list leaves nothing between SET and WHERE.
QString UpdateText::withAssignments(const std::vector<const Assignment*>& chosen) const
{
    QStringList parts;
    for (const Assignment* a : chosen) parts << a->text;
    QString head = QStringLiteral("UPDATE ") + table;
    if (!alias.isEmpty()) head += QLatin1Char(' ') + alias;
    return head + QStringLiteral(" SET ") + parts.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + where;
}

std::optional<UpdateText> readUpdateText(const QString& sql)
{
    std::vector<UpdateTextToken> t;
    if (!updateTextTokens(sql, t)) return std::nullopt;
    const auto text = [&sql](const UpdateTextToken& k) { return sql.mid(k.start, k.end - k.start); };
    // Requiring kind Word keeps a quoted "SET" usable as a name, and requiring depth 0 hides the
    // keywords of subselects.
    const auto isWord = [&](size_t i, const char* w) {
        return i < t.size() && t[i].kind == UpdateTextToken::Kind::Word && t[i].depth == 0 &&
               text(t[i]).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    const auto isName = [&](size_t i) {
        return i < t.size() && (t[i].kind == UpdateTextToken::Kind::Word || t[i].kind == UpdateTextToken::Kind::Quoted);
    };
    // Unlike isWord, this does not look at the depth; callers that care test it themselves.
    const auto isSymbol = [&](size_t i, char c) {
        return i < t.size() && t[i].kind == UpdateTextToken::Kind::Symbol && sql[t[i].start] == QLatin1Char(c);
    };
    if (!isWord(0, "UPDATE") || !isName(1)) return std::nullopt;
    UpdateText u;
    u.table = text(t[1]);
    u.tableName = updateTextName(sql, t[1]);
    size_t i = 2;
    if (isWord(i, "AS")) ++i;
    if (!isWord(i, "SET")) {
        if (!isName(i)) return std::nullopt;
        u.alias = text(t[i]);
        ++i;
    }
    // Also turns away UPDATE OR INSERT INTO T: OR is read as the table and INSERT as the alias,
    // then INTO stands where SET must be.
    if (!isWord(i, "SET")) return std::nullopt;
    ++i;
    // Assignments up to the WHERE, split at the commas outside parentheses.
    for (;;) {
        const size_t first = i;
        // The column, perhaps with the table or alias before it.
        if (!isName(i)) return std::nullopt;
        // For "X.A = :B" the column becomes A, while first still points at X, so the kept
        // assignment text includes the qualifier.
        size_t column = i++;
        if (isSymbol(i, '.')) {
            if (!isName(i + 1)) return std::nullopt;
            column = i + 1;
            i += 2;
        }
        if (!isSymbol(i, '=')) return std::nullopt;
        const size_t valueStart = ++i;
        while (i < t.size() && !(t[i].depth == 0 && (isSymbol(i, ',') || isWord(i, "WHERE")))) ++i;
        // Refuses an empty value and a text that ends before any WHERE, as "UPDATE T SET A = :A"
        // does.
        if (i == valueStart || i >= t.size()) return std::nullopt;
        UpdateText::Assignment a;
        a.column = updateTextName(sql, t[column]);
        // Only a value made of a single parameter token counts: ":A" gives "A", but "COALESCE(:C,
        // 0)" leaves param empty.
        if (i == valueStart + 1 && t[valueStart].kind == UpdateTextToken::Kind::Param) a.param = text(t[valueStart]).mid(1);
        a.text = sql.mid(t[first].start, t[i - 1].end - t[first].start);
        u.sets.push_back(std::move(a));
        if (isWord(i, "WHERE")) break;
        ++i;   // the comma
    }
    const size_t whereStart = ++i;
    if (whereStart >= t.size() || (isWord(whereStart, "CURRENT") && isWord(whereStart + 1, "OF"))) return std::nullopt;
    // The depth test is needed for the semicolon, which isSymbol would match at any depth. FIRST
    // in "Y IN (SELECT FIRST 1 Y FROM U)" sits at depth 1 and passes.
    for (size_t k = whereStart; k < t.size(); ++k)
        if (t[k].depth == 0 && (isWord(k, "PLAN") || isWord(k, "ORDER") || isWord(k, "ROWS") || isWord(k, "RETURNING") || isWord(k, "SKIP") ||
                                isWord(k, "FIRST") || isSymbol(k, ';')))
            return std::nullopt;
    // Ends at the last token, so a trailing comment is dropped: "K = 1 -- fim" gives "K = 1".
    u.where = sql.mid(t[whereStart].start, t.back().end - t[whereStart].start);
    return u;
}

// Walks the depth 0 tokens with two flags: inFrom while inside the FROM clause, relationNext when
// the next token must be a relation's name. "FROM ITEM I, PAC P WHERE" gives ITEM and PAC; the
// aliases are passed over.
std::optional<QStringList> readOuterRelations(const QString& select)
{
    std::vector<UpdateTextToken> t;
    if (!updateTextTokens(select, t)) return std::nullopt;
    const auto text = [&select](const UpdateTextToken& k) { return select.mid(k.start, k.end - k.start); };
    const auto isWord = [&](size_t i, const char* w) {
        return i < t.size() && t[i].kind == UpdateTextToken::Kind::Word && t[i].depth == 0 &&
               text(t[i]).compare(QLatin1String(w), Qt::CaseInsensitive) == 0;
    };
    const auto isSymbol = [&](size_t i, char c) {
        return i < t.size() && t[i].kind == UpdateTextToken::Kind::Symbol && t[i].depth == 0 && select[t[i].start] == QLatin1Char(c);
    };
    // A common table expression starts with WITH and so stops here.
    if (!isWord(0, "SELECT")) return std::nullopt;
    static const char* const ends[] = {"WHERE", "GROUP", "HAVING", "ORDER", "PLAN", "ROWS", "FOR", "OFFSET", "FETCH", "WINDOW"};
    QStringList out;
    bool inFrom = false, relationNext = false;
    for (size_t i = 1; i < t.size(); ++i) {
        // Skips subselects and function arguments, such as the FROM in EXTRACT(YEAR FROM D).
        if (t[i].depth != 0) continue;
        if (isWord(i, "UNION")) return std::nullopt;
        if (isWord(i, "FROM")) {
            inFrom = relationNext = true;
            continue;
        }
        if (!inFrom) continue;
        // Without this stop, the comma in "ORDER BY A, B" would make B look like another relation.
        if (std::any_of(std::begin(ends), std::end(ends), [&](const char* w) { return isWord(i, w); })) {
            inFrom = relationNext = false;
            continue;
        }
        if (relationNext) {
            // A derived table, or a word this reader does not follow there.
            if (t[i].kind != UpdateTextToken::Kind::Word && t[i].kind != UpdateTextToken::Kind::Quoted) return std::nullopt;
            if (isWord(i, "LATERAL")) return std::nullopt;
            out << updateTextName(select, t[i]);
            relationNext = false;
            continue;
        }
        if (isSymbol(i, ',') || isWord(i, "JOIN")) relationNext = true;
    }
    // The text ended right after FROM, JOIN or a comma. A select with no FROM at all gets past
    // this and returns an empty list, which differs from no result.
    if (relationNext) return std::nullopt;
    return out;
}

}  // namespace db
