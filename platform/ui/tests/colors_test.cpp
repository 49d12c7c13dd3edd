/*
 * Checks the conversions between stored colour text, packed numbers and QColor, then the painting
 * of a header frame. A table of texts is read first, with system colours expected from the running
 * application's palette rather than from fixed values. Numbers are then sent out and back,
 * directly and by way of text. The last test paints one frame twice and looks at both its pixels
 * and its child label's palette.
 */
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtGui/QPixmap>
#include <QtWidgets/QFrame>
#include <QtWidgets/QLabel>
#include <gtest/gtest.h>

#include "platform/ui/Colors.h"

using namespace ui;

namespace {

QColor rgb(int r, int g, int b) { return QColor(r, g, b); }
// Reads the palette at the moment of the call, so the expected system colours follow the theme the
// test runs under.
QColor role(QPalette::ColorRole r) { return QGuiApplication::palette().color(QPalette::Active, r); }

}  // namespace

TEST(Colors, FromStoredText)
{
    // ok and color are independent: "clNone" is understood (ok true) yet gives an invalid colour,
    // while "clVermelho" gives an invalid colour with ok false.
    struct Case {
        const char* text;
        bool ok;
        QColor color;
    };
    // 8421376 is 0x808000: low byte 00 is red, then 80 green and 80 blue, hence teal. -16777201 is
    // $FF00000F read as a signed 32-bit number, so both must give the same palette colour.
    // $100000000 needs 33 bits and is refused.
    const Case cases[] = {
        {"clBlack", true, rgb(0, 0, 0)},
        {"clMaroon", true, rgb(0x80, 0, 0)},
        {"clNavy", true, rgb(0, 0, 0x80)},
        {"clOlive", true, rgb(0x80, 0x80, 0)},
        {"clTeal", true, rgb(0, 0x80, 0x80)},
        {"clRed", true, rgb(255, 0, 0)},
        {"CLRED", true, rgb(255, 0, 0)},
        {" clblue ", true, rgb(0, 0, 255)},
        {"clYellow", true, rgb(255, 255, 0)},
        {"clAqua", true, rgb(0, 255, 255)},
        {"clFuchsia", true, rgb(255, 0, 255)},
        {"clMoneyGreen", true, rgb(0xC0, 0xDC, 0xC0)},
        {"clSkyBlue", true, rgb(0xA6, 0xCA, 0xF0)},
        {"clCream", true, rgb(0xFF, 0xFB, 0xF0)},
        {"clMedGray", true, rgb(0xA0, 0xA0, 0xA4)},
        {"clLtGray", true, rgb(0xC0, 0xC0, 0xC0)},
        {"clDkGray", true, rgb(0x80, 0x80, 0x80)},
        // Numbers: the low byte is red.
        {"$000000FF", true, rgb(255, 0, 0)},
        {"$00FF0000", true, rgb(0, 0, 255)},
        {"$00F0CAA6", true, rgb(0xA6, 0xCA, 0xF0)},
        {"$a0b0c", true, rgb(0x0c, 0x0b, 0x0a)},
        {"0x0000FF00", true, rgb(0, 255, 0)},
        {"255", true, rgb(255, 0, 0)},
        {"16711680", true, rgb(0, 0, 255)},
        {"8421376", true, rgb(0, 0x80, 0x80)},
        // System colours come from the palette, by name or by number.
        {"clBtnFace", true, role(QPalette::Window)},
        {"$FF00000F", true, role(QPalette::Window)},
        {"-16777201", true, role(QPalette::Window)},
        {"clWindow", true, role(QPalette::Base)},
        {"clWindowText", true, role(QPalette::WindowText)},
        {"clHighlight", true, role(QPalette::Highlight)},
        {"clHighlightText", true, role(QPalette::HighlightedText)},
        {"clBtnText", true, role(QPalette::ButtonText)},
        {"clInfoBk", true, role(QPalette::ToolTipBase)},
        // No colour: the control keeps its default.
        {"clNone", true, QColor()},
        {"$1FFFFFFF", true, QColor()},
        {"", false, QColor()},
        {"clVermelho", false, QColor()},
        {"$XYZ", false, QColor()},
        {"0x", false, QColor()},
        {"12abc", false, QColor()},
        {"$100000000", false, QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts as the opposite of the expected answer, so a call that leaves ok unwritten fails
        // the case.
        bool ok = !c.ok;
        const QColor got = colorFromString(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok);
        // Validity is compared on its own because an invalid QColor also reports black from rgb()
        // and would pass for "clBlack".
        EXPECT_EQ(got.isValid(), c.color.isValid());
        if (c.color.isValid()) {
            EXPECT_EQ(got.rgb(), c.color.rgb()) << got.name().toStdString();
        }
    }
}

TEST(Colors, NumbersAndTextRoundTrip)
{
    for (quint32 n : {0x000000u, 0x0000FFu, 0x00FF00u, 0xFF0000u, 0x123456u, 0xC0DCC0u}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(colorToNumber(colorFromNumber(n)), n);
        // Covers both written forms: 0x0000FF travels as "clRed", 0x123456 as "$00123456".
        EXPECT_EQ(colorToNumber(colorFromString(colorToString(colorFromNumber(n)))), n);
    }
    // Red 0x12 lands in the low byte and blue 0x56 in the third, giving 0x563412.
    EXPECT_EQ(colorToNumber(QColor(0x12, 0x34, 0x56)), 0x563412u);
    EXPECT_EQ(colorToString(QColor(255, 0, 0)), QStringLiteral("clRed"));
    EXPECT_EQ(colorToString(QColor(0x12, 0x34, 0x56)), QStringLiteral("$00563412"));
    EXPECT_EQ(colorToString(QColor()), QStringLiteral("clNone"));
}

TEST(Colors, HeaderColourIsPaintedUnderTheChildrenWithoutTouchingTheirPalettes)
{
    QFrame cabecalho;
    cabecalho.resize(120, 40);
    auto* rotulo = new QLabel(QStringLiteral("Atendim."), &cabecalho);
    // Placed at x = 60 to leave the pixel sampled at (5, 20) showing the frame's own background.
    rotulo->move(60, 10);
    EXPECT_FALSE(headerColor(&cabecalho).isValid());

    paintHeader(&cabecalho, rgb(0, 0, 0x80));
    EXPECT_EQ(headerColor(&cabecalho), rgb(0, 0, 0x80));
    EXPECT_EQ(rotulo->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(cabecalho.grab().toImage().pixelColor(5, 20), rgb(0, 0, 0x80));

    // The next record's colour: painted again, the children's palettes as they were.
    const qint64 paletaDoRotulo = rotulo->palette().cacheKey();
    paintHeader(&cabecalho, rgb(0, 0x80, 0));
    EXPECT_EQ(headerColor(&cabecalho), rgb(0, 0x80, 0));
    // An equal cacheKey shows the label's palette was not set anew; comparing colours would miss a
    // palette replaced by an equal one.
    EXPECT_EQ(rotulo->palette().cacheKey(), paletaDoRotulo);
    EXPECT_EQ(cabecalho.grab().toImage().pixelColor(5, 20), rgb(0, 0x80, 0));
}
