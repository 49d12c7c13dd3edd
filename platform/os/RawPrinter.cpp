#include "platform/os/RawPrinter.h"

#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QProcess>
#include <QtCore/QStringList>
#include <stdexcept>
#include <utility>

namespace os {

namespace {

RawPrinter::Resolver& rawPrinterResolver()
{
    static RawPrinter::Resolver r;
    return r;
}

// Windows-1252 from 0x80 to 0x9F.
constexpr char16_t kRawPrinterCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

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
    lp.write(bytes);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(30000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
        throw rawPrinterErro(QStringLiteral("A fila de impressão \"%1\" recusou o trabalho (porta %2).").arg(fila, port));
}

}  // namespace

void RawPrinter::setResolver(Resolver resolver) { rawPrinterResolver() = std::move(resolver); }

bool RawPrinter::hasResolver() { return bool(rawPrinterResolver()); }

QString RawPrinter::target(const QString& port)
{
    const Resolver& r = rawPrinterResolver();
    return r ? r(port.trimmed()).trimmed() : QString();
}

void RawPrinter::send(const QString& port, const QByteArray& bytes)
{
    const QString alvo = target(port);
    if (alvo.isEmpty())
        throw rawPrinterErro(QStringLiteral("A porta de impressão \"%1\" não está configurada.").arg(port.trimmed()));
    if (alvo.startsWith(kRawPrinterFila, Qt::CaseInsensitive)) {
        const QString fila = alvo.mid(kRawPrinterFila.size()).trimmed();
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

QByteArray RawPrinter::ansi(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        char b = '?';
        if (u < 0x80 || (u >= 0xA0 && u < 0x100)) {
            b = char(u);
        } else {
            for (int i = 0; i < 32; ++i)
                if (kRawPrinterCp1252High[i] == u) {
                    b = char(0x80 + i);
                    break;
                }
        }
        bytes.append(b);
    }
    return bytes;
}

QString RawPrinter::dataText(const QString& text)
{
    QString r = text;
    for (QChar& ch : r) {
        const QChar::Category c = ch.category();
        if (c == QChar::Other_Control || c == QChar::Separator_Line || c == QChar::Separator_Paragraph) ch = QLatin1Char(' ');
    }
    return r;
}

}  // namespace os
