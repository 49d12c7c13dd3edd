#pragma once
// A fingerprint reader that tests drive: they say which finger lies on it
// (any name) and the reader "reads" that one. Templates carry the finger's
// name and a serial number, so two enrolments of one finger give different
// bytes that still match, as with a real reader.
#include <QtCore/QStringList>

#include "platform/os/FingerprintReader.h"

namespace os {

class FingerprintFake : public FingerprintReader {
public:
    QString description() const override;
    void open() override;
    void close() override;
    bool isOpen() const override;
    QByteArray enrol() override;
    int identify(const QList<QByteArray>& templates) override;
    int match(const QByteArray& probe, const QList<QByteArray>& templates) const override;

    // The finger the next reads find; empty: nobody touches the reader, and
    // a read fails.
    void placeFinger(const QString& finger) { m_finger = finger; }
    // While set, open() fails as an unplugged reader does.
    void setUnplugged(bool unplugged) { m_unplugged = unplugged; }

    // The fingers read so far, in order (enrolments and identifications).
    const QStringList& reads() const { return m_reads; }
    int opens() const { return m_opens; }

    // The finger a template of this reader was taken from; empty when the
    // bytes are no template of it.
    static QString fingerOf(const QByteArray& templ);

private:
    QString readFinger();

    QString m_finger;
    QStringList m_reads;
    bool m_open = false;
    bool m_unplugged = false;
    int m_opens = 0;
    int m_serial = 0;
};

} // namespace os
