#pragma once
// The outside converter of DICOM images to JPEG (config.ini [main]
// "conversordicom"; by default "dcm2jpg" in the program's folder or on the
// path), started with its arguments as a list, awaited for a limited time
// ([main] "conversordicomtempo" seconds, 30 by default) and writing into a
// private temporary folder.
#include <QtCore/QString>
#include <QtGui/QImage>
#include <memory>

class QTemporaryDir;

namespace dicom {

// The converter's program; empty when it is not installed.
QString programaConversor();

struct Conversao {
    bool ok = false;
    QImage imagem;
    QString nome;   // the DICOM file's name without its extension: img001.dcm gives img001
    QString falha;  // the message when not ok
};

// Converts one file; the picture is read before the temporary folder goes.
Conversao converte(const QString& programa, const QString& arquivo, int limiteMs);
int limiteConversaoMs();

}  // namespace dicom
