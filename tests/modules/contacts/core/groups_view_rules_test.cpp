// The groups tree's decisions as tables: count keys and texts, row heights and order, renames,
// fold memory, double clicks, which drags and drops are taken, what a drop of contacts writes,
// when a drag scrolls, and what the mouse shows over a row.

#include "modules/contacts/core/groups_view_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;
using R = TGroupsRow;
using A = TDropAt;

// Accounts and groups are numbered independently, so account 1 and group 1 can both exist.
// Negating the account number keeps them apart in one set of keys: -1 and 1. The top collected row
// takes 0, while the closing row and no row have no key at all, which is different from a key of
// 0.
TEST(GroupsViewRules, CountKeysKeepAccountsApartFromGroupsOfTheSameNumber)
{
    EXPECT_EQ(GroupCountKey(R::Account, 7), -7);
    EXPECT_EQ(GroupCountKey(R::Group, 7), 7);
    EXPECT_EQ(GroupCountKey(R::CollectedGroup, 9), 9);
    EXPECT_EQ(GroupCountKey(R::Collected, 0), 0);
    EXPECT_NE(GroupCountKey(R::Account, 1), GroupCountKey(R::Group, 1));
    EXPECT_FALSE(GroupCountKey(R::Closing, 0).has_value());
    EXPECT_FALSE(GroupCountKey(R::None, 0).has_value());
    EXPECT_EQ(GroupCountText(0), QString()) << "an empty group shows no count";
    EXPECT_EQ(GroupCountText(12), QStringLiteral("12"));
}

// Starting from 24, the first flag adds 2 and gives 26, and the second adds the last argument, 8,
// and gives 32.
TEST(GroupsViewRules, RowHeights)
{
    EXPECT_EQ(GroupsRowHeight(24, false, false, 8), 24);
    EXPECT_EQ(GroupsRowHeight(24, true, false, 8), 26);
    EXPECT_EQ(GroupsRowHeight(24, false, true, 8), 32);
}

// Fixed rules settle a comparison first and the view's own order is asked last. A result of 0
// states no preference, so two accounts, or an account and the collected row, are left in the
// order they have.
TEST(GroupsViewRules, AccountsKeepTheirOrderTheClosingRowIsLastGroupsFollowTheView)
{
    const struct
    {
        // Inside this struct A and B are the two compared rows; A hides the file's short name for
        // TDropAt.
        R A, B;
        int Expected;
    } cases[] = {
        {R::Account, R::Account, 0}, {R::Account, R::Collected, 0},
        {R::Closing, R::Account, 1}, {R::Account, R::Closing, -1},
        {R::Closing, R::Closing, 0}, {R::Group, R::Group, -5},
        {R::Group, R::Closing, -1},  {R::CollectedGroup, R::CollectedGroup, -5},
    };
    for (const auto &c : cases) {
        int asked = 0;
        // The callback stands in for the view's sort order. It returns -5, which no fixed rule
        // gives, so that result shows the answer was passed on unchanged, and the counter shows
        // the callback ran once or not at all.
        const int result = CompareGroupRows(c.A, c.B, [&] {
            ++asked;
            return -5;
        });
        EXPECT_EQ(result, c.Expected) << int(c.A) << " vs " << int(c.B);
        EXPECT_EQ(asked, c.Expected == -5 ? 1 : 0) << "the view is asked only for two groups";
    }
}

// Account 1 cannot be renamed while account 7 can, and a group can unless it is read-only. Rows of
// the collected branch, the closing row and no row refuse in every case listed.
TEST(GroupsViewRules, Renames)
{
    const struct
    {
        R Row;
        qint32 Account;
        bool ReadOnly;
        bool Expected;
    } cases[] = {
        {R::Account, 7, false, true},  {R::Account, 1, false, false},   {R::Group, 1, false, true},
        {R::Group, 1, true, false},    {R::Collected, 1, false, false}, {R::CollectedGroup, 1, false, false},
        {R::Closing, 1, false, false}, {R::None, 1, false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GroupsRowRenamable(c.Row, c.Account, c.ReadOnly), c.Expected)
            << int(c.Row) << ' ' << c.Account;
    // A name may contain tags, but it is judged by the text left without them: "<b>Friends</b>"
    // leaves a word, while "<b> </b>" leaves a single blank and is refused like an empty name.
    EXPECT_TRUE(GroupNameAccepted(QStringLiteral("<b>Friends</b>")));
    EXPECT_FALSE(GroupNameAccepted(QString()));
    EXPECT_FALSE(GroupNameAccepted(QStringLiteral("  ")));
    EXPECT_FALSE(GroupNameAccepted(QStringLiteral("<b> </b>"))) << "tags around nothing are no name";
}

// The second argument marks the first account, whose fold state is kept in a different place from
// that of the other accounts. None means that folding such a row is not remembered.
TEST(GroupsViewRules, FoldMemory)
{
    EXPECT_EQ(GroupsFoldMemory(R::Account, true), TFoldMemory::FirstAccount);
    EXPECT_EQ(GroupsFoldMemory(R::Account, false), TFoldMemory::AccountFlag);
    EXPECT_EQ(GroupsFoldMemory(R::Collected, false), TFoldMemory::CollectedNode);
    EXPECT_EQ(GroupsFoldMemory(R::Group, false), TFoldMemory::GroupFlag);
    EXPECT_EQ(GroupsFoldMemory(R::CollectedGroup, false), TFoldMemory::None);
    EXPECT_EQ(GroupsFoldMemory(R::Closing, false), TFoldMemory::None);
}

TEST(GroupsViewRules, DoubleClicks)
{
    using D = TGroupsDblClick;
    // Now minus Tick is the time since the last fold. The limit is inclusive: 500 and 1000 ms are
    // ignored, 1001 ms opens the item. Later rows use 10000 ms, so the time plays no part in their
    // result.
    const struct
    {
        qint64 Now, Tick;
        bool Collected, OnRow, Current;
        D Expected;
    } cases[] = {
        {10500, 10000, false, true, true, D::Ignored}, // the click that folded the row
        {11000, 10000, false, true, true, D::Ignored}, // still within the second
        {11001, 10000, false, true, true, D::EditItem},
        {20000, 10000, true, true, true, D::Ignored},     // the collected addresses
        {20000, 10000, false, false, false, D::AddGroup}, // empty space
        {20000, 10000, false, true, false, D::Nothing},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GroupsDoubleClick(c.Now, c.Tick, c.Collected, c.OnRow, c.Current), c.Expected)
            << c.Now - c.Tick << " ms after the fold";
}

// One set flag is enough to cancel the drag, so each is tried with the other two clear.
TEST(GroupsViewRules, TreeDragsThatAreCancelled)
{
    EXPECT_FALSE(GroupsTreeDragCancelled(false, false, false));
    EXPECT_TRUE(GroupsTreeDragCancelled(true, false, false)) << "the first account";
    EXPECT_TRUE(GroupsTreeDragCancelled(false, true, false)) << "nothing that may move";
    EXPECT_TRUE(GroupsTreeDragCancelled(false, false, true)) << "the collected addresses";
}

TEST(GroupsViewRules, TreeDrops)
{
    // Accounts may land only above or below another account, and nothing goes above the first one.
    // Groups may land on an account, where they join its top level, or on and around other groups.
    // The InBranch case keeps a group from becoming its own descendant, which would cut the whole
    // branch off from its account.
    const struct
    {
        bool Accounts;
        R Target;
        bool Top, First;
        A At;
        bool InBranch;
        bool Expected;
        const char *Why;
    } cases[] = {
        {true, R::Account, true, false, A::Above, false, true, "an account above another"},
        {true, R::Account, true, false, A::Below, false, true, "an account below another"},
        {true, R::Account, true, true, A::Below, false, true, "below the first account"},
        {true, R::Account, true, true, A::Above, false, false, "above the first account"},
        {true, R::Account, true, false, A::On, false, false, "an account onto an account"},
        {true, R::Collected, true, false, A::Above, false, false, "around the collected addresses"},
        {true, R::Closing, true, false, A::Above, false, false, "around the closing row"},
        {true, R::Group, false, false, A::Below, false, false, "an account among groups"},
        {false, R::Account, true, false, A::On, false, true, "a group onto an account"},
        {false, R::Account, true, false, A::Below, false, false, "a group between accounts"},
        {false, R::Group, false, false, A::Above, false, true, "a group above a group"},
        {false, R::Group, false, false, A::On, false, true, "a group onto a group"},
        {false, R::Group, false, false, A::Below, false, true, "a group below a group"},
        {false, R::Group, false, false, A::On, true, false, "a group into its own branch"},
        {false, R::CollectedGroup, false, false, A::On, false, false, "into the collected addresses"},
        {false, R::Collected, true, false, A::On, false, false, "onto the collected addresses"},
        {false, R::None, false, false, A::Nowhere, false, false, "no row"},
    };
    for (const auto &c : cases) {
        // A fresh input for every case, so no value carries over from the row before.
        TGroupsTreeDrop in;
        in.MovesAccounts = c.Accounts;
        in.Target = c.Target;
        in.TargetTopLevel = c.Top;
        in.TargetFirst = c.First;
        in.At = c.At;
        in.TargetInDraggedBranch = c.InBranch;
        EXPECT_EQ(GroupsTreeDropAccepted(in), c.Expected) << c.Why;
    }
}

// A contact has no position in the tree, so only On is taken, and the gaps above and below a row
// are refused.
TEST(GroupsViewRules, ContactDropsLandOnAccountsGroupsAndTheCollectedAddresses)
{
    for (R row : {R::Account, R::Group, R::Collected}) {
        EXPECT_TRUE(ContactsDropAccepted(row, A::On)) << int(row);
        EXPECT_FALSE(ContactsDropAccepted(row, A::Above)) << int(row);
        EXPECT_FALSE(ContactsDropAccepted(row, A::Below)) << int(row);
    }
    for (R row : {R::CollectedGroup, R::Closing, R::None})
        EXPECT_FALSE(ContactsDropAccepted(row, A::On)) << int(row);
}

TEST(GroupsViewRules, WhatADropOfContactsWrites)
{
    // An expected source of 0 means no group is left, which is how Ctrl turns a move into a copy:
    // from group 10 to group 20 gives source 10, with Ctrl source 0. CollAdr is 1 to set the
    // collected flag, 0 to clear it and -1 to leave it alone, so it is -1 when both ends lie on
    // the same side. The collected row has account 0, and the plan turns that into account 1.
    const struct
    {
        R Target;
        qint32 Account;
        qint64 Group, Focused;
        bool Collected, Ctrl;
        qint32 ExpectAccount;
        qint64 ExpectTarget, ExpectSource;
        int ExpectCollAdr;
        const char *Why;
    } cases[] = {
        {R::Group, 1, 20, 10, false, false, 1, 20, 10, -1, "moved from a group to another"},
        {R::Group, 1, 20, 10, false, true, 1, 20, 0, -1, "copied with Ctrl: the first group keeps them"},
        {R::Account, 7, 0, 10, false, false, 7, 0, 10, -1, "onto an account: out of the group, no new one"},
        {R::Group, 7, 30, 0, false, false, 7, 30, 0, -1, "from an account's top row into a group"},
        {R::Collected, 0, 0, 10, false, false, 1, 0, 10, 1, "into the collected addresses, of account 1"},
        {R::Account, 7, 0, 0, true, false, 7, 0, 0, 0, "out of the collected addresses"},
        {R::Group, 1, 20, 40, true, true, 1, 20, 0, 0, "a collected address copied into a group"},
        {R::Collected, 0, 0, 40, true, false, 1, 0, 40, -1, "within the collected addresses"},
    };
    for (const auto &c : cases) {
        TContactsDropIn in;
        in.Target = c.Target;
        in.TargetAccount = c.Account;
        in.TargetGroup = c.Group;
        in.FocusedGroup = c.Focused;
        in.SourceCollected = c.Collected;
        in.Ctrl = c.Ctrl;
        const TContactsDropPlan plan = PlanContactsDrop(in);
        EXPECT_EQ(plan.idAccount, c.ExpectAccount) << c.Why;
        EXPECT_EQ(plan.idTargetGroup, c.ExpectTarget) << c.Why;
        EXPECT_EQ(plan.idSourceGroup, c.ExpectSource) << c.Why;
        EXPECT_EQ(plan.CollAdr, c.ExpectCollAdr) << c.Why;
    }
    // The flag's value is part of the statement's text, so the one bound parameter, :P0, is the
    // contact.
    EXPECT_EQ(CollectedFlagSQL(true),
              QStringLiteral(
                  "update ContactEditView set LastChanged=current_timestamp,CollAdr=1 where idContact=:P0"));
    EXPECT_EQ(CollectedFlagSQL(false),
              QStringLiteral(
                  "update ContactEditView set LastChanged=current_timestamp,CollAdr=0 where idContact=:P0"));
    EXPECT_FALSE(ContactAccountSQL().contains(QLatin1String("CollAdr")))
        << "the account leaves the flag alone";
    // Here :P0 is the account and not the contact, so the two statements cannot share one list of
    // parameters.
    EXPECT_TRUE(ContactAccountSQL().contains(QLatin1String("idAccount=:P0")));
}

// Contacts are placed between rows of the list, so On is refused even over an ordinary row. The
// second flag marks the quick-add row, which refuses a position that would otherwise be fine.
TEST(GroupsViewRules, ListDrops)
{
    EXPECT_TRUE(ListDropAccepted(true, false, A::Above));
    EXPECT_TRUE(ListDropAccepted(true, false, A::Below));
    EXPECT_FALSE(ListDropAccepted(true, false, A::On));
    EXPECT_FALSE(ListDropAccepted(true, true, A::Below)) << "the quick-add row";
    EXPECT_FALSE(ListDropAccepted(false, false, A::Nowhere));
}

TEST(GroupsViewRules, DragScrollTags)
{
    // The scroll zone at either edge is one row high, but at most a third of the height. For 300
    // and a row of 24 the top zone is 0 to 23 and the bottom zone starts at 300 - 24 = 276. For a
    // height of 30 the third is 10, so the zones are 0 to 9 and from 20 on, which leaves a middle
    // that does not scroll. Points outside, such as -1 and 300, give 0.
    const struct
    {
        int Y, Height, Row, Expected;
    } cases[] = {
        {0, 300, 24, 1},
        {23, 300, 24, 1},
        {24, 300, 24, 0},
        {150, 300, 24, 0},
        {275, 300, 24, 0},
        {276, 300, 24, 2},
        {299, 300, 24, 2},
        {300, 300, 24, 0},
        {-1, 300, 24, 0},
        // A short tree scrolls within a third of its height.
        {9, 30, 24, 1},
        {10, 30, 24, 0},
        {20, 30, 24, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DragScrollTag(c.Y, c.Height, c.Row, 1, 2), c.Expected)
            << "at " << c.Y << " of " << c.Height;
    // The last two arguments are handed back as they are, which lets the tree and the list use
    // different tags with the same rule.
    EXPECT_EQ(DragScrollTag(299, 300, 24, 3, 4), 4) << "the list's tags";
}

TEST(GroupsViewRules, Hover)
{
    using H = TGroupsHover;
    // The count is looked at before links and tooltips: its hint shows even with tips off, but not
    // when counts are switched off. A link gives the hand cursor whether or not tips are on; tips
    // off removes only the hint. An item link asks for the text of the linked item, a web link for
    // the group's own text.
    const struct
    {
        R Row;
        bool ShowCount, OverCount, NoTips;
        const char *Link;
        bool ItemLink;
        bool ExpectCursor;
        H::THint ExpectHint;
        const char *Why;
    } cases[] = {
        {R::Closing, true, false, false, "", false, true, H::Hide, "the closing row is a link"},
        {R::Group, true, true, true, "", false, false, H::CountHint, "the count's hint, tips off or not"},
        {R::Account, true, true, false, "", false, false, H::CountHint, "an account's count"},
        {R::Group, false, true, false, "", false, false, H::GroupText, "counts switched off"},
        {R::Group, true, false, false, "https://a.example", false, true, H::GroupText, "a web link"},
        {R::Group, true, false, false, "qrvl://x", true, true, H::LinkedItemText, "an item link"},
        {R::Group, true, false, true, "https://a.example", false, true, H::Hide, "a link, tips off"},
        {R::CollectedGroup, true, false, false, "", false, false, H::GroupText, "a collected group"},
        {R::Account, true, false, false, "", false, false, H::Hide, "an account's name"},
        {R::Collected, true, false, false, "", false, false, H::Hide, "the collected addresses"},
        {R::None, true, false, false, "", false, false, H::Hide, "no row"},
    };
    for (const auto &c : cases) {
        TGroupsHoverIn in;
        in.Row = c.Row;
        in.ShowCount = c.ShowCount;
        in.OverCount = c.OverCount;
        in.DisableTooltips = c.NoTips;
        in.Link = QString::fromLatin1(c.Link);
        in.LinkIsItemOfOpenDatabase = c.ItemLink;
        const H hover = GroupsHover(in);
        EXPECT_EQ(hover.LinkCursor, c.ExpectCursor) << c.Why;
        EXPECT_EQ(hover.Hint, c.ExpectHint) << c.Why;
    }
}

} // namespace
