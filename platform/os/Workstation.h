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
// Names the machine's zone file in TZ when TZ is unset, before anything
// reads the local time: unset, the C library looks the file up again at
// every local date or time it converts (a dozen a move between records).
// The zone is the same; a change of the machine's zone is seen at the next
// start. Returns whether it set TZ.
bool fixLocalZone(const char* zoneFile = "/etc/localtime");

} // namespace os
