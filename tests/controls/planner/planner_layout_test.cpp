/*
 * Checks the layout arithmetic of the planners at two levels. The first tests call free functions
 * for area sizes, column and row splitting, top-row limits, weekday masks and selection order,
 * feeding them plain numbers, so the results do not depend on fonts. The geometry tests then show
 * an hour-grid planner at a fixed viewport size and compare its rectangles, cells, rows and scroll
 * bar with values derived from the planner's own line height. They need the widget shown and its
 * events processed first, because the geometry comes from a layout pass.
 */
#include "controls/planner/base_planner.h"
#include "app/utils/visible_days.h"
#include "tests/controls/planner/hour_grid_planner.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace {

// 1 January 2024 is a Monday, so an offset of n days from it has weekday n counted from Monday: +4
// is Friday, +5 is Saturday.
const TDateTime Monday = qrvl::EncodeDate(2024, 1, 1);

// Shows the planner and sizes it so that its viewport is exactly the given size.
void showWithViewport(TSPBasePlanner &planner, int width, int height)
{
    // The first size is a guess. Once the planner is shown, the difference between widget and
    // viewport is measured and added to the wanted size. The final assertion ends only this helper
    // when it fails; the calling test runs on.
    planner.resize(width + 40, height + 40);
    planner.show();
    const QSize extra = planner.size() - planner.viewport()->size();
    planner.resize(width + extra.width(), height + extra.height());
    QCoreApplication::processEvents();
    ASSERT_EQ(planner.viewport()->size(), QSize(width, height));
}

} // namespace

TEST(PlannerLayout, AreaSizes)
{
    // Positive values count lines or characters: a header of 2 at line height 16 gives 2 * (16 +
    // 6) = 44, and a bar of 6 at character width 7 gives 6 * 7 + 6 = 48. Negative values are
    // pixels at 96 ppi, scaled to the given ppi: -20 at 144 gives 20 * 144 / 96 = 30. Zero leaves
    // the area out.
    const struct
    {
        int header, sub, bar, footer, lineHeight, charWidth, ppi;
        TSPAreaSizes expected;
    } cases[] = {
        {2, 0, 0, 0, 16, 7, 96, {44, 0, 0, 0}},    {-20, 0, 0, 0, 16, 7, 144, {30, 0, 0, 0}},
        {1, 1, 6, 1, 16, 7, 96, {22, 24, 48, 22}}, {0, -3, -50, 0, 16, 7, 96, {0, 3, 50, 0}},
        {0, 0, -5, 0, 16, 7, 144, {0, 0, 8, 0}}, // 7.5 goes to the even neighbour
    };
    for (const auto &c : cases) {
        const TSPAreaSizes s = AreaSizes(c.header, c.sub, c.bar, c.footer, c.lineHeight, c.charWidth, c.ppi);
        EXPECT_EQ(s.HeaderHeight, c.expected.HeaderHeight);
        EXPECT_EQ(s.SubHeaderHeight, c.expected.SubHeaderHeight);
        EXPECT_EQ(s.BarWidth, c.expected.BarWidth);
        EXPECT_EQ(s.FooterHeight, c.expected.FooterHeight);
    }
}

TEST(PlannerLayout, ColumnsShareTheWidth)
{
    using Bounds = std::vector<std::pair<int, int>>;
    // Each column begins where the one before it ended and the last reaches the full width, so
    // rounding leaves no gap: widths 33, 34 and 33 add up to 100.
    EXPECT_EQ(SplitColumns(0, 100, 3, false), Bounds({{0, 33}, {33, 67}, {67, 100}}));
    // Mirrored, column 0 gets the rightmost part. The area starts at 10 and is 100 wide, so it
    // ends at 110.
    EXPECT_EQ(SplitColumns(10, 100, 3, true), Bounds({{77, 110}, {43, 77}, {10, 43}}));
    EXPECT_EQ(SplitColumns(0, 10, 4, false), Bounds({{0, 2}, {2, 5}, {5, 7}, {7, 10}}));
    EXPECT_TRUE(SplitColumns(0, 100, 0, false).empty());
    // Rows come back as heights, not as pairs of edges; their sum is still the full 100.
    EXPECT_EQ(SplitRows(100, 3), std::vector<int>({33, 34, 33}));
}

TEST(PlannerLayout, TopRowClamping)
{
    // The highest allowed top row leaves the last page full: 48 rows with room for 20 give 48 - 20
    // = 28. A negative value becomes 0, and 10 stays as it is because it lies within the limit.
    const struct
    {
        int value, rows, total, content, first, expected;
    } cases[] = {
        {1000, 48, 48 * 20, 20 * 20, 20, 28},
        {-5, 48, 48 * 20, 20 * 20, 20, 0},
        {10, 48, 48 * 20, 20 * 20 + 15, 20, 10},
        {10, 10, 10 * 20, 10 * 20, 20, 0}, // all fit
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClampTopRow(c.value, c.rows, c.total, c.content, c.first), c.expected) << c.value;
}

TEST(PlannerLayout, DayVisibilityFollowsTheCalendarsWeekday)
{
    // Before and after day 0, with times of day (a negative date-time's fraction counts back).
    for (TDateTime day = -800; day < 60000; day += 1) {
        for (double time : {0.0, 0.25, 0.999}) {
            const TDateTime at = day + time;
            // Rounding goes down, not towards zero: -2.75 belongs to day -3 here, while truncation
            // would give -2 and so the next weekday.
            const int weekday = qrvl::DateOf(std::floor(at)).dayOfWeek();
            // Qt numbers weekdays from 1 for Monday to 7 for Sunday, so bit 0 of the mask is
            // Monday and bit 6 Sunday. The assertions stop at the first mismatch, which keeps a
            // broken rule from reporting once for each of some 60,000 days.
            for (int bit = 0; bit < 7; ++bit)
                ASSERT_EQ(IsDateVisible(1 << bit, at), bit == weekday - 1) << at << " bit " << bit;
            ASSERT_TRUE(IsDateVisible(127, at));
            ASSERT_FALSE(IsDateVisible(0, at));
        }
    }
}

TEST(PlannerLayout, VisibleDays)
{
    const int workWeek = 31; // Saturday and Sunday hidden
    // The time of day plays no part: +4.5 is Friday noon and still counts as Friday.
    EXPECT_TRUE(IsDateVisible(workWeek, Monday + 4.5));
    EXPECT_FALSE(IsDateVisible(workWeek, Monday + 5));
    // A hidden day from the start date on gives -1. Before the start date -1 is a real answer, the
    // Friday at offset -3, so hidden days there give 1 instead, as for the Sundays at -1 and -8.
    const struct
    {
        int index, visible;
    } toVisible[] = {{0, 0}, {4, 4}, {5, -1}, {6, -1}, {7, 5}, {-1, 1}, {-3, -1}, {-7, -5}, {-8, 1}};
    for (const auto &c : toVisible)
        EXPECT_EQ(RealToVisible(workWeek, Monday, c.index), c.visible) << c.index;
    // The way back skips weekends in both directions: visible day 5 is the next Monday at +7, and
    // visible day -6 is the Friday at -10, one working week before the Friday at -3.
    const struct
    {
        int index, real;
    } toReal[] = {{0, 0}, {4, 4}, {5, 7}, {9, 11}, {-1, -3}, {-5, -7}, {-6, -10}};
    for (const auto &c : toReal)
        EXPECT_EQ(VisibleToReal(workWeek, Monday, c.index), c.real) << c.index;
    // A planner that is never shown does the same arithmetic and refuses an empty mask.
    TSPBasePlanner bare;
    bare.SetVisibleDays(0);
    EXPECT_EQ(bare.VisibleDays(), 127);
    bare.SetVisibleDays(workWeek);
    EXPECT_EQ(bare.RealToVisible(Monday, 5), -1);
    EXPECT_EQ(bare.VisibleToReal(Monday, 5), 7);
    EXPECT_TRUE(bare.ContentRect.isNull()); // no geometry without a window
}

TEST(PlannerSelection, NormalisationAndMembership)
{
    // The two ends are swapped as whole cells, not coordinate by coordinate. In vertical flow the
    // column decides first, so row 40 stays with column 2 and may be larger than the end row 5. In
    // horizontal flow the row decides first and the column only breaks ties.
    EXPECT_EQ(NormalizeSelection({3, 5, 2, 40}, sfVertical), TSPCellRect({2, 40, 3, 5}));
    EXPECT_EQ(NormalizeSelection({2, 9, 2, 4}, sfVertical), TSPCellRect({2, 4, 2, 9}));
    EXPECT_EQ(NormalizeSelection({3, 5, 2, 40}, sfHorizontal), TSPCellRect({3, 5, 2, 40}));
    EXPECT_EQ(NormalizeSelection({3, 5, 1, 2}, sfHorizontal), TSPCellRect({1, 2, 3, 5}));
    EXPECT_EQ(NormalizeSelection({5, 2, 1, 2}, sfHorizontal), TSPCellRect({1, 2, 5, 2}));

    // With 48 rows to a column this selection covers rows 40 to 47 of column 2 and rows 0 to 5 of
    // column 3.
    const TSPCellRect s{2, 40, 3, 5};
    const struct
    {
        int col, row;
        bool in;
    } cells[] = {{2, 40}, {2, 47}, {3, 0}, {3, 5}, {2, 39}, {3, 6}, {1, 45}, {4, 0}};
    // Matched to the cells above by index, so both arrays must keep the same order and length.
    const bool expected[] = {true, true, true, true, false, false, false, false};
    for (size_t i = 0; i < std::size(cells); ++i)
        EXPECT_EQ(CellInSelection(s, sfVertical, 48, 7, cells[i].col, cells[i].row), expected[i])
            << cells[i].col << "," << cells[i].row;
    // Horizontal flow reads row by row: row 1 from column 5 on, row 2 up to column 1.
    EXPECT_TRUE(CellInSelection({5, 1, 1, 2}, sfHorizontal, 48, 7, 6, 1));
    EXPECT_TRUE(CellInSelection({5, 1, 1, 2}, sfHorizontal, 48, 7, 0, 2));
    EXPECT_FALSE(CellInSelection({5, 1, 1, 2}, sfHorizontal, 48, 7, 2, 2));
}

TEST(PlannerGeometry, AreasColumnsAndCells)
{
    HourGridPlanner planner(Monday, 3, 30);
    showWithViewport(planner, 400, 300);
    const int line = planner.LineHeight();
    EXPECT_EQ(planner.HeaderRect, QRect(planner.BarWidth(), 0, 400 - planner.BarWidth(), line + 6));
    EXPECT_EQ(planner.SubHeaderRect.top(), line + 6);
    EXPECT_EQ(planner.SubHeaderRect.height(), line + 8);
    EXPECT_EQ(planner.ContentRect.top(), BottomOf(planner.SubHeaderRect));
    // BottomOf gives the edge just past the rectangle, 300 for a viewport 300 high, whereas
    // QRect::bottom() would give 299.
    EXPECT_EQ(BottomOf(planner.ContentRect), 300);
    EXPECT_EQ(planner.BarRect.left(), 0);
    EXPECT_EQ(RightOf(planner.BarRect), planner.BarWidth());
    EXPECT_TRUE(planner.HeaderCornerRect2.isNull());
    EXPECT_EQ(planner.Columns().Items(0)->Left, planner.ContentRect.left());
    EXPECT_EQ(planner.Columns().Items(2)->Right, RightOf(planner.ContentRect));

    // Cells: the sub-header is row -1, below the rows is RowCount, outside the columns -1.
    const TSPPlannerColumn *first = planner.Columns().Items(0);
    const int h = planner.GetRowHeights(0);
    int col, row;
    QRect cell;
    planner.GetCellAtPos(first->Left + 5, planner.SubHeaderRect.top() + 2, col, row, cell);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(row, -1);
    planner.GetCellAtPos(first->Right, planner.ContentRect.top() + 1, col, row, cell);
    EXPECT_EQ(col, 0); // a shared edge goes to the left-hand column
    EXPECT_EQ(row, 0);
    EXPECT_EQ(cell,
              RectLTRB(first->Left, planner.ContentRect.top(), first->Right, planner.ContentRect.top() + h));
    planner.GetCellAtPos(first->Left + 5, planner.ContentRect.top() + h + 1, col, row);
    EXPECT_EQ(row, 1);
    planner.GetCellAtPos(planner.BarRect.left() + 2, planner.ContentRect.top() + 2, col, row);
    EXPECT_EQ(row, -2); // the side bar is no cell at all
    planner.SetRowCount(3);
    // The point lies 10 pixels below the last of three rows. The row reported is 3, but the
    // rectangle is that of the last real row, whose top is two row heights down.
    planner.GetCellAtPos(first->Left + 5, planner.ContentRect.top() + 3 * h + 10, col, row, cell);
    EXPECT_EQ(row, 3);
    EXPECT_EQ(cell.top(), planner.ContentRect.top() + 2 * h);
}

TEST(PlannerGeometry, RightToLeftMirrorsBarAndColumns)
{
    HourGridPlanner planner(Monday, 3, 30);
    planner.setLayoutDirection(Qt::RightToLeft);
    showWithViewport(planner, 400, 300);
    EXPECT_EQ(RightOf(planner.BarRect), 400);
    EXPECT_EQ(planner.HeaderCornerRect.left(), 400 - planner.BarWidth());
    EXPECT_EQ(planner.Columns().Items(0)->Right, RightOf(planner.ContentRect)); // column 0 rightmost
    // With the bar on the right, the content starts at the viewport's left edge, so the last
    // column begins at 0.
    EXPECT_EQ(planner.Columns().Items(2)->Left, 0);
}

TEST(PlannerGeometry, TopRowAndScrollBar)
{
    HourGridPlanner planner(Monday, 3, 30); // 48 rows
    showWithViewport(planner, 400, 300);
    // The first layout only serves to measure the row height and the space above the content, from
    // which the second size is worked out.
    const int h = planner.GetRowHeights(0);
    const int fixedTop = planner.ContentRect.top();
    // Make exactly 20 rows fit (and a bit more, not a whole row).
    showWithViewport(planner, 400, fixedTop + 20 * h + h / 2);
    EXPECT_EQ(planner.PageRows(), 20);
    // 48 rows less a page of 20 leave 28 as the last top row. The half row that also fits does not
    // count towards the page.
    planner.SetTopRow(1000);
    EXPECT_EQ(planner.TopRow(), 28);
    EXPECT_TRUE(planner.verticalScrollBar()->isEnabled());
    EXPECT_EQ(planner.verticalScrollBar()->value(), 28);
    planner.verticalScrollBar()->setValue(5);
    EXPECT_EQ(planner.TopRow(), 5);
    // The top row was 5 and has to fall back to 0, or rows would stay scrolled out of view with a
    // disabled scroll bar.
    planner.SetRowCount(10); // now all rows fit
    EXPECT_EQ(planner.TopRow(), 0);
    EXPECT_FALSE(planner.verticalScrollBar()->isEnabled());
    EXPECT_TRUE(planner.verticalScrollBar()->isVisible()); // disabled, not hidden
}

TEST(PlannerGeometry, BarOnBothSidesWaitsForTheNextLayout)
{
    HourGridPlanner planner(Monday, 2, 60);
    showWithViewport(planner, 300, 200);
    const QRect before = planner.ContentRect;
    planner.SetBarOnBothSides(true);
    EXPECT_EQ(planner.ContentRect, before);
    // One more pixel of width is enough to cause a resize and with it the layout that places the
    // second bar.
    planner.resize(planner.width() + 1, planner.height());
    QCoreApplication::processEvents();
    EXPECT_FALSE(planner.BarRect2.isNull());
    EXPECT_EQ(RightOf(planner.ContentRect), planner.BarRect2.left());
}

TEST(PlannerGeometry, AutoSizedRowsFillTheContent)
{
    HourGridPlanner planner(Monday, 2, 60); // 24 rows
    showWithViewport(planner, 300, 400);
    planner.SetAutoSizeRows(true);
    int total = 0;
    for (int i = 0; i < planner.RowCount(); ++i)
        total += planner.GetRowHeights(i);
    // The heights must add up exactly, so the pixels left over by the division are spread over the
    // rows instead of leaving a strip at the bottom.
    EXPECT_EQ(total, planner.ContentRect.height());
    EXPECT_EQ(planner.GetRowTops(23), total - planner.GetRowHeights(23));
    // The factor compares the content height with 24 rows of line height plus 4, not plus 6 as for
    // rows of fixed height.
    EXPECT_NEAR(planner.ScaleFactor(),
                double(planner.ContentRect.height()) / ((planner.LineHeight() + 4) * 24), 1e-9);
    EXPECT_FALSE(planner.verticalScrollBar()->isEnabled());
}

TEST(PlannerGeometry, LineHeightFollowsFontAndBottomSpace)
{
    HourGridPlanner planner(Monday, 2, 60);
    showWithViewport(planner, 300, 400);
    const int fontHeight = QFontMetrics(planner.font()).height();
    EXPECT_EQ(planner.LineHeight(), fontHeight - 1);
    EXPECT_EQ(planner.GetRowHeights(0), fontHeight - 1 + 6);
    EXPECT_EQ(planner.HeaderHeight(), fontHeight - 1 + 6);
    planner.SetItemBottomSpace(3);
    EXPECT_EQ(planner.LineHeight(), fontHeight - 1); // only at the next metrics update
    QFont bigger = planner.font();
    bigger.setPointSize(bigger.pointSize() + 4);
    // Changing the font brings the metrics update in which the bottom space set above takes
    // effect: a space of 3 adds 6 pixels to the line height, and rows and header grow with it.
    planner.setFont(bigger);
    const int biggerHeight = QFontMetrics(bigger).height();
    EXPECT_EQ(planner.LineHeight(), biggerHeight - 1 + 6);
    EXPECT_EQ(planner.GetRowHeights(0), biggerHeight + 5 + 6);
    EXPECT_EQ(planner.HeaderHeight(), biggerHeight + 5 + 6);
}
