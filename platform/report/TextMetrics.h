#pragma once
// Internal to the report engine: text measurement on one reference device so
// that the paginator's line breaks do not depend on where the pages print.
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <vector>

#include "platform/report/Item.h"

class QPaintDevice;
class QTextDocument;

namespace report::metrics {

constexpr double referenceDpi = 300.0;
inline double mmToRef(double mm) { return mm * referenceDpi / 25.4; }
inline double refToMm(double px) { return px * 25.4 / referenceDpi; }

QFont toQFont(const Font& font);
QPaintDevice* referenceDevice();

double textWidth(const QString& text, const Font& font);   // mm
double lineHeight(const Font& font);                       // mm

// A line of text as drawn from its origin, in mm: its advance, where its ink
// begins and ends (a glyph may reach left of the origin or past the
// advance) and the height of the font's line.
struct TextExtent {
    double advance = 0, inkLeft = 0, inkRight = 0, height = 0;
};
TextExtent textExtent(const QString& text, const Font& font);

struct Line {
    QString text;
    bool endsParagraph = false;
};
// Breaks text at word boundaries (inside a word only when it alone is too
// wide) to lines no wider than `width` mm; line breaks in the text start new
// paragraphs.
std::vector<Line> wrap(const QString& text, const Font& font, double width);

// The rectangle of an autosized text: `width` wide, held at the side of
// `anchor` its alignment names.
QRectF fitToText(const QRectF& anchor, Align align, double width);

// Line breaks as the system stores them (CR LF, CR) become LF.
QString normalizeBreaks(const QString& text);

// A rich text (HTML, or plain text) laid out on the reference device in the
// item's font, `width` mm wide: as the paginator measures it and every
// renderer draws it.
void setUpRichText(QTextDocument& doc, const QString& source, const Font& font, double width);

}  // namespace report::metrics
