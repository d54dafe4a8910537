/*
 * Drives planner widgets through simulated mouse events, range requests and painting, and checks
 * what they select, show and report. The ShownPlanner fixture links a source to a visible planner,
 * so an added item is laid out and ItemRect can say where to click. Tests of plain rules, such as
 * valid cells or write access, build planners of their own and do not show them.
 */
#include "tests/controls/planner/hour_grid_planner.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

namespace {

// 1 January 2024 is a Monday. The value counts days, so Monday + 1 is Tuesday at midnight.
const TDateTime Monday = qrvl::EncodeDate(2024, 1, 1);

TDateTime at(int day, int hour, int minute = 0)
{
    return Monday + day + qrvl::EncodeTime(hour, minute);
}

// The test planner without the all-day band.
struct NoBandPlanner : HourGridPlanner
{
    // Two days of 60-minute rows give rows 0 to 23; with no sub-header rows, row -1 is not a cell.
    NoBandPlanner() : HourGridPlanner(Monday, 2, 60) { SetSubHeaderRows(0); }
};

struct ShownPlanner : ::testing::Test
{
    void SetUp() override
    {
        planner.SetSource(&source);
        planner.resize(500, 600);
        planner.show();
        (void)QTest::qWaitForWindowActive(&planner);
        // Rows are half an hour, so row 14 starts at 07:00, and items at 09:00 begin four rows
        // further down, at row 18.
        planner.SetTopRow(14);
    }
    TSPPlanItem *add(TDateTime start, TDateTime end, const QString &title)
    {
        return source.AddItem(QString(), title, QString(), QString(), start, end, false, false, clNone,
                              bsBusy, -1, QString());
    }
    // Declared before the planner and so destroyed after it: the planner does not outlive its
    // source.
    TSPPlannerSource source;
    HourGridPlanner planner{Monday, 3, 30};
};

} // namespace

// Three days of half-hour rows give columns 0 to 2 and rows 0 to 47. Row -1 is the all-day band
// and is valid only where the planner has one; row -2 is outside even then.
TEST(PlannerBase, ValidCells)
{
    HourGridPlanner withBand(Monday, 3, 30);
    NoBandPlanner withoutBand;
    const struct
    {
        TSPBasePlanner *planner;
        int col, row;
        bool valid;
    } cases[] = {
        {&withBand, 0, -1, true},     {&withBand, 2, 47, true},    {&withBand, 3, 0, false},
        {&withBand, -1, 0, false},    {&withBand, 0, 48, false},   {&withBand, 0, -2, false},
        {&withoutBand, 0, -1, false}, {&withoutBand, 1, 23, true}, {&withoutBand, 1, 24, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.planner->IsValidCell(c.col, c.row), c.valid) << c.col << "," << c.row;
}

TEST(PlannerBase, CanModifyNeedsAWritableSource)
{
    HourGridPlanner planner(Monday, 1, 30);
    EXPECT_FALSE(planner.CanModify()); // no source
    TSPPlannerSource source;
    planner.SetSource(&source);
    EXPECT_TRUE(planner.CanModify());
    planner.ReadOnly = true;
    EXPECT_FALSE(planner.CanModify());
    // Reset first, so that the next refusal can come from the source alone.
    planner.ReadOnly = false;
    source.ReadOnly = true;
    EXPECT_FALSE(planner.CanModify());
}

TEST(PlannerBase, WeatherIconDates)
{
    TSPBasePlanner planner;
    // Rectangles and dates belong together by index. The first covers x 0 to 15 and the second 20
    // to 35, so x 17 falls in the gap and gives date 0.
    planner.WeatherIconRects = {QRect(0, 0, 16, 16), QRect(20, 0, 16, 16)};
    planner.WeatherIconDates = {45000, 45001};
    EXPECT_EQ(planner.DateOfWeatherIcon(QPoint(25, 5)), 45001);
    EXPECT_EQ(planner.DateOfWeatherIcon(QPoint(5, 5)), 45000);
    EXPECT_EQ(planner.DateOfWeatherIcon(QPoint(17, 5)), 0);
}

TEST_F(ShownPlanner, RequestRangeBatchesTheOwnersAnswer)
{
    // The owner answers from inside the request, with items at 9, 10 and 11 o'clock on the first
    // day.
    source.OnRequestItems = [this](TSPCustomSource *, TDateTime from, TDateTime) {
        for (int i = 0; i < 3; ++i)
            add(from + qrvl::EncodeTime(9 + i, 0), from + qrvl::EncodeTime(10 + i, 0), QStringLiteral("R"));
    };
    // The planner may have been filled before this point, so the test compares with the count
    // taken here.
    const int before = planner.Fills;
    planner.RequestRange(Monday, Monday + 3);
    EXPECT_EQ(source.Count(), 3);
    EXPECT_EQ(planner.Fills, before + 1); // one notice for the whole answer
    EXPECT_EQ(planner.List(0).Count(), 3);
}

TEST_F(ShownPlanner, MoreRectTakesTheClick)
{
    TSPPlanItem *item = add(at(0, 9), at(0, 10), QStringLiteral("Hidden"));
    const QRect cell = planner.ItemRect(item);
    // The marker covers the item's whole rectangle, so a click at its centre lies on both and
    // shows which one is tested first.
    TSPMoreRect *more = planner.AddMoreRect(cell, Monday, planner.List(0).Items(0));
    TSPMoreRect *clicked = nullptr;
    planner.OnMoreRectClicked = [&](TSPMoreRect *sender) { clicked = sender; };
    const QPoint inMarker = more->Rect.center();
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, inMarker);
    EXPECT_EQ(clicked, more);
    EXPECT_EQ(planner.ItemUnderMouse(), nullptr); // the marker hides the item under it
    EXPECT_EQ(planner.SelectedCount(), 0);
}

TEST_F(ShownPlanner, CornerButtonClickSelectsNothing)
{
    TSPPlanItem *item = add(at(0, 9), at(0, 11), QStringLiteral("Call"));
    const QRect r = planner.ItemRect(item);
    // A 12-pixel square that starts 14 pixels before the item's right edge, which leaves 2 pixels
    // free beside it.
    item->CornerButtonRect = QRect(RightOf(r) - 14, r.top() + 2, 12, 12);
    TSPPlanItem *clicked = nullptr;
    int mouseUps = 0;
    planner.OnCornerButtonClick = [&](TSPBasePlanner *, TSPPlanItem *i) { clicked = i; };
    planner.OnMouseUp = [&](TSPBasePlanner *, QMouseEvent *) { ++mouseUps; };
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, item->CornerButtonRect.center());
    EXPECT_EQ(clicked, item);
    EXPECT_EQ(planner.SelectedCount(), 0);
    // The corner button uses up the click, so OnMouseUp stays silent. The second click, in the
    // middle of the item, both selects and reports.
    EXPECT_EQ(mouseUps, 0);
    QTest::mouseClick(planner.viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(planner.SelectedCount(), 1);
    EXPECT_EQ(mouseUps, 1);
}

TEST_F(ShownPlanner, CursorShowsWhatAPressWouldDo)
{
    TSPPlanItem *item = add(at(0, 9), at(0, 11), QStringLiteral("Talk"));
    const QRect r = planner.ItemRect(item);
    // The top and bottom edges resize, the left edge moves, and the middle or an empty cell does
    // neither. Row 30 is 15:00 on the third day, well away from the item.
    const struct
    {
        QPoint pos;
        Qt::CursorShape shape;
    } cases[] = {
        {QPoint(r.left() + 30, r.top() + 1), Qt::SizeVerCursor},
        {QPoint(r.left() + 30, BottomOf(r) - 2), Qt::SizeVerCursor},
        {QPoint(r.left() + 2, r.center().y()), Qt::SizeAllCursor},
        {QPoint(r.left() + 30, r.center().y()), Qt::ArrowCursor},
        {planner.CellPoint(2, 30), Qt::ArrowCursor},
    };
    for (const auto &c : cases) {
        QTest::mouseMove(planner.viewport(), c.pos);
        EXPECT_EQ(planner.viewport()->cursor().shape(), c.shape) << c.pos.x() << "," << c.pos.y();
    }
    item->ReadOnly = true; // nothing to resize or move on a read-only item
    // Still 1 pixel below the top edge, where the first case gave the resize cursor.
    QTest::mouseMove(planner.viewport(), cases[0].pos + QPoint(1, 0));
    EXPECT_EQ(planner.viewport()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ShownPlanner, OwnerDrawnItems)
{
    add(at(0, 9), at(0, 10), QStringLiteral("One"));
    add(at(1, 9), at(1, 10), QStringLiteral("Two"));
    QStringList drawn;
    planner.OnDrawItem = [&](TSPBasePlanner *, TSPPlanItem *item, QPainter &canvas, const QRect &rect, bool,
                             bool, bool, bool, const QRect &, bool &done) {
        drawn << item->Title();
        canvas.fillRect(rect, Qt::magenta);
        // Tells the planner that the item is finished; its own drawing must not cover the fill.
        done = true;
    };
    // repaint paints before it returns, so the list is complete on the next line; update would
    // only queue the painting.
    planner.viewport()->repaint();
    EXPECT_EQ(drawn, QStringList({"One", "Two"}));
    const QRect r = planner.ItemRect(planner.Source()->Items(1));
    EXPECT_EQ(planner.BackBuffer().pixelColor(r.center()), QColor(Qt::magenta));
}
