// A workbook of any sheet: the input's parts (sheet, shared texts, styles,
// split at NUL bytes) packed into a valid zip beside a fixed workbook, so
// that every input reaches the XML readers past the container's checksums.
#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <minizip/zip.h>

#include "platform/os/Planilha.h"

namespace {

// Made once in LLVMFuzzerInitialize and shared by all inputs; it is kept to the end of the
// process.
QTemporaryDir* fuzzPasta = nullptr;

// Adds one compressed entry to the open zip. A failed write is remembered rather than returned at
// once, so the entry is still closed.
bool fuzzParte(zipFile z, const char* nome, const QByteArray& bytes)
{
    zip_fileinfo info{};
    if (zipOpenNewFileInZip(z, nome, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1) != ZIP_OK) return false;
    // An empty part skips the write and leaves an entry of zero bytes, which is also a case for
    // the reader.
    const bool ok = bytes.isEmpty() || zipWriteInFileInZip(z, bytes.constData(), static_cast<unsigned>(bytes.size())) == ZIP_OK;
    return zipCloseFileInZip(z) == ZIP_OK && ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    (void)app;
    fuzzPasta = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An input "A", NUL, "B" gives sheet A and shared texts B, with no styles entry. Even an empty
    // input yields one part, and whatever follows the third NUL is left out.
    const QList<QByteArray> partes = QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)).split('\0');
    const QString caminho = fuzzPasta->filePath(QStringLiteral("f.xlsx"));
    // Each input uses the same path, so the workbook of the previous one goes first.
    QFile::remove(caminho);
    zipFile z = zipOpen(QFile::encodeName(caminho).constData(), APPEND_STATUS_CREATE);
    if (!z) std::abort();
    bool ok = fuzzParte(z, "xl/workbook.xml",
                        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                        "<sheet name=\"P\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>") &&
              fuzzParte(z, "xl/_rels/workbook.xml.rels",
                        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/></Relationships>") &&
              fuzzParte(z, "xl/worksheets/sheet1.xml", partes.value(0));
    if (partes.size() > 1) ok = ok && fuzzParte(z, "xl/sharedStrings.xml", partes.value(1));
    if (partes.size() > 2) ok = ok && fuzzParte(z, "xl/styles.xml", partes.value(2));
    // Closing writes the zip's directory, so it must come before the reader opens the file. It
    // stands first in the test to run even when a part failed. An abort here points to the
    // packing, not to the reader.
    if (zipClose(z, nullptr) != ZIP_OK || !ok) std::abort();
    os::PlanilhaXlsx p;
    QString erro;
    if (p.abre(caminho, &erro)) {
        // Every cell the reader kept is inside the sheet's bounds.
        if (p.ultimaLinha() < 0 || p.ultimaLinha() > 1048576 || p.ultimaColuna() < 0 || p.ultimaColuna() > 16384) std::abort();
        // Reads the corner cell, the farthest position the reader reports; the text itself is not
        // checked.
        p.celula(p.ultimaLinha(), p.ultimaColuna());
    } else if (erro.isEmpty()) {
        // A refused workbook must say why, so a failure with an empty message counts as a defect.
        std::abort();
    }
    return 0;
}
