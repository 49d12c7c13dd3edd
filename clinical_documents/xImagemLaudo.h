#pragma once
// "ImprimeImagemLaudoPac" of TImagemLaudo: the pictures of the image bank
// owned by the given types (the digital exams of an attendance are
// "exdigitais" + the attendance), one picture per band in CODIGO order,
// under the current attendance's patient.
#include <QtCore/QStringList>

namespace report {
struct Document;
}

// The condition line of the picture query for `tipos`: each type a bound
// parameter (:tipo, :tipo1, ...).
QString ImagemLaudoCondicao(int tipos);
report::Document ImprimeImagemLaudoPac(const QStringList& tipos);
