/*
 * Pins down when the to-do commands are enabled, which captions and questions they use and where a
 * new to-do is placed. The rules are called with flags and counts alone, so no window or list is
 * set up. Larger inputs start from a usable state that a lambda builds and a case then alters;
 * small ones are spelled out in the table. Texts are compared by number, and a failing row names
 * itself through what is streamed after the check.
 */
#include "modules/todos/core/todo_command_rules.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// Right and Left need CanIndent or CanOutdent and a view other than the table, but no focused
// to-do. Up and Down are the reverse: the table allows them, a focused section does not. An
// unfocused tree or a read-only list turns off all four.
TEST(ToDoCommandRulesTest, TreeMovesByTheFocusedRow)
{
    using M = TToDoMove;
    // A focused, writable tree row in the tree view that may go everywhere; each case changes one.
    const auto base = [] {
        TTreeMoveInput in;
        in.TreeFocused = true;
        in.ViewMode = 1;
        in.HasFocusedToDo = true;
        in.CanIndent = true;
        in.CanOutdent = true;
        in.FirstAmongSiblings = false;
        in.HasNextSibling = true;
        in.RowAboveIsFirstRow = false;
        return in;
    };
    const struct
    {
        const char *Case;
        // A lambda without captures converts to this plain function pointer, so a table row can
        // carry the change it makes to a fresh copy of the base.
        void (*Change)(TTreeMoveInput &);
        bool Right, Left, Up, Down;
    } cases[] = {
        {"all free", [](TTreeMoveInput &) {}, true, true, true, true},
        {"tree not focused", [](TTreeMoveInput &i) { i.TreeFocused = false; }, false, false, false, false},
        {"read-only list", [](TTreeMoveInput &i) { i.ListReadOnly = true; }, false, false, false, false},
        {"table has no levels", [](TTreeMoveInput &i) { i.ViewMode = 0; }, false, false, true, true},
        {"all lists keep levels", [](TTreeMoveInput &i) { i.ViewMode = 2; }, true, true, true, true},
        {"no previous sibling", [](TTreeMoveInput &i) { i.CanIndent = false; }, false, true, true, true},
        {"no parent", [](TTreeMoveInput &i) { i.CanOutdent = false; }, true, false, true, true},
        {"first among siblings", [](TTreeMoveInput &i) { i.FirstAmongSiblings = true; }, true, true, false,
         true},
        // The quick-add placeholder (or the tree's first row) lies just above.
        {"row above is the first row", [](TTreeMoveInput &i) { i.RowAboveIsFirstRow = true; }, true, true,
         false, true},
        {"last among siblings", [](TTreeMoveInput &i) { i.HasNextSibling = false; }, true, true, true, false},
        {"section focused", [](TTreeMoveInput &i) { i.HasFocusedToDo = false; }, true, true, false, false},
    };
    for (const auto &c : cases) {
        TTreeMoveInput in = base();
        c.Change(in);
        EXPECT_EQ(TreeMoveEnabled(M::Right, in), c.Right) << c.Case;
        EXPECT_EQ(TreeMoveEnabled(M::Left, in), c.Left) << c.Case;
        EXPECT_EQ(TreeMoveEnabled(M::Up, in), c.Up) << c.Case;
        EXPECT_EQ(TreeMoveEnabled(M::Down, in), c.Down) << c.Case;
    }
}

TEST(ToDoCommandRulesTest, CaptionsOfMovesAndOfTheToolBarsDelete)
{
    using M = TToDoMove;
    // Right and Left have a text of their own on the board: Right is 1922 without it and 1969 with
    // it.
    const struct
    {
        M Move;
        bool Board;
        int Text;
    } moves[] = {
        {M::Right, false, 1922}, {M::Right, true, 1969}, {M::Left, false, 1923},
        {M::Left, true, 1968},   {M::Up, false, 1936},   {M::Down, true, 1937},
    };
    for (const auto &m : moves)
        EXPECT_EQ(ToDoMoveCaption(m.Move, m.Board), m.Text) << int(m.Move) << " " << m.Board;

    // In these rows 802 gives way only where One and Invitees are both true; Cancelled then picks
    // 6195 over 949.
    const struct
    {
        bool One, Cancelled, Invitees;
        int Text;
    } deletes[] = {
        {true, true, true, 6195},  {true, false, true, 949},  {false, true, true, 802},
        {true, false, false, 802}, {false, false, true, 802},
    };
    for (const auto &d : deletes)
        EXPECT_EQ(ToDoDeleteCaption(d.One, d.Cancelled, d.Invitees), d.Text)
            << d.One << " " << d.Cancelled << " " << d.Invitees;
}

TEST(ToDoCommandRulesTest, EditOpensOneToFifteen)
{
    // Both edges are tried from either side: 0 is refused and 1 accepted, 15 accepted and 16
    // refused. The second number is a yes or no.
    const int counts[][2] = {{0, 0}, {1, 1}, {2, 1}, {15, 1}, {16, 0}, {100, 0}};
    for (const auto &c : counts)
        EXPECT_EQ(ToDoEditEnabled(c[0]), c[1] != 0) << c[0];
}

TEST(ToDoCommandRulesTest, AddBesideTheFocusedToDo)
{
    // The first row is the allowed state and the others each spoil one argument. Exactly one row
    // has to be selected, so 0 and 2 are both refused although a to-do is focused.
    const struct
    {
        bool ListReadOnly, Focused;
        int Selected;
        bool CategoryReadOnly, Enabled;
    } cases[] = {
        {false, true, 1, false, true},  {true, true, 1, false, false},  {false, false, 1, false, false},
        {false, true, 2, false, false}, {false, true, 0, false, false}, {false, true, 1, true, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoAddBesideEnabled(c.ListReadOnly, c.Focused, c.Selected, c.CategoryReadOnly), c.Enabled)
            << c.ListReadOnly << c.Focused << c.Selected << c.CategoryReadOnly;
}

TEST(ToDoCommandRulesTest, DeleteEnablingWithReadOnlyRows)
{
    // Three rows selected in a focused tree. Flags not set here keep the defaults of
    // TDeleteEnableInput, and the cases rely on them.
    const auto tree = [] {
        TDeleteEnableInput in;
        in.TreeFocused = true;
        in.HasFocusedToDo = true;
        in.Selected = 3;
        return in;
    };
    const struct
    {
        const char *Case;
        void (*Change)(TDeleteEnableInput &);
        // The two answers part in two cases: a text field that can delete and a menu on a section
        // enable Delete but not the tool bar's button.
        bool ToolBar, Delete;
    } cases[] = {
        {"writable rows", [](TDeleteEnableInput &) {}, true, true},
        // Alone, a read-only row is left out by the delete itself, with its question.
        {"read-only row, one user", [](TDeleteEnableInput &i) { i.SelectionHasReadOnly = true; }, true, true},
        {"read-only row, shared database",
         [](TDeleteEnableInput &i) {
             i.SelectionHasReadOnly = true;
             i.MultiUser = true;
         },
         false, false},
        {"read-only list", [](TDeleteEnableInput &i) { i.ListReadOnly = true; }, false, false},
        {"nothing selected", [](TDeleteEnableInput &i) { i.Selected = 0; }, false, false},
        {"tree without the focus", [](TDeleteEnableInput &i) { i.TreeFocused = false; }, false, false},
        {"text field deletes",
         [](TDeleteEnableInput &i) {
             i.TreeFocused = false;
             i.EditCanDelete = true;
         },
         false, true},
        {"menu on a section",
         [](TDeleteEnableInput &i) {
             i.HasFocusedToDo = false;
             i.MenuOnSection = true;
         },
         false, true},
        {"board, all writable",
         [](TDeleteEnableInput &i) {
             i.TreeFocused = false;
             i.BoardFocused = true;
             i.HasFocusedToDo = false;
         },
         true, true},
        {"board, a read-only card",
         [](TDeleteEnableInput &i) {
             i.TreeFocused = false;
             i.BoardFocused = true;
             i.BoardAllWritable = false;
         },
         false, false},
    };
    for (const auto &c : cases) {
        TDeleteEnableInput in = tree();
        c.Change(in);
        EXPECT_EQ(ToDoDeleteTBEnabled(in), c.ToolBar) << c.Case;
        EXPECT_EQ(ToDoDeleteEnabled(in), c.Delete) << c.Case;
    }
}

TEST(ToDoCommandRulesTest, DeleteQuestions)
{
    using Q = TDeleteQuestions;
    const struct
    {
        const char *Case;
        // Going by the cases, the flags are in order: board, whole section, some read-only, only
        // read-only, with sub-to-dos.
        TDeleteQuestionInput In;
        // Three text numbers, with 0 where nothing is asked or told. The section's 358 can come
        // together with 245 in the third place, while only read-only rows leave just 215 in the
        // second. Sub-to-dos turn 1911 into 1930 in the tree, but not on the board.
        Q Asked;
    } cases[] = {
        {"tree, plain rows", {false, false, false, false, false}, {0, 0, 1911}},
        {"tree, with sub-to-dos", {false, false, false, false, true}, {0, 0, 1930}},
        {"tree, one read-only among others", {false, false, true, false, true}, {0, 0, 245}},
        {"tree, only read-only", {false, false, true, true, false}, {0, 215, 0}},
        {"tree, a whole section", {false, true, false, false, true}, {358, 0, 0}},
        {"tree, a section with a read-only row", {false, true, true, false, false}, {358, 0, 245}},
        {"board, all writable", {true, false, false, false, true}, {0, 0, 1911}},
        {"board, one read-only card", {true, false, true, false, false}, {0, 0, 245}},
        {"board, only read-only cards", {true, false, true, true, false}, {0, 215, 0}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoDeleteQuestions(c.In), c.Asked) << c.Case;
}

TEST(ToDoCommandRulesTest, WhereANewToDoGoes)
{
    // A column from 0 to 2 is packed with its card count as -2 - (3 * Cards + Column): column 2
    // with 5 cards gives -2 - 17 = -19. Column -1 is the tree, where the new row follows the last
    // top one, 4 giving 5. In date mode or with no top row the result is -1.
    const struct
    {
        int Column, Cards;
        bool DateMode;
        int LastTop, Position;
    } cases[] = {
        {-1, 0, false, -1, -1}, // an empty tree
        {-1, 0, false, 4, 5},   {-1, 0, true, 4, -1}, {0, 0, false, 4, -2},  {1, 0, false, 4, -3},
        {2, 0, false, 4, -4},   {0, 2, true, -1, -8}, {2, 5, false, 0, -19},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoAddPosition(c.Column, c.Cards, c.DateMode, c.LastTop), c.Position)
            << c.Column << " " << c.Cards << " " << c.DateMode << " " << c.LastTop;
    // The editor reads the column back as (-2 - Position) mod 3 and the cards as its quotient.
    for (int column = 0; column < 3; ++column)
        for (int cards : {0, 1, 7}) {
            // Column 2 with 7 cards gives -25, and -2 + 25 = 23 splits into 23 % 3 = 2 and 23 / 3
            // = 7.
            const int position = ToDoAddPosition(column, cards, false, -1);
            EXPECT_EQ((-2 - position) % 3, column);
            EXPECT_EQ((-2 - position) / 3, cards);
        }
    // With the flag set the sibling goes right after the given position; without it the answer is
    // -1, whatever the position.
    EXPECT_EQ(ToDoSiblingPosition(true, 3), 4);
    EXPECT_EQ(ToDoSiblingPosition(false, 3), -1);
}

TEST(ToDoCommandRulesTest, UndoAndSelectAll)
{
    const struct
    {
        // Stack counts only together with View or Sidebar, and neither of those is enough without
        // it. Edit enables the command by itself.
        bool View, Sidebar, Stack, Edit, Enabled;
    } cases[] = {
        {true, false, true, false, true},   {false, true, true, false, true},
        {false, false, true, false, false}, {true, false, false, false, false},
        {false, false, false, true, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoUndoEnabled(c.View, c.Sidebar, c.Stack, c.Edit), c.Enabled)
            << c.View << c.Sidebar << c.Stack << c.Edit;
    EXPECT_TRUE(ToDoSelectAllEnabled(true, false));
    EXPECT_TRUE(ToDoSelectAllEnabled(false, true));
    EXPECT_FALSE(ToDoSelectAllEnabled(false, false));
}

TEST(ToDoCommandRulesTest, RowsMenuEntries)
{
    using S = TToDoMenuState;
    const struct
    {
        const char *Case;
        TToDoMenuInput In;
        // The count at the end of the input decides the last flag: 20 keeps it on, 21 turns it off
        // and leaves the others alone. A read-only to-do loses just the first flag.
        S State;
    } cases[] = {
        {"writable to-do", {true, false, true, false, true, 1}, {true, true, false, true, true}},
        {"read-only to-do", {true, true, true, false, true, 1}, {false, true, false, true, true}},
        {"section row, calendar off",
         {false, false, false, true, false, 0},
         {false, false, true, false, false}},
        {"too many to convert", {true, false, true, false, true, 21}, {true, true, false, true, false}},
        {"twenty to convert", {true, false, true, false, true, 20}, {true, true, false, true, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ToDoMenuStateOf(c.In), c.State) << c.Case;
}

} // namespace
