#pragma once
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <vector>

namespace report {

struct Document;

// What a test reads of a printed form: for every item drawn, its page (from
// 1), its box in mm from the sheet's top-left, and its text. Barcodes
// give their data, images "[imagem]", shapes "[forma]"; frames are left out.
struct CapturedItem {
    int page = 0;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString text;
};

class TextCapture {
public:
    int pageCount = 0;
    std::vector<CapturedItem> items;

    // Items whose text is exactly `text`, in drawing order.
    std::vector<CapturedItem> find(const QString& text) const;
    // The first item with exactly this text, or null.
    const CapturedItem* first(const QString& text) const;
    bool contains(const QString& text) const { return first(text) != nullptr; }
    // Texts of one page (from 1), or of all pages with 0.
    QStringList texts(int page = 0) const;
    // One line per item: "1 (10.0, 20.0) Text".
    QString toString() const;
};

TextCapture captureText(const Document& doc);

struct Element;
// What a capture says of a shape: "[forma]", or for a hatched fill
// "[forma hachurada /]" (with "/", a backslash, "+" or "x" after the lines it draws).
QString shapeDescription(const Element& e);

// A text line drawn wider than its box, or a rich text whose content is: the
// printer cuts it at the box's sides; or the lines of a memo or a rich text
// its box did not show (a band that does not grow clips them, even at the
// smallest size): then `lines` counts them and the measures are heights.
struct CutText {
    int page = 0;
    QString text;
    double width = 0;    // of the box, mm
    double needed = 0;   // by the text, mm
    int lines = 0;       // memo lines not shown; 0 for a line cut at its sides
};
std::vector<CutText> cutTexts(const Document& doc);

// Two things of a page whose inked areas cover each other, one at least a
// text line (as wide as it is, at its alignment inside its box, one line
// high); the other a text line, a rich text (its laid-out lines), a picture
// or a bar/QR code. Pictures among themselves may overlap.
struct Overprint {
    int page = 0;
    QString first, second;
};
std::vector<Overprint> overprints(const Document& doc);

// Two text lines of a page on one line with less between their inks than
// half a space of the smaller font, touching or all but touching: they read
// as one word ("550,45Med."). Texts that cover each other are overprints.
struct CloseTexts {
    int page = 0;
    QString first, second;   // left, right
    double gap = 0;          // mm between their inks
};
std::vector<CloseTexts> closeTexts(const Document& doc);

// Something drawn past the sheet's edges, which no printer shows whole.
struct OutsideSheet {
    int page = 0;
    QString text;
    QRectF rect;   // what it inks, mm
};
std::vector<OutsideSheet> outsideSheet(const Document& doc);

}  // namespace report
