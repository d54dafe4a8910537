/*
 * Drives an hour-grid planner with synthetic mouse, key and wheel events and compares the
 * resulting selection, item times and order of notices with fixed values. A fixture ties a planner
 * to its own source and lets both write to one log, so a test sees which handlers ran and in what
 * order. Past the start of a drag the tests call DragOver and DragDrop themselves instead of
 * running a drag loop. Times go in through at() and come back through minutesOf(), both counted
 * from one Monday. The screenshot tests read pixels from the back buffer after a forced repaint.
 */
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "tests/common/screenshot.h"
#include "tests/controls/planner/hour_grid_planner.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

const TDateTime Monday = qrvl::EncodeDate(2024, 1, 1);

// Day 0 is Monday and a day counts as 1.0, so at(1, 14) is Monday plus one day and 14/24.
TDateTime at(int day, int hour, int minute = 0)
{
    return Monday + day + qrvl::EncodeTime(hour, minute);
}

// Whole minutes since Monday 00:00, so expectations read as clock times.
int minutesOf(TDateTime value)
{
    // Clock times are binary fractions of a day and seldom exact, so the product is rounded.
    // Truncating could turn 14:00 into 13:59.
    return static_cast<int>(std::lround((value - Monday) * 1440));
}

constexpr int Day = 1440;

// One planner over one source, shown offscreen at a fixed size with 07:00 as the top row, and a
// log of the source's and the planner's notices in order.
struct PlannerFixture
{
    explicit PlannerFixture(int cellMinutes = 30, int days = 3)
        : planner(std::make_unique<HourGridPlanner>(Monday, days, cellMinutes))
    {
        source.OnItemChange = [this](TSPCustomSource *, TSPPlanItem *item) {
            log << "change:" + item->Title();
        };
        source.OnItemSave = [this](TSPCustomSource *, TSPPlanItem *item) { log << "save:" + item->Title(); };
        planner->OnInsertItem = [this](TSPBasePlanner *, TSPPlanItem *) { log << QStringLiteral("insert"); };
        planner->SetSource(&source);
        planner->resize(560, 640);
        planner->show();
        planner->activateWindow();
        planner->setFocus();
        // Focus needs an active window; the delayed editor opens only in a focused planner.
        (void)QTest::qWaitForWindowActive(planner.get());
        // 07:00 is row 14 with 30-minute cells and row 7 with 60-minute cells.
        planner->SetTopRow(7 * 60 / cellMinutes);
    }
    // Clears the log on return, so what adding the item reported does not show up in a test's
    // expected notices. Notices logged earlier are dropped as well.
    TSPPlanItem *add(TDateTime start, TDateTime end, const QString &title, bool allDay = false)
    {
        TSPPlanItem *item = source.AddItem(QString(), title, QString(), QString(), start, end, allDay, false,
                                           clNone, bsBusy, -1, QString());
        log.clear();
        return item;
    }
    QWidget *view() const { return planner->viewport(); }
    // Gives a point dx pixels from the item's left edge and at the fraction fy of its height. With
    // fy 1.0 it lies one pixel below the rectangle: top 100 and height 40 give 140, while the last
    // row is 139. Callers that want the bottom edge subtract 2.
    QPoint itemPoint(TSPPlanItem *item, int dx, double fy) const
    {
        const QRect r = planner->ItemRect(item);
        return QPoint(r.left() + dx, r.top() + int(fy * r.height()));
    }
    // A move with the left button held (QTest moves carry no buttons).
    void dragTo(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier) const
    {
        QMouseEvent move(QEvent::MouseMove, pos, view()->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                         mods);
        // sendEvent returns after the planner has handled the move, so tests can look at its state
        // on the next line.
        QCoreApplication::sendEvent(view(), &move);
    }
    void click(const QPoint &pos, Qt::KeyboardModifiers mods = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) const
    {
        QTest::mouseClick(view(), button, mods, pos);
    }
    // Takes the first QTimer found among the planner's children, so a second timer there could
    // make the tests watch the wrong one.
    QTimer *editTimer() const { return planner->findChild<QTimer *>(); }

    // Members are destroyed from the last to the first: the planner goes while its source still
    // exists, and the log outlives both objects whose handlers write to it.
    QStringList log;
    TSPPlannerSource source;
    std::unique_ptr<HourGridPlanner> planner;
};

} // namespace

TEST(PlannerInteraction, CellSelectionWithMouseAndKeys)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    f.click(p.CellPoint(0, 20));
    // The first pair is the column and row where the selection began, the second pair the cell it
    // was extended to.
    EXPECT_EQ(p.Selection(), TSPCellRect({0, 20, 0, 20}));
    f.click(p.CellPoint(1, 16), Qt::ShiftModifier);
    EXPECT_EQ(p.Selection(), TSPCellRect({0, 20, 1, 16}));
    // The selection runs through time and is no rectangle: from row 20 down to the end of column
    // 0, then from the top of column 1 to row 16. So row 40 of column 0 is in it and row 17 of
    // column 1 is just past it.
    EXPECT_TRUE(p.IsCellSelected(0, 40));
    EXPECT_FALSE(p.IsCellSelected(1, 17));
    // Sweeping with the button held: the selection runs from the pressed cell.
    QTest::mousePress(f.view(), Qt::LeftButton, {}, p.CellPoint(2, 18));
    f.dragTo(p.CellPoint(2, 21));
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, p.CellPoint(2, 21));
    EXPECT_EQ(p.Selection(), TSPCellRect({2, 18, 2, 21}));

    // The steps build on each other and must stay in this order. The first one starts from the
    // sweep's last cell, row 21 of column 2. With Shift the first pair of the rectangle stays put
    // and the second one moves.
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TSPCellRect expected;
    } steps[] = {
        {Qt::Key_Down, Qt::NoModifier, {2, 22, 2, 22}},
        {Qt::Key_Left, Qt::NoModifier, {1, 22, 1, 22}},
        {Qt::Key_Down, Qt::ShiftModifier, {1, 22, 1, 23}},
        {Qt::Key_Right, Qt::ShiftModifier, {1, 22, 2, 23}},
        {Qt::Key_Home, Qt::NoModifier, {0, 0, 0, 0}},
        {Qt::Key_Up, Qt::NoModifier, {0, -1, 0, -1}}, // the sub-header band is a row too
        {Qt::Key_Up, Qt::NoModifier, {0, -1, 0, -1}}, // nothing above it
        {Qt::Key_End, Qt::NoModifier, {2, 47, 2, 47}},
        {Qt::Key_Right, Qt::NoModifier, {2, 47, 2, 47}}, // last cell: no move
    };
    for (const auto &s : steps) {
        QTest::keyClick(&p, s.key, s.mods);
        EXPECT_EQ(p.Selection(), s.expected) << s.key;
    }
    // The focused row 47 is now the last one on the page. If a page had 20 rows, the top row would
    // be 28.
    EXPECT_EQ(p.TopRow(), 47 - p.PageRows() + 1); // End scrolled the focus into view
    QTest::keyClick(&p, Qt::Key_PageUp);
    // Page Up moves by one row less than a page, which lands on the row that was at the top: 47 -
    // 19 = 28 with 20 rows.
    EXPECT_EQ(p.FocusRow(), 47 + 1 - p.PageRows());
}

TEST(PlannerInteraction, ItemSelectionWithModifiers)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *a = f.add(at(0, 9), at(0, 10), "A");
    TSPPlanItem *b = f.add(at(1, 10), at(1, 11), "B");
    TSPPlanItem *c = f.add(at(1, 12), at(1, 13), "C");
    // Lies after C in time, so the Shift range from A to C must leave it out.
    TSPPlanItem *late = f.add(at(2, 15), at(2, 16), "Late");

    // 20 pixels in keeps clear of the move handle that the drag tests grab at 3 pixels.
    f.click(f.itemPoint(a, 20, 0.5));
    EXPECT_EQ(p.SelectedItems(), QList<TSPPlanItem *>({a}));
    f.click(f.itemPoint(c, 20, 0.5), Qt::ControlModifier);
    EXPECT_EQ(p.SelectedItems(), QList<TSPPlanItem *>({a, c}));
    f.click(f.itemPoint(a, 20, 0.5), Qt::ControlModifier); // deselects
    EXPECT_EQ(p.SelectedItems(), QList<TSPPlanItem *>({c}));
    // Shift: every item between the last clicked one (A, just deselected) and this one (C), in
    // source order.
    f.click(f.itemPoint(c, 20, 0.5), Qt::ShiftModifier);
    // A comes back although it was deselected, because the Ctrl click still made it the start of
    // the range.
    EXPECT_EQ(p.SelectedItems(), QList<TSPPlanItem *>({a, b, c}));
    // A right click inside the selection keeps it; on another item it selects only that one.
    f.click(f.itemPoint(b, 20, 0.5), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(p.SelectedCount(), 3);
    f.click(f.itemPoint(late, 20, 0.5), Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(p.SelectedItems(), QList<TSPPlanItem *>({late}));
    // An empty cell clears the item selection.
    f.click(p.CellPoint(0, 30));
    EXPECT_EQ(p.SelectedCount(), 0);
    EXPECT_TRUE(f.log.isEmpty()); // selecting changes no item
}

// The end goes up to the next quarter hour after the pointer: 0.6 of the 11:00 row is about 11:18
// and gives 11:30, though 11:15 is nearer. The start does not go up in the same way: about 08:03
// gives 08:00, about 08:10 gives 08:15.
TEST(PlannerInteraction, ResizeSnapsToQuarterHours)
{
    const struct
    {
        const char *name;
        int cellMinutes;
        bool end;      // drag the end (else the start)
        int row;       // target row
        double within; // pointer's place inside the row
        int expected;  // minutes after Monday 00:00 of the new end or start
    } cases[] = {
        {"30: end a third in", 30, true, 22, 0.34, 11 * 60 + 15},
        {"30: end in the second half", 30, true, 22, 0.6, 11 * 60 + 30},
        {"60: end near the top", 60, true, 12, 0.1, 12 * 60 + 15},
        {"60: end at a third", 60, true, 12, 0.3, 12 * 60 + 30},
        {"60: end near the bottom", 60, true, 12, 0.9, 13 * 60},
        {"30: start a third in", 30, false, 16, 0.34, 8 * 60 + 15},
        {"30: start near the top", 30, false, 16, 0.1, 8 * 60},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new planner for each case, so no selection, scroll position or log entry carries over.
        PlannerFixture f(c.cellMinutes);
        HourGridPlanner &p = *f.planner;
        TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Talk");
        // Two pixels up from fy 1.0 is just inside the bottom edge, one pixel down from the top
        // just inside the top edge. Both must hit the thin zone that starts a resize instead of a
        // click on the item.
        const QPoint edge =
            c.end ? f.itemPoint(item, 30, 1.0) - QPoint(0, 2) : f.itemPoint(item, 30, 0) + QPoint(0, 1);
        QTest::mousePress(f.view(), Qt::LeftButton, {}, edge);
        // The press alone picks the edge, before the mouse has moved.
        ASSERT_EQ(p.ItemResize(), c.end ? irEnd : irStart);
        f.dragTo(p.CellPoint(0, c.row, c.within));
        QTest::mouseRelease(f.view(), Qt::LeftButton, {}, p.CellPoint(0, c.row, c.within));
        EXPECT_EQ(minutesOf(c.end ? item->EndTime() : item->StartTime()), c.expected);
        // The edge that was not dragged keeps its time.
        EXPECT_EQ(minutesOf(c.end ? item->StartTime() : item->EndTime()), c.end ? 9 * 60 : 10 * 60);
        // One change and one save for the whole gesture. The release happens where the last move
        // ended and must not report a second change.
        EXPECT_EQ(f.log, QStringList({"change:Talk", "save:Talk"}));
        // A finished save leaves the item unmodified.
        EXPECT_FALSE(item->Modified());
    }
}

TEST(PlannerInteraction, EscapeDuringResizeRestoresTheItem)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Talk");
    const QPoint edge = f.itemPoint(item, 30, 1.0) - QPoint(0, 2);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, edge);
    f.dragTo(p.CellPoint(0, 24, 0.6));
    // Row 24 begins at 12:00 and 0.6 of it is about 12:18, which goes up to 12:30. The item
    // already holds this time while the button is down, so Escape has something to undo.
    EXPECT_EQ(minutesOf(item->EndTime()), 12 * 60 + 30);
    QTest::keyClick(&p, Qt::Key_Escape);
    EXPECT_EQ(minutesOf(item->EndTime()), 10 * 60);
    EXPECT_EQ(p.ItemResize(), irNone);
    // The button is still down after Escape. Its release must not resize the item again or save
    // it.
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, p.CellPoint(0, 24, 0.6));
    EXPECT_EQ(minutesOf(item->EndTime()), 10 * 60);
    EXPECT_EQ(f.log.count("save:Talk"), 0);
    EXPECT_EQ(f.log.last(), "change:Talk"); // the revert tells the owner
}

// A printable key creates an item over the selected cells and is also the first letter in its
// editor. The test follows such an item through Escape, through Return and on the sub-header band.
TEST(PlannerInteraction, TypingCreatesAnItem)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    f.click(p.CellPoint(1, 20));
    f.click(p.CellPoint(1, 22), Qt::ShiftModifier);
    QTest::keyClick(&p, Qt::Key_A);
    ASSERT_EQ(f.source.Count(), 1);
    TSPPlanItem *item = f.source.Items(0);
    EXPECT_EQ(minutesOf(item->StartTime()), Day + 10 * 60);
    // The last selected row counts in full: row 22 runs from 11:00 to 11:30.
    EXPECT_EQ(minutesOf(item->EndTime()), Day + 11 * 60 + 30);
    EXPECT_FALSE(item->AllDayEvent());
    EXPECT_EQ(item->Completion(), -1);
    ASSERT_TRUE(p.Editing());
    EXPECT_EQ(p.Editor()->toPlainText(), "a");
    // No change or save is reported until the title is confirmed.
    EXPECT_EQ(f.log, QStringList({"insert"}));
    // Escape in the editor takes the new item away again.
    QTest::keyClick(p.Editor(), Qt::Key_Escape);
    EXPECT_EQ(f.source.Count(), 0);
    EXPECT_FALSE(p.Editing());
    EXPECT_EQ(p.SelectedCount(), 0);
    // The grid has the focus back, and the next key starts another item with no click in between.
    EXPECT_TRUE(p.hasFocus());

    // Typed and confirmed: inserted, titled, saved, in that order.
    f.log.clear();
    QTest::keyClick(&p, Qt::Key_L);
    ASSERT_TRUE(p.Editing());
    QTest::keyClicks(p.Editor(), QStringLiteral("unch"));
    QTest::keyClick(p.Editor(), Qt::Key_Return);
    ASSERT_EQ(f.source.Count(), 1);
    // The "l" that created the item comes first, followed by the typed "unch".
    EXPECT_EQ(f.source.Items(0)->Title(), "lunch");
    EXPECT_EQ(f.log, QStringList({"insert", "change:lunch", "save:lunch"}));

    // On the sub-header band the new item is an all-day one over the day.
    f.click(p.CellPoint(2, -1));
    QTest::keyClick(&p, Qt::Key_H);
    ASSERT_EQ(f.source.Count(), 2);
    TSPPlanItem *allDay = f.source.Items(1);
    EXPECT_TRUE(allDay->AllDayEvent());
    EXPECT_EQ(minutesOf(allDay->StartTime()), 2 * Day);
    // An all-day item ends at the midnight that follows it: 2880 to 4320 minutes covers Wednesday
    // alone.
    EXPECT_EQ(minutesOf(allDay->EndTime()), 3 * Day);
}

// Each of the three conditions is enough by itself to stop typing from creating an item.
TEST(PlannerInteraction, TypingNeedsAModifiableSource)
{
    const struct
    {
        const char *name;
        bool plannerReadOnly, sourceReadOnly, selectItem;
    } cases[] = {
        {"read-only planner", true, false, false},
        {"read-only source", false, true, false},
        {"an item is selected", false, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlannerFixture f;
        HourGridPlanner &p = *f.planner;
        TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Talk");
        p.ReadOnly = c.plannerReadOnly;
        f.source.ReadOnly = c.sourceReadOnly;
        // With an item selected the key has no cell selection to fill, so it must neither add an
        // item nor open an editor.
        f.click(c.selectItem ? f.itemPoint(item, 30, 0.5) : p.CellPoint(1, 20));
        QTest::keyClick(&p, Qt::Key_X);
        // The one item is the one added above.
        EXPECT_EQ(f.source.Count(), 1);
        EXPECT_FALSE(p.Editing());
    }
}

TEST(PlannerInteraction, EditTitleInPlace)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *item = f.add(at(0, 9), at(0, 11), "Draft");
    f.click(f.itemPoint(item, 40, 0.5));
    // The click only starts a delay, so the test lets the event loop run until the editor appears.
    // ASSERT is needed because the following lines go through Editor().
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editing(); }));
    EXPECT_EQ(p.EditItem(), item);
    EXPECT_EQ(p.Editor()->toPlainText(), "Draft");
    EXPECT_EQ(p.Editor()->textCursor().selectedText(), "Draft"); // all selected
    // The old title is selected as a whole, so typing replaces it and does not append to it.
    QTest::keyClicks(p.Editor(), QStringLiteral("Final"));
    // This is the Enter key of the number pad. The notes edit further down confirms with Return,
    // and both must work.
    QTest::keyClick(p.Editor(), Qt::Key_Enter);
    EXPECT_EQ(item->Title(), "Final");
    EXPECT_EQ(f.log, QStringList({"change:Final", "save:Final"}));
    EXPECT_FALSE(p.Editing());

    // Leaving the editor for another cell saves too.
    f.log.clear();
    // The item is selected already this time, and a click on it still opens the editor.
    f.click(f.itemPoint(item, 40, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editing(); }));
    QTest::keyClicks(p.Editor(), QStringLiteral("Done"));
    f.click(p.CellPoint(2, 30));
    EXPECT_EQ(item->Title(), "Done");
    EXPECT_EQ(f.log, QStringList({"change:Done", "save:Done"}));

    // An item with only notes edits its notes.
    TSPPlanItem *noted = f.add(at(1, 9), at(1, 11), "");
    noted->SetNotes(QStringLiteral("call back"));
    f.click(f.itemPoint(noted, 40, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editing(); }));
    EXPECT_EQ(p.Editor()->toPlainText(), "call back");
    QTest::keyClicks(p.Editor(), QStringLiteral("called"));
    QTest::keyClick(p.Editor(), Qt::Key_Return);
    EXPECT_EQ(noted->Notes(), "called");
    // The text goes back to the field it was read from, so the title stays empty.
    EXPECT_TRUE(noted->Title().isEmpty());
}

TEST(PlannerInteraction, DoubleClickOpensNoEditor)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *item = f.add(at(0, 9), at(0, 11), "Draft");
    int doubleClicks = 0;
    p.OnDblClick = [&](TSPBasePlanner *) { ++doubleClicks; };
    // What a double click delivers: press, release, the second press as a double click, release.
    const QPoint pos = f.itemPoint(item, 40, 0.5);
    QTest::mousePress(f.view(), Qt::LeftButton, {}, pos);
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, pos);
    // The first release has started the delay, so the second press arrives while an edit is
    // pending.
    EXPECT_TRUE(f.editTimer()->isActive());
    // Sent by hand so that the timer can be checked between the first release and the second
    // press.
    QMouseEvent second(QEvent::MouseButtonDblClick, pos, f.view()->mapToGlobal(pos), Qt::LeftButton,
                       Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.view(), &second);
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, pos);
    EXPECT_EQ(doubleClicks, 1);
    // Waits until the timer no longer runs, whether it was stopped or ran out, and then delivers
    // pending events. Checking Editing() at once would pass even if the editor were about to open.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.editTimer()->isActive(); }));
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.Editing());
    // With NoEdits a click starts no edit either.
    p.NoEdits = true;
    f.click(f.itemPoint(item, 40, 0.5));
    EXPECT_FALSE(f.editTimer()->isActive());
}

TEST(PlannerInteraction, OwnerFreesTheEditedItem)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *item = f.add(at(0, 9), at(0, 11), "Draft");
    // A neighbour that has to come through the deletion unchanged.
    TSPPlanItem *other = f.add(at(1, 9), at(1, 11), "Other");
    f.click(f.itemPoint(item, 40, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editing(); }));
    // From here on item points to freed memory. The test looks only at the planner's state, the
    // other item and the logged titles.
    f.source.DeleteItem(item);
    // The editor closes without writing into the freed item, and the selection lets it go.
    EXPECT_FALSE(p.Editing());
    EXPECT_EQ(p.SelectedCount(), 0);
    // The click left the item recorded as the one under the mouse, and this pointer must be
    // dropped along with the selection.
    EXPECT_EQ(p.ItemUnderMouse(), nullptr);
    EXPECT_EQ(other->Title(), "Other");
    EXPECT_EQ(f.log.count("save:Draft"), 0);
}

TEST(PlannerInteraction, DragWithinOnePlannerMovesTheItem)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Review");
    const QPoint grab = f.itemPoint(item, 3, 0.5); // the move handle
    QTest::mousePress(f.view(), Qt::LeftButton, {}, grab);
    f.dragTo(grab + QPoint(3, 3));
    EXPECT_EQ(p.DragsStarted, 0); // not beyond 5 pixels yet
    // 12 pixels from the grab point is past the limit, so the drag begins, and it begins once.
    f.dragTo(grab + QPoint(0, 12));
    EXPECT_EQ(p.DragsStarted, 1);

    bool accept = true;
    const QPoint target = p.CellPoint(1, 28);
    p.DragOver(&p, target.x(), target.y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    // The shift is the start of the target cell minus the start of the item, wherever in the item
    // it was grabbed: 2280 - 540 = 1740 minutes.
    EXPECT_EQ(std::lround(p.DragOffset() * 1440), Day + 5 * 60); // to Tuesday 14:00
    p.DragDrop(&p, target.x(), target.y());
    // The view still gets its release after the drop, and this must not change or save the item
    // again.
    QTest::mouseRelease(f.view(), Qt::LeftButton, {}, target);
    EXPECT_EQ(f.source.Count(), 1);
    EXPECT_EQ(minutesOf(item->StartTime()), Day + 14 * 60);
    EXPECT_EQ(minutesOf(item->EndTime()), Day + 15 * 60);
    // Start and end both moved, yet the owner hears of one change.
    EXPECT_EQ(f.log, QStringList({"change:Review", "save:Review"}));
    // The shift is reset, so nothing of this drag is left for the next one.
    EXPECT_EQ(p.DragOffset(), 0);
}

// The row under the pointer decides the flag. On a time cell an all-day item takes the cell's
// time, so row 28 gives 14:00. On the sub-header a timed item changes its day and keeps 09:00 as
// its start, 2880 + 540 = 3420 minutes.
TEST(PlannerInteraction, DropChangesTheAllDayFlag)
{
    const struct
    {
        const char *name;
        bool allDay;
        int targetCol, targetRow;
        bool expectedAllDay;
        int expectedStart;
    } cases[] = {
        {"all-day onto a time cell", true, 1, 28, false, Day + 14 * 60},
        {"timed onto the sub-header", false, 2, -1, true, 2 * Day + 9 * 60},
        {"all-day onto the sub-header", true, 2, -1, true, 2 * Day},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlannerFixture f;
        HourGridPlanner &p = *f.planner;
        TSPPlanItem *item =
            c.allDay ? f.add(Monday, Monday + 1, "Trip", true) : f.add(at(0, 9), at(0, 10), "Trip");
        const QPoint grab = c.allDay ? f.itemPoint(item, 10, 0.5) : f.itemPoint(item, 3, 0.5);
        QTest::mousePress(f.view(), Qt::LeftButton, {}, grab);
        // 8 pixels each way is past the 5 pixels that start a drag.
        f.dragTo(grab + QPoint(8, 8));
        ASSERT_EQ(p.DragsStarted, 1);
        const QPoint target = p.CellPoint(c.targetCol, c.targetRow);
        bool accept = true;
        p.DragOver(&p, target.x(), target.y(), dsDragMove, accept);
        ASSERT_TRUE(accept);
        p.DragDrop(&p, target.x(), target.y());
        QTest::mouseRelease(f.view(), Qt::LeftButton, {}, target);
        EXPECT_EQ(item->AllDayEvent(), c.expectedAllDay);
        EXPECT_EQ(minutesOf(item->StartTime()), c.expectedStart);
        EXPECT_EQ(f.log.last(), "save:Trip");
    }
}

TEST(PlannerInteraction, DragBetweenPlannersOnDifferentSourcesCopies)
{
    // Two fixtures give two planners with separate sources and separate logs, which shows on which
    // side a notice was raised.
    PlannerFixture from, to;
    TSPPlanItem *item = from.add(at(0, 9), at(0, 10), "Visit");
    const QPoint grab = from.itemPoint(item, 3, 0.5);
    QTest::mousePress(from.view(), Qt::LeftButton, {}, grab);
    from.dragTo(grab + QPoint(0, 10));
    ASSERT_EQ(from.planner->DragsStarted, 1);

    // The target planner grabbed nothing itself: the shift comes from the item grabbed in the
    // planner the drag started in.
    HourGridPlanner &p = *to.planner;
    EXPECT_EQ(p.ItemUnderMouse(), nullptr);
    const QPoint target = p.CellPoint(2, 26);
    bool accept = true;
    p.DragOver(from.planner.get(), target.x(), target.y(), dsDragMove, accept);
    EXPECT_TRUE(accept);
    // Row 26 of column 2 is Wednesday 13:00, or 3660 minutes. Less the 540 of the 09:00 start this
    // is 3120, two days and four hours.
    EXPECT_EQ(std::lround(p.DragOffset() * 1440), 2 * Day + 4 * 60);
    p.DragDrop(from.planner.get(), target.x(), target.y());
    // The press went to the first planner's view, so the release has to go there too.
    QTest::mouseRelease(from.view(), Qt::LeftButton, {}, grab);

    EXPECT_EQ(from.source.Count(), 1);
    EXPECT_EQ(minutesOf(item->StartTime()), 9 * 60); // the original stays
    // The item dragged from is neither changed nor saved, as the drop wrote to the other source.
    EXPECT_TRUE(from.log.isEmpty());
    ASSERT_EQ(to.source.Count(), 1);
    TSPPlanItem *copy = to.source.Items(0);
    EXPECT_NE(copy, item);
    EXPECT_EQ(copy->Title(), "Visit");
    EXPECT_EQ(minutesOf(copy->StartTime()), 2 * Day + 13 * 60);
    EXPECT_EQ(minutesOf(copy->EndTime()), 2 * Day + 14 * 60);
    EXPECT_EQ(to.log.last(), "save:Visit");
    // The copy is saved once, however many changes were reported before that.
    EXPECT_EQ(to.log.count("save:Visit"), 1);
}

// A copy needs both the option and a new resource. Without the option the item itself moves to the
// new resource, and within its own resource it moves even with the option on.
TEST(PlannerInteraction, CopyOnDropCopiesOnlyToAnotherResource)
{
    const struct
    {
        const char *name;
        bool copyOnDrop;
        int targetCol;
        bool copied;
        const char *resource;
    } cases[] = {
        {"other resource, copy on drop", true, 1, true, "Bea"},
        {"same resource, copy on drop", true, 0, false, "Ann"},
        {"other resource, move", false, 1, false, "Bea"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlannerFixture f;
        HourGridPlanner &p = *f.planner;
        // Column 0 then belongs to Ann and column 1 to Bea, which the target columns of the cases
        // rely on.
        for (const char *name : {"Ann", "Bea", "Cid"})
            p.Resources().Add()->SetName(QString::fromLatin1(name));
        p.CopyOnDrop = c.copyOnDrop;
        TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Shift");
        // Must come before the grab point is computed, because the resource decides the column in
        // which the item is drawn.
        item->SetResource(QStringLiteral("Ann"));
        const QPoint grab = f.itemPoint(item, 3, 0.5);
        QTest::mousePress(f.view(), Qt::LeftButton, {}, grab);
        f.dragTo(grab + QPoint(0, 10));
        // Row 22 is 11:00, so the case that stays with Ann is still a real move, two hours later.
        const QPoint target = p.CellPoint(c.targetCol, 22);
        bool accept = true;
        p.DragOver(&p, target.x(), target.y(), dsDragMove, accept);
        // The resource is known while hovering, before anything is dropped.
        EXPECT_EQ(p.DragResourceName(), QString::fromLatin1(c.resource));
        p.DragDrop(&p, target.x(), target.y());
        QTest::mouseRelease(f.view(), Qt::LeftButton, {}, target);
        ASSERT_EQ(f.source.Count(), c.copied ? 2 : 1);
        // The last item of the source is the copy if one was made, otherwise the dragged item
        // itself.
        TSPPlanItem *moved = f.source.Items(f.source.Count() - 1);
        EXPECT_EQ(moved->Resource(), QString::fromLatin1(c.resource));
        EXPECT_EQ(item->Resource(), c.copied ? QStringLiteral("Ann") : QString::fromLatin1(c.resource));
    }
}

// accept goes in as true before each call, so a false afterwards was written by DragOver or by its
// handler.
TEST(PlannerInteraction, DragOverRefusals)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Talk");
    bool accept = true;
    const QPoint cell = p.CellPoint(1, 20);
    p.DragOver(&p, cell.x(), cell.y(), dsDragMove, accept); // nothing selected
    EXPECT_FALSE(accept);
    f.click(f.itemPoint(item, 20, 0.5));
    accept = true;
    p.DragOver(&p, p.BarRect.left() + 2, cell.y(), dsDragMove, accept); // not a cell
    EXPECT_FALSE(accept);
    accept = true;
    p.DragOver(nullptr, cell.x(), cell.y(), dsDragMove, accept); // not from a planner
    EXPECT_TRUE(accept);
    // Without a planner as the sender there is no grabbed item to measure from, so no shift is
    // worked out.
    EXPECT_EQ(p.DragOffset(), 0);
    // The same cell and item are refused now because the owner's handler has the last word. The
    // shift must stay 0 as well, or the planner would keep a move that was turned down.
    p.OnDragOver = [](TSPBasePlanner *, QObject *, int, int, bool &verdict) { verdict = false; };
    accept = true;
    p.DragOver(&p, cell.x(), cell.y(), dsDragMove, accept);
    EXPECT_FALSE(accept);
    EXPECT_EQ(p.DragOffset(), 0);
}

TEST(PlannerInteraction, WheelScrollsRows)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    const int top = p.TopRow();
    const QPoint pos = p.CellPoint(0, top + 2);
    // An angle delta of 120 is one notch of a common wheel, and a negative value scrolls down.
    QWheelEvent down(pos, f.view()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.view(), &down);
    // The rows per notch come from the user's setting. With 3 lines the top row goes from 14 to
    // 17, and the notch up brings it back.
    EXPECT_EQ(p.TopRow(), top + QApplication::wheelScrollLines());
    QWheelEvent up(pos, f.view()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                   Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.view(), &up);
    EXPECT_EQ(p.TopRow(), top);
}

TEST(PlannerInteraction, SourceGoneClearsTheSelection)
{
    auto fixture = std::make_unique<PlannerFixture>();
    HourGridPlanner &p = *fixture->planner;
    TSPPlanItem *item = fixture->add(at(0, 9), at(0, 10), "Talk");
    fixture->click(fixture->itemPoint(item, 20, 0.5));
    ASSERT_EQ(p.SelectedCount(), 1);
    // Created with new because the test destroys it while the planner is still attached to it.
    auto *other = new TSPPlannerSource;
    p.SetSource(other);
    EXPECT_EQ(p.SelectedCount(), 0);
    // The planner has left the old source and joined the new one. A link left behind would let the
    // old source go on notifying it.
    EXPECT_EQ(fixture->source.LinkCount(), 0);
    EXPECT_EQ(other->LinkCount(), 1);
    delete other;
    // A deleted source must take itself out of the planner, which would otherwise hold a dangling
    // pointer.
    EXPECT_EQ(p.Source(), nullptr);
}

TEST(PlannerScreenshot, DarkLookWithAllDaySelection)
{
    ApplyProgramLook(true);
    // The look applies to the whole program, so it has to go back even if the test ends early.
    // Declared before the fixture, this object is destroyed after the planner.
    struct Restore
    {
        ~Restore() { ApplyProgramLook(false); }
    } restore;
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    p.Color = clWindow;
    p.SetNewLook(true);
    f.add(at(0, 9), at(0, 10, 30), "Stand-up");
    f.add(at(2, 13), at(2, 14), "Demo");
    f.click(p.CellPoint(1, -1));
    f.click(p.CellPoint(2, -1), Qt::ShiftModifier);
    EXPECT_EQ(p.Selection(), TSPCellRect({1, -1, 2, -1}));
    // repaint() draws before it returns, so the screenshot and the back buffer show the selection
    // just made.
    p.viewport()->repaint();
    qrvltest::saveScreenshot(&p, QStringLiteral("planner_base_dark"));

    // The selected sub-header columns take the dark selection colour, the others the face colour.
    const QImage &frame = p.BackBuffer();
    const int y = p.SubHeaderRect.top() + 2;
    // Column 1 is inside the selected span from 1 to 2, column 0 is outside it.
    const TSPPlannerColumn *selected = p.Columns().Items(1), *other = p.Columns().Items(0);
    EXPECT_EQ(FromQColor(frame.pixelColor(selected->Left + 3, y)), TColor(0x9D5B26));
    EXPECT_EQ(FromQColor(frame.pixelColor(other->Left + 3, y)), ColorToRGB(clBtnFace));
    EXPECT_TRUE(IsDarkTheme());
}

// The first item overlaps both "Call Ann" and "Review", but those two do not overlap each other
// (10:00 against 10:30), so two lanes are enough for the three.
TEST(PlannerScreenshot, ItemsSelectionAndEditor)
{
    PlannerFixture f;
    HourGridPlanner &p = *f.planner;
    f.add(at(0, 9), at(0, 11), "Planning <b>meeting</b>");
    f.add(at(0, 9, 30), at(0, 10), "Call Ann");
    f.add(at(0, 10, 30), at(0, 11, 30), "Review");
    TSPPlanItem *lunch = f.add(at(1, 12), at(1, 13), "Lunch with the team");
    lunch->SetColor(ColorFromRGB(0x7F, 0xD0, 0x7F));
    TSPPlanItem *free = f.add(at(2, 8), at(2, 9), "Gym");
    free->SetBusyStatus(bsFree);
    // Covers Tuesday and Wednesday, as the end is Thursday at midnight.
    f.add(Monday + 1, Monday + 3, "Conference", true);
    TSPPlanItem *edited = f.add(at(2, 14), at(2, 15, 30), "Write report");
    f.click(p.CellPoint(1, 16));
    f.click(p.CellPoint(1, 19), Qt::ShiftModifier);
    // Clicked after the cells, so the item is the one selected when the picture is taken.
    f.click(f.itemPoint(edited, 40, 0.5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editing(); }));
    QTest::keyClicks(p.Editor(), QStringLiteral("Write the report"));
    p.viewport()->repaint();
    qrvltest::saveScreenshot(&p, QStringLiteral("planner_base"));

    // What it shows: the editor over the item, the item boxes in their lanes, the selection.
    EXPECT_TRUE(p.Editor()->geometry().intersects(p.ItemRect(edited)));
    const QImage &frame = p.BackBuffer();
    const QRect lunchRect = p.ItemRect(lunch);
    // Sampled close to the bottom right corner, away from the title. The mask drops the alpha
    // byte, so only red, green and blue are compared.
    EXPECT_EQ(frame.pixelColor(lunchRect.right() - 3, lunchRect.bottom() - 3).rgb() & 0xFFFFFF,
              ToQColor(MixColors(ColorFromRGB(0x7F, 0xD0, 0x7F), clWhite)).rgb() & 0xFFFFFF);
    TSPPlanItem *planning = f.source.Items(0);
    TSPPlanItem *call = f.source.Items(1);
    EXPECT_LT(p.ItemRect(planning).left(), p.ItemRect(call).left()); // two lanes side by side
    EXPECT_EQ(p.SelectedItems(), QList<TSPPlanItem *>({edited}));
    // Every column caption is written in the text colour (dark pixels in each header span).
    for (int col = 0; col < p.Columns().Count(); ++col) {
        // Four pixels are left out on either side so that what is drawn along the column edges is
        // not counted as text.
        const TSPPlannerColumn *column = p.Columns().Items(col);
        int dark = 0;
        for (int y = p.HeaderRect.top(); y < BottomOf(p.HeaderRect); ++y)
            for (int x = column->Left + 4; x < column->Right - 4; ++x)
                dark += qGray(frame.pixel(x, y)) < 100;
        // More than 20 dark pixels cannot come from a stray dot, and the exact count is left open
        // because it depends on the font.
        EXPECT_GT(dark, 20) << "column " << col;
    }
}

TEST(PlannerInteraction, OwnerRefusesByFreeingTheItem)
{
    // The owner's change handler frees the item it is told about: the planner must not save it,
    // nor touch it again, after a title edit or a drop.
    const struct
    {
        const char *name;
        bool drop;
    } cases[] = {{"title edit", false}, {"drop", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        PlannerFixture f;
        HourGridPlanner &p = *f.planner;
        TSPPlanItem *item = f.add(at(0, 9), at(0, 10), "Fixed");
        // Has the same times as the first item, so the Shift press can take in both.
        TSPPlanItem *second = f.add(at(0, 9), at(0, 10), "Also");
        if (c.drop) {
            // Shift-pressing the second selects both (their times lie within the two spans).
            f.click(f.itemPoint(item, 3, 0.5));
            // The press both extends the selection and grabs the item, so the drag that follows
            // carries two items.
            const QPoint grab = f.itemPoint(second, 3, 0.5);
            QTest::mousePress(f.view(), Qt::LeftButton, Qt::ShiftModifier, grab);
            ASSERT_EQ(p.SelectedCount(), 2);
            f.dragTo(grab + QPoint(0, 10), Qt::ShiftModifier);
            ASSERT_EQ(p.DragsStarted, 1);
        } else {
            f.click(f.itemPoint(item, 40, 0.5));
            ASSERT_TRUE(QTest::qWaitFor([&] { return p.Editing(); }));
            QTest::keyClicks(p.Editor(), QStringLiteral("Changed"));
        }
        // Set after the items exist and the edit or drag is under way, since a change reported
        // earlier would free an item the test still needs. The title is logged before the delete,
        // while it can still be read.
        f.source.OnItemChange = [&f](TSPCustomSource *, TSPPlanItem *changed) {
            f.log << "refused:" + changed->Title();
            delete changed;
        };
        if (c.drop) {
            const QPoint target = p.CellPoint(1, 30);
            // No DragOver came before, and the drop still has to reach both items. The first is
            // freed while the planner is working through its selection, so it must check what is
            // left before going on.
            p.DragDrop(&p, target.x(), target.y());
            EXPECT_EQ(f.source.Count(), 0); // both refused at their first change
        } else {
            QTest::keyClick(p.Editor(), Qt::Key_Return);
            // Only the edited item was freed, and "Also" remains.
            EXPECT_EQ(f.source.Count(), 1);
        }
        EXPECT_EQ(f.log.filter("save:").size(), 0);
        // Shows that the handler ran, without which the missing save would prove nothing.
        EXPECT_FALSE(f.log.filter("refused:").isEmpty());
        EXPECT_FALSE(p.Editing());
    }
}
