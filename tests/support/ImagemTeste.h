#pragma once
// Pictures the tests store where the program reads images (the image bank,
// logos, signatures).
#include <QtCore/QByteArray>
#include <QtGui/QColor>

namespace tav::test {

// A picture of one colour, encoded in `formato` ("JPG", "PNG").
QByteArray imagemCodificada(int largura, int altura, const QColor& cor = Qt::white, const char* formato = "JPG");

}  // namespace tav::test
