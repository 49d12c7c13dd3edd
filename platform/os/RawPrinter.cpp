/*
 * Sends printer bytes to the target that a port name resolves to: text starting with "fila:" names
 * a queue fed through the lp command, and other non-empty text is a path opened for appending.
 * RawPrinter::send resolves and writes in one call, while RawPort resolves on open and passes each
 * line to the Sink it holds until close. The queue sink gathers the bytes and hands them to
 * RawPrinter::send on close, so both ways share the lp code. The resolver and the sink factory are
 * process-wide and have no lock, so set them before ports are in use.
 */
#include "platform/os/RawPrinter.h"

#include "platform/os/Cp1252.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <memory>
#include <stdexcept>
#include <utility>

namespace os {

namespace {

RawPrinter::Resolver& rawPrinterResolver()
{
    static RawPrinter::Resolver r;
    return r;
}

const QLatin1String kRawPrinterFila("fila:");

std::runtime_error rawPrinterErro(const QString& texto) { return std::runtime_error(texto.toStdString()); }

void rawPrinterFila(const QString& port, const QString& fila, const QByteArray& bytes)
{
    // The queue name comes from the configuration; it goes to lp as one
    // argument, without a shell.
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(5000))
        throw rawPrinterErro(QStringLiteral("Não foi possível enviar à fila de impressão \"%1\" (porta %2).").arg(fila, port));
    // write() only queues the bytes. Closing the channel gives lp its end of input once they are
    // written; without that it would go on reading until the 30 s wait ran out.
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw rawPrinterErro(QStringLiteral("A fila de impressão \"%1\" recusou o trabalho (porta %2).").arg(fila, port));
}

// A file or device target: opened when the port opens, written line by line.
class RawPortArquivo : public RawPort::Sink {
public:
    RawPortArquivo(const QString& port, const QString& alvo) : m_port(port), m_alvo(alvo), m_f(alvo)
    {
        // Unbuffered, so that a device failure shows at the line that caused it and not at a later
        // flush.
        if (!m_f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            throw rawPrinterErro(QStringLiteral("Não foi possível abrir a porta de impressão \"%1\" (%2).").arg(port, alvo));
    }
    void write(const QByteArray& bytes) override
    {
        if (m_f.write(bytes) != bytes.size())
            throw rawPrinterErro(QStringLiteral("Não foi possível escrever na porta de impressão \"%1\" (%2).").arg(m_port, m_alvo));
    }
    void close() override { m_f.close(); }

private:
    QString m_port, m_alvo;
    QFile m_f;
};

// A queue target: the job goes to the queue whole when the port closes.
class RawPortFila : public RawPort::Sink {
public:
    explicit RawPortFila(const QString& port) : m_port(port) {}
    void write(const QByteArray& bytes) override { m_job += bytes; }
    // send() resolves the port again, so the target in force at close gets the job.
    void close() override { RawPrinter::send(m_port, m_job); }

private:
    QString m_port;
    QByteArray m_job;
};

RawPort::SinkFactory& rawPortFabrica()
{
    static RawPort::SinkFactory f;
    return f;
}

std::unique_ptr<RawPort::Sink> rawPortDestino(const QString& port)
{
    const QString alvo = RawPrinter::target(port);
    if (alvo.isEmpty())
        throw rawPrinterErro(QStringLiteral("A porta de impressão \"%1\" não está configurada.").arg(port));
    // Only the prefix is looked at here. A bare "fila:" therefore opens without error and is
    // refused by send() when the port closes.
    if (alvo.startsWith(kRawPrinterFila, Qt::CaseInsensitive)) return std::make_unique<RawPortFila>(port);
    return std::make_unique<RawPortArquivo>(port, alvo);
}

}  // namespace

void RawPrinter::setResolver(Resolver resolver) { rawPrinterResolver() = std::move(resolver); }

bool RawPrinter::hasResolver() { return bool(rawPrinterResolver()); }

QString RawPrinter::target(const QString& port)
{
    const Resolver& r = rawPrinterResolver();
    // Calling an empty std::function would throw bad_function_call, so a missing resolver reads as
    // a port that is not configured.
    return r ? r(port.trimmed()).trimmed() : QString();
}

void RawPrinter::send(const QString& port, const QByteArray& bytes)
{
    const QString alvo = target(port);
    if (alvo.isEmpty())
        throw rawPrinterErro(QStringLiteral("A porta de impressão \"%1\" não está configurada.").arg(port.trimmed()));
    if (alvo.startsWith(kRawPrinterFila, Qt::CaseInsensitive)) {
        const QString fila = alvo.mid(kRawPrinterFila.size()).trimmed();
        // A name starting with '-' could be read by lp as an option.
        if (fila.isEmpty() || fila.startsWith(u'-'))
            throw rawPrinterErro(QStringLiteral("Fila de impressão inválida na porta \"%1\".").arg(port.trimmed()));
        rawPrinterFila(port.trimmed(), fila, bytes);
        return;
    }
    // A device file is appended to as a port would be; a plain file (a
    // spool file of the configuration) is written the same way.
    QFile f(alvo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered) || f.write(bytes) != bytes.size())
        throw rawPrinterErro(
            QStringLiteral("Não foi possível escrever na porta de impressão \"%1\" (%2).").arg(port.trimmed(), alvo));
    f.close();
}

QByteArray RawPrinter::ansi(const QString& text) { return encodeCp1252(text); }

QString RawPrinter::dataText(const QString& text)
{
    QString r = text;
    for (QChar& ch : r) {
        const QChar::Category c = ch.category();
        // Replaced one for one, so the length stays the same: CR LF becomes two spaces.
        if (c == QChar::Other_Control || c == QChar::Separator_Line || c == QChar::Separator_Paragraph) ch = QLatin1Char(' ');
    }
    return r;
}

QString RawPrinter::zplText(const QString& text)
{
    QString t = dataText(text);
    t.replace(QLatin1Char('^'), QLatin1Char(' '));
    t.replace(QLatin1Char('~'), QLatin1Char(' '));
    return t;
}

QString RawPrinter::eplText(const QString& text)
{
    QString t = dataText(text);
    // Backslashes go first. After the quotes, this step would double the backslash just added,
    // turning a"b into a\\"b, where the quote ends the field.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    t.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return t;
}

RawPort::RawPort(const QString& port) : m_port(port.trimmed()) {}

RawPort::~RawPort()
{
    if (!m_sink) return;
    try {
        m_sink->close();
    } catch (...) {
        // The job failed already; what failed was said then.
    }
}

void RawPort::setSinkFactory(SinkFactory factory) { rawPortFabrica() = std::move(factory); }

void RawPort::open()
{
    if (m_sink) return;
    // If this throws, m_sink stays empty and open() can be tried again.
    m_sink = rawPortFabrica() ? rawPortFabrica()(m_port) : rawPortDestino(m_port);
}

void RawPort::writeLine(const QString& text)
{
    if (!m_sink) throw rawPrinterErro(QStringLiteral("A porta de impressão \"%1\" não está aberta.").arg(m_port));
    m_sink->write(RawPrinter::ansi(text) + QByteArrayLiteral("\r\n"));
}

void RawPort::writeChar(char c)
{
    if (!m_sink) throw rawPrinterErro(QStringLiteral("A porta de impressão \"%1\" não está aberta.").arg(m_port));
    // The byte goes out as given, without the code page conversion of writeLine.
    QByteArray b(1, c);
    b += QByteArrayLiteral("\r\n");
    m_sink->write(b);
}

void RawPort::close()
{
    if (!m_sink) return;
    // Moved out first, so that the port counts as closed even if close() throws, and the
    // destructor does not submit the job a second time.
    std::unique_ptr<Sink> s = std::move(m_sink);
    s->close();
}

}  // namespace os
