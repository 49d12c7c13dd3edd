#pragma once
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtGui/QFontMetrics>
#include <algorithm>

#include "core/Formatacao.h"

namespace consulta {

// The width of a list column whose cells draw a phone as the phone box shows
// it, followed by a blank, two pixels off each side: a mobile number of
// eleven digits reads whole, never narrower than the column's own width.
inline int larguraColunaTelefone(const QFont& fonte, int largura)
{
    const QString maior = core::TelefoneFormatado(QStringLiteral("99999999999")) + QLatin1Char(' ');
    return std::max(largura, QFontMetrics(fonte).horizontalAdvance(maior) + 6);
}

}  // namespace consulta
