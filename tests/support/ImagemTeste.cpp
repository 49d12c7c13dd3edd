/*
 * Fills one image with a single colour and has Qt encode it through a QBuffer straight into the
 * returned byte array, with no file on disk.
 */
#include "tests/support/ImagemTeste.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>

namespace tav::test {

QByteArray imagemCodificada(int largura, int altura, const QColor& cor, const char* formato)
{
    QImage img(largura, altura, QImage::Format_RGB32);
    img.fill(cor);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, formato);
    return bytes;
}

}  // namespace tav::test
