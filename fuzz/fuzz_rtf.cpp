// A rich text of any bytes: read into a document, its plain text, and the
// document written back as RTF and read again.
#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/text/Rtf.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Kept to the end of the process: fonts and layouts need it.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    text::isRtf(bytes);
    QTextDocument doc;
    text::rtfToDocument(bytes, &doc);
    text::plainTextOf(QString::fromLatin1(bytes));
    const QString escrito = text::documentToRtf(&doc);
    QTextDocument devolta;
    text::rtfToDocument(escrito, &devolta);
    return 0;
}
