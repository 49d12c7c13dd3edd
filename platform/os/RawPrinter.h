#pragma once
// Raw output to label and text printers (ZPL II, EPL2, ESC/P): the bytes go
// unchanged to a device file (a parallel or USB printer, /dev/usb/lp0) or to
// a raw print queue. Forms name a port ("LPT1", "LPT2", "COM1"); the
// configuration maps each port to its target:
//
//   [portas]
//   LPT1=/dev/usb/lp0          a device file (written, never created anew)
//   LPT2=fila:etiquetas        the raw queue "etiquetas" (lp -d etiquetas -o raw)
//
// A port the configuration does not name is refused; nothing is written to a
// file called after the port.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <functional>

namespace os {

class RawPrinter {
public:
    // Finds the target of a port: the configured text, or empty when the port
    // is not configured. Set once at start-up by the program.
    using Resolver = std::function<QString(const QString& port)>;
    static void setResolver(Resolver resolver);
    static bool hasResolver();

    // The target configured for a port (empty when none).
    static QString target(const QString& port);

    // Sends the bytes to the port's target in one piece. Throws
    // std::runtime_error with a message for the user (in Portuguese) when the
    // port is not configured or cannot be written.
    static void send(const QString& port, const QByteArray& bytes);

    // Text in the workstation's single-byte code page (Windows-1252); a
    // character it has no byte for is written as '?'.
    static QByteArray ansi(const QString& text);

    // A text from the data (a name, an address) made safe to place inside a
    // printer program: every control character (C0, DEL, C1) and every line
    // or paragraph separator becomes a space, so that no stored value can end
    // a field or a command line and start a command of its own.
    static QString dataText(const QString& text);
};

}  // namespace os
