/*
 * Finds in a message what a user should not read and gives back the offending piece.
 * textoInterno() makes up to three searches and stops at the first hit: the fixed phrases anywhere
 * in the text, the English words as whole words and, when the caller passes column names,
 * identifiers in capitals. The two lists feed the first two searches, so an entry added to a list
 * needs no other change.
 */
#include "tests/support/TextosInternos.h"

#include <QtCore/QRegularExpression>

namespace tav::test {

// Entries are searched as fragments, in any case, so a short one reaches far: "violation of" is
// enough for any message holding those words, whatever follows.
const QStringList& textosInternos()
{
    static const QStringList lista = {
        // The dataset layer's own.
        QStringLiteral("Conjunto de dados fechado"),
        QStringLiteral("Conjunto de dados não está em modo de edição ou inclusão"),
        QStringLiteral("Consulta sem banco de dados"),
        QStringLiteral("Comando sem banco de dados"),
        QStringLiteral("Transação sem banco de dados"),
        QStringLiteral("O comando não retorna registros"),
        QStringLiteral("Número de valores não confere com os campos"),
        QStringLiteral("não pertence ao resultado"),
        QStringLiteral("Nome inválido na releitura da linha"),
        QStringLiteral("Este conjunto de dados não permite exclusão"),
        // The toolkit's and the server's.
        QStringLiteral("edit: editing failed"),
        QStringLiteral("Dynamic SQL Error"),
        QStringLiteral("Unexpected end of command"),
        QStringLiteral("SQL error code"),
        QStringLiteral("Token unknown"),
        QStringLiteral("Column unknown"),
        QStringLiteral("Table unknown"),
        QStringLiteral("arithmetic exception"),
        QStringLiteral("conversion error"),
        QStringLiteral("violation of"),
        QStringLiteral("lock conflict"),
        QStringLiteral("update conflicts"),
        QStringLiteral("Evento já tem um manipulador"),
        QStringLiteral("std::"),
        QStringLiteral("QVariant"),
    };
    return lista;
}

// Each entry becomes an alternative of one pattern, escaped, so it is plain text and not an
// expression. A word the program's own messages use must stay out, or they would be reported.
const QStringList& palavrasInglesas()
{
    static const QStringList lista = {
        QStringLiteral("the"),       QStringLiteral("and"),       QStringLiteral("failed"),    QStringLiteral("error"),
        QStringLiteral("invalid"),   QStringLiteral("cannot"),    QStringLiteral("unknown"),   QStringLiteral("not"),
        QStringLiteral("found"),     QStringLiteral("dataset"),   QStringLiteral("record"),    QStringLiteral("field"),
        QStringLiteral("exception"), QStringLiteral("column"),    QStringLiteral("table"),     QStringLiteral("null"),
        QStringLiteral("value"),     QStringLiteral("violation"), QStringLiteral("constraint"), QStringLiteral("unique"),
        QStringLiteral("statement"), QStringLiteral("token"),     QStringLiteral("overflow"),  QStringLiteral("string"),
        QStringLiteral("request"),   QStringLiteral("operation"), QStringLiteral("database"),  QStringLiteral("denied"),
        QStringLiteral("command"),   QStringLiteral("unexpected"), QStringLiteral("editing"),  QStringLiteral("closed"),
        QStringLiteral("missing"),   QStringLiteral("index"),     QStringLiteral("range"),     QStringLiteral("out of"),
        QStringLiteral("is"),        QStringLiteral("with"),      QStringLiteral("without"),   QStringLiteral("should"),
    };
    return lista;
}

// The column search compares exactly and only finds capitals, so `colunas` must hold the names in
// capitals.
QString textoInterno(const QString& mensagem, const QSet<QString>& colunas)
{
    // The hit is given as the list spells it, and list order decides between two phrases, not
    // their place in the message.
    for (const QString& t : textosInternos())
        if (mensagem.contains(t, Qt::CaseInsensitive)) return t;
    // Built once, at the first call. The lookarounds refuse a letter, digit, underscore or hyphen
    // on either side. Unicode properties make accented letters count as letters: without them
    // "notável" would be reported for its "not".
    static const QRegularExpression palavras = [] {
        QStringList partes;
        for (const QString& p : palavrasInglesas()) partes << QRegularExpression::escape(p);
        return QRegularExpression(QStringLiteral("(?<![\\w-])(%1)(?![\\w-])").arg(partes.join(QLatin1Char('|'))),
                                  QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    }();
    // Here the answer is the message's own spelling: "Record not found" gives "Record", the
    // leftmost word.
    if (const QRegularExpressionMatch m = palavras.match(mensagem); m.hasMatch()) return m.captured(1);
    if (colunas.isEmpty()) return {};
    // Candidates have two characters or more and start with a capital from A to Z.
    static const QRegularExpression maiusculas(QStringLiteral("(?<![\\w$])([A-Z][A-Z0-9_$]+)(?![\\w$])"));
    for (auto it = maiusculas.globalMatch(mensagem); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString nome = m.captured(1);
        if (!colunas.contains(nome)) continue;
        const qsizetype i = m.capturedStart(1);
        // At either end of the message a null character stands for the neighbour; it equals
        // neither quote, so the name does not count as quoted.
        const QChar antes = i > 0 ? mensagem.at(i - 1) : QChar();
        const QChar depois = m.capturedEnd(1) < mensagem.size() ? mensagem.at(m.capturedEnd(1)) : QChar();
        const bool citada = (antes == QLatin1Char('\'') || antes == QLatin1Char('"')) && depois == antes;
        // A column may also be an ordinary word in capitals. With NOME and COD_CLI as columns,
        // "Campo NOME vazio" passes, while "Campo 'NOME' vazio" gives NOME and "COD_CLI vazio"
        // gives COD_CLI. A name that passes does not end the loop, as a later one may still count.
        const bool semPalavra = nome.contains(QLatin1Char('_')) || nome.contains(QRegularExpression(QStringLiteral("[0-9$]")));
        if (citada || semPalavra) return nome;
    }
    return {};
}

}  // namespace tav::test
