/*
 * Turns a string into barcode geometry with zint. Input is checked first, then encoded into zint's
 * vector form, whose rectangles and strings are copied into Qt types, so the result does not
 * depend on the zint symbol. Failures come back as ok false with a message in error.
 */
#include "platform/report/Barcode.h"

#include <zint.h>

#include <memory>

namespace report {

namespace {

int symbology(BarcodeType type)
{
    switch (type) {
    case BarcodeType::Code128: return BARCODE_CODE128;
    case BarcodeType::Code39: return BARCODE_CODE39;
    case BarcodeType::Ean13: return BARCODE_EANX;
    case BarcodeType::Interleaved2of5: return BARCODE_C25INTER;
    case BarcodeType::QrCode: return BARCODE_QRCODE;
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return BARCODE_CODE128;
}

// Releases the symbol, with the vector it holds, on every return path.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};

}  // namespace

BarcodeSymbol encodeBarcode(BarcodeType type, const QString& data, bool showText)
{
    BarcodeSymbol out;
    if (data.isEmpty()) {
        out.error = QStringLiteral("Código de barras sem dados");
        return out;
    }
    if (type == BarcodeType::Ean13) {
        // zint reads 12 digits (check digit added) or 13 (check digit verified);
        // anything else would silently become EAN-8 or an add-on.
        bool digits = std::all_of(data.begin(), data.end(), [](QChar c) { return c.isDigit(); });
        if (!digits || (data.size() != 12 && data.size() != 13)) {
            out.error = QStringLiteral("EAN-13 exige 12 ou 13 dígitos: %1").arg(data);
            return out;
        }
    }
    std::unique_ptr<zint_symbol, SymbolDeleter> sym(ZBarcode_Create());
    sym->symbology = symbology(type);
    sym->input_mode = UNICODE_MODE;
    // The condition groups as (showText && not QR) ? 1 : 0, so a QR code never asks for text.
    sym->show_hrt = showText && type != BarcodeType::QrCode ? 1 : 0;
    if (type == BarcodeType::QrCode) sym->option_1 = 2;   // error correction M
    const QByteArray bytes = data.toUtf8();
    // The length is in UTF-8 bytes, not characters: "ção" counts 5. The last argument is the
    // rotation, none here.
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     bytes.size(), 0);
    // zint's codes below ZINT_ERROR are warnings, and the symbol drawn with one is kept.
    if (rc >= ZINT_ERROR || !sym->vector) {
        out.error = QString::fromUtf8(sym->errtxt);
        return out;
    }
    out.size = QSizeF(sym->vector->width, sym->vector->height);
    for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
        out.bars.emplace_back(r->x, r->y, r->width, r->height);
    for (const zint_vector_string* s = sym->vector->strings; s; s = s->next) {
        BarcodeSymbol::Text t;
        t.baseline = QPointF(s->x, s->y);
        t.size = s->fsize;
        t.halign = s->halign;
        t.text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        out.texts.push_back(t);
    }
    // Set last, so ok is true only when there is at least one bar to draw.
    out.ok = !out.bars.empty();
    if (!out.ok) out.error = QStringLiteral("Código de barras vazio");
    return out;
}

}  // namespace report
