#pragma once
// The libfprint backend of os::FingerprintReader (built when libfprint-2 is found).
#include <memory>

namespace os {
class FingerprintReader;
// The first reader libfprint finds on the machine; null when there is none.
std::shared_ptr<FingerprintReader> openLibfprintReader();
} // namespace os
