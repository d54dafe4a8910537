#pragma once

// What the password field and group dialogs decide without a display: which definitions the field
// dialog offers to bring back, what its OK does to the definitions, the group dialog's access box,
// which of its controls a read-only group locks, and what its parent button says.

#include <QString>

#include <vector>

class TPassEntryFieldList;

namespace Passwords {

// ---- the field dialog

// Positions in Defs of the hidden or removed definitions, which a new field may bring back with
// their ids (and so with the values entries still hold for them).
std::vector<int> HiddenFieldDefinitions(const TPassEntryFieldList &Defs);

struct TPassFieldChoice
{
    int EditIndex = -1;   // the definition edited; -1 for a new field
    int HiddenIndex = -1; // a hidden definition chosen from the list; -1 when a name was typed
    QString Name;         // the typed name
    bool Masked = false;
};
// Applies the dialog's OK to Defs and returns the position of the resulting definition; -1 when
// there is nothing to apply (no name and no hidden definition). A new field with a typed name takes
// the definition of that name (enabled again when hidden), else a new one. An edited field renames
// its own definition and takes the kind, so both changes reach every entry using it.
int ApplyPassFieldChoice(TPassEntryFieldList &Defs, const TPassFieldChoice &Choice);

// ---- the group dialog's access box

// The kinds of entries, each the box's item data. Public, private and custom match TItemStatus.
enum TPassGroupStatusEntry { pgsPublic = 0, pgsPrivate = 1, pgsCustom = 2, pgsChangeAccess = 3 };

struct TPassGroupAccess
{
    int Status = 0;                      // the group's TItemStatus
    quint64 NewItemAccess = ~quint64(0); // the access remembered for new items
    bool MultiUser = false;              // a server shares the database with other users
    bool NetworkReadOnly = false;        // this user may not write the group
    bool ReadOnlyTicked = false;
};
struct TPassGroupAccessBox
{
    std::vector<int> Entries; // entry kinds, top to bottom
    int Selected = -1;        // the row of the group's status
    bool operator==(const TPassGroupAccessBox &) const = default;
};
// Public, private, custom (only once a custom access was remembered for new items, or when the
// group has one), and in multi-user mode the change-access entry for a group this user may write.
TPassGroupAccessBox PassGroupAccessBox(const TPassGroupAccess &Group);

struct TPassGroupLocks
{
    bool Editable = true;    // title, icon and access box
    bool ReadOnlyBox = true; // stays usable so read-only can be switched off again
    bool operator==(const TPassGroupLocks &) const = default;
};
// Ticking read-only locks the group outside multi-user mode (there it marks the group for the
// others); a group this user may not write is locked, the read-only box too.
TPassGroupLocks PassGroupLocksOf(const TPassGroupAccess &Group);

// ---- the parent button

inline constexpr int passGroupTextTopLevel = 1073;

struct TPassGroupParent
{
    qint64 idParent = 0; // the parent kept: 0 when none was given or it is gone
    int TextNo = 0;      // the language text shown, 0 while the parent's title shows
    QString Title;
    bool operator==(const TPassGroupParent &) const = default;
};
// The parent button for a parent id and what loading it found (Found false: it no longer exists).
TPassGroupParent PassGroupParentOf(qint64 idParent, bool Found, const QString &Title);

} // namespace Passwords
