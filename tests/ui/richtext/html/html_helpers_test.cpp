/*
 * Pins the small text and colour conversions used around the HTML view: colours to and from CSS
 * hex, comment stripping, reading a version from a user agent, detecting a dark palette and
 * turning links into paths. Inputs and results sit in tables, and unusable input has a defined
 * result such as clNone, 0 or the text unchanged. Two tests replace the application-wide palette
 * and put it back at the end, so later tests in the process see the original colours.
 */
#include "ui/richtext/html/html_helpers.h"

#include "tests/ui/richtext/html/browser_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

// TColor keeps red in the lowest byte, so #123456 becomes 0x563412. Read as a number, #FFF is
// 0x000FFF: red 00, green 0F, blue FF. A 0x prefix or a blank after the # is refused, although
// Qt's own number parsing would accept both.
TEST(HtmlHelpers, CssHexToColorReadsRedGreenBlue)
{
    const struct
    {
        const char *text;
        TColor expected;
    } cases[] = {
        {"#FF0000", clRed},    {"#00ff00", 0x00FF00}, {"#0000FF", 0xFF0000}, {"#123456", 0x563412},
        {"#FFF", 0xFF0F00},  // no shorthand: the number FFF
        {"#1FF0000", clRed}, // bits above the low three bytes are dropped
        {"", clNone},          {"red", clNone},       {"#GG0000", clNone},   {"#", clNone},
        {"#FFFFFFFF", clNone}, {"#0x12", clNone},     {"# 12", clNone},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CssHexToColor(QString::fromLatin1(c.text)), c.expected) << c.text;
}

TEST(HtmlHelpers, ColorToCssHexWritesUpperCaseRedGreenBlue)
{
    const struct
    {
        TColor color;
        const char *expected;
    } cases[] = {
        {clRed, "#FF0000"},    {clBlack, "#000000"},  {clWhite, "#FFFFFF"},
        {0x563412, "#123456"}, {0xABCDEF, "#EFCDAB"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColorToCssHex(c.color), QString::fromLatin1(c.expected)) << c.expected;
    // System colours are resolved through the palette first.
    QPalette palette = QApplication::palette();
    // Copied before the change below, so it still holds the original colours. The check uses
    // EXPECT, which carries on after a failure and lets the restore run.
    const QPalette saved = palette;
    palette.setColor(QPalette::Text, QColor(0x12, 0x34, 0x56));
    QApplication::setPalette(palette);
    EXPECT_EQ(ColorToCssHex(clWindowText), QStringLiteral("#123456"));
    QApplication::setPalette(saved);
}

// Pairs are removed from left to right until no complete one is left, so an unclosed start stays
// in the text. An end mark ahead of the first start stops the work at once, leaving even the later
// complete comment.
TEST(HtmlHelpers, StripHtmlCommentsRemovesCompleteComments)
{
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"a<!--x-->b<!--y-->c", "abc"},
        {"<!--x--><P>&nbsp;</P>", "<P>&nbsp;</P>"},
        {"a-->b<!--c-->d", "a-->b<!--c-->d"}, // the first end comes before the first start
        {"a<!--b", "a<!--b"},
        {"a<!--b-->c<!--d", "ac<!--d"},
        {"plain", "plain"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StripHtmlComments(QString::fromLatin1(c.text)), QString::fromLatin1(c.expected)) << c.text;
}

// The number follows MSIE or, for Trident agents, rv:. It needs its closing mark: "MSIE 9.5" at
// the end of the text gives 0, as do agents of other engines.
TEST(HtmlHelpers, BrowserEngineVersionReadsTheNumber)
{
    const struct
    {
        const char *agent;
        double expected;
    } cases[] = {
        {"Mozilla/4.0 (compatible; MSIE 7.0; Windows NT 6.1)", 7},
        {"Mozilla/5.0 (compatible; MSIE 10.0; Windows NT 6.2)", 10},
        {"Mozilla/5.0 (Windows NT 6.3; Trident/7.0; rv:11.0) like Gecko", 11},
        {"Mozilla/5.0 (MSIE 9.5", 0},
        {"Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 Chrome/102.0 Safari/537.36", 0},
        {"MSIE x.y;", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(BrowserEngineVersion(QString::fromLatin1(c.agent)), c.expected) << c.agent;
}

TEST(HtmlHelpers, TheDarkLookFollowsTheWindowColour)
{
    const QPalette saved = QApplication::palette();
    for (const auto &[window, dark] :
         {std::pair{QColor(0x2B, 0x2B, 0x2B), true}, std::pair{QColor(0xF0, 0xF0, 0xF0), false},
          std::pair{QColor(0x80, 0x80, 0x80), false}}) {
        QPalette palette = saved;
        palette.setColor(QPalette::Window, window);
        // Base is set along with Window, so the two roles never disagree during the check. The
        // middle grey 0x80 already counts as light.
        palette.setColor(QPalette::Base, window);
        QApplication::setPalette(palette);
        EXPECT_EQ(IsStyleDark(), dark) << window.name().toStdString();
    }
    QApplication::setPalette(saved);
}

// File links lose their scheme and have %20 decoded; a server name keeps its two leading slashes.
// For about: links the prefix goes, and "blank" with it, so about:blank#top leaves #top. Other
// schemes come back unchanged, with forward slashes even when backslashes are asked for.
TEST(HtmlHelpers, UrlToFilePathFollowsTheLinkRules)
{
    const struct
    {
        const char *url;
        bool backslashes;
        const char *expected;
    } cases[] = {
        {"file:///home/user/a%20b.txt", false, "/home/user/a b.txt"},
        {"file:///home/user/a%20b.txt", true, "\\home\\user\\a b.txt"},
        {"file://server/share/x.doc", false, "//server/share/x.doc"},
        {"about:blank", false, ""},
        {"about:blank#top", false, "#top"},
        {"about:report.htm", true, "report.htm"},
        {"http://example.org/a/b", true, "http://example.org/a/b"},
        {"mailto:a@example.org", false, "mailto:a@example.org"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UrlToFilePath(QString::fromLatin1(c.url), c.backslashes), QString::fromLatin1(c.expected))
            << c.url;
}
