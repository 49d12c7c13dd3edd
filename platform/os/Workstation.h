#pragma once
// Facts about the machine and the user the program runs for.
#include <QtCore/QString>

namespace os {

// The first IPv4 address of a running, non-loopback interface; "127.0.0.1"
// when the machine has none.
QString workstationAddress();
// The operating-system login name of the user running the program.
QString loginName();
// The folder of the program, or the current folder when no application
// object exists yet.
QString programDir();
QString computerName();

} // namespace os
