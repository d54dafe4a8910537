/*
 * Paints the year planner in five combinations of look, colour scheme and month range, saves a
 * picture of each, and samples pixels to confirm that the main parts were drawn. A sample source
 * supplies a year of items, and each parameter set chooses the look and the months. The test
 * configures the planner, shows it, selects a day and repaints, and only then reads the back
 * buffer. The checks are relative to the planner's own rectangles and colours, so they hold for
 * every parameter set.
 */
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "controls/planner/year_planner.h"
#include "tests/common/screenshot.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QSet>

namespace {

// A date-time is a number of days, so the hour is simply added as a fraction.
TDateTime day(int y, int m, int d, int hour = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(hour, 0);
}

// A year of holidays, trips, courses and a finished to-do, with a busy week in March and items
// running over month ends and into the next year.
struct YearSource
{
    YearSource() : images(16, 16)
    {
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        QPainter p(&icon);
        p.setBrush(QColor(0x2b, 0x78, 0xe4));
        p.setPen(Qt::NoPen);
        p.drawEllipse(2, 2, 12, 12);
        // Painting has to end before the image is handed on, since the painter still works on it
        // until then.
        p.end();
        images.Add(icon);
        source.SetImages(&images);
        // The end of an all-day item is exclusive: 1 to 2 January is a single day.
        add("New Year", day(2024, 1, 1), day(2024, 1, 2), true, 0x3C3CC8);
        add("Ski trip", day(2024, 1, 29), day(2024, 2, 4), true, 0xF0D2B4).Icons().Add(0);
        // Each fair lasts two days and starts one day after the one before, so neighbours overlap
        // and need separate lanes.
        for (int i = 0; i < 4; ++i)
            add(QString("Fair day %1").arg(i + 1), day(2024, 3, 11 + i), day(2024, 3, 13 + i), true,
                0xE6E6FA);
        add("Easter", day(2024, 3, 29), day(2024, 4, 2), true, 0xC8F0D2).AddCategory("Family", 0x50B450);
        add("Course <b>week</b>", day(2024, 5, 13), day(2024, 5, 18), true, 0x8C5A28);
        // A timed item of one hour, unlike the all-day ones; 100 percent marks it as finished.
        TSPPlanItem &report =
            add("Send the report", day(2024, 5, 21, 9), day(2024, 5, 21, 10), false, 0xDCDCDC);
        report.SetCompletion(100);
        add("Summer holiday", day(2024, 7, 22), day(2024, 8, 10), true, 0xB4E6F0);
        add("Conference", day(2024, 9, 30, 9), day(2024, 10, 2, 17), false, 0xF5E6C8);
        add("Plain", day(2024, 11, 4), day(2024, 11, 6), true, clNone);
        add("Winter break", day(2024, 12, 23), day(2025, 1, 3), true, 0x3C3CC8);
        // Lies beyond December 2024, so it comes into view only in the pictures of 18 months.
        add("Move house", day(2025, 2, 14), day(2025, 2, 17), true, 0xF0D2B4);
    }
    TSPPlanItem &add(const QString &title, TDateTime start, TDateTime end, bool allDay, TColor color)
    {
        return *source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false, color,
                               bsBusy, -1, QString());
    }
    // Returns the first match or null; the titles above are all different, so the result is
    // unambiguous.
    TSPPlanItem *byTitle(const QString &title)
    {
        for (int i = 0; i < source.Count(); ++i)
            if (source.Items(i)->Title() == title)
                return source.Items(i);
        return nullptr;
    }
    // Declared before the source, which keeps a pointer to it: members are destroyed in reverse
    // order, so the images outlive the source.
    TImageList images;
    TSPPlannerSource source;
};

// The start month counts from 1. The name serves both as the picture's name and as the test's
// name, so it must be unique and consist of letters, digits and underscores.
struct YearShot
{
    int startMonth, months;
    bool newLook, dark;
    const char *name;
};

class YearScreenshots : public ::testing::TestWithParam<YearShot>
{
};

TEST_P(YearScreenshots, ShowMonthsLettersTodaySelectionAndBars)
{
    const YearShot shot = GetParam();
    // Set before the planner is created and, being declared earlier, undone only after the planner
    // is gone. The same order keeps the item source alive as long as the planner uses it.
    LookScope look(shot.dark);
    FixedClock clock;
    YearSource cal;
    TSPYearPlanner planner;
    planner.WorkDays = 31;
    planner.SetSource(&cal.source);
    planner.SetShowTimesMode(stmStart);
    planner.SetNewLook(shot.newLook);
    planner.SetYear(2024);
    planner.SetStartMonth(shot.startMonth);
    planner.SetMonthsCount(shot.months);
    // Eighteen rows get more height than twelve, as all months share the content area.
    planner.resize(1280, shot.months > 12 ? 1000 : 860);
    planner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    // Select 8 May (a Wednesday) when shown.
    const int may = (5 - shot.startMonth + 12) % 12;
    // The position of the 1st plus 7 is the 8th; the position is then turned into a column.
    const int mayColumn = planner.RealToVisible(planner.MonthFirstDay(may) + 7);
    planner.SetSelection({mayColumn, may, mayColumn, may});
    // Repaints at once, so that the back buffer already holds the selection when it is read.
    planner.viewport()->repaint();
    qrvltest::saveScreenshot(&planner, QString::fromLatin1(shot.name));
    const QImage &frame = planner.BackBuffer();

    // Month names in the side bar.
    const QRect bar = planner.BarRect.adjusted(3, 3, -3, -3);
    // Background and one line colour would make two colours at most, so more than two show that
    // text was drawn. The border is left out by the inset.
    QSet<QRgb> colours;
    for (int y = bar.top(); y < BottomOf(bar); ++y)
        for (int x = bar.left(); x < RightOf(bar); ++x)
            colours.insert(frame.pixel(x, y));
    EXPECT_GT(colours.size(), 2);
    // Weekday letters in the header.
    EXPECT_FALSE(planner.Columns().Items(0)->Header().isEmpty());
    // The winter break shows in December and, across the year end, in January.
    TSPPlanItem *winter = cal.byTitle("Winter break");
    // The rectangle is filled in by painting, and an empty one would make the sample below
    // meaningless. The sample lies one pixel left of it, where the bar shows its own colour
    // without text.
    ASSERT_FALSE(winter->DrawRect.isEmpty());
    EXPECT_EQ(frame.pixelColor(winter->DrawRect.topLeft() + QPoint(-1, 1)), ToQColor(0x3C3CC8));
    // Today (15 May 2024) is framed in the accent colour; the selected 8 May is filled.
    const int rowTop = planner.ContentRect.top() + planner.GetRowTops(may);
    // A range that starts after May begins too late to contain May 2024, so there is no frame to
    // look for.
    if (shot.startMonth <= 5) {
        const int todayColumn = planner.RealToVisible(planner.MonthFirstDay(may) + 14);
        const TSPPlannerColumn *today = planner.Columns().Items(todayColumn);
        EXPECT_EQ(frame.pixelColor(today->Left, rowTop + planner.GetRowHeights(may) - 3),
                  ToQColor(ColorToRGB(AccentColor())));
    }
    // Sampled near the lower right corner, a little inside the cell, to stay clear of its edges.
    const TSPPlannerColumn *selected = planner.Columns().Items(mayColumn);
    EXPECT_EQ(frame.pixelColor(RightOf(QRect(selected->Left, 0, selected->Right - selected->Left, 1)) - 3,
                               rowTop + planner.GetRowHeights(may) - 5),
              ToQColor(ColorToRGB(SelectionColor())));
}

// The ranges from September cross a year end twice, reaching February 2026.
INSTANTIATE_TEST_SUITE_P(Looks, YearScreenshots,
                         ::testing::Values(YearShot{1, 12, true, false, "year_planner"},
                                           YearShot{1, 12, false, false, "year_planner_classic"},
                                           YearShot{1, 12, true, true, "year_planner_dark"},
                                           YearShot{9, 18, true, false, "year_planner_18_months"},
                                           YearShot{9, 18, false, true,
                                                    "year_planner_18_months_classic_dark"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
