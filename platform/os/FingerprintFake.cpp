/*
 * Simulates a fingerprint reader with text templates made of a fixed prefix, the finger's name and
 * a serial number. Enrolling and identifying both go through one read that demands an open reader
 * and a placed finger and records it. Matching compares the names inside templates and needs no
 * open reader.
 */
#include "platform/os/FingerprintFake.h"

namespace os {

namespace {
const QByteArray prefix = QByteArrayLiteral("fake-fingerprint\n");
}

QString FingerprintFake::description() const { return QStringLiteral("leitor simulado"); }

void FingerprintFake::open()
{
    if (m_unplugged)
        throw FingerprintError("the fingerprint reader is not connected");
    // Opening an open reader is harmless and not counted, so opens() tells real openings.
    if (!m_open)
        ++m_opens;
    m_open = true;
}

void FingerprintFake::close() { m_open = false; }

bool FingerprintFake::isOpen() const { return m_open; }

QString FingerprintFake::readFinger()
{
    if (!m_open)
        throw FingerprintError("the fingerprint reader is not open");
    if (m_finger.isEmpty())
        throw FingerprintError("no finger was read");
    m_reads << m_finger;
    return m_finger;
}

QByteArray FingerprintFake::enrol()
{
    const QString finger = readFinger();
    // The serial makes every enrolment's bytes unique, as a real reader's are.
    return prefix + finger.toUtf8() + '\n' + QByteArray::number(++m_serial);
}

int FingerprintFake::identify(const QList<QByteArray>& templates)
{
    const QString finger = readFinger();
    for (qsizetype i = 0; i < templates.size(); ++i)
        if (fingerOf(templates[i]) == finger)
            return int(i);
    return -1;
}

int FingerprintFake::match(const QByteArray& probe, const QList<QByteArray>& templates) const
{
    const QString finger = fingerOf(probe);
    // Foreign bytes also give an empty name; without this check two of them would match each
    // other.
    if (finger.isEmpty())
        return -1;
    for (qsizetype i = 0; i < templates.size(); ++i)
        if (fingerOf(templates[i]) == finger)
            return int(i);
    return -1;
}

QString FingerprintFake::fingerOf(const QByteArray& templ)
{
    if (!templ.startsWith(prefix))
        return {};
    const QByteArray rest = templ.mid(prefix.size());
    // The serial follows the last newline, so a name may itself contain one: after the prefix,
    // "ana\n1" gives "ana". A missing newline or an empty name gives an empty result.
    const qsizetype nl = rest.lastIndexOf('\n');
    return nl <= 0 ? QString() : QString::fromUtf8(rest.left(nl));
}

} // namespace os
