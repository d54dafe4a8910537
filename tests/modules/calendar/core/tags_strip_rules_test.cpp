#include "modules/calendar/core/tags_strip_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

TEST(TagsStripRulesTest, Names)
{
    struct Case
    {
        const char *Tags;
        bool Sort;
        QStringList Expected;
    };
    const Case cases[] = {
        {"", false, {}},
        {"b,a", false, {"b", "a"}},
        {"b,a", true, {"a", "b"}},
        // Blanks around names and empty names between commas are dropped; case does not order.
        {" b , ,A ,", true, {"A", "b"}},
        {"Work,home,Holiday", true, {"Holiday", "home", "Work"}},
        {"Work,home,Holiday", false, {"Work", "home", "Holiday"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TagsStripNames(QString::fromUtf8(c.Tags), c.Sort), c.Expected)
            << c.Tags << " sort " << c.Sort;
}

TEST(TagsStripRulesTest, ExplorerTakesTagsWithoutBlanksAfterCommas)
{
    EXPECT_EQ(TagsForExplorer(QStringLiteral("a, b,c, d e")), QStringLiteral("a,b,c,d e"));
    EXPECT_EQ(TagsForExplorer(QString()), QString());
}

// KeepHalf: the to-do editor's title keeps at least half of the panel, so the strip gets the
// smaller of half the panel and what the title leaves.
TEST(TagsStripRulesTest, Layout)
{
    struct Case
    {
        const char *Name;
        bool KeepHalf;
        std::vector<int> Texts;
        int DeleteWidth;
        int ClientWidth;
        int TitleWidth;
        int TitleMargins;
        // Expected.
        int Room;
        bool Shrunk;
        std::vector<int> Left;
        std::vector<int> Width;
        int StripWidth;
    };
    const Case cases[] = {
        // Room := 600 - 100 - 10 - 5; the buttons fit as they are.
        {"fits", false, {30, 40}, 15, 600, 100, 10, 485, false, {4, 65}, {57, 67}, 142},
        // Room 393 beside a short title; fixed parts 3 * (4 + 12 + 15) = 93, ratio (393 - 93) / 600.
        {"short title shrinks",
         false,
         {100, 200, 300},
         15,
         500,
         102,
         0,
         393,
         true,
         {4, 85, 216},
         {77, 127, 177},
         403},
        // A long title still leaves half the panel; read-only buttons have no delete part.
        {"long title half panel", false, {100, 100}, 0, 364, 360, 0, 182, true, {4, 95}, {87, 87}, 192},
        // Less room than the fixed parts: each button keeps its allowance and delete button.
        {"no room", false, {50, 50}, 15, 100, 100, 0, 50, true, {4, 35}, {27, 27}, 72},
        // Exactly the room: no shrinking.
        {"ends on room", false, {24}, 15, 110, 50, 0, 55, false, {4}, {51}, 65},
        {"one pixel over", false, {25}, 15, 110, 50, 0, 55, true, {4}, {51}, 65},
        // A short title leaves 485, but the strip gets half of 600; the buttons fit in it.
        {"short title, fits in half", true, {30, 40}, 15, 600, 100, 10, 300, false, {4, 65}, {57, 67}, 142},
        // Fixed parts 3 * (12 + 15) and three gaps of 4 leave the texts 300 - 93 = 207, shared by
        // 100 : 200 : 300 and rounded down.
        {"many tags shrink to half",
         true,
         {100, 200, 300},
         15,
         600,
         100,
         10,
         300,
         true,
         {4, 69, 169},
         {61, 96, 130},
         309},
        // A long title leaves less than half: the strip gets what it leaves.
        {"long title, what it leaves", true, {50, 50}, 0, 400, 300, 0, 95, true, {4, 51}, {43, 43}, 104},
    };
    for (const Case &c : cases) {
        TTagsStripInput input;
        input.TextWidths = c.Texts;
        input.DeleteWidth = c.DeleteWidth;
        input.ClientWidth = c.ClientWidth;
        input.TitleWidth = c.TitleWidth;
        input.TitleMargins = c.TitleMargins;
        input.TitleKeepsHalf = c.KeepHalf;
        const TTagsStripLayout layout = LayoutTagsStrip(input);
        EXPECT_EQ(layout.Room, c.Room) << c.Name;
        EXPECT_EQ(layout.Shrunk, c.Shrunk) << c.Name;
        EXPECT_EQ(layout.Left, c.Left) << c.Name;
        EXPECT_EQ(layout.Width, c.Width) << c.Name;
        EXPECT_EQ(layout.StripWidth, c.StripWidth) << c.Name;
        EXPECT_EQ(layout.StripLeft, c.ClientWidth - c.StripWidth) << c.Name;
        EXPECT_EQ(layout.TitleRightMargin, 5 + c.StripWidth) << c.Name;
        if (c.Shrunk && c.Room >= int(c.Texts.size()) * (4 + 12 + c.DeleteWidth))
            EXPECT_LE(layout.Left.back() + layout.Width.back(), layout.Room)
                << c.Name << ": ends within the room";
        if (c.KeepHalf)
            EXPECT_LE(layout.Left.back() + layout.Width.back(), c.ClientWidth / 2)
                << c.Name << ": the title keeps at least half";
    }
}

} // namespace
