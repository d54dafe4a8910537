#pragma once

// What the passwords window's entry and group commands decide without widgets: which of them are
// enabled for the focus and selection, and the title a pasted copy of a stored entry gets. QtCore
// only.

#include <QSet>
#include <QString>

namespace Passwords {

// Where the keyboard is and what is chosen, as the commands see it.
struct TCommandState
{
    // The group tree was entered last: the shared commands act on groups.
    bool GroupsActive = false;
    bool ListFocused = false;   // the entry list has the focus
    bool GroupsFocused = false; // the group tree has the focus
    int SelectedEntries = 0;
    // Selected entries that are not read-only.
    int WritableEntries = 0;
    bool GroupFocused = false; // a group row (not the all-entries row) is focused
    // Neither the selected groups nor their sub-groups hold a read-only one.
    bool GroupsWritable = true;
    bool MultiUser = false;
    bool TrashEnabled = true;
    bool ClipboardHasEntries = false;
    // The focused entry's user name and password are not empty; exactly one entry is selected.
    bool UserNameFilled = false;
    bool PasswordFilled = false;
    // The item the read-only and private switches look at: the focused group while GroupsActive,
    // else the focused entry. Read-only for the user; read-only by its own switch; kept read-only
    // by the rights of a shared database; private.
    bool ItemFocused = false;
    bool ItemReadOnly = false;
    bool ItemStatusReadOnly = false;
    bool ItemNetworkReadOnly = false;
    bool ItemPrivate = false;
    // Selected rows of the tree the switches act on (groups while GroupsActive, else entries).
    int SelectedItems = 0;
};

struct TCommandStates
{
    bool Edit = false;
    bool Delete = false;
    bool Cut = false;
    bool Copy = false;
    bool Paste = false;
    bool SelectAll = false;
    bool CopyUserName = false;
    bool CopyPassword = false;
    // The read-only switch: shown unless the item is locked by the rights alone, usable unless the
    // rights keep it, ticked by the item's own switch.
    bool ReadOnlyVisible = false;
    bool ReadOnly = false;
    bool ReadOnlyChecked = false;
    // The private switch: usable on a writable focused item with a selection, ticked when private.
    bool AccessToggle = false;
    bool AccessToggleChecked = false;
};
// The states while no editing control takes the command.
TCommandStates CommandStates(const TCommandState &State);

// The title of a pasted copy: "%s (%s %d)" of Title, CopyWord and the first n from 1 whose result
// no stored entry has.
QString MakeCopyTitle(const QString &Title, const QString &CopyWord, const QSet<QString> &StoredTitles);

} // namespace Passwords
