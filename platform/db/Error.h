#pragma once
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <exception>
#include <stdexcept>

namespace db {

class Query;

// Every database failure. Carries what the server said: the SQL code, the
// status codes of the status vector in the server's order (the first is
// often a general one, such as the dynamic SQL error, with the cause after
// it) and the message lines.
class Error : public std::runtime_error {
public:
    Error(int sqlCode, QList<qint64> codes, QStringList lines);
    // A failure of this layer itself (no server status).
    explicit Error(const QString& message);

    int sqlCode() const { return m_sqlCode; }
    qint64 status() const { return m_codes.isEmpty() ? 0 : m_codes.first(); }
    const QList<qint64>& codes() const { return m_codes; }
    bool hasCode(qint64 code) const { return m_codes.contains(code); }
    const QStringList& lines() const { return m_lines; }
    // The message lines joined by CR LF, as the error handler and message boxes expect.
    QString message() const;
    // The statement that failed, as sent to the server (values stand as '?'),
    // and the parameter whose text was longer than the server takes: for the
    // log and for naming the field of a truncation the server does not name.
    const QString& statement() const { return m_statement; }
    const QString& parameter() const { return m_parameter; }
    void setStatement(const QString& text, const QString& parameter = QString())
    {
        m_statement = text;
        m_parameter = parameter;
    }

private:
    int m_sqlCode = 0;
    QList<qint64> m_codes;
    QStringList m_lines;
    QString m_statement;
    QString m_parameter;
};

// A row posted without a value in a required field. The message names the
// field by its display label (its name when it has none); the window that
// shows it may name it by the label of the control bound to it and put the
// cursor there (ui::handleException does).
class RequiredFieldError : public Error {
public:
    RequiredFieldError(const Query* dataSet, const QString& fieldName, const QString& label);

    const Query* dataSet() const { return m_dataSet; }
    const QString& fieldName() const { return m_fieldName; }
    const QString& label() const { return m_label; }
    // The same error with the field named by another label.
    RequiredFieldError relabelled(const QString& label) const;

private:
    const Query* m_dataSet;
    QString m_fieldName;
    QString m_label;
};

// A post refused because another station changed the row after this
// dataset read it. The dataset has read the row again and keeps the edit
// open, what the user changed laid over the row as it is now; `labels`
// name the fields the other station changed.
class StaleRowError : public Error {
public:
    // `fieldNames` in the order of `labels`, when known.
    StaleRowError(const Query* dataSet, QStringList labels, QStringList fieldNames = {});

    const Query* dataSet() const { return m_dataSet; }
    const QStringList& labels() const { return m_labels; }
    const QStringList& fieldNames() const { return m_fieldNames; }
    // The same error with the fields named by other labels (the captions
    // of the controls a window shows them in).
    StaleRowError relabelled(QStringList labels) const;

private:
    const Query* m_dataSet;
    QStringList m_labels;
    QStringList m_fieldNames;
};

// A lock another transaction holds on a row this one tried to change or
// lock: "lock conflict on no wait transaction", a deadlock, "update (or
// read) conflicts with concurrent update", however the server words it.
bool isLockConflict(const Error& e);
// A lock conflict met after waiting for the holder, who has stored its
// change since (update conflict, no timeout): a statement run again reads
// the row as stored now.
bool isStoredMeanwhile(const Error& e);
// A unique key or index refused the row: another one holds its place.
bool isUniqueViolation(const Error& e);

// A save that lost to another station, told in the words of the rule that
// knows what the other one holds ("Este horário já está marcado para ...").
// Its message is the rule's text; it keeps the server's codes, and the
// server's lines for the log. The error translation shows it as it is.
class ConflictError : public Error {
public:
    ConflictError(const QString& text, const Error& cause);

    const QStringList& serverLines() const { return m_serverLines; }

private:
    QStringList m_serverLines;
};

// The silent exception: a rule that refuses shows its one message and throws
// this; whoever started the action stops without a second message.
class Abort : public std::exception {
public:
    const char* what() const noexcept override { return "Operação abandonada"; }
};

[[noreturn]] void abort();

// Texts of this layer's own errors that the program may replace once at
// start (into its language); every later error reads them here. "%s" stands
// for the field's label.
struct Texts {
    QString requiredField = QStringLiteral("Campo '%s' deve ter um valor");
    QString recordNotFound = QStringLiteral("Registro não encontrado");
    QString staleRow = QStringLiteral("Este registro foi alterado em outra estação depois de aberto nesta janela (%s).\n"
                                      "Ele foi lido novamente e as suas alterações continuam na tela: confira e grave outra vez.");
};
Texts& texts();

}  // namespace db
