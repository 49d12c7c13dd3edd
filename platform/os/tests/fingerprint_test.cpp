/*
 * Drives the reader interface through its fake: the factory hands out the shared fake, and the
 * test moves fingers on it between calls to the reader.
 */
#include <gtest/gtest.h>

#include "platform/os/FingerprintFake.h"

TEST(FingerprintReader, InstalledFactoryGivesTheReaderAndVerifyReadsAFinger)
{
    auto fake = std::make_shared<os::FingerprintFake>();
    os::setFingerprintReaderFactory([fake] { return fake; });
    auto reader = os::fingerprintReader();
    // Clears the factory for later tests; the reader in hand lives on through its shared pointer.
    os::setFingerprintReaderFactory({});
    ASSERT_EQ(reader, fake);

    reader->open();
    fake->placeFinger("right thumb");
    const QByteArray first = reader->enrol();
    const QByteArray second = reader->enrol();
    // Two enrolments of one finger differ in bytes and still match.
    EXPECT_NE(first, second);
    EXPECT_EQ(reader->match(second, {first}), 0);
    EXPECT_TRUE(reader->verify(first));
    fake->placeFinger("left thumb");
    EXPECT_FALSE(reader->verify(first));
    // No finger is an error, whereas the wrong finger is just false.
    fake->placeFinger({});
    EXPECT_THROW(reader->verify(first), os::FingerprintError);
    reader->close();
    fake->placeFinger("right thumb");
    EXPECT_THROW(reader->enrol(), os::FingerprintError);
}
