/*
 * Checks the helpers that prepare what goes into a message: HTML for pictures, tables, quotes and
 * symbols, plain-text quoting, the places of the drop panels and the refusal of certain attachment
 * drags. The inputs are plain values such as widths, ids and rectangles, so no editor window is
 * needed. The markup is compared as exact text, so even a changed attribute order or space fails a
 * test.
 */
#include "modules/message/core/insert_logic.h"

#include <gtest/gtest.h>

using namespace ComposerInsert;

TEST(InsertLogicTest, PictureExtensions)
{
    // Only the last extension of the file name counts, in any case: "archive.png.zip" is no
    // picture, nor is a file without an extension in a folder called "dir.png". Image formats
    // outside the accepted set, such as webp and svg, are refused as well.
    const struct
    {
        const char *name;
        bool picture;
    } cases[] = {
        {"/tmp/a.png", true},       {"/tmp/A.JPG", true},    {"shot.jfif", true},    {"x.Gif", true},
        {"icon.ico", true},         {"old.wmf", true},       {"a.jpe", true},        {"b.dib", true},
        {"report.pdf", false},      {"picture.webp", false}, {"noextension", false}, {"/dir.png/file", false},
        {"archive.png.zip", false}, {"vector.svg", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsPictureFile(QString::fromLatin1(c.name)), c.picture) << c.name;
}

// The 96 % rule in a 1000 pixel editor: floor(960) is the threshold; 0 is an unreadable width.
TEST(InsertLogicTest, PictureWidthRule)
{
    const struct
    {
        // The threshold itself already counts as too wide: 960 of 1000 gets the width attribute,
        // 959 does not. A width of 0 lies below it, so such a picture goes in without one.
        int width, editor;
        const char *html;
    } cases[] = {
        {2000, 1000, R"(<img border="0" src="cid:AB" width="96%" />)"},
        {960, 1000, R"(<img border="0" src="cid:AB" width="96%" />)"},
        {959, 1000, R"(<img border="0" src="cid:AB" />)"},
        {0, 1000, R"(<img border="0" src="cid:AB" />)"},
        {99, 104, R"(<img border="0" src="cid:AB" width="96%" />)"}, // floor(99.84) = 99
        {98, 104, R"(<img border="0" src="cid:AB" />)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PictureHTML(QStringLiteral("cid:AB"), c.width, c.editor), QString::fromLatin1(c.html))
            << c.width << " in " << c.editor;
}

TEST(InsertLogicTest, PictureSourceIsEscaped)
{
    // The source stands inside a quoted attribute. Left unescaped, its quote would end the
    // attribute and the rest would turn into markup.
    EXPECT_EQ(PictureHTML(QStringLiteral("cid:\"><script>"), 10, 1000),
              QStringLiteral("<img border=\"0\" src=\"cid:&quot;&gt;&lt;script&gt;\" />"));
}

TEST(InsertLogicTest, Tables)
{
    const struct
    {
        // The width is divided among the columns in whole numbers: 600 / 4 gives 150, while 100 /
        // 3 gives 33 and leaves one percent unassigned.
        int rows, cols, width;
        bool percent;
        const char *html;
    } cases[] = {
        {2, 4, 600, false,
         "<table border=1 cellspacing=0 cellpadding=2 width=600><tr><td width=150></td><td width=150></td>"
         "<td width=150></td><td width=150></td></tr><tr><td width=150></td><td width=150></td>"
         "<td width=150></td><td width=150></td></tr></table>"},
        {1, 3, 100, true,
         "<table border=1 cellspacing=0 cellpadding=2 width=100%><tr><td width=33%></td><td width=33%></td>"
         "<td width=33%></td></tr></table>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableHTML(c.rows, c.cols, c.width, c.percent), QString::fromLatin1(c.html));
}

TEST(InsertLogicTest, PlainQuotes)
{
    const struct
    {
        // All three kinds of line break come out as CRLF, and a last line without one gains it. A
        // break at the very end adds no empty quoted line. Empty lines and lines already quoted
        // get the bare sign without a space, so nested quotes read ">>".
        QString text, quoted;
    } cases[] = {
        {QStringLiteral("a\nb"), QStringLiteral("> a\r\n> b\r\n")},
        {QStringLiteral("a\r\nb\r\n"), QStringLiteral("> a\r\n> b\r\n")},
        {QStringLiteral("a\r\rb"), QStringLiteral("> a\r\n>\r\n> b\r\n")},
        {QStringLiteral("one"), QStringLiteral("> one\r\n")},
        {QStringLiteral("> quoted"), QStringLiteral(">> quoted\r\n")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuotePlainText(c.text), c.quoted) << c.text.toStdString();
}

TEST(InsertLogicTest, QuoteAndSymbolHTML)
{
    // The quoted content is taken as HTML and passes through unescaped, unlike the font name of a
    // symbol below.
    EXPECT_EQ(QuoteHTML(QStringLiteral("<b>x</b>")),
              QStringLiteral("<BLOCKQUOTE style=\"PADDING-RIGHT:0px;PADDING-LEFT:5px;MARGIN-LEFT:5px;"
                             "BORDER-LEFT:#0000ff 2px solid;MARGIN-RIGHT:0px\"><b>x</b></BLOCKQUOTE>"));
    EXPECT_EQ(SymbolHTML(QStringLiteral("Wingdings"), 9731),
              QStringLiteral("<font face=\"Wingdings\">&#9731;</font>"));
    EXPECT_EQ(SymbolHTML(QStringLiteral("A\"B<"), 65),
              QStringLiteral("<font face=\"A&quot;B&lt;\">&#65;</font>"));
}

TEST(InsertLogicTest, PictureDigitsAreSixteenUpperHex)
{
    // Four digits are padded with twelve zeros; the largest signed 64-bit value fills all sixteen.
    EXPECT_EQ(PictureDigits(0x1a2b), QStringLiteral("0000000000001A2B"));
    EXPECT_EQ(PictureDigits(0x7fffffffffffffffLL), QStringLiteral("7FFFFFFFFFFFFFFF"));
}

// Body 0,0 418 × 400 with an 18 pixel scroll bar: 400 wide for the panels.
TEST(InsertLogicTest, DropPanelPlaces)
{
    const QRect body(0, 0, 418, 400);
    const TDropPanels pictures = DropPanelRects(body, true, 18);
    // A margin of 20 surrounds each panel: 400 - 40 = 360 wide, and (400 - 60) / 2 = 170 high. The
    // second starts at 20 + 170 + 20 = 210.
    EXPECT_EQ(pictures.Inline, QRect(20, 20, 360, 170));
    EXPECT_EQ(pictures.AsFile, QRect(20, 210, 360, 170));
    const TDropPanels files = DropPanelRects(body, false, 18);
    EXPECT_TRUE(files.Inline.isEmpty());
    EXPECT_EQ(files.AsFile, QRect(20, 20, 360, 360));
    // An odd height: both halves take the larger part.
    const TDropPanels odd = DropPanelRects(QRect(10, 5, 218, 101), true, 18);
    // 101 - 60 leaves 41, so each panel is 21 high. The lower one keeps its bottom margin, ending
    // at 86 of 106, and the gap between them shrinks to 19.
    EXPECT_EQ(odd.Inline, QRect(30, 25, 160, 21));
    EXPECT_EQ(odd.AsFile, QRect(30, 65, 160, 21));
}

TEST(InsertLogicTest, OwnAttachmentDrags)
{
    const struct
    {
        // A drag is refused when its id equals either of the other two. A dragged id of 0 never
        // matches, even where those are 0 as well.
        qint64 dragged, message, source;
        bool refused;
    } cases[] = {
        {0, 0, 0, false}, {0, 5, 7, false}, {5, 5, 7, true},
        {7, 5, 7, true},  {9, 5, 7, false}, {9, 5, 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsOwnAttachmentDrag(c.dragged, c.message, c.source), c.refused)
            << c.dragged << " " << c.message << " " << c.source;
}
