// The note commands' decisions: where new notes go, which question a delete asks, how the sort
// entries change the order, and when the commands are enabled.

#include "modules/notes/core/note_command_rules.h"

#include <gtest/gtest.h>

using namespace Notes;

namespace {

// Calls the note rule functions with inputs built by hand and compares their answers, with no
// window or database involved. Many tests walk a table of cases; those on command states start
// from oneFocusedNote and change a few fields, so a changed answer can be traced to them. Sort
// fields are signed numbers: the sign gives the direction, and 0 is the custom order, the one in
// which notes have a place of their own.
TEST(NoteCommandRules, AddIndexFollowsTheFocusedNoteOnlyInCustomOrder)
{
    const struct
    {
        TNoteAddKind Kind;
        int SortField;
        bool HasFocused;
        // The place of the focused note itself, used for a sibling: 7 gives 8.
        int FocusedIndex;
        // The place of its ancestor at the top level, used for a root note: 2 gives 3, whatever
        // FocusedIndex says.
        int FocusedTopIndex;
        // An expected -1 means no particular place, so the note goes after the last one.
        int Expected;
    } cases[] = {
        // Top level: right after the focused row's top-level ancestor.
        {TNoteAddKind::Root, 0, true, 7, 2, 3},
        // Sorted by title (either way) or by a date: after the last top-level note.
        {TNoteAddKind::Root, 3, true, 7, 2, -1},
        {TNoteAddKind::Root, -3, true, 7, 2, -1},
        {TNoteAddKind::Root, 2, true, 7, 2, -1},
        {TNoteAddKind::Root, 0, false, 0, 0, -1},
        // Sibling: right after the focused note itself.
        {TNoteAddKind::Sibling, 0, true, 7, 2, 8},
        {TNoteAddKind::Sibling, 4, true, 7, 2, -1},
        {TNoteAddKind::Sibling, 0, false, 0, 0, -1},
        // Child: always after the last child.
        {TNoteAddKind::Child, 0, true, 7, 2, -1},
    };
    for (const auto &c : cases) {
        TNoteAddInput in;
        in.Kind = c.Kind;
        in.SortField = c.SortField;
        in.HasFocused = c.HasFocused;
        in.FocusedIndex = c.FocusedIndex;
        in.FocusedTopIndex = c.FocusedTopIndex;
        EXPECT_EQ(NoteAddIndex(in), c.Expected) << int(c.Kind) << " sort " << c.SortField;
    }
}

// Takes the indexes in use, which may have gaps and repeats, and gives one that is free at the
// end. For 4, 9, 2 a count would give 3, which lies before two of them; the highest gives 10.
TEST(NoteCommandRules, NextIndexIsOneAfterTheHighestOrZero)
{
    EXPECT_EQ(NoteNextIndex({}), 0);
    EXPECT_EQ(NoteNextIndex({0}), 1);
    // The highest counts, not the count nor the last.
    EXPECT_EQ(NoteNextIndex({4, 9, 2}), 10);
    EXPECT_EQ(NoteNextIndex({5, 5}), 6);
}

// Read-only notes are considered before children: with one in the selection the answer is the same
// with and without children. Children matter only when nothing is read-only, where they change 408
// to 409.
TEST(NoteCommandRules, DeleteQuestions)
{
    const struct
    {
        bool HasReadOnly, WritableEmpty, HasChildren;
        // A pair in which one number is set and the other is 0. The first is set when there are
        // read-only notes and nothing writable is left; otherwise the second is.
        TNoteDeleteQuestions Expected;
    } cases[] = {
        {false, false, false, {0, 408}}, {false, false, true, {0, 409}}, {true, false, false, {0, 245}},
        {true, false, true, {0, 245}},   {true, true, false, {215, 0}},  {true, true, true, {215, 0}},
    };
    for (const auto &c : cases) {
        const TNoteDeleteQuestions got = NoteDeleteQuestions({c.HasReadOnly, c.WritableEmpty, c.HasChildren});
        EXPECT_EQ(got, c.Expected) << c.HasReadOnly << c.WritableEmpty << c.HasChildren;
    }
}

// Rows are id, parent id and the read-only flag, with parent 0 at the top level. A read-only note
// keeps itself and the chain of parents above it, since deleting a parent would take it along.
TEST(NoteCommandRules, ReadOnlyNotesKeepTheirAncestorsFromADelete)
{
    // 1 ─ 2 ─ 3 (read-only), 1 ─ 4; 5 ─ 6.
    const std::vector<TNoteDeleteRow> rows = {{1, 0, false}, {2, 1, false}, {3, 2, true},
                                              {4, 1, false}, {5, 0, false}, {6, 5, false}};
    // Note 3 is read-only, so 3, 2 and 1 stay. Note 4 goes although its parent stays, and 5 and 6
    // have nothing read-only below them.
    EXPECT_EQ(NoteWritableForDelete(rows), (std::vector<qint64>{4, 5, 6}));
    // Nothing read-only: all of them.
    EXPECT_EQ(NoteWritableForDelete({{1, 0, false}, {2, 1, false}}), (std::vector<qint64>{1, 2}));
    // Only a read-only parent: its writable child goes, the parent stays.
    EXPECT_EQ(NoteWritableForDelete({{1, 0, true}, {2, 1, false}}), (std::vector<qint64>{2}));
    // A parent outside the set is not walked into.
    EXPECT_EQ(NoteWritableForDelete({{7, 9, true}, {8, 0, false}}), (std::vector<qint64>{8}));
    EXPECT_TRUE(NoteWritableForDelete({}).empty());
}

// Choosing the current field again flips its sign, so 3 becomes -3 and -3 becomes 3. Another field
// starts ascending whatever the old direction was, so -2 with 3 gives 3. The custom order has no
// direction and stays 0.
TEST(NoteCommandRules, SortChoiceReversesTheCurrentFieldOnly)
{
    const struct
    {
        int Current, Chosen, Expected;
    } cases[] = {
        {3, 3, -3}, {-3, 3, 3}, {2, 2, -2}, {-4, 4, 4}, {3, 2, 2},
        {-2, 3, 3}, {0, 3, 3},  {3, 0, 0},  {0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NoteSortAfterChoice(c.Current, c.Chosen), c.Expected) << c.Current << " " << c.Chosen;
}

// Field 3 shows the up arrow when ascending, while fields 2 and 4 show it when descending, so the
// arrow cannot be taken from the sign alone.
TEST(NoteCommandRules, SortArrows)
{
    const QString up = QStringLiteral(" \u2191");
    const QString down = QStringLiteral(" \u2193");
    EXPECT_EQ(NoteSortArrow(3), up);
    EXPECT_EQ(NoteSortArrow(-3), down);
    // A date field descending shows the up arrow.
    EXPECT_EQ(NoteSortArrow(-2), up);
    EXPECT_EQ(NoteSortArrow(-4), up);
    EXPECT_EQ(NoteSortArrow(2), down);
    EXPECT_EQ(NoteSortArrow(4), down);
    // The custom order has no direction to show.
    EXPECT_EQ(NoteSortArrow(0), QString());
}

// The common starting point: the tree has the focus and one note is both focused and selected,
// with room to move it down, in and out. A test changes just the fields it is about.
TNoteCommandInput oneFocusedNote()
{
    TNoteCommandInput in;
    in.TreeFocused = true;
    in.HasFocused = true;
    in.Selected = 1;
    in.NoteRows = 3;
    in.FocusedHasNextSibling = true;
    in.CanIndent = true;
    in.CanOutdent = true;
    return in;
}

TEST(NoteCommandRules, AddingNeedsAWritableNotebookAndOneNoteForChildren)
{
    TNoteCommandInput in = oneFocusedNote();
    TNoteCommandStates s = NoteCommandStates(in);
    EXPECT_TRUE(s.AddToRoot);
    EXPECT_TRUE(s.AddAsChild);
    EXPECT_TRUE(s.AddAsSibling);

    // With two notes selected there is no single note to add beside or below, but the top level
    // needs none.
    in.Selected = 2;
    s = NoteCommandStates(in);
    EXPECT_TRUE(s.AddToRoot);
    EXPECT_FALSE(s.AddAsChild);
    EXPECT_FALSE(s.AddAsSibling);

    in = oneFocusedNote();
    in.TreeReadOnly = true;
    s = NoteCommandStates(in);
    EXPECT_FALSE(s.AddToRoot);
    EXPECT_FALSE(s.AddAsChild);
    // A quick filter lets a note be added whatever notebook is focused.
    in.FilterType = 1;
    // The notebook is still marked read-only here, so it is the filter alone that allows adding
    // again.
    EXPECT_TRUE(NoteCommandStates(in).AddToRoot);
}

TEST(NoteCommandRules, TreeShapingStopsInTheDateSectionFilters)
{
    // The values lie on both sides of the limit: up to 1 the tree can be reshaped, from 2 on it
    // cannot.
    for (int filter : {-1, 0, 1, 2, 3}) {
        TNoteCommandInput in = oneFocusedNote();
        in.FilterType = filter;
        const TNoteCommandStates s = NoteCommandStates(in);
        const bool shaping = filter < 2;
        EXPECT_EQ(s.Right, shaping) << filter;
        EXPECT_EQ(s.Left, shaping) << filter;
        EXPECT_EQ(s.Down, shaping) << filter;
        EXPECT_EQ(s.Sort, shaping) << filter;
    }
}

// Up depends on the row not being the first sibling, Down on there being a next one. Both are
// tested together, first at the ends and then in the middle.
TEST(NoteCommandRules, UpAndDownFollowTheFocusedRowsSiblings)
{
    TNoteCommandInput in = oneFocusedNote();
    in.FocusedIsFirstSibling = true;
    in.FocusedHasNextSibling = false;
    TNoteCommandStates s = NoteCommandStates(in);
    EXPECT_FALSE(s.Up);
    EXPECT_FALSE(s.Down);
    in.FocusedIsFirstSibling = false;
    in.FocusedHasNextSibling = true;
    s = NoteCommandStates(in);
    EXPECT_TRUE(s.Up);
    EXPECT_TRUE(s.Down);
    // Keys only move rows while the tree has the focus.
    in.TreeFocused = false;
    // The row is the one that could move both ways just before, so the lost focus alone switches
    // both off.
    s = NoteCommandStates(in);
    EXPECT_FALSE(s.Up);
    EXPECT_FALSE(s.Down);
}

TEST(NoteCommandRules, EditAndConvertLimits)
{
    // Cases sit at the edges of two separate limits: editing takes 1 to 15 notes, converting 1 to
    // 20. With 16 selected, only converting is left.
    const struct
    {
        int Selected;
        bool Edit, Convert;
    } cases[] = {{0, false, false}, {1, true, true},   {15, true, true},
                 {16, false, true}, {20, false, true}, {21, false, false}};
    for (const auto &c : cases) {
        TNoteCommandInput in = oneFocusedNote();
        in.Selected = c.Selected;
        const TNoteCommandStates s = NoteCommandStates(in);
        EXPECT_EQ(s.Edit, c.Edit) << c.Selected;
        EXPECT_EQ(s.EditNoteMI, c.Edit) << c.Selected;
        EXPECT_EQ(s.ConvertEnabled, c.Convert) << c.Selected;
    }
    TNoteCommandInput in = oneFocusedNote();
    // One selected note would allow editing, so the menu entry is off because an edit is already
    // under way.
    in.Editing = true;
    EXPECT_FALSE(NoteCommandStates(in).EditNoteMI);
}

// A read-only note blocks both commands only together with multi-user mode; either condition alone
// leaves them enabled.
TEST(NoteCommandRules, DeleteRefusedForReadOnlyOnlyInMultiUserMode)
{
    const struct
    {
        // Delete also needs the focus in the tree, DeleteTB does not: in the last row only
        // DeleteTB stays enabled.
        bool TreeFocused, MultiUser, ReadOnly, Delete, DeleteTB;
    } cases[] = {
        {true, false, false, true, true},   {true, false, true, true, true},
        {true, true, true, false, false},   {true, true, false, true, true},
        {false, false, false, false, true},
    };
    for (const auto &c : cases) {
        TNoteCommandInput in = oneFocusedNote();
        in.TreeFocused = c.TreeFocused;
        in.MultiUser = c.MultiUser;
        in.SelectionHasReadOnly = c.ReadOnly;
        const TNoteCommandStates s = NoteCommandStates(in);
        EXPECT_EQ(s.Delete, c.Delete) << c.TreeFocused << c.MultiUser << c.ReadOnly;
        EXPECT_EQ(s.DeleteTB, c.DeleteTB) << c.TreeFocused << c.MultiUser << c.ReadOnly;
    }
}

// The favorite entry has three separate answers: whether it is shown, enabled and ticked. The
// read-only tick follows the note's own state, not the combined one.
TEST(NoteCommandRules, FavoriteAndReadOnlyStates)
{
    const struct
    {
        bool ReadOnly, OwnReadOnly, NetworkReadOnly, FavoriteFlag;
        // The third row expects no tick although the note is a favorite, because its entry is
        // hidden. The last row is read-only through the network: the entry is shown but disabled.
        bool Visible, Enabled, Checked, ReadOnlyChecked;
    } cases[] = {
        {false, false, false, true, true, true, true, false},
        // Read-only by its own state: still shown, so the state can be cleared.
        {true, true, false, false, true, true, false, true},
        // Read-only for another reason (a read-only notebook): hidden.
        {true, false, false, true, false, false, false, false},
        {false, false, true, false, true, false, false, false},
    };
    for (const auto &c : cases) {
        TNoteCommandInput in = oneFocusedNote();
        in.FocusedReadOnly = c.ReadOnly;
        in.FocusedOwnReadOnly = c.OwnReadOnly;
        in.FocusedNetworkReadOnly = c.NetworkReadOnly;
        in.FocusedFavorite = c.FavoriteFlag;
        const TNoteCommandStates s = NoteCommandStates(in);
        EXPECT_EQ(s.FavoriteVisible, c.Visible);
        EXPECT_EQ(s.Favorite, c.Enabled);
        EXPECT_EQ(s.FavoriteChecked, c.Checked);
        EXPECT_EQ(s.ReadOnlyChecked, c.ReadOnlyChecked);
    }
}

TEST(NoteCommandRules, RowsMenuVisibility)
{
    TNoteCommandInput in = oneFocusedNote();
    TNoteCommandStates s = NoteCommandStates(in);
    EXPECT_TRUE(s.StatusMIVisible);
    EXPECT_TRUE(s.IconSMIVisible);
    EXPECT_TRUE(s.PropMIVisible);
    EXPECT_FALSE(s.SortSubItemsVisible);
    // Both flags change at once but act on different entries: children bring up the sorting of
    // sub-items, and read-only hides the status entry while the icon entry stays.
    in.FocusedHasChildren = true;
    in.FocusedReadOnly = true;
    s = NoteCommandStates(in);
    EXPECT_TRUE(s.SortSubItemsVisible);
    EXPECT_FALSE(s.StatusMIVisible);
    EXPECT_TRUE(s.IconSMIVisible);
    // The children flag is still set, so the sorting entry disappears because no note is focused.
    in.HasFocused = false;
    s = NoteCommandStates(in);
    EXPECT_FALSE(s.IconSMIVisible);
    EXPECT_FALSE(s.PropMIVisible);
    EXPECT_FALSE(s.SortSubItemsVisible);
}

} // namespace
