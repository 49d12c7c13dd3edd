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
#include <memory>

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
    // dataText inside a ZPL II field: the caret and the tilde start commands,
    // so they never come from the data.
    static QString zplText(const QString& text);
    // dataText inside an EPL2 quoted field: the printer reads \" and \\ as the
    // characters themselves, so a value cannot end its field early.
    static QString eplText(const QString& text);
};

// A port held open for one job written line by line, as label printers are
// driven: open, the command lines, close. Each line goes out in the Windows
// code page followed by CR LF. A file or device target receives every line
// as it is written (appended, as a port would); a queue target receives the
// whole job when the port is closed. Every failure (port not configured, not
// writable, refused job) throws std::runtime_error with a message for the
// user; a port still open when the object goes is closed without a word.
class RawPort {
public:
    explicit RawPort(const QString& port);
    ~RawPort();
    RawPort(const RawPort&) = delete;
    RawPort& operator=(const RawPort&) = delete;

    void open();
    void writeLine(const QString& text);
    // One character followed by CR LF (the blank and SUB lines of text labels).
    void writeChar(char c);
    void close();
    bool isOpen() const { return bool(m_sink); }
    QString port() const { return m_port; }

    // Where an opened port writes. Tests put their own in place of the
    // configured targets (to see a failing port, for one).
    class Sink {
    public:
        virtual ~Sink() = default;
        virtual void write(const QByteArray& bytes) = 0;
        virtual void close() = 0;
    };
    using SinkFactory = std::function<std::unique_ptr<Sink>(const QString& port)>;
    static void setSinkFactory(SinkFactory factory);

private:
    QString m_port;
    std::unique_ptr<Sink> m_sink;
};

}  // namespace os
