#pragma once
#include <QtCore/QSizeF>
#include <QtCore/QString>

namespace report {

enum class Paper { A4, A5, Letter, Oficio, EnvelopeDL, EnvelopeC5, Envelope10, Custom };
// Carta is the Brazilian name of Letter.
constexpr Paper Carta = Paper::Letter;

enum class Orientation { Portrait, Landscape };

// Margins in millimetres.
struct Margins {
    double left = 10, top = 10, right = 10, bottom = 10;
};

// The sheet a report prints on. Sizes are in millimetres.
struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    QSizeF customSize;   // width x height in portrait terms, used by Paper::Custom
    Margins margins;

    // Size of the sheet as it lies, orientation applied.
    QSizeF size() const;
    double width() const { return size().width(); }
    double height() const { return size().height(); }
    // Printable width and height inside the margins.
    double bodyWidth() const { return width() - margins.left - margins.right; }
    double bodyHeight() const { return height() - margins.top - margins.bottom; }
};

// Portrait size of a standard paper (Custom gives an empty size).
QSizeF paperSize(Paper paper);
// Paper by the names the configuration uses ("A4", "A5", "Carta", "Letter",
// "Oficio"/"Ofício", "DL", "C5", "Envelope10"/"#10"); A4 for anything else.
Paper paperFromName(const QString& name);

}  // namespace report
