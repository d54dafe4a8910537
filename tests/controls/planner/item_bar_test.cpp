/*
 * Checks the text that item bars show: the composed title line with its times, the look of
 * completed items, and the arrows and labels of a bar that runs over week rows. The first two
 * tests are tables that add an item per row to a plain source and call a free function on it. The
 * label test needs a laid-out month planner, because the arrows follow from the before and after
 * flags that GetDisplayItemRect reports for a row.
 */
#include "controls/planner/month_planner.h"
#include "controls/planner/planner_formats.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

namespace {

TEST(ItemBarText, ComposedText)
{
    TSPPlannerSource source;
    // Expected times come from PlannerTimeText itself, so the table does not depend on how a time
    // is written.
    const QString t9 = PlannerTimeText(May(20, 9)), t1030 = PlannerTimeText(May(20, 10, 30));
    // The grey of the times follows the item's colour: the light 0xC0FFC0 and clNone expect the
    // dark grey, the dark 0x400000 the light one.
    const QString light = "<font color=\"#333333\">", darkPrefix = "<font color=\"#CCCCCC\">";
    const struct
    {
        QString title, location, notes;
        TDateTime start, end;
        bool allDay;
        TColor color;
        TSPShowTimesMode mode;
        // The first item is composed at 200 and again at 60: at 60 the times are dropped, while
        // title and location stay.
        int width;
        QString text;
        // True for the all-day item and for the one from 20 May 22:00 to 22 May 08:00; the items
        // within one day are not centred.
        bool centred;
    } cases[] = {
        {"Meeting", "Room 4", "", May(20, 9), May(20, 10, 30), false, 0xC0FFC0, stmStartEnd, 200,
         light + t9 + "–" + t1030 + "</font> Meeting; (Room 4)", false},
        {"Meeting", "Room 4", "", May(20, 9), May(20, 10, 30), false, 0xC0FFC0, stmStartEnd, 60,
         "Meeting; (Room 4)", false},
        {"Meeting", "", "", May(20, 9), May(20, 10, 30), false, 0xC0FFC0, stmDefault, 200,
         light + t9 + "</font> Meeting", false},
        {"Meeting", "", "", May(20, 9), May(20, 10, 30), false, 0x400000, stmStart, 200,
         darkPrefix + t9 + "</font> Meeting", false},
        {"Meeting", "", "", May(20, 9), May(20, 10, 30), false, 0x400000, stmNone, 200, "Meeting", false},
        {"", "Office", "Call", May(20, 9), May(20, 10), false, clNone, stmNone, 200, "(Office); Call", false},
        {"", "", "Call", May(20, 9), May(20, 10), false, clNone, stmNone, 200, "Call", false},
        {"Holiday", "", "", May(20), May(21), true, clNone, stmStartEnd, 200, "Holiday", true},
        {"Night", "", "", May(20, 22), May(22, 8), false, clNone, stmStartEnd, 200, "Night", true},
        // Ending at midnight stays inside its day.
        {"Late", "", "", May(20, 23), May(21), false, clNone, stmEnd, 200,
         light + PlannerTimeText(May(20, 23)) + "–" + PlannerTimeText(May(21)) + "</font> Late", false},
    };
    for (const auto &c : cases) {
        TSPPlanItem *item = source.AddItem(QString(), c.title, c.location, c.notes, c.start, c.end, c.allDay,
                                           false, c.color, bsBusy, -1, QString());
        const TSPBarText composed = ComposeItemText(item, 0, 0, 0, c.mode, c.width, 7);
        EXPECT_EQ(composed.Text, c.text) << c.title.toStdString() << " " << c.width;
        EXPECT_EQ(composed.Centred, c.centred) << c.title.toStdString();
    }
}

TEST(ItemBarText, CompletedItemsAreGreyAndStruckUnlessSaidOtherwise)
{
    TSPPlannerSource source;
    const QString grey = "<font color=\"#808080\">x</font>", struck = "<s>" + grey + "</s>";
    const struct
    {
        bool todo;
        int completion;
        // Two separate switches: dontStrike spares items without icon 22, dontStrikeNonEvents
        // those with it. The completed rows set them in opposite ways, so a mix-up of the two
        // would fail. At 50 or -1 the text stays as it is.
        bool dontStrike, dontStrikeNonEvents;
        QString text;
    } cases[] = {
        {true, 100, false, true, grey},  {true, 100, true, false, struck}, {false, 100, false, true, struck},
        {false, 100, true, false, grey}, {false, 50, false, false, "x"},   {true, -1, false, false, "x"},
    };
    for (const auto &c : cases) {
        TSPPlanItem *item = source.AddItem(QString(), "x", QString(), QString(), May(20, 9), May(20, 10),
                                           false, false, clNone, bsBusy, c.completion, QString());
        if (c.todo)
            item->Icons().Add(22);
        EXPECT_EQ(CompletedItemText(item, "x", c.dontStrike, c.dontStrikeNonEvents), c.text)
            << c.todo << " " << c.completion << " " << c.dontStrike << c.dontStrikeNonEvents;
    }
}

TEST(ItemBarText, MonthLabelsOfATimedItemOverSeveralWeeks)
{
    BarPlannerFixture<TSPMonthPlanner> f;
    f.planner.SetDate(May(15));
    f.planner.SetShowTimesMode(stmStartEnd);
    // Starts in the week before the view, ends in the second row.
    TSPPlanItem *item = f.add(May(10, 22), May(21, 8), "Course");
    const TSPMonthPlanner::TSPBarStyle month{true, 6};
    const QString pattern = BarLabelDatePattern();
    const struct
    {
        int row;
        // In row 0 a narrow bar loses its start date but keeps both arrows.
        bool wide;
        QString arrowBefore, start, arrowAfter, end;
    } cases[] = {
        {0, true, "←", PlannerDateText(May(10), pattern), "→", ""},
        {0, false, "←", "", "→", ""},
        {1, true, "←", "", "", PlannerTimeText(May(21, 8))},
    };
    for (const auto &c : cases) {
        // The item has a display item of its own in row 0 (13 to 19 May) and in row 1 (20 to 26
        // May), so the lookup goes by row.
        TSPDisplayItem *d = f.inList(c.row, item);
        ASSERT_NE(d, nullptr);
        QRect R;
        bool before = false, after = false;
        // Must come before ItemBarLabels: it fills the flags that the arrows are based on.
        f.planner.GetDisplayItemRect(d, 0, c.row, R, before, after);
        const auto labels = f.planner.ItemBarLabels(d, before, after, c.row, month, c.wide);
        EXPECT_EQ(labels.ArrowBefore, c.arrowBefore) << c.row;
        EXPECT_EQ(labels.StartLabel, c.start) << c.row << c.wide;
        EXPECT_EQ(labels.ArrowAfter, c.arrowAfter) << c.row;
        EXPECT_EQ(labels.EndLabel, c.end) << c.row;
    }
    // No times: no labels, the arrows stay.
    f.planner.SetShowTimesMode(stmNone);
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(f.inList(0, item), 0, 0, R, before, after);
    const auto labels = f.planner.ItemBarLabels(f.inList(0, item), before, after, 0, month, true);
    EXPECT_EQ(labels.ArrowBefore, "←");
    EXPECT_EQ(labels.ArrowAfter, "→");
    EXPECT_TRUE(labels.StartLabel.isEmpty());
    EXPECT_TRUE(labels.EndLabel.isEmpty());
}

} // namespace
