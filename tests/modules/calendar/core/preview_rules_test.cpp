#include "modules/calendar/core/preview_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

TEST(PreviewRulesTest, ReloadOnlyOnFocusChange)
{
    struct Case
    {
        bool TableMode;
        qint64 Current, Last;
        bool Force, Expected;
    };
    const Case cases[] = {
        {true, 5, 5, false, false},                             // the same row focused again keeps the pane
        {true, 6, 5, false, true},   {true, 0, 5, false, true}, // the focus left the events: the pane empties
        {true, 5, 5, true, true},                               // the event itself changed
        {false, 6, 5, false, false},                            // planners show no preview
        {false, 5, 5, true, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreviewMustReload(c.TableMode, c.Current, c.Last, c.Force), c.Expected)
            << c.TableMode << ' ' << c.Current << ' ' << c.Last << ' ' << c.Force;
}

TEST(PreviewRulesTest, LayoutEntries)
{
    struct Case
    {
        bool Right, Show, Vertical;
        bool Ticked;
        TPreviewPlacement Chosen;
    };
    const Case cases[] = {
        // The ticked entry hides the pane and keeps its place for the next time.
        {false, true, false, true, {false, false}},
        {true, true, true, true, {false, true}},
        // The other entry moves the shown pane.
        {true, true, false, false, {true, true}},
        {false, true, true, false, {true, false}},
        // A hidden pane shows no tick; either entry shows it in its place.
        {false, false, true, false, {true, false}},
        {true, false, false, false, {true, true}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(PreviewPlacementTicked(c.Right, c.Show, c.Vertical), c.Ticked)
            << c.Right << c.Show << c.Vertical;
        EXPECT_EQ(PreviewPlacementChosen(c.Right, c.Show, c.Vertical), c.Chosen)
            << c.Right << c.Show << c.Vertical;
    }
}

TEST(PreviewRulesTest, TagStrip)
{
    struct Case
    {
        const char *Name;
        std::vector<int> Text;
        bool ReadOnly;
        int Room;
        bool Visible;
        std::vector<int> Left, Width;
        int AddLeft, StripWidth;
        bool Shrunk;
    };
    const Case cases[] = {
        {"read-only without tags", {}, true, 500, false, {}, {}, -1, 0, false},
        {"writable without tags: the add button alone", {}, false, 500, true, {}, {}, 0, 30, false},
        {"writable", {30, 40}, false, 500, true, {4, 65}, {57, 67}, 132, 162, false},
        {"read-only: no delete, no add", {30, 40}, true, 500, true, {4, 50}, {42, 52}, -1, 117, false},
        {"exactly fits", {30, 40}, false, 152, true, {4, 65}, {57, 67}, 132, 162, false},
        // (100 - (162 - 70)) / 70 of each text width, the fixed parts kept.
        {"writable shrinks", {30, 40}, false, 100, true, {4, 38}, {30, 31}, 69, 99, true},
        // (60 - (117 - 70)) / 70.
        {"read-only shrinks", {30, 40}, true, 60, true, {4, 25}, {17, 19}, -1, 59, true},
        // No room at all: captions go to nothing, the crosses stay.
        {"no room", {30, 40}, false, 0, true, {4, 35}, {27, 27}, 62, 92, true},
    };
    for (const Case &c : cases) {
        TPreviewTagsInput in;
        in.TextWidths = c.Text;
        in.ReadOnly = c.ReadOnly;
        in.AddWidth = 20;
        in.Room = c.Room;
        const TPreviewTagsLayout out = LayoutPreviewTags(in);
        EXPECT_EQ(out.Visible, c.Visible) << c.Name;
        EXPECT_EQ(out.Left, c.Left) << c.Name;
        EXPECT_EQ(out.Width, c.Width) << c.Name;
        EXPECT_EQ(out.AddLeft, c.AddLeft) << c.Name;
        EXPECT_EQ(out.StripWidth, c.StripWidth) << c.Name;
        EXPECT_EQ(out.Shrunk, c.Shrunk) << c.Name;
    }
}

TEST(PreviewRulesTest, TagStripShrinksByOneRatio)
{
    TPreviewTagsInput in;
    in.TextWidths = {200, 100, 50};
    in.AddWidth = 20;
    in.Room = 250;
    const TPreviewTagsLayout out = LayoutPreviewTags(in);
    ASSERT_TRUE(out.Shrunk);
    const int fixed = in.Padding + in.DeleteWidth;
    const int a = out.Width[0] - fixed, b = out.Width[1] - fixed, c = out.Width[2] - fixed;
    EXPECT_NEAR(a, 2 * b, 1);
    EXPECT_NEAR(b, 2 * c, 1);
    EXPECT_LE(out.AddLeft + in.AddWidth, in.Room);
}

TEST(PreviewRulesTest, TagBoxIcon)
{
    struct Case
    {
        int Height, Chips, Width;
        bool Icon;
    };
    const Case cases[] = {
        {15, 10, 200, true}, // under 16 px: the icon, however wide the box
        {16, 10, 200, false}, {40, 194, 200, false},
        {40, 195, 200, true}, // the chips must leave the right margin free
        {40, 300, 200, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TagBoxShowsIcon(c.Height, 16, c.Chips, c.Width, 5), c.Icon)
            << c.Height << ' ' << c.Chips << ' ' << c.Width;
}

} // namespace
