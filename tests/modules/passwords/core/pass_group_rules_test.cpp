// The group tree's decisions as tables: where groups hang (orphans and the children of hidden
// private groups under the all-entries row), which drags land, what a delete asks, the sort
// menu's toggles and marks, and the double click that follows a fold.

#include "modules/passwords/core/pass_group_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;

// An item is its id, its parent's id and the private mark. The result gives each item the index of
// its parent in the list, -1 for the all-entries row, or -2 when it is hidden. With private group
// 1 hidden, group 2 moves up to -1, and group 3 still hangs under index 1.
TEST(PassGroupRules, GroupsHangUnderTheirListedParents)
{
    struct Case
    {
        const char *Name;
        std::vector<TGroupTreeItem> Items;
        bool HidePrivate;
        std::vector<int> Parents;
    };
    const Case cases[] = {
        {"top level and nested", {{1, 0, false}, {2, 1, false}, {3, 2, false}}, false, {-1, 0, 1}},
        {"parent not loaded", {{1, 0, false}, {5, 99, false}}, false, {-1, -1}},
        {"private parent hidden", {{1, 0, true}, {2, 1, false}, {3, 2, false}}, true, {-2, -1, 1}},
        {"private parent shown", {{1, 0, true}, {2, 1, false}}, false, {-1, 0}},
        {"private child hidden", {{1, 0, false}, {2, 1, true}, {3, 1, false}}, true, {-1, -2, 0}},
        // A parent listed after its child is not its parent in the tree (the view never does that).
        {"parent after child", {{2, 1, false}, {1, 0, false}}, false, {-1, -1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlanGroupTree(c.Items, c.HidePrivate), c.Parents) << c.Name;
}

TEST(PassGroupRules, CountsOfNothingShowNothing)
{
    EXPECT_EQ(GroupCountText(0), QString());
    EXPECT_EQ(GroupCountText(-1), QString());
    EXPECT_EQ(GroupCountText(7), QStringLiteral("7"));
}

TEST(PassGroupRules, GroupDragsLandOnlyInsideTheTree)
{
    // Only the first row passes; every other one breaks a condition that alone is enough to refuse
    // the drop.
    struct Case
    {
        const char *Name;
        TGroupDragIn In;
        bool Accepted;
    };
    const Case cases[] = {
        {"onto another group", {false, 1, true, false, false}, true},
        {"all-entries row dragged along", {true, 1, true, false, false}, false},
        {"nothing selected", {false, 0, true, false, false}, false},
        {"over empty room", {false, 1, false, false, false}, false},
        {"onto or above the all-entries row", {false, 2, true, true, false}, false},
        {"into its own subtree", {false, 1, true, false, true}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroupsDropAccepted(c.In), c.Accepted) << c.Name;

    // Entries need both conditions: a real group as the target, and a drop onto it rather than
    // between two groups.
    EXPECT_TRUE(EntriesDropAccepted(true, true));
    EXPECT_FALSE(EntriesDropAccepted(true, false)) << "between groups";
    EXPECT_FALSE(EntriesDropAccepted(false, true)) << "onto the all-entries row";
}

TEST(PassGroupRules, DeleteAsksByWhatMayGo)
{
    struct Case
    {
        QString Writable, All;
        bool Refuse;
        int Text;
    };
    // The first list holds the ids that may be deleted, the second all selected ones. Equal lists
    // ask the normal question, a shorter first list asks about deleting some, and an empty one
    // refuses.
    const Case cases[] = {
        {"1,2", "1,2", false, gtxtDeleteGroups},
        {"1", "1,2", false, gtxtDeleteSome},
        {"", "2", true, gtxtNothingDeletable},
    };
    for (const Case &c : cases) {
        const TDeleteAsk ask = DeleteAsk(c.Writable, c.All, gtxtDeleteGroups);
        EXPECT_EQ(ask.Refuse, c.Refuse) << c.All.toStdString();
        EXPECT_EQ(ask.Text, c.Text) << c.All.toStdString();
    }
    // The third argument is the question for a full delete, so entries share the rule with groups
    // and only pass another text.
    EXPECT_EQ(DeleteAsk("5", "5", gtxtDeleteEntries).Text, gtxtDeleteEntries);
}

TEST(PassGroupRules, SortItemsToggleAndShowTheirDirection)
{
    struct Toggle
    {
        int Current, Field, Next;
    };
    // The sign holds the direction and 0 means no sorting. Choosing the current field again flips
    // the sign (3 to -3 and back), another field starts positive, and field 0 ends the sorting
    // from either direction.
    const Toggle toggles[] = {{0, 3, 3},  {3, 3, -3}, {-3, 3, 3}, {3, 2, 2},
                              {2, 2, -2}, {4, 4, -4}, {-2, 0, 0}};
    for (const Toggle &t : toggles)
        EXPECT_EQ(NextGroupSortField(t.Current, t.Field), t.Next) << t.Current << " " << t.Field;

    struct Mark
    {
        int SortField, Item;
        bool Checked;
        const char *Suffix;
    };
    const QString up = QStringLiteral(" \u2191"), down = QStringLiteral(" \u2193");
    // Menu items 0, 1, 2 and 3 stand for fields 3, 2, 4 and 0. A positive value shows the up arrow
    // for field 3 but the down arrow for fields 2 and 4, so the arrow cannot be read from the sign
    // alone. The unsorted item gets a check mark and no arrow.
    const Mark marks[] = {
        {3, 0, true, "up"},  {-3, 0, true, "down"}, {2, 1, true, "down"}, {-2, 1, true, "up"},
        {-4, 2, true, "up"}, {4, 2, true, "down"},  {3, 1, false, ""},    {0, 3, true, ""},
        {3, 3, false, ""},   {0, 0, false, ""},
    };
    for (const Mark &m : marks) {
        const TSortMark mark = GroupSortMark(m.SortField, m.Item);
        EXPECT_EQ(mark.Checked, m.Checked) << m.SortField << " item " << m.Item;
        // The table spells the arrows as words; this turns them into the real suffix, with its
        // leading space, and an empty word into no suffix.
        const QString expected = QLatin1String(m.Suffix) == QLatin1String("up")     ? up
                                 : QLatin1String(m.Suffix) == QLatin1String("down") ? down
                                                                                    : QString();
        EXPECT_EQ(mark.Suffix, expected) << m.SortField << " item " << m.Item;
    }
}

TEST(PassGroupRules, DoubleClickAfterAFoldDoesNothing)
{
    struct Case
    {
        qint64 Now, Last;
        bool OnRow, Focused;
        TGroupDblClick Action;
    };
    // The pause includes its bound: a difference of 1000 is still ignored, 1001 edits. A last fold
    // of -1 lies 5001 back and so does not block. Off any row the click adds a group, while on a
    // row without the focus it does nothing.
    const Case cases[] = {
        {5000, 4000, true, true, TGroupDblClick::Ignore},
        {5000, 3999, true, true, TGroupDblClick::Edit},
        {5000, -1, false, true, TGroupDblClick::Add},
        {5000, -1, true, false, TGroupDblClick::Nothing},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GroupDblClickAction(c.Now, c.Last, c.OnRow, c.Focused), c.Action) << c.Now - c.Last;
}

} // namespace
