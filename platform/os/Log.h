#pragma once
// The program's general logging category and the one way to record an
// exception that a catch-all block deliberately does not pass on.
#include <QtCore/QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcTav)

namespace os {

// Call only inside a catch block: logs what was caught, with `where` naming
// the place. Memory exhaustion and logic errors are logged as critical, so
// that they are never lost silently.
void logSwallowed(const char* where);

}  // namespace os
