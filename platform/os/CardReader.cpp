/*
 * Hands out the workstation's card reader through a replaceable factory guarded by a mutex, and
 * implements the fake whose card and failure are each used up by one read.
 */
#include "platform/os/CardReader.h"

#include <mutex>
#include <utility>

namespace os {

CardReader::~CardReader() = default;

namespace {
std::mutex cardReaderFactoryMutex;
CardReaderFactory& cardReaderFactory()
{
    static CardReaderFactory f;
    return f;
}
} // namespace

std::shared_ptr<CardReader> cardReader()
{
    CardReaderFactory f;
    {
        std::lock_guard lock(cardReaderFactoryMutex);
        // Copied under the lock and called after it, so a factory may itself install another
        // without deadlock.
        f = cardReaderFactory();
    }
    return f ? f() : nullptr;
}

void setCardReaderFactory(CardReaderFactory factory)
{
    std::lock_guard lock(cardReaderFactoryMutex);
    cardReaderFactory() = std::move(factory);
}

QString CardReaderFake::description() const { return QStringLiteral("Leitor de cartão de teste"); }

QString CardReaderFake::readCardNumber()
{
    ++m_reads;
    if (!m_failure.isEmpty()) {
        // Cleared before the throw; a presented card stays for the next read.
        const QString falha = std::exchange(m_failure, QString());
        throw CardReaderError(falha.toStdString());
    }
    return std::exchange(m_card, QString()).trimmed();
}

} // namespace os
