/*
 * Runs the tick-box and quick-add decisions over tables of inputs and expected results. The toggle
 * tests follow a click through its stages: whether it counts at all, which completion it leaves,
 * whether the question about parents is due, and whether the row then leaves the tree. The
 * quick-add tests cover how the row ends, which column gets the editor and what the editor is
 * called. Only that name needs a language, loaded from a temporary directory.
 */
#include "modules/todos/core/todo_input_rules.h"

#include "todo_rules_test_language.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

TEST(ToDoCompletionToggleTest, TickingAndUntickingByParentSetting)
{
    using T = TCompletionToggle;
    // The second result value is true exactly where the completion differs from before, so ticking
    // a to-do already at 100 reports no change. Unticking reopens only from 100, to -1; a 40 stays
    // 40. The third value is true only for such a reopening while the parent setting is not 1.
    const struct
    {
        bool Checked;
        int Completion, CalcParent;
        T Result;
    } cases[] = {
        {true, -1, -1, {100, true, false}}, {true, 0, 0, {100, true, false}},
        {true, 40, 1, {100, true, false}},  {true, 100, 0, {100, false, false}},
        {false, 100, 0, {-1, true, true}},  {false, 100, -1, {-1, true, true}},
        {false, 100, 1, {-1, true, false}}, // parents follow their sub-to-dos by themselves
        {false, 40, 0, {40, false, false}}, {false, -1, 0, {-1, false, false}},
        {false, 0, 0, {0, false, false}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompletionAfterToggle(c.Checked, c.Completion, c.CalcParent), c.Result)
            << c.Checked << " " << c.Completion << " " << c.CalcParent;

    // Pairs of an ancestor's completion before and after. Any progress above 0 is cleared to -1,
    // while 0 and -1 stay as they are.
    const int ancestors[][2] = {{-1, -1}, {0, 0}, {1, -1}, {50, -1}, {100, -1}};
    for (const auto &a : ancestors)
        EXPECT_EQ(AncestorCompletionAfterReopen(a[0]), a[1]) << a[0];
}

TEST(ToDoCompletionToggleTest, TheParentQuestionIsAskedUntilAnswered)
{
    // -1 stands for not answered yet. Either answer is kept as 1 or 0, and neither of these asks
    // again.
    EXPECT_TRUE(ParentCompletionToAsk(-1));
    EXPECT_FALSE(ParentCompletionToAsk(0));
    EXPECT_FALSE(ParentCompletionToAsk(1));
    EXPECT_EQ(CalcParentCompletionAfterAnswer(true), 1);
    EXPECT_EQ(CalcParentCompletionAfterAnswer(false), 0);
}

TEST(ToDoCompletionToggleTest, ACompletedRowLeavesWhenCompletedOnesAreHiddenOrDeleted)
{
    // Hiding removes the row with quick filter -1 or 0, but not with 3. DeleteAfter 0 removes it
    // whatever the filter; 1 and -1 do not.
    const struct
    {
        bool Hide;
        int QuickFilter, DeleteAfter;
        bool Leaves;
    } cases[] = {
        {false, -1, -1, false}, {true, -1, -1, true}, {true, 0, 5, true},   {true, 3, -1, false},
        {false, 3, 0, true},    {false, 0, 0, true},  {false, 0, 1, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CompletedToDoLeavesTree(c.Hide, c.QuickFilter, c.DeleteAfter), c.Leaves)
            << c.Hide << " " << c.QuickFilter << " " << c.DeleteAfter;
}

TEST(ToDoCompletionToggleTest, ClicksRightAfterAToggleAreSwallowed)
{
    // Times are in milliseconds. A single click is swallowed less than 500 after the toggle: 9'501
    // is 499 ago and swallowed, 9'500 is not. A double click is swallowed up to and including
    // 1000: 9'000 still is, 8'999 is not.
    const struct
    {
        qint64 Now, Last;
        bool Double, Swallowed;
    } cases[] = {
        {10'000, 0, false, false},     {10'000, 9'501, false, true},   {10'000, 9'500, false, false},
        {10'000, 9'000, true, true},   {10'000, 8'999, true, false},   {10'000, 9'600, true, true},
        {10'000, 10'000, false, true}, {10'000, 12'000, false, false}, // a clock that went back
    };
    for (const auto &c : cases)
        EXPECT_EQ(ClickSwallowedByToggle(c.Now, c.Last, c.Double), c.Swallowed)
            << c.Now << " " << c.Last << " " << c.Double;
}

TEST(ToDoQuickAddTest, HowTheRowEnds)
{
    // Without a shown row or a to-do nothing happens. An unmodified one returns to idle even when
    // Discard is set; Discard only counts once there are changes to lose.
    const struct
    {
        bool Shown, HasToDo, Modified, Discard;
        TQuickAddCommit Action;
    } cases[] = {
        {false, true, true, false, qacNothing}, {true, false, true, false, qacNothing},
        {true, true, false, false, qacToIdle},  {true, true, false, true, qacToIdle},
        {true, true, true, false, qacStore},    {true, true, true, true, qacDiscard},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuickAddCommitAction(c.Shown, c.HasToDo, c.Modified, c.Discard), c.Action)
            << c.Shown << c.HasToDo << c.Modified << c.Discard;

    EXPECT_TRUE(QuickAddCommitsAfterEdit(true, true));
    EXPECT_TRUE(QuickAddCommitsAfterEdit(false, false));
    EXPECT_TRUE(QuickAddCommitsAfterEdit(true, false));
    EXPECT_FALSE(QuickAddCommitsAfterEdit(false, true)) << "Tab keeps the row open";
}

TEST(ToDoQuickAddTest, TheEditorsColumnAndName)
{
    // The first column is used if it is not -1 and the flag holds, otherwise the last argument,
    // which may itself be -1 for no column.
    EXPECT_EQ(QuickAddEditColumn(3, true, 1), 3);
    EXPECT_EQ(QuickAddEditColumn(3, false, 1), 1);
    EXPECT_EQ(QuickAddEditColumn(-1, true, 1), 1);
    EXPECT_EQ(QuickAddEditColumn(-1, false, -1), -1);

    QTemporaryDir dir;
    activateToDoRulesLanguage(dir, "10476=Quick add\n");
    EXPECT_EQ(QuickAddEditorName(QStringLiteral("Title")), QStringLiteral("Quick add: Title"));
}

} // namespace
