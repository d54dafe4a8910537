// The contacts window's command decisions as tables: the edit commands for the lists and a
// focused text box (with the shared database's write test and the trash), Edit, the read-only and
// private switches, the convert entries, the e-mail entry or its submenu, and the entries of the
// list's and the groups tree's menus.

#include "modules/contacts/core/contact_command_rules.h"

#include <gtest/gtest.h>

namespace {

using namespace Contacts;

// The contact list focused with one writable contact selected and focused.
TEditCommandInput contactsFocused()
{
    // The members set here are the ones a list command needs. The rest stay at the defaults of
    // TEditCommandInput, and the cases below count on those being a local database, a writable
    // selection and the trash switched on.
    TEditCommandInput in;
    in.ListFocused = true;
    in.HasSelection = true;
    in.HasCurrentItem = true;
    in.PrintAvailable = true;
    return in;
}

// The groups tree focused and entered last, a group focused and selected.
TEditCommandInput groupsFocused()
{
    // ListFocused, HasSelection and HasCurrentItem stay set from the contact case, so GroupsActive
    // is the only difference between the two bases, and any other result for a group comes from
    // that flag.
    TEditCommandInput in = contactsFocused();
    in.GroupsActive = true;
    return in;
}

// Cut differs from Delete in just one row, the list with the trash off. There Delete stays and Cut
// goes.
TEST(ContactCommandRules, DeleteAndCutFollowTheListTheSharedDatabaseAndTheTrash)
{
    // Each row holds a complete input. A lambda called on the spot takes a fresh base and changes
    // only the members under test, so rows share no state and can be added or moved freely.
    const struct
    {
        const char *Case;
        TEditCommandInput In;
        bool Delete, Cut;
    } cases[] = {
        {"a contact selected", contactsFocused(), true, true},
        {"the list not focused",
         [] {
             // HasSelection is still true here, which shows that a selection without the focus is
             // not enough.
             auto in = contactsFocused();
             in.ListFocused = false;
             return in;
         }(),
         false, false},
        {"no contact selected",
         [] {
             auto in = contactsFocused();
             in.HasSelection = false;
             return in;
         }(),
         false, false},
        {"shared database, a read-only contact among the selected",
         [] {
             auto in = contactsFocused();
             // Both members are needed for the refusal: MultiUser alone still allows the commands
             // two rows' worth of input later, and an unwritable selection alone is ignored in a
             // local database.
             in.MultiUser = true;
             in.SelectionWritable = false;
             return in;
         }(),
         false, false},
        {"shared database, all writable",
         [] {
             auto in = contactsFocused();
             in.MultiUser = true;
             return in;
         }(),
         true, true},
        {"local database: the write test is not asked",
         [] {
             auto in = contactsFocused();
             // MultiUser keeps its default, so this flag must have no effect. If the write test
             // ran without asking for a shared database, this row would fail.
             in.SelectionWritable = false;
             return in;
         }(),
         true, true},
        {"the trash switched off",
         [] {
             auto in = contactsFocused();
             in.TrashEnabled = false;
             return in;
         }(),
         true, false},
        {"a group focused", groupsFocused(), true, true},
        {"groups: no current item",
         [] {
             auto in = groupsFocused();
             // HasSelection is still true from the contact base, so for a group it is the current
             // item that decides.
             in.HasCurrentItem = false;
             return in;
         }(),
         false, false},
        {"groups: the collected addresses",
         [] {
             auto in = groupsFocused();
             // The database is local and a group is current, so InCollected alone must turn both
             // commands off.
             in.InCollected = true;
             return in;
         }(),
         false, false},
        {"groups: a read-only sub-group in a shared database",
         [] {
             auto in = groupsFocused();
             in.MultiUser = true;
             // The same pair of flags that stops contacts stops a group, so the write test must
             // not sit in the contact branch only.
             in.SelectionWritable = false;
             return in;
         }(),
         false, false},
        {"a text box with a selection, the trash off",
         [] {
             // This starts from an empty input instead of contactsFocused(), so no list can supply
             // the result. EditCanDelete gives both Delete and Cut, and the trash setting must not
             // reach a text box's Cut.
             TEditCommandInput in;
             in.EditCanDelete = true;
             in.TrashEnabled = false;
             return in;
         }(),
         true, true},
    };
    for (const auto &c : cases) {
        // The trace adds the row's name to a failure. EXPECT_EQ does not stop the test, so the
        // other checks and the later rows still run.
        SCOPED_TRACE(c.Case);
        const TEditCommandState state = EditCommandStateOf(c.In);
        EXPECT_EQ(state.Delete, c.Delete);
        EXPECT_EQ(state.Cut, c.Cut);
    }
}

// Copy has two sources, the list and a text box. The other three commands have only the list, so a
// change to the text box branch must leave them alone.
TEST(ContactCommandRules, CopyFallsBackToATextBoxCopyLinkPrintAndSendDoNot)
{
    const struct
    {
        const char *Case;
        TEditCommandInput In;
        bool Copy, SendViaMail, CopyLink, Print;
    } cases[] = {
        {"a contact selected", contactsFocused(), true, true, true, true},
        {"print not offered by the main window",
         [] {
             auto in = contactsFocused();
             // PrintAvailable must gate Print alone, so the other three results stay as in the row
             // before.
             in.PrintAvailable = false;
             return in;
         }(),
         true, true, true, false},
        {"no current item",
         [] {
             auto in = contactsFocused();
             // HasSelection stays true, so these commands depend on the current item, unlike the
             // contact row for Delete, which clears the selection.
             in.HasCurrentItem = false;
             return in;
         }(),
         false, false, false, false},
        {"a text box with a selection, no contact selected",
         [] {
             TEditCommandInput in;
             in.EditCanCopy = true;
             // PrintAvailable is set on purpose: Print is then off because no contact is there to
             // print, not because printing is unavailable.
             in.PrintAvailable = true;
             return in;
         }(),
         true, false, false, false},
        {"a read-only contact in a shared database still copies",
         [] {
             auto in = contactsFocused();
             in.MultiUser = true;
             // This is the input that turns off Delete and Cut in the table above. Copying changes
             // nothing in the database, so the write test must not apply here.
             in.SelectionWritable = false;
             return in;
         }(),
         true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TEditCommandState state = EditCommandStateOf(c.In);
        EXPECT_EQ(state.Copy, c.Copy);
        EXPECT_EQ(state.SendViaMail, c.SendViaMail);
        EXPECT_EQ(state.CopyLink, c.CopyLink);
        EXPECT_EQ(state.Print, c.Print);
    }
}

// Undo and Redo come from the stack when the list or the side bar has the focus, or from the text
// box's own flags. Paste and SelectAll follow the list or the text box, but not the side bar.
TEST(ContactCommandRules, PasteSelectAllUndoAndRedo)
{
    const struct
    {
        const char *Case;
        TEditCommandInput In;
        bool Paste, SelectAll, Undo, Redo;
    } cases[] = {
        {"the list, nothing to paste or undo", contactsFocused(), false, true, false, false},
        {"the list, contacts on the clipboard, the stack can undo",
         [] {
             auto in = contactsFocused();
             in.ClipboardHoldsContacts = true;
             // StackCanRedo stays unset, so Redo is expected off while Undo is on. The two must be
             // read from separate flags.
             in.StackCanUndo = true;
             return in;
         }(),
         true, true, true, false},
        {"contacts on the clipboard but the list not focused",
         [] {
             // The clipboard and both stack flags say yes, but neither the list nor the side bar
             // is focused. Without that check, these commands would act on contacts while the
             // focus is elsewhere.
             TEditCommandInput in;
             in.ClipboardHoldsContacts = true;
             in.StackCanUndo = true;
             in.StackCanRedo = true;
             return in;
         }(),
         false, false, false, false},
        {"the side bar reaches the stack",
         [] {
             TEditCommandInput in;
             // The side bar gives access to the stack without ListFocused, yet SelectAll stays off
             // because there is no focused list to select in.
             in.SidebarFocused = true;
             in.StackCanRedo = true;
             return in;
         }(),
         false, false, false, true},
        {"a text box does its own",
         [] {
             TEditCommandInput in;
             // No stack or clipboard flag is set, so all four results must come from the text
             // box's flags.
             in.EditCanPaste = true;
             in.EditCanSelectAll = true;
             in.EditCanUndo = true;
             in.EditCanRedo = true;
             return in;
         }(),
         true, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TEditCommandState state = EditCommandStateOf(c.In);
        EXPECT_EQ(state.Paste, c.Paste);
        EXPECT_EQ(state.SelectAll, c.SelectAll);
        EXPECT_EQ(state.Undo, c.Undo);
        EXPECT_EQ(state.Redo, c.Redo);
    }
}

TEST(ContactCommandRules, EditOpensAGroupOrUpToFifteenContacts)
{
    // For contacts the rows sit on both sides of the limit: 15 selected is allowed, 16 is not. A
    // group is enabled with Selected at 0, so the contact count must not be asked for it. It needs
    // the tree focused, GroupsActive and a current item together: dropping either of the last two
    // turns Edit off.
    const struct
    {
        bool GroupsTreeFocused, GroupsActive, HasCurrentItem, ContactListFocused;
        int Selected;
        bool Expected;
    } cases[] = {
        {false, false, true, true, 1, true},   {false, false, true, true, 15, true},
        {false, false, true, true, 16, false}, {false, false, false, true, 0, false},
        {false, false, true, false, 3, false}, {true, true, true, false, 0, true},
        {true, true, false, false, 0, false},  {true, false, true, false, 0, false},
    };
    // The rows have no names, so a failure prints the inputs in column order to tell which one it
    // was.
    for (const auto &c : cases)
        EXPECT_EQ(EditCommandEnabled(c.GroupsTreeFocused, c.GroupsActive, c.HasCurrentItem,
                                     c.ContactListFocused, c.Selected),
                  c.Expected)
            << c.GroupsTreeFocused << c.GroupsActive << c.HasCurrentItem << c.ContactListFocused << " "
            << c.Selected;
}

TEST(ContactCommandRules, ReadOnlySwitchShowsForTheSwitchNotForTheRights)
{
    // ReadOnly says that the contact is locked, and the other two say by what. Locked with
    // StatusReadOnly shows a checked switch. Locked without it hides the switch, because the lock
    // then comes from another user's rights. With both causes the switch is shown and checked but
    // disabled.
    const auto contact = [](bool ReadOnly, bool StatusReadOnly, bool NetworkReadOnly) {
        TReadOnlyInput in;
        in.SelectedContacts = 1;
        in.HasCurrentItem = true;
        in.CurrentReadOnly = ReadOnly;
        in.CurrentStatusReadOnly = StatusReadOnly;
        in.CurrentNetworkReadOnly = NetworkReadOnly;
        return in;
    };
    const struct
    {
        const char *Case;
        TReadOnlyInput In;
        TSwitchState Expected;
    } cases[] = {
        {"a writable contact", contact(false, false, false), {true, true, false}},
        {"locked by the switch", contact(true, true, false), {true, true, true}},
        {"locked by another user's rights", contact(true, false, true), {false, false, false}},
        {"the switch set by another user who keeps it", contact(true, true, true), {true, false, true}},
        {"nothing selected",
         [&] {
             auto in = contact(false, false, false);
             // HasCurrentItem remains true from the helper, so it is the count of 0 that leaves
             // nothing to switch.
             in.SelectedContacts = 0;
             return in;
         }(),
         {}},
        {"a group selected",
         [&] {
             auto in = contact(false, false, false);
             in.GroupsActive = true;
             // The contact count is set to 0 to prove that SelectedGroups is the one asked once
             // GroupsActive is set.
             in.SelectedContacts = 0;
             in.SelectedGroups = 2;
             return in;
         }(),
         {true, true, false}},
        {"the collected addresses",
         [&] {
             auto in = contact(false, false, false);
             in.GroupsActive = true;
             // SelectedContacts is still 1 and a group is selected, so InCollected must win over
             // both counts.
             in.InCollected = true;
             in.SelectedGroups = 1;
             return in;
         }(),
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Case);
        const TSwitchState state = ReadOnlyStateOf(c.In);
        // The members are compared one by one, so a failure names the one that is wrong.
        EXPECT_EQ(state.Visible, c.Expected.Visible);
        EXPECT_EQ(state.Enabled, c.Expected.Enabled);
        EXPECT_EQ(state.Checked, c.Expected.Checked);
    }
}

TEST(ContactCommandRules, PrivateSwitch)
{
    // Checked is never expected without Enabled here: a private contact that is read-only, or one
    // with nothing selected, gives false for both. With two selected, the focused contact's
    // private flag supplies the check mark.
    const struct
    {
        TAccessToggleInput In;
        bool Enabled, Checked;
    } cases[] = {
        {{true, false, false, 1}, true, false},   {{true, false, true, 2}, true, true},
        {{true, true, true, 1}, false, false},    {{true, false, true, 0}, false, false},
        {{false, false, false, 1}, false, false},
    };
    for (const auto &c : cases) {
        const TSwitchState state = AccessToggleStateOf(c.In);
        // Each message prints the input that matters to its own check, the read-only flag for
        // Enabled and the private flag for Checked.
        EXPECT_EQ(state.Enabled, c.Enabled) << c.In.HasFocused << c.In.FocusedReadOnly << c.In.Selected;
        EXPECT_EQ(state.Checked, c.Checked) << c.In.HasFocused << c.In.FocusedPrivate << c.In.Selected;
    }
}

TEST(ContactCommandRules, ConvertShowsPerModuleAndTakesOneToTwentyContacts)
{
    // Every flag is on, so the loop below varies nothing but the number of contacts.
    TConvertInput all{true, true, true, true, true, true, 1};
    EXPECT_EQ(ConvertStateOf(all), (TConvertState{true, true, true, true, true}));
    // 1 and 20 are the ends of the allowed range, 0 and 21 the first values outside it.
    for (int selected : {0, 1, 20, 21}) {
        all.SelectedContacts = selected;
        EXPECT_EQ(ConvertStateOf(all).Enabled, selected >= 1 && selected <= 20) << selected;
    }
    // Only the third member may change, so one module switched off does not hide the entries of
    // the others.
    TConvertInput notesOff{true, true, false, true, true, true, 3};
    EXPECT_EQ(ConvertStateOf(notesOff), (TConvertState{true, true, false, true, true}));
    // The last member stays true although no entry is shown: it follows the count of 3, not
    // whether an entry is visible.
    TConvertInput noHook{true, false, false, false, true, true, 3};
    EXPECT_EQ(ConvertStateOf(noHook), (TConvertState{false, false, false, false, true}))
        << "the calendar is on but cannot make events: nothing to show";
    // The reverse of the case before: the first two entries disappear while the third and fourth
    // stay.
    TConvertInput onlyNotes{false, false, true, true, true, true, 3};
    EXPECT_EQ(ConvertStateOf(onlyNotes), (TConvertState{false, false, true, true, true}));
}

TEST(ContactCommandRules, TwoEMailFieldsGiveTheSubmenuInsteadOfTheSingleEntry)
{
    // The last two flags are opposite in every row, so exactly one of the single entry and the
    // submenu is there. Two or more IDs give the submenu. Without an ID, or without the list
    // focus, the single entry remains with the first flag off, even for "5,55".
    const struct
    {
        bool ListFocused;
        const char *IDs;
        TEMailEntries Expected;
    } cases[] = {
        {true, "5", {true, true, false}},       {true, "5,55", {true, false, true}},
        {true, "", {false, true, false}},       {false, "5,55", {false, true, false}},
        {true, "5,55,56", {true, false, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EMailEntriesOf(c.ListFocused, QString::fromLatin1(c.IDs)), c.Expected)
            << c.ListFocused << " " << c.IDs;
}

TEST(ContactCommandRules, ContactAndGroupMenus)
{
    // The first two results need the focus, a writable contact and at least one selected. The
    // third equals HasPhoneNumber in every row, even unfocused. The fourth needs the focus and
    // exactly one contact, read-only or not: 1 gives true, 2 gives false.
    const struct
    {
        TContactMenuInput In;
        TContactMenuState Expected;
    } contactCases[] = {
        {{true, false, 1, false}, {true, true, false, true}},
        {{true, false, 2, true}, {true, true, true, false}},
        {{true, true, 1, false}, {false, false, false, true}},
        {{false, false, 1, true}, {false, false, true, false}},
        {{true, false, 0, false}, {false, false, false, false}},
    };
    for (const auto &c : contactCases)
        EXPECT_EQ(ContactMenuStateOf(c.In), c.Expected)
            << c.In.ContactFocused << c.In.CurrentReadOnly << c.In.SelectedContacts << c.In.HasPhoneNumber;

    // The first result allows up to 15 groups and ignores GroupReadOnly: 15 gives true, 16 gives
    // false. The second and third have no such limit but need a writable group. The fourth follows
    // the last input, and the fifth needs exactly one group. In the collected addresses all five
    // are off.
    const struct
    {
        TGroupMenuInput In;
        TGroupMenuState Expected;
    } groupCases[] = {
        {{true, true, false, false, 1, false}, {true, true, true, false, true}},
        {{true, true, false, false, 15, true}, {true, true, true, true, false}},
        {{true, true, false, false, 16, false}, {false, true, true, false, false}},
        {{true, true, true, false, 1, false}, {true, false, false, false, true}},
        {{true, false, false, true, 1, false}, {false, false, false, false, false}},
        {{false, false, false, false, 0, false}, {false, false, false, false, false}},
    };
    for (const auto &c : groupCases)
        EXPECT_EQ(GroupMenuStateOf(c.In), c.Expected)
            << c.In.HasCurrentItem << c.In.GroupFocused << c.In.GroupReadOnly << c.In.InCollected << " "
            << c.In.SelectedGroups;
}

} // namespace
