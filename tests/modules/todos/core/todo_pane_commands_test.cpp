/*
 * Checks the rules behind the commands of a to-do pane. PaneCommandState takes one struct of facts
 * about focus, selection and read-only sources and returns flags for showing, enabling and
 * checking, plus a caption number for delete. PaneDeleteMessages and PanePastePlace decide from
 * plain arguments. The tables for PaneCommandState rebuild focusedToDo() for each case, apply a
 * small change and compare, so the order of cases does not matter.
 */
#include "modules/todos/core/todo_pane_commands.h"

#include <gtest/gtest.h>

using namespace ToDos;

namespace {

// One writable, focused, selected to-do row in a focused tree; each case changes some facts.
TPaneCommandFacts focusedToDo()
{
    TPaneCommandFacts f;
    f.TreeFocused = true;
    f.HasFocusedRow = true;
    f.HasFocusedToDo = true;
    f.Selected = 1;
    // Separate from Selected: setting that to 0 leaves this flag false. A case that means an
    // entirely empty selection has to change both, as the enabling test does.
    f.WritableSelectionEmpty = false;
    f.HasStartOrDue = true;
    f.HasDue = true;
    return f;
}

// Two selected rows keep the value menus but lose properties and go-to; a section or add-new row
// does the reverse. The fold entries show for the section alone.
TEST(ToDoPaneCommandsTest, MenuEntriesShowForWhatIsUnderTheMouse)
{
    const struct
    {
        const char *Case;
        // A plain function pointer takes only lambdas without captures, so a case works on nothing
        // but the facts handed to it. Unchanged cases pass an empty lambda and not null, because
        // the loop calls it untested.
        void (*Change)(TPaneCommandFacts &);
        bool Fold, ValueMenus, Properties, GoTo;
    } cases[] = {
        {"writable to-do", [](TPaneCommandFacts &) {}, false, true, true, true},
        {"two selected", [](TPaneCommandFacts &f) { f.Selected = 2; }, false, true, false, false},
        {"read-only to-do", [](TPaneCommandFacts &f) { f.ReadOnly = true; }, false, false, true, true},
        {"section row",
         [](TPaneCommandFacts &f) {
             f.FocusedRowIsSection = true;
             f.HasFocusedToDo = false;
             f.MenuOnSection = true;
         },
         true, false, true, true},
        {"add-new row", [](TPaneCommandFacts &f) { f.FocusedRowIsAddNew = true; }, false, false, true, true},
        {"nothing selected", [](TPaneCommandFacts &f) { f.Selected = 0; }, false, false, false, false},
    };
    for (const auto &c : cases) {
        TPaneCommandFacts f = focusedToDo();
        c.Change(f);
        const TPaneCommandState s = PaneCommandState(f);
        EXPECT_EQ(s.FoldEntriesVisible, c.Fold) << c.Case;
        EXPECT_EQ(s.ValueMenusVisible, c.ValueMenus) << c.Case;
        EXPECT_EQ(s.PropertiesVisible, c.Properties) << c.Case;
        EXPECT_EQ(s.GoToItemEnabled, c.GoTo) << c.Case;
    }

    // For a single to-do a cancelled organizer wins over invitees: both set give 6195, invitees
    // alone 949. With two selected neither counts and the caption is 1908 again.
    const struct
    {
        int Selected;
        bool Cancelled, Invitees;
        int Caption;
    } captions[] = {
        {1, false, false, 1908}, {1, true, true, 6195}, {1, false, true, 949}, {2, true, true, 1908}};
    for (const auto &c : captions) {
        TPaneCommandFacts f = focusedToDo();
        f.Selected = c.Selected;
        f.OrganizerCancelled = c.Cancelled;
        f.HasActiveInvitees = c.Invitees;
        EXPECT_EQ(PaneCommandState(f).DeleteCaption, c.Caption) << c.Selected << c.Cancelled << c.Invitees;
    }
}

// The limits differ by command. Adding a child needs exactly one selected, editing works for 15
// and stops at 16, while copy and delete are still on at 16. Paste needs to-dos in the clipboard,
// a focused tree and a writable list.
TEST(ToDoPaneCommandsTest, EnablingOfTheCommands)
{
    const struct
    {
        const char *Case;
        void (*Change)(TPaneCommandFacts &);
        bool AddChild, Edit, Delete, Copy, Paste, SendMail, Access, Values;
    } cases[] = {
        {"writable to-do", [](TPaneCommandFacts &) {}, true, true, true, true, false, true, true, true},
        {"clipboard holds to-dos", [](TPaneCommandFacts &f) { f.ClipboardHasToDos = true; }, true, true, true,
         true, true, true, true, true},
        {"tree not focused",
         [](TPaneCommandFacts &f) {
             // The clipboard is filled so that paste being off can only come from the lost focus.
             // Adding a child and sending mail do not depend on the focus and stay on.
             f.TreeFocused = false;
             f.ClipboardHasToDos = true;
         },
         true, false, false, false, false, true, false, false},
        {"read-only list",
         [](TPaneCommandFacts &f) {
             // A read-only list stops what adds or removes rows: add child, paste and delete go
             // off, while edit and the value submenus stay on.
             f.ListReadOnly = true;
             f.ClipboardHasToDos = true;
         },
         false, true, false, true, false, true, true, true},
        {"16 selected", [](TPaneCommandFacts &f) { f.Selected = 16; }, false, false, true, true, false, true,
         true, true},
        {"15 selected", [](TPaneCommandFacts &f) { f.Selected = 15; }, false, true, true, true, false, true,
         true, true},
        {"multi-user, a read-only one below",
         [](TPaneCommandFacts &f) {
             // Read-only rows in the selection block delete only together with MultiUser; the next
             // case drops that one fact and delete is on again.
             f.MultiUser = true;
             f.SelectionHasReadOnly = true;
         },
         true, true, false, true, false, true, true, true},
        {"single user, a read-only one below", [](TPaneCommandFacts &f) { f.SelectionHasReadOnly = true; },
         true, true, true, true, false, true, true, true},
        {"menu on a section: the section may go",
         [](TPaneCommandFacts &f) {
             // MenuOnSection outweighs both the missing focus and the read-only list, but for
             // delete alone: edit, copy and paste stay off.
             f.TreeFocused = false;
             f.ListReadOnly = true;
             f.MenuOnSection = true;
         },
         false, false, true, false, false, true, false, false},
        {"category read-only", [](TPaneCommandFacts &f) { f.CategoryReadOnly = true; }, false, true, true,
         true, false, true, true, true},
        {"focused to-do read-only",
         [](TPaneCommandFacts &f) {
             // Delete stays on although nothing in the selection is writable; PaneDeleteMessages
             // has its own answer for that, 215. Only the access toggle and the value submenus go
             // off.
             f.ReadOnly = true;
             f.WritableSelectionEmpty = true;
         },
         true, true, true, true, false, true, false, false},
        {"nothing selected",
         [](TPaneCommandFacts &f) {
             f.Selected = 0;
             f.WritableSelectionEmpty = true;
         },
         false, false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        TPaneCommandFacts f = focusedToDo();
        c.Change(f);
        const TPaneCommandState s = PaneCommandState(f);
        EXPECT_EQ(s.AddAsChildEnabled, c.AddChild) << c.Case;
        EXPECT_EQ(s.EditEnabled, c.Edit) << c.Case;
        EXPECT_EQ(s.DeleteEnabled, c.Delete) << c.Case;
        EXPECT_EQ(s.CopyEnabled, c.Copy) << c.Case;
        EXPECT_EQ(s.PasteEnabled, c.Paste) << c.Case;
        EXPECT_EQ(s.SendMailEnabled, c.SendMail) << c.Case;
        EXPECT_EQ(s.AccessToggleEnabled, c.Access) << c.Case;
        EXPECT_EQ(s.ValueSubmenusEnabled, c.Values) << c.Case;
    }
}

// The read-only entry depends on where the restriction comes from. From the status it is visible
// and checked; with rights added it stays so but is disabled; from rights or the category alone it
// disappears.
TEST(ToDoPaneCommandsTest, CheckedAndVisibleStates)
{
    const struct
    {
        const char *Case;
        void (*Change)(TPaneCommandFacts &);
        bool SchVisible, SchEnabled, SchChecked, RoVisible, RoEnabled, RoChecked, AccessChecked;
    } cases[] = {
        {"writable", [](TPaneCommandFacts &) {}, true, true, false, true, true, false, false},
        {"in the schedule, private",
         [](TPaneCommandFacts &f) {
             f.ShowInSchedule = true;
             f.Private = true;
         },
         true, true, true, true, true, false, true},
        {"no dates", [](TPaneCommandFacts &f) { f.HasStartOrDue = false; }, true, false, false, true, true,
         false, false},
        {"read-only by its status",
         [](TPaneCommandFacts &f) { f.ReadOnly = f.ReadOnlyOnlyByStatus = f.StatusReadOnly = true; }, true,
         true, false, true, true, true, false},
        {"read-only by rights", [](TPaneCommandFacts &f) { f.ReadOnly = f.NetworkReadOnly = true; }, true,
         true, false, false, false, false, false},
        {"status read-only, rights too",
         [](TPaneCommandFacts &f) {
             f.ReadOnly = f.ReadOnlyOnlyByStatus = f.StatusReadOnly = f.NetworkReadOnly = true;
         },
         true, true, false, true, false, true, false},
        {"one selected in a read-only category", [](TPaneCommandFacts &f) { f.CategoryReadOnly = true; },
         true, true, false, false, false, false, false},
        {"section focused",
         [](TPaneCommandFacts &f) {
             f.HasFocusedToDo = false;
             f.FocusedRowIsSection = true;
         },
         false, false, false, false, false, false, false},
    };
    for (const auto &c : cases) {
        TPaneCommandFacts f = focusedToDo();
        c.Change(f);
        const TPaneCommandState s = PaneCommandState(f);
        EXPECT_EQ(s.ShowInSchVisible, c.SchVisible) << c.Case;
        EXPECT_EQ(s.ShowInSchEnabled, c.SchEnabled) << c.Case;
        EXPECT_EQ(s.ShowInSchChecked, c.SchChecked) << c.Case;
        EXPECT_EQ(s.ReadOnlyVisible, c.RoVisible) << c.Case;
        EXPECT_EQ(s.ReadOnlyEnabled, c.RoEnabled) << c.Case;
        EXPECT_EQ(s.ReadOnlyChecked, c.RoChecked) << c.Case;
        EXPECT_EQ(s.AccessToggleChecked, c.AccessChecked) << c.Case;
    }

    // The same facts serve two rounds: HideCompleted and Floating carry over, and just the notes
    // module and the due date change in between.
    TPaneCommandFacts f = focusedToDo();
    f.NotesModuleEnabled = false;
    f.HideCompleted = true;
    f.Floating = true;
    TPaneCommandState s = PaneCommandState(f);
    EXPECT_FALSE(s.SaveNoteVisible);
    EXPECT_FALSE(s.SaveNoteEnabled);
    EXPECT_TRUE(s.HideComplChecked);
    EXPECT_TRUE(s.FloatEnabled);
    EXPECT_TRUE(s.FloatChecked);
    f.NotesModuleEnabled = true;
    f.HasDue = false;
    // The state is a snapshot and has to be computed again after the facts change. Float is
    // disabled without a due date although Floating is still true.
    s = PaneCommandState(f);
    EXPECT_TRUE(s.SaveNoteEnabled);
    EXPECT_FALSE(s.FloatEnabled);
}

// For plain to-dos a read-only difference outranks children: 245 appears in place of 1930. A
// section puts 358 first and adds the read-only message after it, if there is one; 1911 and 1930
// are not used for it. The order in the list is compared too.
TEST(ToDoPaneCommandsTest, MessagesBeforeADelete)
{
    using M = TPaneDeleteMessage;
    const struct
    {
        const char *Case;
        bool Section, Differs, Empty, Children;
        QList<M> Messages;
    } cases[] = {
        {"plain", false, false, false, false, {{1911, false}}},
        {"with sub-to-dos", false, false, false, true, {{1930, false}}},
        {"some read-only", false, true, false, true, {{245, false}}},
        {"all read-only", false, true, true, false, {{215, true}}},
        {"a section", true, false, false, true, {{358, false}}},
        {"a section with read-only rows", true, true, false, false, {{358, false}, {245, false}}},
        {"a section of read-only rows", true, true, true, false, {{358, false}, {215, true}}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PaneDeleteMessages(c.Section, c.Differs, c.Empty, c.Children), c.Messages) << c.Case;
}

TEST(ToDoPaneCommandsTest, WherePastedToDosGo)
{
    // When the first argument is false, the second and third are dropped and come back as 0. The
    // last flag follows the count: off for 0, 1 and 2, on for 3 and 4. The parentheses around the
    // expected value keep the macro from splitting it at the commas inside the braces.
    EXPECT_EQ(PanePastePlace(false, 0, 0, 0), (TPanePastePlace{0, 0, false}));
    EXPECT_EQ(PanePastePlace(false, 5, 46000, 3), (TPanePastePlace{0, 0, true}));
    EXPECT_EQ(PanePastePlace(true, 5, 0, 1), (TPanePastePlace{5, 0, false}));
    EXPECT_EQ(PanePastePlace(true, 0, 46000, 2), (TPanePastePlace{0, 46000, false}));
    EXPECT_EQ(PanePastePlace(true, 5, 46000, 4), (TPanePastePlace{5, 46000, true}));
}

} // namespace
