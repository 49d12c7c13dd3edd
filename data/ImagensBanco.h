#pragma once
// Pictures of the image bank (table IMAGENS: the company's stamp, its
// logos): read by kind and name, what every print that shows one uses.
#include <QtCore/QString>
#include <QtGui/QImage>

// The first picture of that kind and name (the name compared in upper
// case); an empty image when the installation has no image bank, the row
// is missing or its bytes are not a picture.
QImage ImagemBanco(const QString& tipo, const QString& nome);
