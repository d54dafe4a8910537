/*
 * Checks the rules for dropping dragged to-dos in the tree by calling plain functions with
 * hand-built values, without a window or a mouse. The tests follow the course of a drop: whether
 * it is accepted, where the rows attach, whether sorting ends or the view changes, and which dates
 * a move between sections gives. The last one covers the bands that scroll the tree during a drag.
 * They walk tables of inputs and expected answers and share no state, so their order is free.
 */
#include "modules/todos/core/todo_drop_rules.h"

#include "modules/todos/core/todo_date_sections.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

using At = TToDoDropAt;

// One refusal is enough: the list, the target and the dragged rows must all agree. An empty row
// list is refused as well, although no row in it objects.
TEST(ToDoDropAcceptanceTest, TheTargetTheListAndEveryDraggedRowDecide)
{
    const TToDoDraggedRow plain{};
    // The flags go by position: read-only, parent selected too, target inside the row's own
    // branch, sibling of the target. They are all bool, so swapping two of them still compiles.
    const TToDoDraggedRow readOnly{true, false, false, false};
    const TToDoDraggedRow readOnlyUnderSelectedParent{true, true, false, false};
    const TToDoDraggedRow readOnlySibling{true, false, false, true};
    const TToDoDraggedRow ownBranch{false, false, true, false};
    const struct
    {
        const char *Name;
        bool FromOwnTree, ListReadOnly;
        // Row kind, whether the target's category is read-only, and the drop position. The
        // category flag blocks On but not Above or Below, which place the row beside the target
        // and not under it.
        TToDoDropTarget Target;
        // True stands for a copy. It lifts the ban on the row's own branch, because the original
        // stays where it is, but it does not help a read-only row.
        bool Ctrl;
        QList<TToDoDraggedRow> Rows;
        bool Accepted;
    } cases[] = {
        {"onto a row", true, false, {rkToDo, false, At::On}, false, {plain}, true},
        {"below the last row", true, false, {rkNoRow, false, At::Nowhere}, false, {plain}, true},
        {"from another control", false, false, {rkToDo, false, At::On}, false, {plain}, false},
        {"read-only list", true, true, {rkToDo, false, At::Above}, false, {plain}, false},
        {"nothing dragged", true, false, {rkToDo, false, At::On}, false, {}, false},
        {"onto a kind section",
         true,
         false,
         {rkSectionBase + tdskToday, false, At::On},
         false,
         {plain},
         false},
        {"above a kind section",
         true,
         false,
         {rkSectionBase + tdskLater, false, At::Above},
         false,
         {plain},
         false},
        {"below a day section", true, false, {rkDateSection, false, At::Below}, false, {plain}, false},
        {"onto the idle quick-add row", true, false, {rkAddNewIdle, false, At::Below}, false, {plain}, false},
        {"onto the quick-add row in use",
         true,
         false,
         {rkAddNewActive, false, At::On},
         false,
         {plain},
         false},
        {"onto a read-only category", true, false, {rkToDo, true, At::On}, false, {plain}, false},
        {"above a read-only category", true, false, {rkToDo, true, At::Above}, false, {plain}, true},
        {"below a read-only category", true, false, {rkToDo, true, At::Below}, false, {plain}, true},
        {"into its own branch", true, false, {rkToDo, false, At::On}, false, {ownBranch}, false},
        {"a copy into its own branch", true, false, {rkToDo, false, At::On}, true, {ownBranch}, true},
        {"read-only onto a row", true, false, {rkToDo, false, At::On}, false, {readOnly}, false},
        {"read-only copied onto a row", true, false, {rkToDo, false, At::On}, true, {readOnly}, false},
        {"read-only with its parent",
         true,
         false,
         {rkToDo, false, At::On},
         false,
         {readOnlyUnderSelectedParent},
         true},
        {"read-only among its siblings",
         true,
         false,
         {rkToDo, false, At::Above},
         false,
         {readOnlySibling},
         true},
        {"read-only onto a sibling", true, false, {rkToDo, false, At::On}, false, {readOnlySibling}, false},
        {"read-only above a stranger", true, false, {rkToDo, false, At::Below}, false, {readOnly}, false},
        {"one failing row of several",
         true,
         false,
         {rkToDo, false, At::On},
         false,
         {plain, ownBranch, plain},
         false},
        {"several passing rows",
         true,
         false,
         {rkToDo, false, At::Below},
         false,
         {plain, readOnlySibling},
         true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoDropAccepted(c.FromOwnTree, c.ListReadOnly, c.Target, c.Ctrl, c.Rows), c.Accepted)
            << c.Name;
}

TEST(ToDoDropPlaceTest, ParentAndPositionFollowTheDropPosition)
{
    const struct
    {
        At Where;
        bool HasTarget;
        TToDoAttach Attach;
        // In the calls below 7 is the target and 3 its parent. Above and Below make the dropped
        // row a sibling of the target, hence 3; On makes it a child, hence 7; without a target
        // there is no parent, hence 0.
        qint64 Parent;
    } cases[] = {
        {At::On, true, TToDoAttach::LastChild, 7},       {At::Above, true, TToDoAttach::Before, 3},
        {At::Below, true, TToDoAttach::After, 3},        {At::Nowhere, true, TToDoAttach::LastChild, 7},
        {At::Nowhere, false, TToDoAttach::LastChild, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ToDoDropAttach(c.Where), c.Attach) << int(c.Where);
        EXPECT_EQ(ToDoDropParent(c.Where, c.HasTarget, 7, 3), c.Parent) << int(c.Where) << c.HasTarget;
    }
}

TEST(ToDoDropPlaceTest, DateModesKeepParentsUnlessOnARowOrWithoutTarget)
{
    const struct
    {
        int DateMode;
        At Where;
        bool HasTarget;
        // The two answers are independent. By due date, On gives both, Above follows the section
        // but keeps the parent, and a drop below the last row changes the parent alone.
        bool ChangesParent, FollowsSections;
    } cases[] = {
        {dmNone, At::Above, true, true, false},
        {dmNone, At::Nowhere, false, true, false},
        {dmByDue, At::On, true, true, true},
        {dmByDue, At::Above, true, false, true},
        {dmByStartDetailed, At::Below, true, false, true},
        // Below the last row: no section to compare with, so order and parent change, no dates.
        {dmByDue, At::Nowhere, false, true, false},
        {dmByStart, At::Nowhere, false, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.DateMode << " " << int(c.Where) << " " << c.HasTarget);
        EXPECT_EQ(ToDoDropChangesParent(c.DateMode, c.Where, c.HasTarget), c.ChangesParent);
        EXPECT_EQ(ToDoDropFollowsSections(c.DateMode, c.HasTarget), c.FollowsSections);
    }
}

TEST(ToDoDropPlaceTest, SortingEndsAndTheTableBecomesATree)
{
    const struct
    {
        At Where;
        // Ends needs a sorted list, a row from the same section and a drop that is not On: a place
        // picked by hand could not hold against the sort order, whereas On picks a parent.
        bool Sorted, FromOtherSection, Ends;
    } sorting[] = {
        {At::Above, true, false, true}, {At::Below, true, false, true},   {At::Nowhere, true, false, true},
        {At::On, true, false, false},   {At::Above, false, false, false}, {At::Below, true, true, false},
    };
    for (const auto &c : sorting)
        EXPECT_EQ(ToDoDropEndsSorting(c.Where, c.Sorted, c.FromOtherSection), c.Ends)
            << int(c.Where) << c.Sorted << c.FromOtherSection;

    const struct
    {
        // 0 is the table and 1 the tree. A drop on a row makes a child, which takes a tree to
        // show, so 0 becomes 1; Above leaves 0 alone, and 1 and 2 stay.
        int ViewMode;
        At Where;
        bool HasTarget;
        int After;
    } modes[] = {{0, At::On, true, 1},
                 {0, At::Above, true, 0},
                 {0, At::Nowhere, false, 0},
                 {1, At::On, true, 1},
                 {2, At::On, true, 2}};
    for (const auto &m : modes)
        EXPECT_EQ(ViewModeAfterToDoDrop(m.ViewMode, m.Where, m.HasTarget), m.After)
            << m.ViewMode << int(m.Where);
}

TEST(ToDoDropSectionTest, ADropIntoAnotherSectionTakesItsDatesOrCompletes)
{
    // Wednesday 16 December 2026, 10:00; the week starts on Monday 14 December.
    const TDateTime T = QDate(1899, 12, 30).daysTo(QDate(2026, 12, 16));
    // T is the midnight that starts the Wednesday, counted in days from 30 December 1899, so
    // fractions are times of day: 10.0 / 24 is ten o'clock.
    const TToDoSectionDays days = ToDoSectionDays(T + 10.0 / 24, T - 2, false);
    const TToDoDropSection today{tdskToday, 0};
    const TToDoDropSection tomorrow{tdskTomorrow, 0};
    const TToDoDropSection completed{tdskCompleted, 0};
    const TToDoDropSection noDate{tdskNoDate, 0};
    // A section for a single day has -1 as its kind and carries the day number: T + 3 is Saturday
    // 19 December. A due stored as T + 4 is the midnight ending that day, so it is already inside.
    const TToDoDropSection daySection{-1, int(T) + 3};
    const struct
    {
        const char *Name;
        int DateMode;
        TToDoSectionDates ToDo;
        TToDoDropSection Section;
        // The dates the section offers. By due date the offered start is not taken, by start date
        // the offered due is not. The to-do's other date moves along to keep the duration: T + 5
        // to T + 7 with a new due of T + 2 gives a start of T.
        TToDoSectionDates Target;
        TToDoDropDates Result;
    } cases[] = {
        // by due date; a whole-day due date is stored as the midnight that ends it
        {"already due today", dmByDue, {0, T + 1, -1}, today, {0, T + 1, -1}, {false, -1, 0, T + 1}},
        {"due date only", dmByDue, {0, T + 6, 20}, tomorrow, {0, T + 2, -1}, {true, 20, 0, T + 2}},
        {"duration kept", dmByDue, {T + 5, T + 7, -1}, tomorrow, {0, T + 2, -1}, {true, -1, T, T + 2}},
        {"completed reopens", dmByDue, {0, T, 100}, today, {T, T + 1, -1}, {true, -1, 0, T + 1}},
        {"into completed", dmByDue, {T + 1, T + 6, 40}, completed, {0, 0, 100}, {true, 100, T + 1, T + 6}},
        {"already completed", dmByDue, {0, T + 6, 100}, completed, {0, 0, 100}, {false, 100, 0, T + 6}},
        {"into no date", dmByDue, {T + 5, T + 7, -1}, noDate, {0, 0, -1}, {true, -1, 0, 0}},
        // by start date
        {"start moves with duration",
         dmByStart,
         {T + 5, T + 6, -1},
         today,
         {T + 0.5, 0, -1},
         {true, -1, T + 0.5, T + 1.5}},
        {"start only", dmByStart, {T + 5, 0, -1}, tomorrow, {T + 1, T + 3, -1}, {true, -1, T + 1, 0}},
        {"already starting today",
         dmByStart,
         {T + 0.25, T + 9, -1},
         today,
         {T + 0.5, 0, -1},
         {false, -1, T + 0.25, T + 9}},
        // one section per due day
        {"on its day", dmByDueDetailed, {0, T + 4, -1}, daySection, {0, T + 4, -1}, {false, -1, 0, T + 4}},
        {"to another day",
         dmByDueDetailed,
         {0, T + 10, -1},
         daySection,
         {0, T + 4, -1},
         {true, -1, 0, T + 4}},
    };
    for (const auto &c : cases) {
        const TToDoDropDates result =
            ToDoDatesAfterSectionDrop(c.ToDo, c.Section, c.DateMode, days, c.Target);
        // An unchanged result must still hold the to-do's own values. A start of T + 0.25 already
        // lies in today and is not pulled to the offered T + 0.5.
        EXPECT_EQ(result.Changed, c.Result.Changed) << c.Name;
        EXPECT_EQ(result.Completion, c.Result.Completion) << c.Name;
        EXPECT_DOUBLE_EQ(result.StartTime, c.Result.StartTime) << c.Name;
        EXPECT_DOUBLE_EQ(result.EndTime, c.Result.EndTime) << c.Name;
    }
}

TEST(ToDoDragScrollTest, TheEdgeBandsAreARowHighAtMostAThirdOfTheTree)
{
    const struct
    {
        // Tag 1 is the top band, 2 the bottom band, 0 the middle. At height 300 a band is one row,
        // so 0 to 19 and 280 to 299 scroll. At height 30 a third is 10, less than the row of 20,
        // so 10 to 19 stays free.
        int Y, Height, Row, Tag;
    } cases[] = {
        {0, 300, 20, 1},   {19, 300, 20, 1}, {20, 300, 20, 0}, {279, 300, 20, 0}, {280, 300, 20, 2},
        {299, 300, 20, 2}, {9, 30, 20, 1},   {10, 30, 20, 0},  {19, 30, 20, 0},   {20, 30, 20, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoDragScrollTag(c.Y, c.Height, c.Row), c.Tag) << c.Y << " " << c.Height << " " << c.Row;
}

} // namespace
