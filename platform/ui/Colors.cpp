/*
 * Converts colours between QColor, numbers with red in the lowest byte, and names or numbers held
 * as text, and paints entry fields, titles and headers with them. Text goes through the name
 * tables or parseNumber, and then colorFromNumber or systemColor, which reads the application's
 * palette. An invalid QColor stands for no colour throughout. Fields and titles are coloured by
 * their palette; a header gets an event filter that fills it before its own painting.
 */
#include "platform/ui/Colors.h"

#include <QtCore/QEvent>
#include <QtCore/QObject>
#include <QtCore/QVariant>
#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPalette>
#include <QtWidgets/QWidget>
#include <cstdint>

namespace ui {

namespace {

// The value is a colour number in the first table but a systemColor index in the second, so the
// two must not be mixed.
struct Named {
    const char* name;
    quint32 value;
};

// Fixed colours, in the order colorToString prefers for equal values.
constexpr Named kFixed[] = {
    {"clBlack", 0x000000},     {"clMaroon", 0x000080},  {"clGreen", 0x008000},
    {"clOlive", 0x008080},     {"clNavy", 0x800000},    {"clPurple", 0x800080},
    {"clTeal", 0x808000},      {"clGray", 0x808080},    {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF},       {"clLime", 0x00FF00},    {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},      {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF},     {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF},     {"clMedGray", 0xA4A0A0}, {"clLtGray", 0xC0C0C0},
    {"clDkGray", 0x808080},
};

// System colours: $FF000000 plus the index of the desktop's colour.
constexpr quint32 kSystem = 0xFF000000u;
constexpr Named kSystemNames[] = {
    {"clScrollBar", 0},     {"clBackground", 1},        {"clActiveCaption", 2},
    {"clInactiveCaption", 3}, {"clMenu", 4},            {"clWindow", 5},
    {"clWindowFrame", 6},   {"clMenuText", 7},          {"clWindowText", 8},
    {"clCaptionText", 9},   {"clActiveBorder", 10},     {"clInactiveBorder", 11},
    {"clAppWorkSpace", 12}, {"clHighlight", 13},        {"clHighlightText", 14},
    {"clBtnFace", 15},      {"clBtnShadow", 16},        {"clGrayText", 17},
    {"clBtnText", 18},      {"clInactiveCaptionText", 19}, {"clBtnHighlight", 20},
    {"cl3DDkShadow", 21},   {"cl3DLight", 22},          {"clInfoText", 23},
    {"clInfoBk", 24},
};

// The palette is read at the call, so a QColor kept by the caller does not follow a later palette
// change. An index outside 0 to 24 gives an invalid colour.
QColor systemColor(quint32 index)
{
    const QPalette pal = QGuiApplication::palette();
    auto role = [&](QPalette::ColorRole r) { return pal.color(QPalette::Active, r); };
    switch (index) {
    case 0: return role(QPalette::Mid);
    case 1: return role(QPalette::Dark);
    case 2: return role(QPalette::Highlight);
    case 3: return role(QPalette::Mid);
    case 4: return role(QPalette::Window);
    case 5: return role(QPalette::Base);
    case 6: return role(QPalette::Shadow);
    case 7: return role(QPalette::WindowText);
    case 8: return role(QPalette::WindowText);
    case 9: return role(QPalette::HighlightedText);
    case 10: return role(QPalette::Window);
    case 11: return role(QPalette::Window);
    case 12: return role(QPalette::Dark);
    case 13: return role(QPalette::Highlight);
    case 14: return role(QPalette::HighlightedText);
    case 15: return role(QPalette::Window);
    case 16: return role(QPalette::Dark);
    case 17: return pal.color(QPalette::Disabled, QPalette::Text);
    case 18: return role(QPalette::ButtonText);
    case 19: return role(QPalette::WindowText);
    case 20: return role(QPalette::Light);
    case 21: return role(QPalette::Shadow);
    case 22: return role(QPalette::Midlight);
    case 23: return role(QPalette::ToolTipText);
    case 24: return role(QPalette::ToolTipBase);
    default: return {};
    }
}

bool parseNumber(const QString& t, quint32& out)
{
    bool ok = false;
    qint64 v = 0;
    if (t.startsWith(QLatin1Char('$')))
        v = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        v = t.mid(2).toLongLong(&ok, 16);
    else
        v = t.toLongLong(&ok, 10);   // system colours are stored as negative numbers
    // Both signed and unsigned 32-bit spellings pass: -16777211 becomes 0xFF000005, the same as
    // $FF000005, which is system colour 5. On failure `out` is left untouched.
    if (!ok || v < INT32_MIN || v > static_cast<qint64>(UINT32_MAX))
        return false;
    out = static_cast<quint32>(v);
    return true;
}

}  // namespace

// A top byte of FF makes the lowest byte a system index; other top bytes are ignored. 0xF0CAA6
// gives red 166, green 202, blue 240.
QColor colorFromNumber(quint32 bbggrr)
{
    if ((bbggrr & 0xFF000000u) == kSystem)
        return systemColor(bbggrr & 0xFFu);
    return QColor(int(bbggrr & 0xFF), int((bbggrr >> 8) & 0xFF), int((bbggrr >> 16) & 0xFF));
}

// toRgb comes first because the colour may be held in another model, such as HSV. Alpha is lost,
// and an invalid colour gives 0, the same as black, so callers must test validity beforehand.
quint32 colorToNumber(const QColor& color)
{
    const QColor c = color.toRgb();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QColor colorFromString(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    auto result = [&](bool good, QColor c) {
        if (ok)
            *ok = good;
        return c;
    };
    // A text beginning with "cl" is settled here: an unknown name fails and is not tried as a
    // number.
    if (t.startsWith(QLatin1String("cl"), Qt::CaseInsensitive)) {
        for (const Named& n : kFixed)
            if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
                return result(true, colorFromNumber(n.value));
        for (const Named& n : kSystemNames)
            if (t.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
                return result(true, systemColor(n.value));
        // Success with an invalid colour: only `ok` tells "no colour" from a text that could not
        // be read.
        if (t.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0
            || t.compare(QLatin1String("clDefault"), Qt::CaseInsensitive) == 0)
            return result(true, QColor());
        return result(false, QColor());
    }
    quint32 n = 0;
    // clNone ($1FFFFFFF) and clDefault ($20000000) as numbers.
    if (parseNumber(t, n)) {
        // Tested before the conversion, which ignores these top bytes and would turn them into
        // white and black.
        if (n == 0x1FFFFFFFu || n == 0x20000000u)
            return result(true, QColor());
        QColor c = colorFromNumber(n);
        // Fails for a system index without a colour, such as $FF000063 (index 99).
        return result(c.isValid(), c);
    }
    return result(false, QColor());
}

QString colorToString(const QColor& color)
{
    if (!color.isValid())
        return QStringLiteral("clNone");
    // A colour that came from a system name is written as its present RGB value, not as that name.
    const quint32 n = colorToNumber(color);
    // 0xC0C0C0 comes out as clSilver, since clLtGray stands later in the table.
    for (const Named& f : kFixed)
        if (f.value == n)
            return QLatin1String(f.name);
    // Red 1, green 2, blue 3 is written "$00030201", which colorFromString reads back to the same
    // colour.
    return QStringLiteral("$%1").arg(n, 8, 16, QLatin1Char('0')).toUpper();
}

// 12968674 is 0xC5E2E2: red 226, green 226, blue 197.
QColor editFieldColor() { return colorFromNumber(12968674); }

void paintEntryFocus(QWidget* entry, bool focused)
{
    QPalette p = entry->palette();
    const QColor cor = focused ? colorFromNumber(16248543u) : editFieldColor();
    p.setColor(QPalette::Base, cor);
    // Button is set along with Base because some widgets, such as combo boxes in certain styles,
    // fill themselves with that role.
    p.setColor(QPalette::Button, cor);
    entry->setPalette(p);
}

void paintEditField(QWidget* field, const QColor& color)
{
    // Painted already: a palette set again still goes through the widget's.
    const QPalette& atual = field->palette();
    // The attribute tells a palette set on the widget from an inherited one, which could change
    // with the parent. The three groups are compared because setColor without a group writes them
    // all.
    if (field->testAttribute(Qt::WA_SetPalette) && atual.color(QPalette::Active, QPalette::Base) == color &&
        atual.color(QPalette::Inactive, QPalette::Base) == color && atual.color(QPalette::Disabled, QPalette::Base) == color)
        return;
    QPalette p = field->palette();
    p.setColor(QPalette::Base, color);
    field->setPalette(p);
}

void paintTitle(QWidget* title, const QColor& color)
{
    QPalette p = title->palette();
    p.setColor(QPalette::Window, color);
    p.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(p);
}

namespace {

// Fills its header with the colour before the header paints its frame.
class HeaderBackdrop final : public QObject {
public:
    // The header is both parent and watched object, so the filter lives as long as the header and
    // its cast to QWidget holds.
    explicit HeaderBackdrop(QWidget* header) : QObject(header) { header->installEventFilter(this); }
    QColor color;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && color.isValid()) {
            auto* header = static_cast<QWidget*>(watched);
            // The temporary painter ends with this statement; it must be closed before the header
            // opens its own on the same widget.
            QPainter(header).fillRect(header->rect(), color);
        }
        // False lets the event go on, so the header draws its frame and text over the fill.
        return false;
    }
};

// The header keeps its backdrop by a property: looking through its children
// for it cost more than the colour's change.
constexpr char kHeaderBackdrop[] = "tavFundoCabecalho";

HeaderBackdrop* headerBackdrop(const QWidget* header)
{
    // Null when the property was never set. The cast relies on paintHeader alone storing an object
    // under this name.
    return static_cast<HeaderBackdrop*>(header->property(kHeaderBackdrop).value<QObject*>());
}

}  // namespace

void paintHeader(QWidget* header, const QColor& color)
{
    HeaderBackdrop* fundo = headerBackdrop(header);
    // Set up once per header; later calls change just the colour, so the white text is not applied
    // again.
    if (!fundo) {
        fundo = new HeaderBackdrop(header);
        header->setProperty(kHeaderBackdrop, QVariant::fromValue<QObject*>(fundo));
        header->setAutoFillBackground(false);
        QPalette p = header->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        header->setPalette(p);
    }
    // A new backdrop starts with an invalid colour, so a first valid colour gets past this test;
    // repeating a colour costs no repaint.
    if (fundo->color == color) return;
    fundo->color = color;
    header->update();
}

QColor headerColor(const QWidget* header)
{
    const HeaderBackdrop* fundo = headerBackdrop(header);
    return fundo ? fundo->color : QColor();
}

}  // namespace ui
