#pragma once
// The fingerprint reader of the workstation. A template is the bytes a reader
// gives for an enrolled finger; it survives being stored and read back, and
// only the same kind of reader understands it. Reading a finger happens inside
// enrol, identify and verify: some readers match on the device and never hand
// out a bare capture.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace os {

// A device failure: the reader could not be opened, no finger was read, the
// read was of poor quality, the reader went away.
class FingerprintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class FingerprintReader {
public:
    virtual ~FingerprintReader();

    // A name of the device for messages and logs.
    virtual QString description() const = 0;

    // Claims the device; opening an open reader does nothing. Throws FingerprintError.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Reads the finger as many times as the device needs and returns its
    // template. Throws FingerprintError; the reader must be open.
    virtual QByteArray enrol() = 0;

    // Reads one finger and returns the index in `templates` of the template
    // it matches, or -1 when none does. Throws FingerprintError.
    virtual int identify(const QList<QByteArray>& templates) = 0;

    // Reads one finger and tells whether it matches `stored`.
    virtual bool verify(const QByteArray& stored);

    // Without reading a finger: the index in `templates` of one taken from the
    // same finger as `probe`, or -1 when none is or the device cannot tell.
    virtual int match(const QByteArray& probe, const QList<QByteArray>& templates) const = 0;
};

using FingerprintReaderFactory = std::function<std::shared_ptr<FingerprintReader>()>;

// The reader of this workstation: what the installed factory gives, or by
// default the first reader libfprint finds (when the program was built with
// it). Null when there is none.
std::shared_ptr<FingerprintReader> fingerprintReader();
// Replaces the default lookup (tests install a fake); an empty function
// restores it.
void setFingerprintReaderFactory(FingerprintReaderFactory factory);

} // namespace os
