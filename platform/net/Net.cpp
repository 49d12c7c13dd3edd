/*
 * Keeps the process-wide CA file path behind one mutex, so threads may set and read it, and names
 * the Status values.
 */
#include "platform/net/Net.h"

#include <mutex>

namespace net {

namespace {
std::mutex netCaMutex;
// Created on first use; callers hold netCaMutex while they use the reference.
QString& netCaFile()
{
    static QString file;
    return file;
}
}  // namespace

const char* statusName(Status s)
{
    switch (s) {
    case Status::Ok: return "Ok";
    case Status::Unreachable: return "Unreachable";
    case Status::Refused: return "Refused";
    case Status::Malformed: return "Malformed";
    case Status::NoAnswer: return "NoAnswer";
    }
    return "?";
}

SendError::SendError(Status status, const QString& message)
    : std::runtime_error(message.toStdString()), m_status(status)
{
}

void setTrustedCaFile(const QString& pemFile)
{
    std::lock_guard lock(netCaMutex);
    netCaFile() = pemFile;
}

QString trustedCaFile()
{
    std::lock_guard lock(netCaMutex);
    // The copy is made before the lock is released.
    return netCaFile();
}

}  // namespace net
