#include "modules/passwords/core/pass_command_rules.h"

namespace Passwords {

namespace {

// More entries than this open no editors at once.
constexpr int cmdMostEdited = 15;

} // namespace

TCommandStates CommandStates(const TCommandState &State)
{
    TCommandStates states;
    const bool onGroups = State.GroupsActive && State.GroupsFocused && State.GroupFocused;
    const bool onEntries = !State.GroupsActive && State.ListFocused && State.SelectedEntries > 0;
    states.Edit = onGroups || (onEntries && State.SelectedEntries <= cmdMostEdited);
    // In a shared database a selection with read-only items is not deleted in part.
    const bool entriesDeletable = !State.MultiUser || State.WritableEntries == State.SelectedEntries;
    states.Delete =
        (onEntries && entriesDeletable) || (onGroups && (!State.MultiUser || State.GroupsWritable));
    // A cut goes to the trash, from where a paste brings it back: without the trash it would be lost.
    states.Cut = states.Delete && State.TrashEnabled;
    states.Copy = (State.ListFocused && State.SelectedEntries > 0) || onGroups;
    states.Paste = (State.ListFocused || State.GroupsFocused) && State.ClipboardHasEntries;
    states.SelectAll = State.ListFocused || State.GroupsFocused;
    states.CopyUserName = State.SelectedEntries == 1 && State.UserNameFilled;
    states.CopyPassword = State.SelectedEntries == 1 && State.PasswordFilled;
    states.ReadOnlyVisible = State.ItemFocused && (!State.ItemReadOnly || State.ItemStatusReadOnly);
    states.ReadOnly = states.ReadOnlyVisible && !State.ItemNetworkReadOnly;
    states.ReadOnlyChecked = states.ReadOnlyVisible && State.ItemStatusReadOnly;
    states.AccessToggle = State.ItemFocused && !State.ItemReadOnly && State.SelectedItems > 0;
    states.AccessToggleChecked = states.AccessToggle && State.ItemPrivate;
    return states;
}

QString MakeCopyTitle(const QString &Title, const QString &CopyWord, const QSet<QString> &StoredTitles)
{
    for (int n = 1;; ++n) {
        // Put together, not formatted: a title may hold "%" itself.
        const QString title = Title + QStringLiteral(" (") + CopyWord + u' ' + QString::number(n) + u')';
        if (!StoredTitles.contains(title))
            return title;
    }
}

} // namespace Passwords
