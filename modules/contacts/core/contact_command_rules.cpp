/*
 * Turns flags and counts into the enabled, visible and checked states of the contacts window's
 * commands. Each function depends on its arguments alone and fills a fresh state struct, so
 * nothing carries over between calls. Delete, copy, paste and undo join two sources with "or": the
 * focused tree and a focused text box. Several fields build on ones set just before them, so the
 * order of the assignments matters.
 */
#include "modules/contacts/core/contact_command_rules.h"

namespace Contacts {

TEditCommandState EditCommandStateOf(const TEditCommandInput &In)
{
    TEditCommandState state;
    // SelectionWritable counts only with several users; otherwise its value is ignored.
    const bool writable = !In.MultiUser || In.SelectionWritable;
    // Contacts need a selection; groups the focused group, and never the collected addresses' own.
    const bool itemsDeletable = In.ListFocused && writable &&
                                (In.GroupsActive ? In.HasCurrentItem && !In.InCollected : In.HasSelection);
    state.Delete = itemsDeletable || In.EditCanDelete;
    // A cut goes to the trash: with the trash off it would lose the items once the clipboard does.
    state.Cut = (itemsDeletable && In.TrashEnabled) || In.EditCanDelete;
    // Stricter than deleting: both a current item and a selection are needed, for groups and
    // contacts alike. A text box can add Copy but not mail, link or print, which need real items.
    const bool itemsShown = In.ListFocused && In.HasCurrentItem && In.HasSelection;
    state.Copy = itemsShown || In.EditCanCopy;
    state.SendViaMail = itemsShown;
    state.CopyLink = itemsShown;
    state.Print = itemsShown && In.PrintAvailable;
    state.Paste = (In.ListFocused && In.ClipboardHoldsContacts) || In.EditCanPaste;
    state.SelectAll = In.ListFocused || In.EditCanSelectAll;
    const bool stackReached = In.ListFocused || In.SidebarFocused;
    state.Undo = (stackReached && In.StackCanUndo) || In.EditCanUndo;
    state.Redo = (stackReached && In.StackCanRedo) || In.EditCanRedo;
    return state;
}

bool EditCommandEnabled(bool GroupsTreeFocused, bool GroupsActive, bool HasCurrentItem,
                        bool ContactListFocused, int SelectedContacts)
{
    if (GroupsTreeFocused && GroupsActive && HasCurrentItem)
        return true;
    // 15 selected contacts pass; 0 or 16 fail. The groups branch above looks at no count.
    return ContactListFocused && SelectedContacts >= 1 && SelectedContacts <= MaxEditedContacts;
}

TSwitchState ReadOnlyStateOf(const TReadOnlyInput &In)
{
    const bool selection =
        In.GroupsActive ? !In.InCollected && In.SelectedGroups > 0 : In.SelectedContacts > 0;
    TSwitchState state;
    // An item locked by the rights alone is not the switch's to show.
    state.Visible = selection && In.HasCurrentItem && (!In.CurrentReadOnly || In.CurrentStatusReadOnly);
    // An item locked by the switch and also by another user's rights shows the switch checked but
    // disabled.
    state.Enabled = state.Visible && !In.CurrentNetworkReadOnly;
    state.Checked = state.Visible && In.CurrentStatusReadOnly;
    return state;
}

TSwitchState AccessToggleStateOf(const TAccessToggleInput &In)
{
    TSwitchState state;
    state.Visible = true;
    state.Enabled = In.HasFocused && !In.FocusedReadOnly && In.Selected > 0;
    // Built on Enabled, so a private item that is read-only shows unchecked.
    state.Checked = state.Enabled && In.FocusedPrivate;
    return state;
}

TConvertState ConvertStateOf(const TConvertInput &In)
{
    TConvertState state;
    state.EventVisible = In.CalendarOn && In.CanMakeEvent;
    state.ToDoVisible = In.ToDosOn && In.CanMakeToDo;
    state.NoteVisible = In.NotesOn && In.CanMakeNote;
    state.MenuVisible = state.EventVisible || state.ToDoVisible || state.NoteVisible;
    state.Enabled = In.SelectedContacts >= 1 && In.SelectedContacts <= MaxConvertedContacts;
    return state;
}

TEMailEntries EMailEntriesOf(bool ListFocused, const QString &FieldIDs)
{
    TEMailEntries entries;
    entries.SingleEnabled = ListFocused && !FieldIDs.isEmpty();
    // With the list focused, "4,7" gives the submenu and "4" the single entry. Without focus or
    // fields the single entry stays visible but disabled, so exactly one of the two shows.
    entries.SingleVisible = !entries.SingleEnabled || !FieldIDs.contains(u',');
    entries.SubmenuVisible = !entries.SingleVisible;
    return entries;
}

TContactMenuState ContactMenuStateOf(const TContactMenuInput &In)
{
    TContactMenuState state;
    state.Status = In.ContactFocused && !In.CurrentReadOnly && In.SelectedContacts > 0;
    state.Tags = state.Status;
    state.Dial = In.HasPhoneNumber;
    state.Properties = In.ContactFocused && In.SelectedContacts == 1;
    return state;
}

TGroupMenuState GroupMenuStateOf(const TGroupMenuInput &In)
{
    TGroupMenuState state;
    // No lower bound on the count: a current item is enough, even with nothing selected.
    state.EditEnabled = In.HasCurrentItem && In.SelectedGroups <= MaxEditedGroups && !In.InCollected;
    state.Status = In.GroupFocused && !In.GroupReadOnly && !In.InCollected && In.SelectedGroups > 0;
    state.Tags = state.Status;
    state.Dial = In.HasPhoneNumber;
    state.Properties = In.GroupFocused && In.SelectedGroups == 1;
    return state;
}

} // namespace Contacts
