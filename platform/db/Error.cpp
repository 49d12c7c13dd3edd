#include "platform/db/Error.h"

#include <utility>

namespace db {

Error::Error(int sqlCode, QList<qint64> codes, QStringList lines)
    : std::runtime_error(lines.join("\r\n").toStdString()),
      m_sqlCode(sqlCode), m_codes(std::move(codes)), m_lines(std::move(lines))
{
}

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

StaleRowError::StaleRowError(const Query* dataSet, QStringList labels)
    : Error(QString(texts().staleRow).replace(QLatin1String("%s"), labels.join(QStringLiteral(", ")))),
      m_dataSet(dataSet), m_labels(std::move(labels))
{
}

QString Error::message() const { return m_lines.join("\r\n"); }

void abort() { throw Abort(); }

Texts& texts()
{
    static Texts t;
    return t;
}

}  // namespace db
