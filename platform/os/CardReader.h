#pragma once
// The card reader of the workstation: a device that reads the member number
// from a health-insurance card (magnetic stripe, chip or contactless). Most
// readers on a reception desk simply type into the focused field; this
// interface is for those that hand the number to the program. Without one,
// the card number is typed.
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace os {

// A device failure: the reader could not be opened, the card could not be
// read, the reader went away.
class CardReaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CardReader {
public:
    virtual ~CardReader();

    // A name of the device for messages and logs.
    virtual QString description() const = 0;

    // Waits for a card and returns the member number read from it, trimmed;
    // empty when no card came before the device gave up. Throws CardReaderError.
    virtual QString readCardNumber() = 0;
};

using CardReaderFactory = std::function<std::shared_ptr<CardReader>()>;

// The reader of this workstation: what the installed factory gives; null
// when there is none (the number is then typed).
std::shared_ptr<CardReader> cardReader();
// Installs the lookup of the reader (tests install a fake); an empty
// function leaves the workstation without one.
void setCardReaderFactory(CardReaderFactory factory);

// A card reader that tests drive: they put a card on it, and the next read
// gives its number.
class CardReaderFake : public CardReader {
public:
    QString description() const override;
    QString readCardNumber() override;

    // The number of the next card read; empty: no card comes.
    void presentCard(const QString& number) { m_card = number; }
    // A non-empty text makes the next read fail with it.
    void setFailure(const QString& failure) { m_failure = failure; }
    int reads() const { return m_reads; }

private:
    QString m_card;
    QString m_failure;
    int m_reads = 0;
};

} // namespace os
