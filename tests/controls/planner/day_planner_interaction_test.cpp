/*
 * Sends mouse and key events to a shown planner of three days, Monday to Wednesday, and checks the
 * callbacks, the items in the source and the lists the planner shows them from. cell() turns a
 * column and row into a point to click, and shownIn() finds an item in a display list. A drag is
 * played in steps, press, dragTo(), DragOver(), DragDrop() and release, because the test planner
 * counts the start of a drag instead of running a drag loop. Points come from the current layout,
 * so a change of rows is followed by a repaint before cell() is used.
 */
#include "controls/planner/day_planner.h"

#include <gtest/gtest.h>

#include <QTest>

#include <cmath>

namespace {

const TDateTime Monday = qrvl::EncodeDate(2024, 1, 1);

TDateTime at(int day, int hour, int minute = 0)
{
    return Monday + day + qrvl::EncodeTime(hour, minute);
}

// A TDateTime counts days, so a day is 1440 minutes; rounding takes out the error of the
// floating-point fraction. Tuesday 14:00 gives 1440 + 840 = 2280.
long minutesOf(TDateTime t)
{
    return std::lround((t - Monday) * 1440);
}

// The day planner with the system's drag loop replaced by a count.
struct TestDayPlanner : TSPDayPlanner
{
    TestDayPlanner() : TSPDayPlanner(nullptr, [] { return at(0, 9); }) {}
    int drags = 0;

protected:
    void ExecDrag() override { ++drags; }
};

struct DayPlannerInteraction : ::testing::Test
{
    TSPPlannerSource source;
    TestDayPlanner planner;

    void SetUp() override
    {
        planner.WorkDays = 31;
        planner.SetSource(&source);
        planner.SetDate(Monday);
        planner.SetDayCount(3);
        planner.resize(700, 500);
        planner.show();
        (void)QTest::qWaitForWindowExposed(&planner);
        // Rows are half an hour, so row 16 puts 8:00 at the top; rows the tests click, such as 20
        // for 10:00, are then on the page.
        planner.SetTopRow(16);
        planner.viewport()->repaint();
    }
    QWidget *view() { return planner.viewport(); }
    TSPPlanItem *add(TDateTime start, TDateTime end, const QString &title, bool allDay = false)
    {
        return source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false, clNone,
                              bsBusy, -1, QString());
    }
    // Centre of a cell (row -1: the band).
    QPoint cell(int col, int row)
    {
        // The row counts from the first row of the grid, not from the top of the page, and must be
        // on the page for a click to reach it.
        const TSPPlannerColumn *c = planner.Columns().Items(col);
        const int x = (c->Left + c->Right) / 2;
        if (row < 0)
            return QPoint(x, planner.SubHeaderRect.top() + planner.SubHeaderRect.height() / 2);
        return QPoint(x, planner.ContentRect.top() + planner.RowY(row) + planner.GetRowHeights(row) / 2);
    }
    void dragTo(const QPoint &pos)
    {
        // In a move event the button that caused it is NoButton, and the held left button goes
        // into the buttons argument. sendEvent() returns after the planner has handled the move.
        QMouseEvent move(QEvent::MouseMove, pos, view()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &move);
    }
    bool shownIn(TSPDisplayItems *list, TSPPlanItem *item, TDateTime *offset = nullptr)
    {
        for (int i = 0; i < list->Count(); ++i)
            if (list->Items(i)->Item() == item) {
                // Written only when the item is found; otherwise the caller's value stays. The
                // offset is in days.
                if (offset)
                    *offset = list->Items(i)->Offset();
                return true;
            }
        return false;
    }
};

} // namespace

TEST_F(DayPlannerInteraction, ClicksCountOnlyOnCellsAndTheBand)
{
    int clicks = 0, doubles = 0;
    planner.OnClick = [&](TSPBasePlanner *) { ++clicks; };
    planner.OnDblClick = [&](TSPBasePlanner *) { ++doubles; };
    const struct
    {
        const char *name;
        QPoint pos;
        int clicks;
    } cases[] = {
        {"header", QPoint(cell(1, 20).x(), planner.HeaderRect.top() + 3), 0},
        {"bar corner", QPoint(planner.HeaderCornerRect.left() + 3, planner.HeaderCornerRect.top() + 3), 0},
        {"band", cell(1, -1), 1},
        {"cell", cell(1, 20), 1},
    };
    for (const auto &c : cases) {
        clicks = doubles = 0;
        QTest::mouseClick(view(), Qt::LeftButton, {}, c.pos);
        // Checked before the double click, because mouseDClick() sends presses and releases of its
        // own that could count as clicks.
        EXPECT_EQ(clicks, c.clicks) << c.name;
        QTest::mouseDClick(view(), Qt::LeftButton, {}, c.pos);
        EXPECT_EQ(doubles, c.clicks) << c.name;
        QTest::qWait(0);
    }
    // The callbacks survive a suppressed click.
    clicks = 0;
    QTest::mouseClick(view(), Qt::LeftButton, {}, cell(0, 18));
    EXPECT_EQ(clicks, 1);
}

TEST_F(DayPlannerInteraction, TypingInWorkingHoursCreatesTheItemAtTheCellsTime)
{
    planner.SetShowActiveTimeOnly(true);
    planner.viewport()->repaint();
    // The grid now begins at 8:00, so rows 2 and 3 are 9:00 to 10:00. In the full day row 2 would
    // be 1:00.
    QTest::mouseClick(view(), Qt::LeftButton, {}, cell(1, 2));
    QTest::mouseClick(view(), Qt::LeftButton, Qt::ShiftModifier, cell(1, 3));
    QTest::keyClick(&planner, Qt::Key_A);
    ASSERT_EQ(source.Count(), 1);
    TSPPlanItem *item = source.Items(0);
    EXPECT_EQ(minutesOf(item->StartTime()), 1440 + 9 * 60);
    EXPECT_EQ(minutesOf(item->EndTime()), 1440 + 10 * 60);
    ASSERT_TRUE(planner.Editing());
    // Return goes to the editor, not to the planner. Afterwards the letter that started the edit
    // is the title.
    QTest::keyClick(planner.Editor(), Qt::Key_Return);
    EXPECT_EQ(item->Title(), "a");
    EXPECT_TRUE(shownIn(planner.ItemLists(1), item));
}

TEST_F(DayPlannerInteraction, DeleteAndBackspaceOnAnEmptyCellMakeNoItem)
{
    QTest::mouseClick(view(), Qt::LeftButton, {}, cell(1, 2));
    // Keyboards deliver these keys with their control characters as text.
    const std::pair<Qt::Key, QChar> keys[] = {{Qt::Key_Delete, QChar(0x7f)},
                                              {Qt::Key_Backspace, QChar(0x08)}};
    // Both keys come with a text that is not empty, so having text cannot be the sign for starting
    // a new item. Two keys with two modifiers give four tries.
    for (const auto &[key, character] : keys)
        for (Qt::KeyboardModifiers modifiers :
             {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)})
            QTest::sendKeyEvent(QTest::Click, &planner, key, QString(character), modifiers);
    EXPECT_EQ(source.Count(), 0);
    EXPECT_FALSE(planner.Editing());
}

TEST_F(DayPlannerInteraction, DraggingShowsTheItemAtItsNewPlaceThenMovesIt)
{
    TSPPlanItem *item = add(at(0, 9), at(0, 10), "Review");
    QRect r;
    bool before, after;
    planner.GetItemRect(item, 0, 0, r, before, after);
    // The middle of the box, away from the edges, where a press hits another zone than the
    // content.
    const QPoint grab(r.left() + r.width() / 2, r.top() + r.height() / 2);
    QTest::mousePress(view(), Qt::LeftButton, {}, grab);
    dragTo(grab + QPoint(0, 12));
    ASSERT_EQ(planner.drags, 1);

    bool accept = true;
    const QPoint target = cell(1, 28); // Tuesday 14:00
    planner.DragOver(&planner, target.x(), target.y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    TDateTime offset = 0;
    EXPECT_FALSE(shownIn(planner.ItemLists(0), item)) << "not at its old place";
    ASSERT_TRUE(shownIn(planner.ItemLists(1), item, &offset));
    // From Monday 9:00 to Tuesday 14:00 is 1440 + 300 minutes. Until the drop the display item
    // carries this shift; afterwards the offset is 0 and the start time itself has moved.
    EXPECT_EQ(std::lround(offset * 1440), 1440 + 5 * 60);
    planner.DragDrop(&planner, target.x(), target.y());
    QTest::mouseRelease(view(), Qt::LeftButton, {}, target);
    EXPECT_EQ(minutesOf(item->StartTime()), 1440 + 14 * 60);
    EXPECT_TRUE(shownIn(planner.ItemLists(1), item, &offset));
    EXPECT_EQ(offset, 0);
    EXPECT_FALSE(shownIn(planner.ItemLists(0), item));
}

TEST_F(DayPlannerInteraction, DraggedOneDayAllDayItemShowsOnceAtTheShiftedDay)
{
    TSPPlanItem *item = add(at(0, 0), at(1, 0), "Holiday", true);
    QRect r;
    bool before, after;
    planner.GetItemRect(item, 0, -1, r, before, after);
    const QPoint grab(r.left() + r.width() / 2, r.top() + r.height() / 2);
    QTest::mousePress(view(), Qt::LeftButton, {}, grab);
    dragTo(grab + QPoint(12, 0));
    ASSERT_EQ(planner.drags, 1);
    bool accept = true;
    const QPoint target = cell(2, -1);
    planner.DragOver(&planner, target.x(), target.y(), dsDragMove, accept);
    TSPDisplayItems *band = planner.DayItemLists(0);
    int shown = 0;
    for (int i = 0; i < band->Count(); ++i)
        if (band->Items(i)->Item() == item) {
            ++shown;
            // In the band cells count columns, so 2 is Wednesday. Counting the matches as well
            // shows that the old place on Monday is gone.
            EXPECT_EQ(band->Items(i)->StartCell(), 2);
        }
    EXPECT_EQ(shown, 1);
    planner.DragDrop(&planner, target.x(), target.y());
    QTest::mouseRelease(view(), Qt::LeftButton, {}, target);
    EXPECT_EQ(minutesOf(item->StartTime()), 2 * 1440);
}

TEST_F(DayPlannerInteraction, ResizesKeepTheLayoutAndReuseTheContentImage)
{
    TSPPlanItem *item = add(at(1, 9), at(1, 10), "Review");
    const int first = planner.ContentBitmap().width();
    EXPECT_EQ(first, planner.viewport()->width() + 32);
    const struct
    {
        int width;
        bool kept;
    } cases[] = {
        {710, true},  // wider by less than the slack: the image still covers it
        {800, false}, // wider than the image
        {820, true},
        {790, false}, // narrower: the image would be more than 32 pixels too wide
    };
    for (const auto &c : cases) {
        // Leaving out frame and scroll bar, a width of 700 gives an image of 732. It covers 710,
        // but not 800, which makes it 832; 820 fits in that, and 790 leaves 42 pixels over, more
        // than 32, so the image becomes 822.
        const int previous = planner.ContentBitmap().width();
        planner.resize(c.width, 500);
        planner.viewport()->repaint();
        EXPECT_EQ(planner.ContentBitmap().width(), c.kept ? previous : planner.viewport()->width() + 32)
            << c.width;
        QRect r;
        bool before, after;
        planner.GetItemRect(item, 1, 0, r, before, after);
        const TSPPlannerColumn *column = planner.Columns().Items(1);
        EXPECT_GE(r.left(), column->Left) << c.width;
        EXPECT_LE(RightOf(r), column->Right) << c.width;
        EXPECT_EQ(planner.FindItemAtPos(r.center().x(), r.center().y()), item) << c.width;
    }
}
