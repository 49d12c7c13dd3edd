/*
 * Builds the database layer's exceptions and sorts server failures by status code. The specialised
 * errors fill their templates from texts() when constructed, so a replaced template reaches only
 * errors built afterwards. The predicates search the whole code list, because the cause may follow
 * a more general code.
 */
#include "platform/db/Error.h"

#include <utility>

namespace db {

// The base is initialised first, so the lines are joined before being moved into the member.
Error::Error(int sqlCode, QList<qint64> codes, QStringList lines)
    : std::runtime_error(lines.join("\r\n").toStdString()),
      m_sqlCode(sqlCode), m_codes(std::move(codes)), m_lines(std::move(lines))
{
}

// Carries no codes, so status() gives 0; "a\nb" becomes two lines, which message() joins with CR
// LF while what() keeps the LF.
Error::Error(const QString& message)
    : std::runtime_error(message.toStdString()), m_lines(message.split('\n'))
{
}

RequiredFieldError::RequiredFieldError(const Query* dataSet, const QString& fieldName, const QString& label)
    : Error(QString(texts().requiredField).replace(QLatin1String("%s"), label)),
      m_dataSet(dataSet), m_fieldName(fieldName), m_label(label)
{
}

RequiredFieldError RequiredFieldError::relabelled(const QString& label) const
{
    return RequiredFieldError(m_dataSet, m_fieldName, label);
}

StaleRowError::StaleRowError(const Query* dataSet, QStringList labels, QStringList fieldNames)
    : Error(QString(texts().staleRow).replace(QLatin1String("%s"), labels.join(QStringLiteral(", ")))),
      m_dataSet(dataSet), m_labels(std::move(labels)), m_fieldNames(std::move(fieldNames))
{
}

StaleRowError StaleRowError::relabelled(QStringList labels) const
{
    StaleRowError e(m_dataSet, std::move(labels), m_fieldNames);
    // The constructor leaves the statement empty, so it is carried over here.
    e.setStatement(statement(), parameter());
    return e;
}

bool isLockConflict(const Error& e)
{
    // isc_lock_conflict, isc_deadlock, isc_update_conflict,
    // isc_concurrent_transaction, isc_read_conflict.
    return e.hasCode(335544345) || e.hasCode(335544336) || e.hasCode(335544451) || e.hasCode(335544878) || e.hasCode(335545096);
}

bool isStoredMeanwhile(const Error& e)
{
    // isc_update_conflict without isc_lock_timeout.
    return e.hasCode(335544451) && !e.hasCode(335544510);
}

bool isUniqueViolation(const Error& e)
{
    // isc_unique_key_violation, isc_no_dup.
    return e.hasCode(335544665) || e.hasCode(335544349);
}

// Keeping the cause's codes makes isLockConflict and the other predicates answer as they would for
// the cause.
ConflictError::ConflictError(const QString& text, const Error& cause)
    : Error(cause.sqlCode(), cause.codes(), text.split(QLatin1Char('\n'))), m_serverLines(cause.lines())
{
    setStatement(cause.statement(), cause.parameter());
}

QString Error::message() const { return m_lines.join("\r\n"); }

void abort() { throw Abort(); }

Texts& texts()
{
    static Texts t;
    return t;
}

}  // namespace db
