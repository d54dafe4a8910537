#include "modules/calendar/agenda/sub_cal_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace SubCalendar;

// 216 x 200 calendars, a 3 px splitter, 28 px of side margins, 50 px kept for the day list and a
// 25 px snap to the bottom.
const TSubCalMetrics M;

TEST(SubCalRules, ColumnsFitTheWidthLessTheMargins)
{
    const struct
    {
        int Width;
        int Columns;
    } cases[] = {
        {0, 0},   {10, 0},  {243, 0}, // narrower than one calendar plus the margins: none
        {244, 1}, {459, 1}, {460, 2}, {676, 3}, {675, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubCalColumns(c.Width, M), c.Columns) << c.Width;
}

TEST(SubCalRules, RowsFollowTheSettingAsFarAsTheHeightAllows)
{
    const struct
    {
        int Setting;
        int Height;
        int Rows;
    } cases[] = {
        {1, 700, 1},
        {2, 700, 2},
        {3, 653, 3}, // 3 rows, the splitter and 50 px exactly
        {3, 652, 2}, // one pixel less: as many rows as fit
        {3, 500, 2},
        {3, 200, 1}, // not even one row fits with the day list: one all the same
        {5, 0, 1},
        {AutomaticRows, 603, 3}, // the whole frame: no room kept for the day list
        {AutomaticRows, 602, 2},
        {AutomaticRows, 100, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubCalRows(c.Setting, c.Height, M), c.Rows) << c.Setting << " " << c.Height;
}

TEST(SubCalRules, RowPaddingCentresTheCalendars)
{
    const struct
    {
        int Width;
        int Columns;
        int Padding;
    } cases[] = {
        {244, 1, 14}, {245, 1, 14}, {300, 1, 42}, {500, 2, 34}, {676, 3, 14}, {700, 3, 26},
    };
    for (const auto &c : cases) {
        const int padding = SubCalRowPadding(c.Width, c.Columns, M);
        EXPECT_EQ(padding, c.Padding) << c.Width;
        // What is left on the right differs from the left by at most the odd pixel.
        const int right = c.Width - padding - c.Columns * M.CalendarWidth;
        EXPECT_LE(std::abs(right - padding), 1) << c.Width;
    }
}

TEST(SubCalRules, PanelHeightIsTheRowsOrTheWholeFrame)
{
    EXPECT_EQ(SubCalPanelHeight(2, 2, 700, M), 400);
    EXPECT_EQ(SubCalPanelHeight(3, 2, 500, M), 400);
    EXPECT_EQ(SubCalPanelHeight(AutomaticRows, 3, 700, M), 697);
    EXPECT_EQ(SubCalPanelHeight(AutomaticRows, 1, 2, M), 0);
}

TEST(SubCalRules, SplitterStopsAtWholeRowsOrAtTheBottom)
{
    const struct
    {
        int Proposed;
        int Height;
        int Stop;
    } cases[] = {
        {673, 700, 697},                  // 24 px would remain under the splitter: all the way down
        {800, 700, 697}, {672, 700, 600}, // 25 px remain: three rows, and 97 px stay for the day list
        {310, 700, 400},                  // rounds to the nearest row
        {290, 700, 200}, {0, 700, 200},   // never less than one row
        {440, 500, 400},                  // two rows leave 97 px
        {420, 500, 400}, {100, 240, 200}, // a frame too low for a row and the day list keeps its row
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubCalSplitterStop(c.Proposed, c.Height, M), c.Stop) << c.Proposed << " " << c.Height;
}

TEST(SubCalRules, StoredRowsAreAutomaticOnlyAtTheBottom)
{
    const struct
    {
        int Top;
        int PanelHeight;
        int Height;
        int Stored;
    } cases[] = {
        {697, 697, 700, AutomaticRows},
        {699, 699, 700, AutomaticRows},
        {696, 696, 700, 3},
        {400, 400, 700, 2},
        {600, 600, 700, 3},
        {200, 200, 900, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SubCalStoredRows(c.Top, c.PanelHeight, c.Height, M), c.Stored) << c.Top;
}

TEST(SubCalRules, AStoppedSplitterStoresWhatTheRowsRuleShowsAgain)
{
    // Every stop the splitter can take, read back through the rows rule, gives the same panel.
    for (int height : {260, 480, 700, 1111})
        for (int proposed = 0; proposed <= height; proposed += 7) {
            const int stop = SubCalSplitterStop(proposed, height, M);
            const int stored = SubCalStoredRows(stop, stop, height, M);
            const int rows = SubCalRows(stored, height, M);
            EXPECT_EQ(SubCalPanelHeight(stored, rows, height, M), stop) << height << " " << proposed;
        }
}

} // namespace
