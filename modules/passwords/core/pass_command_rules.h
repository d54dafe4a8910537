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
};
// The states while no editing control takes the command.
TCommandStates CommandStates(const TCommandState &State);

// The title of a pasted copy: "%s (%s %d)" of Title, CopyWord and the first n from 1 whose result
// no stored entry has.
QString MakeCopyTitle(const QString &Title, const QString &CopyWord, const QSet<QString> &StoredTitles);

} // namespace Passwords
