/*
 * Turns a paper choice into the sheet's size in millimetres, kept in portrait terms until the
 * orientation is applied.
 */
#include "platform/report/Page.h"

namespace report {

QSizeF paperSize(Paper paper)
{
    switch (paper) {
    case Paper::A4: return {210, 297};
    case Paper::A5: return {148, 210};
    case Paper::Letter: return {215.9, 279.4};
    case Paper::Oficio: return {215.9, 355.6};
    case Paper::EnvelopeDL: return {110, 220};
    case Paper::EnvelopeC5: return {162, 229};
    case Paper::Envelope10: return {104.775, 241.3};
    case Paper::Custom: break;
    }
    // A default QSizeF is -1 by -1, so isEmpty() is true for it.
    return {};
}

QSizeF PageSetup::size() const
{
    const QSizeF s = paper == Paper::Custom ? customSize : paperSize(paper);
    // Landscape swaps the sides, custom sizes included: A4 becomes 297 x 210.
    return orientation == Orientation::Landscape ? s.transposed() : s;
}

Paper paperFromName(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    if (n == QLatin1String("A5")) return Paper::A5;
    if (n == QLatin1String("CARTA") || n == QLatin1String("LETTER")) return Paper::Letter;
    // The accented name needs QStringLiteral: QLatin1String would read its UTF-8 bytes as separate
    // characters and never match.
    if (n == QLatin1String("OFICIO") || n == QStringLiteral("OFÍCIO") || n == QLatin1String("LEGAL"))
        return Paper::Oficio;
    if (n == QLatin1String("DL")) return Paper::EnvelopeDL;
    if (n == QLatin1String("C5")) return Paper::EnvelopeC5;
    if (n == QLatin1String("ENVELOPE10") || n == QLatin1String("#10")) return Paper::Envelope10;
    return Paper::A4;
}

}  // namespace report
