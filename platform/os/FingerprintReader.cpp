/*
 * Picks the reader at call time: an installed factory decides alone, even when it gives null, and
 * otherwise libfprint is asked if built in.
 */
#include "platform/os/FingerprintReader.h"

#include <mutex>

#ifdef TAV_HAVE_LIBFPRINT
#include "platform/os/FingerprintLibfprint.h"
#endif

namespace os {

FingerprintReader::~FingerprintReader() = default;

bool FingerprintReader::verify(const QByteArray& stored) { return identify({stored}) == 0; }

namespace {
std::mutex fingerprintFactoryMutex;
FingerprintReaderFactory& fingerprintFactory()
{
    static FingerprintReaderFactory f;
    return f;
}
} // namespace

std::shared_ptr<FingerprintReader> fingerprintReader()
{
    FingerprintReaderFactory f;
    {
        // The factory is copied under the lock but called after its release, so a factory that
        // calls setFingerprintReaderFactory does not deadlock.
        std::lock_guard lock(fingerprintFactoryMutex);
        f = fingerprintFactory();
    }
    if (f)
        return f();
#ifdef TAV_HAVE_LIBFPRINT
    return openLibfprintReader();
#else
    return nullptr;
#endif
}

void setFingerprintReaderFactory(FingerprintReaderFactory f)
{
    std::lock_guard lock(fingerprintFactoryMutex);
    fingerprintFactory() = std::move(f);
}

} // namespace os
