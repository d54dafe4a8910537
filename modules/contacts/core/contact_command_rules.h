#pragma once

// What the contacts window's commands decide without a display: which edit commands are enabled
// for the lists and a focused text box, the read-only and private switches, the convert entries,
// the e-mail entry or its submenu, and the entries of the list's, the groups tree's and the
// Contact menu. Plain values in and out; the window reads its trees, the focus, the clipboard and
// the settings into them and applies the result. QtCore only.

#include <QString>

namespace Contacts {

// ---- the edit commands

struct TEditCommandInput
{
    // The groups tree was entered last (commands act on groups); else the contact list was.
    bool GroupsActive = false;
    // The tree entered last has the keyboard focus.
    bool ListFocused = false;
    // The tree entered last has selected rows.
    bool HasSelection = false;
    // The focused group (groups active, outside the collected addresses) or the focused contact.
    bool HasCurrentItem = false;
    bool InCollected = false;
    // Several users share the database: every selected item is tested for write access.
    bool MultiUser = false;
    // The selection without the read-only items is the whole selection: contacts as they are
    // selected, groups with all their sub-groups.
    bool SelectionWritable = true;
    bool TrashEnabled = true;
    bool ClipboardHoldsContacts = false;
    // The main window's side bar holds the focus (undo reaches the stack from there too).
    bool SidebarFocused = false;
    bool StackCanUndo = false;
    bool StackCanRedo = false;
    // The main window prints the module's selection.
    bool PrintAvailable = false;
    // What the focused text box can do by itself.
    bool EditCanDelete = false;
    bool EditCanCopy = false;
    bool EditCanPaste = false;
    bool EditCanSelectAll = false;
    bool EditCanUndo = false;
    bool EditCanRedo = false;
};

struct TEditCommandState
{
    bool Delete = false;
    bool Cut = false;
    bool Copy = false;
    bool SendViaMail = false;
    bool CopyLink = false;
    bool Print = false;
    bool Paste = false;
    bool SelectAll = false;
    bool Undo = false;
    bool Redo = false;
    bool operator==(const TEditCommandState &) const = default;
};

TEditCommandState EditCommandStateOf(const TEditCommandInput &In);

// More selected contacts than this are not opened in editors at once.
inline constexpr int MaxEditedContacts = 15;
// Edit: the groups tree focused and entered last with a current item, or the contact list focused
// with 1 to MaxEditedContacts contacts selected.
bool EditCommandEnabled(bool GroupsTreeFocused, bool GroupsActive, bool HasCurrentItem,
                        bool ContactListFocused, int SelectedContacts);

// ---- read-only and private

struct TReadOnlyInput
{
    bool GroupsActive = false;
    bool InCollected = false;
    int SelectedGroups = 0;
    int SelectedContacts = 0;
    bool HasCurrentItem = false;
    // The current item's states: locked for the user (by the switch or the rights), locked by the
    // switch, locked because another user's rights keep it.
    bool CurrentReadOnly = false;
    bool CurrentStatusReadOnly = false;
    bool CurrentNetworkReadOnly = false;
};
struct TSwitchState
{
    bool Visible = false;
    bool Enabled = false;
    bool Checked = false;
    bool operator==(const TSwitchState &) const = default;
};
TSwitchState ReadOnlyStateOf(const TReadOnlyInput &In);

// The private switch on the focused group (groups active) or the focused contact.
struct TAccessToggleInput
{
    bool HasFocused = false;
    bool FocusedReadOnly = false;
    bool FocusedPrivate = false;
    int Selected = 0;
};
// Always visible; enabled and checked as the focused item stands.
TSwitchState AccessToggleStateOf(const TAccessToggleInput &In);

// ---- converting contacts into events, to-dos and notes

// Events, to-dos or notes are made of 1 to this many contacts at once.
inline constexpr int MaxConvertedContacts = 20;
// Each conversion shows while its module is switched on and the window above can make its item.
struct TConvertInput
{
    bool CalendarOn = false;
    bool ToDosOn = false;
    bool NotesOn = false;
    bool CanMakeEvent = false;
    bool CanMakeToDo = false;
    bool CanMakeNote = false;
    int SelectedContacts = 0;
};
struct TConvertState
{
    bool EventVisible = false;
    bool ToDoVisible = false;
    bool NoteVisible = false;
    // The submenu shows while one of its entries does.
    bool MenuVisible = false;
    bool Enabled = false;
    bool operator==(const TConvertState &) const = default;
};
TConvertState ConvertStateOf(const TConvertInput &In);

// ---- writing e-mail

// The single "write e-mail" entry and the submenu of e-mail fields. FieldIDs: the comma list of
// the e-mail fields in use among the selected contacts.
struct TEMailEntries
{
    bool SingleEnabled = false;
    bool SingleVisible = false;
    bool SubmenuVisible = false;
    bool operator==(const TEMailEntries &) const = default;
};
TEMailEntries EMailEntriesOf(bool ListFocused, const QString &FieldIDs);

// ---- the pop-up menus

struct TContactMenuInput
{
    bool ContactFocused = false;
    bool CurrentReadOnly = false;
    int SelectedContacts = 0;
    bool HasPhoneNumber = false;
};
struct TContactMenuState
{
    bool Status = false;
    bool Tags = false;
    bool Dial = false;
    bool Properties = false;
    bool operator==(const TContactMenuState &) const = default;
};
TContactMenuState ContactMenuStateOf(const TContactMenuInput &In);

struct TGroupMenuInput
{
    bool HasCurrentItem = false;
    bool GroupFocused = false;
    bool GroupReadOnly = false;
    bool InCollected = false;
    int SelectedGroups = 0;
    bool HasPhoneNumber = false;
};
struct TGroupMenuState
{
    bool EditEnabled = false;
    bool Status = false;
    bool Tags = false;
    bool Dial = false;
    bool Properties = false;
    bool operator==(const TGroupMenuState &) const = default;
};
// More selected groups than this are not opened in editors from the tree's menu.
inline constexpr int MaxEditedGroups = 15;
TGroupMenuState GroupMenuStateOf(const TGroupMenuInput &In);

} // namespace Contacts
