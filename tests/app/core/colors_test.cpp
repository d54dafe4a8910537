/*
 * Checks how colour identifiers become colour values and how system colours become plain RGB. The
 * second test swaps the global lookup function that ResolveColor consults, so it has to put the
 * default back before it ends.
 */
#include "app/core/colors.h"

#include <gtest/gtest.h>

TEST(Colors, IdentifiersNameColours)
{
    const struct
    {
        const char *ident;
        bool known;
        TColor color;
    } cases[] = {
        {"clRed", true, ColorFromRGB(255, 0, 0)},
        {"CLRED", true, ColorFromRGB(255, 0, 0)},
        {"clNavy", true, ColorFromRGB(0, 0, 128)},
        {"clMoneyGreen", true, ColorFromRGB(192, 220, 192)},
        {"clWindowText", true, clWindowText},
        {"clhighlight", true, clHighlight},
        {"clNone", true, clNone},
        {"clMenuBar", true, clSystemColor | 30},
        {"red", false, 0},
        {"clRedish", false, 0},
        {"", false, 0},
    };
    for (const auto &c : cases) {
        TColor color = 0;
        EXPECT_EQ(IdentToColor(QString::fromLatin1(c.ident), color), c.known) << c.ident;
        // The colour is compared for known names alone; what an unknown name leaves in the
        // variable is not part of the contract tested here.
        if (c.known) {
            EXPECT_EQ(color, c.color) << c.ident;
        }
    }
}

TEST(Colors, SystemColoursResolveThroughTheInstalledPalette)
{
    EXPECT_EQ(ResolveColor(ColorFromRGB(1, 2, 3)), ColorFromRGB(1, 2, 3));
    EXPECT_EQ(ResolveColor(clWindow), clWhite);
    EXPECT_EQ(ResolveColor(clWindowText), clBlack);
    EXPECT_EQ(ResolveColor(clSystemColor | 200), clBlack); // no such entry
    EXPECT_EQ(ResolveColor(clNone), 0xFFFFFFu);

    // Index 5 is clWindow. The function answers with the system bit still set, and ResolveColor
    // must strip it to give 20, 20, 20.
    SetSystemColorFunc(
        [](int index) { return index == 5 ? ColorFromRGB(20, 20, 20) | clSystemColor : clWhite; });
    EXPECT_EQ(ResolveColor(clWindow), ColorFromRGB(20, 20, 20));
    EXPECT_EQ(ResolveColor(clHighlight), clWhite);
    // An empty function restores the built-in palette; otherwise later tests in the process would
    // see these colours.
    SetSystemColorFunc({});
    EXPECT_EQ(ResolveColor(clWindow), clWhite);
}
