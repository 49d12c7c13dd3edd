/*
 * Holds the fixed choices items rely on when a report is laid out or drawn: a border on all four
 * sides, the font family that stands in for a named one, and the default format of system data.
 */
#include "platform/report/Item.h"

namespace report {

Item::~Item() = default;

Frame Frame::box(double width)
{
    Frame f;
    f.left = f.top = f.right = f.bottom = true;
    f.width = width;
    return f;
}

QString mapFontFamily(const QString& family)
{
    // Normalised only for the comparison: " ARIAL " gives Liberation Sans, while an unlisted
    // family returns exactly as it was written.
    const QString f = family.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("arial") || f == QLatin1String("helvetica")
        || f == QLatin1String("ms sans serif") || f == QLatin1String("tahoma")
        || f == QLatin1String("verdana") || f == QLatin1String("segoe ui"))
        return QStringLiteral("Liberation Sans");
    if (f == QLatin1String("arial narrow"))
        return QStringLiteral("Liberation Sans Narrow");
    if (f == QLatin1String("times new roman") || f == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (f == QLatin1String("courier new") || f == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    return family;
}

QString defaultFormat(SystemData what)
{
    switch (what) {
    case SystemData::PageNumber: return QStringLiteral("%1");
    // The count alone is still %2, since %1 means the page number in every page format.
    case SystemData::PageCount: return QStringLiteral("%2");
    case SystemData::PageNumberOfTotal: return QStringLiteral("Página %1 de %2");
    case SystemData::Date: return QStringLiteral("dd/MM/yyyy");
    case SystemData::Time: return QStringLiteral("HH:mm");
    case SystemData::DateTime: return QStringLiteral("dd/MM/yyyy HH:mm");
    case SystemData::Title:
    // These take no format: the paginator writes the title or row number directly.
    case SystemData::DetailNumber: break;
    }
    return {};
}

}  // namespace report
