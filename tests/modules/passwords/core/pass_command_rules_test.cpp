// The entry and group commands' states as a table (focus, selection, read-only items, a shared
// database, the trash switched off, the clipboard), the read-only and private switches, and the
// titles of pasted copies.

#include "modules/passwords/core/pass_command_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Passwords;

// Each row states the five main command flags for one TCommandState. The rows start from two
// helpers and change only the fields under test, so a failing row points at the rule behind those
// fields.
TEST(PassCommandRules, StatesFollowFocusSelectionAndTrash)
{
    // The list focused with two writable entries selected, a single-user database, the trash on.
    const auto list = [] {
        // SelectedEntries and WritableEntries have to match here: the gap between them is what
        // marks a read-only entry in the selection.
        TCommandState s;
        s.ListFocused = true;
        s.SelectedEntries = 2;
        s.WritableEntries = 2;
        return s;
    };
    // GroupsFocused says the tree has the focus, GroupFocused that a real group is the focused
    // row. Both are needed for the group commands, as the all-entries row below shows.
    const auto groups = [] {
        TCommandState s;
        s.GroupsActive = true;
        s.GroupsFocused = true;
        s.GroupFocused = true;
        return s;
    };
    struct Case
    {
        const char *Name;
        TCommandState State;
        bool Edit, Delete, Cut, Copy, Paste;
    };
    std::vector<Case> cases;
    cases.push_back({"entries", list(), true, true, true, true, false});
    {
        TCommandState s = list();
        s.TrashEnabled = false;
        cases.push_back({"trash off: no cut, copy and delete stay", s, true, true, false, true, false});
    }
    {
        // One of the two selected entries is read-only. The block pushes the same state twice with
        // only MultiUser changed in between; push_back stores a copy, so the first row keeps its
        // single-user value. Delete and cut go off only in the shared database, while edit and
        // copy stay.
        TCommandState s = list();
        s.WritableEntries = 1;
        cases.push_back({"read-only among them, single user", s, true, true, true, true, false});
        s.MultiUser = true;
        cases.push_back({"read-only among them, shared database", s, true, false, false, true, false});
    }
    {
        // Both counts rise together so that no read-only entry interferes. Only edit goes off at
        // sixteen; delete, cut and copy have no such bound here.
        TCommandState s = list();
        s.SelectedEntries = 16;
        s.WritableEntries = 16;
        cases.push_back({"sixteen entries open no editors", s, false, true, true, true, false});
    }
    {
        // Paste needs entries on the clipboard and a focused tree. The second row keeps the filled
        // clipboard and the two selected entries but drops the focus, and all five commands go
        // off.
        TCommandState s = list();
        s.ClipboardHasEntries = true;
        cases.push_back({"entries on the clipboard", s, true, true, true, true, true});
        s.ListFocused = false;
        cases.push_back({"no tree focused", s, false, false, false, false, false});
    }
    cases.push_back({"a group", groups(), true, true, true, true, false});
    {
        TCommandState s = groups();
        s.GroupFocused = false;
        cases.push_back({"the all-entries row", s, false, false, false, false, false});
    }
    {
        // The same outcome as for read-only entries in a shared database: delete and cut go, edit
        // and copy stay.
        TCommandState s = groups();
        s.GroupsWritable = false;
        s.MultiUser = true;
        cases.push_back({"a read-only sub-group, shared database", s, true, false, false, true, false});
    }
    for (const Case &c : cases) {
        const TCommandStates states = CommandStates(c.State);
        EXPECT_EQ(states.Edit, c.Edit) << c.Name;
        EXPECT_EQ(states.Delete, c.Delete) << c.Name;
        EXPECT_EQ(states.Cut, c.Cut) << c.Name;
        EXPECT_EQ(states.Copy, c.Copy) << c.Name;
        EXPECT_EQ(states.Paste, c.Paste) << c.Name;
    }

    // The two copy commands need exactly one selected entry and a filled field. WritableEntries
    // stays 2 from the helper, and the password's filled flag is never set, which gives the
    // negative check.
    TCommandState one = list();
    one.SelectedEntries = 1;
    one.UserNameFilled = true;
    EXPECT_TRUE(CommandStates(one).CopyUserName);
    EXPECT_FALSE(CommandStates(one).CopyPassword) << "no password to copy";
    one.SelectedEntries = 2;
    EXPECT_FALSE(CommandStates(one).CopyUserName) << "one entry only";
}

// The expected values follow four rules. The read-only switch is enabled for a focused item the
// rights leave writable, and its check mark follows ItemStatusReadOnly, not ItemReadOnly. It stays
// visible but disabled when its own mark is set under read-only rights. The private switch needs a
// writable item and a selection.
TEST(PassCommandRules, TheReadOnlyAndPrivateSwitchesFollowTheFocusedItem)
{
    struct Case
    {
        const char *Name;
        bool Focused, ReadOnly, StatusReadOnly, NetworkReadOnly, Private;
        int Selected;
        bool Visible, LockEnabled, LockChecked, PrivateEnabled, PrivateChecked;
    };
    // PrivateChecked is true only where PrivateEnabled is: a private item that is read-only or not
    // selected shows no check mark.
    const Case cases[] = {
        {"nothing focused", false, false, false, false, false, 0, false, false, false, false, false},
        {"a writable public item", true, false, false, false, false, 1, true, true, false, true, false},
        {"a writable private item", true, false, false, false, true, 2, true, true, false, true, true},
        {"focused, nothing selected", true, false, false, false, true, 0, true, true, false, false, false},
        {"read-only by its own switch", true, true, true, false, true, 1, true, true, true, false, false},
        {"kept by the rights alone", true, true, false, true, false, 1, false, false, false, false, false},
        {"its own switch and the rights", true, true, true, true, false, 1, true, false, true, false, false},
        {"own switch, shared database, still writable", true, false, true, false, false, 1, true, true, true,
         true, false},
    };
    for (const Case &c : cases) {
        // A fresh state for each row, so nothing carries over from the row before.
        TCommandState s;
        s.ItemFocused = c.Focused;
        s.ItemReadOnly = c.ReadOnly;
        s.ItemStatusReadOnly = c.StatusReadOnly;
        s.ItemNetworkReadOnly = c.NetworkReadOnly;
        s.ItemPrivate = c.Private;
        s.SelectedItems = c.Selected;
        const TCommandStates states = CommandStates(s);
        EXPECT_EQ(states.ReadOnlyVisible, c.Visible) << c.Name;
        EXPECT_EQ(states.ReadOnly, c.LockEnabled) << c.Name;
        EXPECT_EQ(states.ReadOnlyChecked, c.LockChecked) << c.Name;
        EXPECT_EQ(states.AccessToggle, c.PrivateEnabled) << c.Name;
        EXPECT_EQ(states.AccessToggleChecked, c.PrivateChecked) << c.Name;
    }
}

TEST(PassCommandRules, CopyTitlesCountOnFromTheStoredOnes)
{
    const QString word = QStringLiteral("Copy");
    // The plain title in the list does not count as a copy, so numbering starts at 1.
    EXPECT_EQ(MakeCopyTitle("Bank", word, {"Bank"}), QStringLiteral("Bank (Copy 1)"));
    EXPECT_EQ(MakeCopyTitle("Bank", word, {"Bank", "Bank (Copy 1)", "Bank (Copy 2)"}),
              QStringLiteral("Bank (Copy 3)"));
    // A title with a percent sign is no format.
    EXPECT_EQ(MakeCopyTitle("50%1", word, {}), QStringLiteral("50%1 (Copy 1)"));
}

} // namespace
