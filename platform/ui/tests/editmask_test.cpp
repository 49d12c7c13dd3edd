/*
 * Table-driven checks of mask handling in both directions: EditMask::parse turns a mask into a
 * QLineEdit input mask and a literals flag, and value() turns the text a real line edit displays
 * back into the value to keep.
 */
#include <QtWidgets/QLineEdit>
#include <gtest/gtest.h>

#include "platform/ui/EditMask.h"

using namespace ui;

TEST(EditMask, TranslatesTheSystemNotation)
{
    struct Case {
        const char* mask;
        const char* inputMask;
        bool saveLiterals;
    };
    // The second part sets saveLiterals: 0 gives false, 1 or no part gives true. Digit codes swap,
    // as QLineEdit requires a digit at 9 and not at 0: !99/99/9999 becomes 00/00/0000. A mask of
    // literals alone gives no input mask.
    const Case cases[] = {
        {"!99/99/9999;1;_", "00/00/0000;_", true},
        {"000.000.000-00;0;_", "999.999.999-99;_", false},
        {"00.000-000;0; ", "99.999-999; ", false},
        {">LLL-0000;1;_", ">AAA-9999;_", true},
        {"<>aAcC#", "!nNxX#;_", true},
        {"!90:00;1;_", "09:99;_", true},
        // Literals that mean something to the line edit are escaped.
        {"BH-0;1;_", "\\B\\H-9;_", true},
        {"\\0\\9-0;0;*", "\\0\\9-9;*", false},
        {"", "", true},
        {"---", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const EditMask m = EditMask::parse(QString::fromUtf8(c.mask));
        EXPECT_EQ(m.inputMask, QString::fromUtf8(c.inputMask));
        EXPECT_EQ(m.saveLiterals, c.saveLiterals);
    }
}

TEST(EditMask, ValueFromWhatTheLineEditShows)
{
    struct Case {
        const char* mask;
        const char* typed;   // given to setText, as a stored value comes in
        const char* shown;
        const char* value;
    };
    // With flag 0 the literals are dropped; with 1 they stay, yet an unfilled date still gives an
    // empty value, not its separators.
    const Case cases[] = {
        {"000.000.000-00;0;_", "12345678901", "123.456.789-01", "12345678901"},
        {"000.000.000-00;0;_", "", "___.___.___-__", ""},
        {"!99/99/9999;1;_", "25/12/2024", "25/12/2024", "25/12/2024"},
        {"!99/99/9999;1;_", "", "__/__/____", ""},
        {">LL;1;_", "sp", "SP", "SP"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const EditMask m = EditMask::parse(QString::fromUtf8(c.mask));
        QLineEdit edit;
        edit.setInputMask(m.inputMask);
        edit.setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(edit.displayText(), QString::fromUtf8(c.shown));
        // displayText() keeps the blank characters of unfilled positions, which text() would
        // remove.
        EXPECT_EQ(m.value(edit.displayText()), QString::fromUtf8(c.value));
    }
}
