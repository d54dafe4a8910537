#include "ui/common/attachments_strip_logic.h"

#include <gtest/gtest.h>

namespace {

// One pixel per character keeps the expected names readable.
int stripCharWidth(const QString &s)
{
    return int(s.size());
}

} // namespace

TEST(AttachmentStripLogic, ShortenFileNameCutsTheStemAroundDotsAndKeepsTheExtension)
{
    struct Case
    {
        const char *name;
        int maxWidth;
        const char *expected;
    };
    const Case cases[] = {
        {"short.txt", 3, "short.txt"},                 // five characters of stem stay whole
        {"abcdefghijkl.pdf", 100, "abcdefghijkl.pdf"}, // fits
        {"abcdefghijkl.pdf", 15, "abcd...ijkl.pdf"},   // the tail gives first when longer
        {"abcdefghijkl.pdf", 12, "abc...kl.pdf"},      // characters go from the longer side
        {"abcdefghijkl.pdf", 3, "a...l.pdf"},          // never below one character each side
        {"report.final.version.docx", 16, "repo...sion.docx"},
        {"abcdefghijkl", 9, "abc...jkl"}, // no extension
    };
    for (const Case &c : cases) {
        const QString result = ShortenFileName(QString::fromLatin1(c.name), stripCharWidth, c.maxWidth);
        EXPECT_EQ(result, QString::fromLatin1(c.expected)) << c.name << " in " << c.maxWidth;
        const QString name = QString::fromLatin1(c.name);
        const int dot = name.lastIndexOf(u'.');
        if (dot > 0) {
            EXPECT_TRUE(result.endsWith(name.mid(dot))) << c.name;
        }
    }
}

TEST(AttachmentStripLogic, FiveButtonsWithRoomForThreeFillTheFirstRowAndWrap)
{
    // Add button 90 wide, the manager button at 420, rows 500 wide; names 100 to 300 wide.
    const std::vector<TStripButtonWidths> five(5, {100, 300});
    const TStripLayout layout = LayoutStripButtons(five, 90, 420, 500);
    EXPECT_EQ(layout.Rows, 2);
    const std::vector<TStripButtonPlace> expected = {
        {0, 90, 110}, {0, 199, 110}, {0, 308, 110}, // 32 pixels shared out, neighbours overlapping
        {1, 0, 250},  {1, 249, 250},                // the second row starts at the left edge
    };
    EXPECT_EQ(layout.Buttons, expected);
    // The first row ends within two pixels of its limit (integer shares).
    const TStripButtonPlace &third = layout.Buttons[2];
    EXPECT_LE(third.Left + third.Width, 420);
    EXPECT_GE(third.Left + third.Width, 418);
}

TEST(AttachmentStripLogic, ButtonsGrowNoWiderThanTheirWholeName)
{
    const TStripLayout layout = LayoutStripButtons({{60, 80}, {60, 200}}, 0, 1000, 1000);
    ASSERT_EQ(layout.Buttons.size(), 2u);
    EXPECT_EQ(layout.Rows, 1);
    EXPECT_EQ(layout.Buttons[0], (TStripButtonPlace{0, 0, 80}));
    EXPECT_EQ(layout.Buttons[1], (TStripButtonPlace{0, 79, 200}));
    // A button wider than the row still gets a row of its own.
    const TStripLayout wide = LayoutStripButtons({{300, 300}, {300, 300}}, 50, 200, 250);
    EXPECT_EQ(wide.Rows, 3);
    EXPECT_EQ(wide.Buttons[0].Row, 1);
    EXPECT_EQ(wide.Buttons[1].Row, 2);
}

TEST(AttachmentStripLogic, SplitterSnapsToWholeRowsBetweenOneAndFive)
{
    struct Case
    {
        int height, rows;
    };
    // Margins 9, rows 20 high.
    const Case cases[] = {{0, 1}, {29, 1}, {38, 1}, {40, 2}, {49, 2}, {58, 2}, {60, 3}, {109, 5}, {400, 5}};
    for (const Case &c : cases) {
        EXPECT_EQ(StripRowsForHeight(c.height, 9, 20), c.rows) << c.height;
        EXPECT_EQ(StripHeightForRows(c.rows, 9, 20), c.rows * 20 + 9);
    }
}

TEST(AttachmentStripLogic, SaveAllKeepsTheBaseNameInsideTheFolder)
{
    struct Case
    {
        const char *stored, *expected;
    };
    const Case cases[] = {
        {"letter.pdf", "/out/letter.pdf"},
        {"../x", "/out/x"},
        {"../../etc/passwd", "/out/passwd"},
        {"a/b/c.txt", "/out/c.txt"},
        {"C:\\Users\\x.exe", "/out/x.exe"},
        {"..", "/out/attachment"},
        {"", "/out/attachment"},
        {"dir/", "/out/attachment"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SaveAllTargetName(QStringLiteral("/out"), QString::fromLatin1(c.stored)),
                  QString::fromLatin1(c.expected))
            << c.stored;
    EXPECT_EQ(SaveAllTargetName(QStringLiteral("/out/"), QStringLiteral("../x")), QStringLiteral("/out/x"));
}
