/*
 * Paints the month and the week planner over one May 2024 calendar, saves the results as
 * screenshots and compares the painted planner with what was added. CalendarSource fills the
 * source, byTitle() fetches an item from it, and the rectangle stored in the item tells colorAt()
 * where to look in the back buffer. The order matters: clock, source, planner settings, show,
 * repaint, then the checks, since rectangles and pixels come from the paint.
 */
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "tests/common/screenshot.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

// A May 2024 calendar: meetings, a holiday, a trip over the weekend, a course over two weeks, a
// busy Wednesday with more items than fit, categories, icons and a completed to-do.
struct CalendarSource
{
    // The source gets a pointer to images, so images is declared first: members are destroyed in
    // reverse order, and the list outlives the source.
    CalendarSource() : images(16, 16)
    {
        for (const QColor &c : {QColor(0x2b, 0x78, 0xe4), QColor(0xe4, 0x5b, 0x2b)}) {
            QImage icon(16, 16, QImage::Format_ARGB32);
            icon.fill(Qt::transparent);
            QPainter p(&icon);
            p.setBrush(c);
            p.setPen(Qt::NoPen);
            p.drawEllipse(2, 2, 12, 12);
            images.Add(icon);
        }
        source.SetImages(&images);
        add("Stand-up", May(13, 9), May(13, 9, 30), false, 0xF5E6C8).AddCategory("Work", 0xD37935);
        add("Lunch with Ana", May(14, 12), May(14, 13), false, 0xC8F0D2);
        TSPPlanItem &holiday = add("Holiday", May(20), May(21), true, 0x3C3CC8);
        holiday.AddCategory("Private", 0x2BA0F0);
        holiday.AddCategory("Family", 0x50B450);
        add("Trip to the coast", May(24, 10), May(27, 9), false, 0xF0D2B4).Icons().Add(0);
        add("Training course", May(16, 22), May(28, 8), false, 0x8C5A28);
        // Review 1 runs from 9:00 to 10:00 and Review 9 from 17:00 to 18:00. With the training
        // course that makes ten items on 22 May.
        for (int i = 0; i < 9; ++i)
            add(QString("Review %1").arg(i + 1), May(22, 9 + i), May(22, 10 + i), false, 0xE6E6FA);
        TSPPlanItem &todo = add("Send the report", May(17, 15), May(17, 16), false, 0xDCDCDC);
        todo.SetCompletion(100);
        todo.Icons().Add(1);
        // An all-day item ends at midnight after its last day: this one covers 29 and 30 May.
        add("Conference <b>day</b>", May(29), May(31), true, 0xB4E6F0);
    }
    TSPPlanItem &add(const QString &title, TDateTime start, TDateTime end, bool allDay, TColor color)
    {
        return *source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false, color,
                               bsBusy, -1, QString());
    }
    TImageList images;
    TSPPlannerSource source;
};

// The first item with this title, nullptr when there is none. The tests look up titles that
// CalendarSource adds, so a title changed there must be changed in them too.
TSPPlanItem *byTitle(TSPPlannerSource &source, const QString &title)
{
    for (int i = 0; i < source.Count(); ++i)
        if (source.Items(i)->Title() == title)
            return source.Items(i);
    return nullptr;
}

QColor colorAt(const QImage &image, QPoint p)
{
    return image.pixelColor(p);
}

struct MonthShot
{
    bool newLook, dark, weekNumbers, weekendHidden;
    // Both the screenshot's name and the test's suffix, so it must be unique and hold only
    // letters, digits and underscores, as GoogleTest demands of parameter names.
    const char *name;
};

class MonthScreenshots : public ::testing::TestWithParam<MonthShot>
{
};

TEST_P(MonthScreenshots, ShowBarsMarkersAndWeekNumbers)
{
    const MonthShot shot = GetParam();
    LookScope look(shot.dark);
    // The clock is set before the planner exists and reset after it is gone, as locals are
    // destroyed in reverse order; the same order keeps the source alive longer than the planner.
    FixedClock clock;
    CalendarSource cal;
    TSPMonthPlanner planner;
    planner.WorkDays = 31;
    planner.SetSource(&cal.source);
    planner.SetShowTimesMode(stmStartEnd);
    planner.SetNewLook(shot.newLook);
    planner.SetShowWeekNums(shot.weekNumbers);
    if (shot.weekendHidden)
        planner.SetVisibleDays(31);
    planner.SetDate(May(1));
    planner.UpdateView();
    planner.resize(1000, 720);
    planner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
    planner.SetSelection({3, 3, 3, 3});
    // repaint() paints before it returns, where update() would leave the paint to the event loop,
    // so the back buffer read below is up to date.
    planner.viewport()->repaint();
    qrvltest::saveScreenshot(&planner, QString::fromLatin1(shot.name));
    const QImage &frame = planner.BackBuffer();

    // Bars fill with the item colour inside their border.
    TSPPlanItem *lunch = byTitle(cal.source, "Lunch with Ana");
    ASSERT_FALSE(lunch->DrawRect.isEmpty());
    // (the body shows left of the text rectangle)
    EXPECT_EQ(colorAt(frame, lunch->DrawRect.topLeft() + QPoint(-1, 0)), ToQColor(0xC8F0D2));
    EXPECT_TRUE(lunch->DrawText.endsWith("Lunch with Ana"));
    // The busy Wednesday shows a more marker in its cell.
    bool busyMarked = false;
    for (int i = 0; i < planner.MoreRects().Count(); ++i)
        busyMarked |= planner.MoreRects().Items(i)->Date == May(22);
    EXPECT_TRUE(busyMarked);
    // The holiday's two category squares sit at the right end of its bar, last category rightmost.
    TSPPlanItem *holiday = byTitle(cal.source, "Holiday");
    const int sqY = holiday->DrawRect.top() + 5;
    // The samples lie 15 pixels apart, one in each square: 6 from the right end hits Family, added
    // last, and 21 hits Private.
    EXPECT_EQ(colorAt(frame, {RightOf(holiday->DrawRect) - 6, sqY}), ToQColor(0x50B450));
    EXPECT_EQ(colorAt(frame, {RightOf(holiday->DrawRect) - 21, sqY}), ToQColor(0x2BA0F0));
    // Week numbers: the side bar has drawn text only when they are on.
    if (shot.weekNumbers) {
        ASSERT_GT(planner.BarRect.width(), 0);
        const QRect bar = planner.BarRect.adjusted(2, 2, -2, -2);
        QSet<QRgb> colours;
        for (int y = bar.top(); y < BottomOf(bar); ++y)
            for (int x = bar.left(); x < RightOf(bar); ++x)
                colours.insert(frame.pixel(x, y));
        // A plain background with one line colour would make two colours; drawn text brings more.
        // The two pixels cut off on each side keep the bar's edge out of the count.
        EXPECT_GT(colours.size(), 2);
    } else {
        EXPECT_EQ(planner.BarRect.width(), 0);
    }
    // 31 has its five lowest bits set, Monday to Friday, which leaves five columns.
    EXPECT_EQ(planner.Columns().Count(), shot.weekendHidden ? 5 : 7);
}

INSTANTIATE_TEST_SUITE_P(Looks, MonthScreenshots,
                         ::testing::Values(MonthShot{true, false, true, false, "planner_month"},
                                           MonthShot{false, false, false, false, "planner_month_old_look"},
                                           MonthShot{true, true, true, false, "planner_month_dark"},
                                           MonthShot{true, false, false, true, "planner_month_workweek"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WeekScreenshots, BothLayoutsShowBarsWithArrows)
{
    // Planner and source are made anew for both layouts, so the second pass starts with nothing
    // laid out or painted by the first.
    for (const bool ltr : {false, true}) {
        FixedClock clock;
        CalendarSource cal;
        TSPWeekPlanner planner;
        planner.WorkDays = 31;
        planner.SetSource(&cal.source);
        planner.SetShowTimesMode(stmStartEnd);
        planner.SetNewLook(true);
        planner.SetLToROrientation(ltr);
        planner.SetDate(May(22));
        planner.resize(1000, 600);
        planner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&planner));
        planner.viewport()->repaint();
        qrvltest::saveScreenshot(&planner,
                                 ltr ? QStringLiteral("planner_week_ltr") : QStringLiteral("planner_week"));
        const QImage &frame = planner.BackBuffer();
        // The course runs through the whole week: a bar in each day, in its own colour.
        TSPPlanItem *course = byTitle(cal.source, "Training course");
        // The course lasts from 16 to 28 May, so the shown week, 20 to 26 May, lies wholly inside
        // it.
        for (int day = 0; day < 7; ++day)
            EXPECT_NE(planner.ItemLists(day)->Count(), 0) << day;
        EXPECT_EQ(colorAt(frame, course->DrawRect.topLeft() + QPoint(-1, 0)), ToQColor(0x8C5A28));
        // Wednesday's reviews do not all fit: a more marker in Wednesday's cell.
        ASSERT_GE(planner.MoreRects().Count(), 1);
        EXPECT_EQ(planner.MoreRects().Items(0)->Date, May(22));
        EXPECT_EQ(planner.IsLeftHalf(1), !ltr); // Tuesday: below Monday, or beside it
    }
}

} // namespace
