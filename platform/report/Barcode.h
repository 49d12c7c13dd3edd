#pragma once
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <vector>

#include "platform/report/Item.h"

namespace report {

// A barcode symbol as zint draws it, in its own units (one module is about
// two units); renderers scale it into the item's rectangle.
struct BarcodeSymbol {
    struct Text {
        QPointF baseline;   // anchor on the baseline
        int halign = 0;     // where the anchor is: 0 centre, 1 left end, 2 right end
        double size = 0;    // height of the characters
        QString text;
    };
    bool ok = false;
    QString error;
    QSizeF size;
    std::vector<QRectF> bars;
    std::vector<Text> texts;
};

// Encodes locally; nothing leaves the machine.
BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data, bool showText = true);

}  // namespace report
