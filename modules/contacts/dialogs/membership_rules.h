#pragma once

// What the group membership dialog decides without a display: the check rules of its tree in
// contact mode, its buttons, the question before deleting groups and the change a tick makes to a
// group's member list. Tested as tables.

#include <QString>

#include <vector>

// One row of the membership tree as the check rules see it: Top is the position of its top-level
// row (its own position for a top-level row: an account or the collected addresses).
struct TMembershipRow
{
    int Top = 0;
    bool Checked = false;
};

// Contact mode: whether the user may set row Index to Checked. A top-level row stays checked
// while no other top-level row is, so exactly one account (or the collected addresses) is ticked.
bool MembershipMayCheck(const std::vector<TMembershipRow> &Rows, int Index, bool Checked);

// Contact mode: the ticks of all rows once row Index was set to Checked. A ticked top-level row
// unticks the other top-level rows and all their groups; a ticked group ticks its account the same
// way, so a contact never belongs to groups of two accounts; an unticked group changes nothing more.
std::vector<bool> MembershipChecksAfter(const std::vector<TMembershipRow> &Rows, int Index, bool Checked);

// Edit opens the focused group's editor; the first row of contact mode is an account.
bool MembershipEditEnabled(bool PasswordMode, bool HasFocused, bool FocusedIsFirst);
bool MembershipDeleteEnabled(bool PasswordMode, int SelectedCount, bool FirstSelected);

// What Delete does with the selected groups: Deletable leaves out the read-only groups and those
// above one, All does not (both id texts).
enum class TMembershipDelete {
    Refuse,  // nothing may go: the warning, nothing deleted
    AskSome, // some may go: ask whether to delete those
    AskAll,  // all may go: ask once
};
TMembershipDelete MembershipDeleteStep(const QString &Deletable, const QString &All);

// The change a row's tick makes to its group's member list.
enum class TMemberChange { None, Add, Remove };
TMemberChange MembershipChange(bool IsMember, bool Checked);
