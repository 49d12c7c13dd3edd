// A rich text of any bytes, taken as Latin-1 (as stored) and as UTF-8 (as
// pasted or received): read into a document, its plain text, the plain text
// the record's routines make of it, and the document written back as RTF
// and read again.
#include <QtCore/QByteArray>
#include <QtGui/QGuiApplication>
#include <QtGui/QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/Formatacao.h"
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
    const QString utf8 = QString::fromUtf8(bytes);
    text::isRtf(utf8);
    QTextDocument doc8;
    text::rtfToDocument(utf8, &doc8);
    text::plainTextOf(utf8);
    core::TextoDoRTF(utf8, false);
    core::TextoDoRTF(utf8, true);
    core::TextoDoRTF(QString::fromLatin1(bytes), true);
    return 0;
}
