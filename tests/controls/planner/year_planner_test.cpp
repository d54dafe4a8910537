/*
 * Tests the year planner, where each row is a month and each column a position in a run of weeks,
 * so that equal weekdays stand below each other. A day is found by adding its offset in the month
 * to the position of the 1st and, when weekdays are hidden, turning that position into a visible
 * column. The tests cover the month range, this mapping, bars and hit testing, typing, the wheel,
 * dragging and painting. The fixture sets the year to 2024 and repaints at once, so that cells and
 * bars can be read straight away.
 */
#include "app/widgets/colors.h"
#include "controls/planner/year_planner.h"
#include "tests/controls/planner/bar_planner_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

namespace {

TDateTime day(int y, int m, int d, int hour = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(hour, 0);
}

struct YearFixture : BarPlannerFixture<TSPYearPlanner>
{
    explicit YearFixture(QSize size = QSize(1100, 950)) : BarPlannerFixture(size)
    {
        planner.SetYear(2024);
        // Paints without waiting for the event loop, so that tests start from a finished layout.
        planner.viewport()->repaint();
    }
    // The centre of the cell of Date in Row (which must show it).
    QPoint cellCentre(int row, TDateTime date)
    {
        // For 10 September 2024 the 1st is at position 6 and the date 9 days later, which gives
        // 15. The date's weekday must be visible, or there is no column to look up.
        const int p = planner.MonthFirstDay(row) + static_cast<int>(date - planner.MonthStart(row));
        const TSPPlannerColumn *col = planner.Columns().Items(planner.RealToVisible(p));
        // Row tops count from the content area, while column edges are already viewport
        // coordinates.
        const int top = planner.ContentRect.top() + planner.GetRowTops(row);
        return {(col->Left + col->Right) / 2, top + planner.GetRowHeights(row) / 2};
    }
    // The item has to be in the list of that row. The two flags report whether it continues in the
    // month before or after.
    QRect barRect(int row, TSPPlanItem *item, bool &before, bool &after)
    {
        QRect R;
        planner.GetDisplayItemRect(inList(row, item), 0, row, R, before, after);
        return R;
    }
};

// Drags start without the system's drag loop, which would wait for a user.
class DragYearPlanner : public TSPYearPlanner
{
public:
    int DragsStarted = 0;

protected:
    // Returns at once, which leaves it to the test to call DragOver and DragDrop as the drag loop
    // would.
    void ExecDrag() override { ++DragsStarted; }
};

} // namespace

TEST(YearPlanner, MonthsRunFromAnyMonthIntoTheNextYears)
{
    YearFixture f;
    EXPECT_EQ(f.planner.RowCount(), 12);
    EXPECT_EQ(f.planner.MonthStart(0), day(2024, 1, 1));
    // Months above 12 wrap around without moving the year: 13 is January 2024 and 24 is December
    // 2024. The last case relies on the one before it, since the refused 0 has to leave 12 in
    // place.
    const struct
    {
        int startMonth, expectedStart;
        TDateTime first, last;
    } cases[] = {
        {11, 11, day(2024, 11, 1), day(2025, 10, 1)},
        {13, 1, day(2024, 1, 1), day(2024, 12, 1)},
        {24, 12, day(2024, 12, 1), day(2025, 11, 1)},
        {0, 12, day(2024, 12, 1), day(2025, 11, 1)}, // refused: the month stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.startMonth);
        f.planner.SetStartMonth(c.startMonth);
        EXPECT_EQ(f.planner.StartMonth(), c.expectedStart);
        EXPECT_EQ(f.planner.MonthStart(0), c.first);
        EXPECT_EQ(f.planner.MonthStart(11), c.last);
    }
    // Back to January, so that rows 1 and 3 below are February and April.
    f.planner.SetStartMonth(1);
    f.planner.SetYear(0); // no such year: refused
    EXPECT_EQ(f.planner.Year(), 2024);
    // February of a leap year, and the row lengths.
    EXPECT_EQ(f.planner.MonthDays(1), 29);
    EXPECT_EQ(f.planner.MonthDays(3), 30);
    // Values outside 1 to 48 are moved to the nearer limit, and the number of rows follows.
    const struct
    {
        int value, stored;
    } counts[] = {{60, 48}, {0, 1}, {-5, 1}, {18, 18}, {48, 48}};
    for (const auto &c : counts) {
        f.planner.SetMonthsCount(c.value);
        EXPECT_EQ(f.planner.MonthsCount(), c.stored) << c.value;
        EXPECT_EQ(f.planner.RowCount(), c.stored) << c.value;
    }
}

TEST(YearPlanner, DayPositionsAlignWeekdays)
{
    YearFixture f;
    // September 2024 begins on a Sunday: position 6 from a Monday start, its first six cells empty.
    const int september = 8;
    EXPECT_EQ(f.planner.MonthFirstDay(september), 6);
    for (int c = 0; c < 6; ++c)
        EXPECT_FALSE(f.planner.IsValidCell(c, september)) << c;
    EXPECT_TRUE(f.planner.IsValidCell(6, september));
    TDateTime start = 0, end = 0;
    f.planner.GetCellDates(6, september, start, end);
    EXPECT_EQ(start, day(2024, 9, 1));
    EXPECT_EQ(end, day(2024, 9, 2));
    // Position 36 would be day 36 - 6 + 1 = 31, which September lacks; a start of -1 marks such a
    // cell.
    f.planner.GetCellDates(36, september, start, end); // past the 30th
    EXPECT_EQ(start, -1);
    // September 2024 starts on a Sunday, so with weeks from Sunday no empty cells come before it.
    f.planner.SetWeekStart(wsSunday);
    EXPECT_EQ(f.planner.MonthFirstDay(september), 0);

    // A month needs at most 6 empty cells and 31 days, hence 37 positions: five whole weeks and
    // two days more. With Saturday and Sunday hidden the weeks give 25 columns, and the two extra
    // days add 2 from Monday (Monday, Tuesday), none from Saturday, and 1 from Sunday (Monday).
    const struct
    {
        TSPWeekStart weekStart;
        int visibleDays, columns;
    } cases[] = {{wsMonday, 127, 37}, {wsMonday, 31, 27}, {wsSaturday, 31, 25}, {wsSunday, 31, 26}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.weekStart) + "/" + std::to_string(c.visibleDays));
        f.planner.SetWeekStart(c.weekStart);
        f.planner.SetVisibleDays(c.visibleDays);
        EXPECT_EQ(f.planner.Columns().Count(), c.columns);
        // Going from column to position and back must end at the same column, also with days
        // hidden.
        for (int col = 0; col < c.columns; ++col) {
            const int p = f.planner.VisibleToReal(col);
            EXPECT_TRUE(f.planner.IsPositionVisible(p));
            EXPECT_EQ(f.planner.RealToVisible(p), col);
        }
    }
}

TEST(YearPlanner, RowsShareTheHeightAndNeverScroll)
{
    YearFixture f(QSize(900, 600));
    int total = 0;
    // Each row starts where the last one ended and is within one pixel of an equal share, so
    // together they fill the content exactly.
    for (int r = 0; r < 12; ++r) {
        EXPECT_EQ(f.planner.GetRowTops(r), total);
        EXPECT_LE(std::abs(f.planner.GetRowHeights(r) - f.planner.ContentRect.height() / 12), 1);
        total += f.planner.GetRowHeights(r);
    }
    EXPECT_EQ(total, f.planner.ContentRect.height());
    // Even 48 months are squeezed into the same height instead of being scrolled.
    f.planner.SetMonthsCount(48);
    f.planner.viewport()->repaint();
    EXPECT_EQ(f.planner.TopRow(), 0);
}

TEST(YearPlanner, ItemsAcrossAMonthEndAndOnHiddenDays)
{
    YearFixture f;
    // Ends on 2 February, as the end date is exclusive, so January shows two days of it and
    // February two.
    TSPPlanItem *span = f.add(day(2024, 1, 30), day(2024, 2, 3), "Fair", true);
    TSPPlanItem *weekend = f.add(day(2024, 3, 9), day(2024, 3, 11), "Weekend", true); // Sat + Sun
    bool before = false, after = false;
    QRect jan = f.barRect(0, span, before, after);
    EXPECT_FALSE(before);
    EXPECT_TRUE(after);
    // With all weekdays visible, position and column are the same number, so no conversion is
    // needed.
    const TSPPlannerColumn *jan30 = f.planner.Columns().Items(f.planner.MonthFirstDay(0) + 29);
    const TSPPlannerColumn *jan31 = f.planner.Columns().Items(f.planner.MonthFirstDay(0) + 30);
    EXPECT_EQ(jan.left(), jan30->Left);
    // A bar stops one pixel short of the right edge of its last column.
    EXPECT_EQ(RightOf(jan), jan31->Right - 1);
    QRect feb = f.barRect(1, span, before, after);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_GT(feb.width(), 0);
    EXPECT_EQ(f.planner.FindItemAtPos(jan.center().x(), jan.center().y()), span);

    // Hides Saturday and Sunday, and with them both days of the second item. It stays in the row's
    // list, but its rectangle has no width left.
    f.planner.SetVisibleDays(31);
    QRect hidden = f.barRect(2, weekend, before, after);
    EXPECT_LE(hidden.width(), 0);
    // Nothing of the weekend item can be hit on the Friday or Monday beside it.
    for (int d : {8, 11}) {
        const QPoint p = f.cellCentre(2, day(2024, 3, d));
        // Aims just below the line of the day number, where the first bar of a cell lies.
        EXPECT_EQ(f.planner.FindItemAtPos(p.x(), f.planner.ContentRect.top() + f.planner.GetRowTops(2) +
                                                     f.planner.LineHeight() + 3),
                  nullptr);
        EXPECT_EQ(f.planner.GetItemHit(weekend, p), ihNone);
    }
}

TEST(YearPlanner, EmptyCellsFindNothingAndEdgesResizeOnlyWhereABarEnds)
{
    YearFixture f;
    // September 2024: an item on its first week; the empty cells before the 1st lie on its lane.
    TSPPlanItem *item = f.add(day(2024, 9, 1), day(2024, 9, 6), "Course", true);
    // Starts in August and overlaps the course on 1 and 2 September, so its bar in the September
    // row is a continuation.
    TSPPlanItem *cont = f.add(day(2024, 8, 28), day(2024, 9, 3), "Trip", true);
    bool before = false, after = false;
    const QRect R = f.barRect(8, item, before, after);
    // Column 3 comes before the 1st, which is at position 6. The point is at the height of the
    // course's bar, so only the empty cell can be the reason for finding nothing.
    const TSPPlannerColumn *empty = f.planner.Columns().Items(3);
    EXPECT_EQ(f.planner.FindItemAtPos((empty->Left + empty->Right) / 2, R.center().y()), nullptr);
    EXPECT_EQ(f.planner.FindItemAtPos(R.center().x(), R.center().y()), item);

    const int y = R.center().y();
    EXPECT_EQ(f.planner.GetItemHit(item, {R.left() + 1, y}), ihLeft);
    EXPECT_EQ(f.planner.GetItemHit(item, {RightOf(R) - 1, y}), ihRight);
    EXPECT_EQ(f.planner.GetItemHit(item, R.center()), ihContent);
    const QRect C = f.barRect(8, cont, before, after);
    ASSERT_TRUE(before);
    // The left edge is merely where the row begins for this item, so it counts as content and
    // cannot be used for resizing. The right edge is the item's true end.
    EXPECT_EQ(f.planner.GetItemHit(cont, {C.left() + 1, C.center().y()}), ihContent);
    EXPECT_EQ(f.planner.GetItemHit(cont, {RightOf(C) - 1, C.center().y()}), ihRight);
    EXPECT_EQ(f.planner.GetItemHit(nullptr, R.center()), ihNone);
}

TEST(YearPlanner, ARowTooLowForASecondLaneShowsMoreMarkers)
{
    // Rows of about 44 pixels: room for the first lane only.
    YearFixture f(QSize(1100, 560));
    // Both items cover 6 May and so compete for the single lane.
    TSPPlanItem *first = f.add(day(2024, 5, 6), day(2024, 5, 7), "First", true);
    TSPPlanItem *second = f.add(day(2024, 5, 6), day(2024, 5, 8), "Second", true);
    f.planner.viewport()->repaint();
    ASSERT_EQ(f.planner.MoreRects().Count(), 1);
    const TSPMoreRect *more = f.planner.MoreRects().Items(0);
    ASSERT_EQ(more->MoreItems.size(), 1);
    // Which of the two loses its lane is left open; the test accepts either.
    const TSPPlanItem *hidden = more->MoreItems[0]->Item();
    EXPECT_TRUE(hidden == first || hidden == second);
    bool before = false, after = false;
    const QRect R = f.barRect(4, const_cast<TSPPlanItem *>(hidden), before, after);
    // The hidden item still gets a rectangle from the planner, but a hit test there must not
    // return it.
    EXPECT_NE(f.planner.FindItemAtPos(R.center().x(), R.center().y()), hidden);
}

TEST(YearPlanner, TypingIntoACellGivesAnAllDayItem)
{
    // Both filters must lead to the same result: a typed item covers the whole day, also when the
    // filter is not restricted to all-day items.
    for (const TSPFilter filter : {flAllDay | flPrivate, TSPFilter(flNormal)}) {
        YearFixture f;
        bool arrivedAllDay = false;
        // Recorded inside the handler, because the item must already be an all-day one when it is
        // announced, not only later.
        f.planner.OnInsertItem = [&](TSPBasePlanner *, TSPPlanItem *item) {
            arrivedAllDay = item->AllDayEvent();
        };
        f.planner.SetFilter(filter);
        // Click 14 May, then type.
        QTest::mouseClick(f.planner.viewport(), Qt::LeftButton, {}, f.cellCentre(4, day(2024, 5, 14)));
        f.planner.setFocus();
        QTest::keyClick(&f.planner, Qt::Key_P);
        ASSERT_EQ(f.source.Count(), 1);
        EXPECT_TRUE(arrivedAllDay);
        EXPECT_EQ(f.source.Items(0)->StartTime(), day(2024, 5, 14));
        EXPECT_FALSE(f.source.Items(0)->Modified());
        // Typing has opened an editor, which is closed here before the fixture goes away.
        f.planner.CancelEdit();
    }
}

TEST(YearPlanner, WheelAsksTheOwnerAndNeverScrolls)
{
    YearFixture f;
    QStringList calls;
    // Clears the accepted flag first, so a true result means that the planner took the event. One
    // wheel notch is 120 units, negative when turning towards the user.
    const auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(300, 200), f.planner.viewport()->mapToGlobal(QPointF(300, 200)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        e.setAccepted(false);
        QApplication::sendEvent(f.planner.viewport(), &e);
        return e.isAccepted();
    };
    // Without any handler the event is still accepted, so it does not pass on to a surrounding
    // widget.
    EXPECT_TRUE(wheel(-120));
    f.planner.OnScrollDown = [&](TSPBasePlanner *) { calls << "down"; };
    f.planner.OnScrollUp = [&](TSPBasePlanner *) { calls << "up"; };
    EXPECT_TRUE(wheel(-120));
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(calls, QStringList({"down", "up"}));
    EXPECT_EQ(f.planner.TopRow(), 0);
}

TEST(YearPlanner, DraggedItemsShowOnceAtTheirLandingPlaceAndDropIntoTheSource)
{
    BarPlannerFixture<DragYearPlanner> f(QSize(1100, 700));
    f.planner.SetYear(2024);
    f.planner.viewport()->repaint();
    TSPPlanItem *moved = f.add(day(2024, 3, 4), day(2024, 3, 6), "Move me", true);
    TSPPlanItem *stays = f.add(day(2024, 3, 11), day(2024, 3, 12), "Stays", true);
    QRect R;
    bool before = false, after = false;
    f.planner.GetDisplayItemRect(f.inList(2, moved), 0, 2, R, before, after);
    QWidget *view = f.planner.viewport();
    QTest::mousePress(view, Qt::LeftButton, {}, R.center());
    // Built by hand so that it carries the held left button. The 12 pixels of travel are enough to
    // start a drag, as the counter confirms.
    QMouseEvent move(QEvent::MouseMove, R.center() + QPoint(0, 12),
                     view->mapToGlobal(R.center() + QPoint(0, 12)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    ASSERT_EQ(f.planner.DragsStarted, 1);

    // Over 14 March: the grab point (4 or 5 March) moves on by whole days.
    const int p = f.planner.MonthFirstDay(2) + 13;
    const TSPPlannerColumn *col = f.planner.Columns().Items(p);
    bool accept = true;
    f.planner.DragOver(&f.planner, (col->Left + col->Right) / 2, R.center().y(), dsDragMove, accept);
    ASSERT_TRUE(accept);
    const TDateTime off = f.planner.DragOffset();
    // The middle of the bar lies at the border of 4 and 5 March. Grabbed on the 5th the move to
    // the 14th is 9 days, on the 4th it is 10, so only the lower limit is fixed.
    EXPECT_GE(off, 9);
    int shown = 0;
    for (int r = 0; r < 12; ++r)
        for (int i = 0; i < f.planner.ItemLists(r)->Count(); ++i)
            if (f.planner.ItemLists(r)->Items(i)->Item() == moved) {
                ++shown;
                EXPECT_EQ(f.planner.ItemLists(r)->Items(i)->Offset(), off);
                // Start cells count the days of the month from 0: 4 March is cell 3, and the
                // offset moves it on.
                EXPECT_EQ(f.planner.ItemLists(r)->Items(i)->StartCell(), 3 + static_cast<int>(off));
            }
    EXPECT_EQ(shown, 1);
    EXPECT_NE(f.inList(2, stays), nullptr);

    // Dropped: the source holds the moved days, shown at their own place again.
    f.planner.DragDrop(&f.planner, (col->Left + col->Right) / 2, R.center().y());
    QTest::mouseRelease(view, Qt::LeftButton, {}, R.center());
    // Start and end move by the same number of days, so the item keeps its length.
    EXPECT_EQ(moved->StartTime(), day(2024, 3, 4) + off);
    EXPECT_EQ(moved->EndTime(), day(2024, 3, 6) + off);
    TSPDisplayItem *dropped = f.inList(2, moved);
    ASSERT_NE(dropped, nullptr);
    // The new dates are now in the item itself, so an offset left over from dragging would move it
    // a second time.
    EXPECT_EQ(dropped->Offset(), 0);
    EXPECT_EQ(dropped->StartCell(), 3 + static_cast<int>(off));
}

TEST(YearPlanner, HeaderLettersAndMonthLabels)
{
    const QStringList english = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The names start with Sunday, but the weekday numbers run from 1 for Monday to 7 for Sunday.
    // Here the expected header is the text from the fifth character on, which tells "Sonnt." from
    // "Sonnm."; the English names give their first letter.
    const QStringList shared = {"Sonnt.", "Sonnm.", "Dienst.", "Mittw.", "Donn.", "Freit.", "Samst."};
    EXPECT_EQ(TSPYearPlanner::HeaderOfWeekday(english, 1), "M");
    EXPECT_EQ(TSPYearPlanner::HeaderOfWeekday(english, 7), "S");
    EXPECT_EQ(TSPYearPlanner::HeaderOfWeekday(shared, 7), "t.");
    EXPECT_EQ(TSPYearPlanner::HeaderOfWeekday(shared, 1), "m.");
    EXPECT_EQ(TSPYearPlanner::HeaderOfWeekday(shared, 4), "."); // "Donn." has 5 characters

    YearFixture f;
    f.planner.SetNewLook(true);
    for (int r = 0; r < 12; ++r)
        EXPECT_FALSE(f.planner.MonthLabel(r).contains("2024")) << r;
    // From July to June the year appears in the first row and again at January, row 6, where it
    // changes.
    f.planner.SetStartMonth(7);
    EXPECT_TRUE(f.planner.MonthLabel(0).endsWith("\n2024"));
    EXPECT_FALSE(f.planner.MonthLabel(1).contains('\n'));
    EXPECT_TRUE(f.planner.MonthLabel(6).endsWith("\n2025")); // January
    EXPECT_EQ(f.planner.Columns().Items(0)->Header(), QLocale().dayName(1, QLocale::ShortFormat).left(1));
}

TEST(YearPlanner, DayNumberColours)
{
    YearFixture f;
    const QColor freeClassic(Qt::red);
    // In the classic look a non-working day stays red even when selected, while a working day
    // takes the highlight colour. In the new look the selected days have their own colours, and
    // today takes the accent colour.
    const struct
    {
        bool newLook, work, selected, today;
        QColor expected;
    } cases[] = {
        {false, false, true, false, freeClassic}, // a selected non-working day keeps its colour
        {false, false, false, false, freeClassic},
        {false, true, true, false, ToQColor(ColorToRGB(clHighlightText))},
        {false, true, false, false, ToQColor(ColorToRGB(clWindowText))},
        {true, true, true, false, ToQColor(0x333333)},
        {true, false, true, false, ToQColor(ColorToRGB(0x3F3FFF))},
        {true, false, false, true, ToQColor(ColorToRGB(AccentColor()))},
    };
    for (const auto &c : cases) {
        f.planner.SetNewLook(c.newLook);
        EXPECT_EQ(f.planner.DayNumberColor(c.work, c.selected, c.today), c.expected)
            << c.newLook << c.work << c.selected << c.today;
    }
    const QFontMetrics fm(f.planner.font());
    // Both texts side by side plus 2 pixels between them are the least width that fits; one pixel
    // less must fail.
    const int need = fm.horizontalAdvance("12") + fm.horizontalAdvance("Adar") + 2;
    EXPECT_TRUE(TSPYearPlanner::AlternativeDateFits(fm, need, "12", "Adar"));
    EXPECT_FALSE(TSPYearPlanner::AlternativeDateFits(fm, need - 1, "12", "Adar"));
}

TEST(YearPlanner, PaintsBarsCornerAndWeatherIcons)
{
    YearFixture f;
    TSPPlanItem *plain = f.add(day(2024, 6, 10), day(2024, 6, 13), "No colour", true, clNone);
    QList<TDateTime> asked;
    // Leaving the icon rectangle untouched means no icon, so only 4 July gets one.
    f.planner.OnDrawDayCaption = [&](TSPBasePlanner *, TDateTime date, QPainter &, QRect &caption,
                                     QRect &icon) {
        asked << date;
        if (date == day(2024, 7, 4))
            icon = QRect(caption.left() + 2, caption.top() + 2, 8, 8);
    };
    for (const bool newLook : {false, true}) {
        SCOPED_TRACE(newLook);
        f.planner.SetNewLook(newLook);
        // The look has changed, so the view is brought up to date before the repaint whose pixels
        // are read below.
        f.planner.UpdateView();
        f.planner.viewport()->repaint();
        const QImage &frame = f.planner.BackBuffer();
        // A colourless item: a white bar with black text.
        ASSERT_FALSE(plain->DrawRect.isEmpty());
        EXPECT_EQ(frame.pixelColor(plain->DrawRect.topLeft() + QPoint(-1, 1)), QColor(Qt::white));
        // Any pixel darker than grey level 60 inside the text rectangle counts as text, which
        // allows for smoothed letters.
        bool blackText = false;
        for (int x = plain->DrawRect.left(); x < RightOf(plain->DrawRect) && !blackText; ++x)
            for (int y = plain->DrawRect.top(); y < BottomOf(plain->DrawRect); ++y)
                blackText |= qGray(frame.pixel(x, y)) < 60;
        EXPECT_TRUE(blackText);
        // The corner: the year in the classic look, grid lines only in the new one.
        QSet<QRgb> colours;
        const QRect corner = f.planner.HeaderCornerRect.adjusted(2, 2, -2, -2);
        for (int y = corner.top(); y < BottomOf(corner); ++y)
            for (int x = corner.left(); x < RightOf(corner); ++x)
                colours.insert(frame.pixel(x, y));
        if (newLook) {
            EXPECT_EQ(colours.size(), 1);
        } else {
            EXPECT_GT(colours.size(), 2);
            // Today's band in the classic look: light yellow to amber.
            const QPoint centre = f.cellCentre(4, day(2024, 5, 15));
            const int top = f.planner.ContentRect.top() + f.planner.GetRowTops(4);
            // Sampled a little right of the middle and near the top of the cell; red clearly above
            // blue means a yellow tone.
            const QColor band = frame.pixelColor(centre.x() + 6, top + 8);
            EXPECT_GT(band.red(), band.blue() + 40);
        }
        // Still one entry in the second round, so each painting starts the list anew instead of
        // adding to it.
        ASSERT_EQ(f.planner.WeatherIconRects.size(), 1u);
        EXPECT_EQ(f.planner.DateOfWeatherIcon(f.planner.WeatherIconRects[0].center()), day(2024, 7, 4));
        // One call for each day of the leap year 2024; the empty cells before and after the months
        // ask for nothing. The list is then cleared so that the second look is counted from zero.
        EXPECT_EQ(asked.size(), 366);
        asked.clear();
    }
}

TEST(YearPlanner, DraggingABarsEndMovesItsLastDay)
{
    YearFixture f;
    TSPPlanItem *item = f.add(day(2024, 9, 2), day(2024, 9, 5), "Course", true);
    bool before = false, after = false;
    const QRect R = f.barRect(8, item, before, after);
    QWidget *view = f.planner.viewport();
    // RightOf is the edge just past the bar, so its last pixel is one to the left.
    const QPoint grab(RightOf(R) - 1, R.center().y());
    ASSERT_EQ(f.planner.GetItemHit(item, grab), ihRight);
    QTest::mousePress(view, Qt::LeftButton, {}, grab);
    const QPoint target = f.cellCentre(8, day(2024, 9, 10));
    QMouseEvent move(QEvent::MouseMove, target, view->mapToGlobal(target), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(view, &move);
    QTest::mouseRelease(view, Qt::LeftButton, {}, target);
    EXPECT_EQ(item->StartTime(), day(2024, 9, 2));
    // The day under the mouse becomes the last day, and the exclusive end is therefore 11
    // September. The start stays where it was.
    EXPECT_EQ(item->EndTime(), day(2024, 9, 11));
}
