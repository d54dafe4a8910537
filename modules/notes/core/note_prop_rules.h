#pragma once

// What the note properties dialog decides without a display: the entries of its access box, which
// controls a read-only or foreign note locks, which notebooks its notebook box offers (and where a
// click on an account row lands), what the parent button says and when a chosen parent is dropped,
// and the values OK gives the note. Plain values in and out; the dialog applies them.
// QtCore only.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Notes {

// ---- the access box

// The kinds of entries, each the box's item data. Public, private and custom match TItemStatus.
enum TNoteStatusEntry { nseNone = -1, nsePublic = 0, nsePrivate = 1, nseCustom = 2, nseChangeAccess = 3 };

struct TNoteStatusInput
{
    int Status = 0;                      // the note's TItemStatus
    quint64 NewItemAccess = ~quint64(0); // the access remembered for new items
    bool MultiUser = false;              // a server shares the database with other users
    bool NetworkReadOnly = false;        // this user may not write the note
};
struct TNoteStatusEntries
{
    std::vector<int> Entries; // entry kinds, top to bottom
    int Selected = -1;        // the row of the note's status
    bool operator==(const TNoteStatusEntries &) const = default;
};
// Public, private, custom (left out while no custom access was remembered, unless the note has
// one), and in multi-user mode the change-access entry for a note this user may write.
TNoteStatusEntries NoteStatusEntries(const TNoteStatusInput &Input);
// Choosing the custom entry gives the note the remembered access at once; the others wait for OK.
inline bool NoteStatusChoiceSetsAccess(int Entry)
{
    return Entry == nseCustom;
}

// ---- locking

struct TNotePropLock
{
    bool PanelControls = true;    // title, icon, sticky and access controls
    bool ReadOnlyBox = true;      // stays usable so read-only can be switched off again
    bool NotebookControls = true; // the notebook box and the parent button
    bool operator==(const TNotePropLock &) const = default;
};
// Ticking read-only locks the note outside multi-user mode (there it is a mark for the others);
// a note this user may not write is locked whatever the box says, the box too.
TNotePropLock NotePropLockOf(bool ReadOnlyTicked, bool MultiUser, bool NetworkReadOnly);

// ---- the notebook box

struct TNotePropAccount
{
    qint32 idAccount = 0;
    QString Name;
};
struct TNotePropNotebook
{
    qint64 id = 0;
    qint32 idAccount = 0;
    QString Name;
    qint32 Color = 0;
    bool ReadOnly = false; // this user may not add notes to it
};
struct TNotePropListEntry
{
    qint64 idNotebook = 0; // 0: an account's header row
    QString Name;
    qint32 Color = 0;
    bool operator==(const TNotePropListEntry &) const = default;
};
struct TNotePropNotebookList
{
    std::vector<TNotePropListEntry> Entries;
    int Selected = -1;
    bool operator==(const TNotePropNotebookList &) const = default;
};
// The writable notebooks and the note's own one, under their accounts in account order; the note's
// notebook is selected, else the first notebook.
TNotePropNotebookList NotePropNotebookEntries(const std::vector<TNotePropAccount> &Accounts,
                                              const std::vector<TNotePropNotebook> &Notebooks,
                                              qint64 CurrentNotebook);
// The row a click on Row leaves selected: an account's header passes the choice to the notebook
// below it; Previous when there is none.
int NotePropNotebookRowChosen(const std::vector<TNotePropListEntry> &Entries, int Row, int Previous);

// ---- the parent

inline constexpr int notePropTextParentNew = 897; // a note not stored yet, without parent
inline constexpr int notePropTextNoParent = 898;  // a stored note without parent, or one dropped

struct TNoteParentInput
{
    qint64 idParent = 0;
    bool Found = false;        // the parent could be loaded
    qint64 ParentNotebook = 0; // its notebook
    QString ParentSubject;
    qint64 SelectedNotebook = 0; // the notebook box's choice
    bool NoteStored = false;
};
struct TNoteParentCaption
{
    qint64 idParent = 0; // the parent kept; 0 when there is none or it was dropped
    int TextNo = 0;      // the language text shown, 0 when the parent's subject is
    QString Subject;
    bool operator==(const TNoteParentCaption &) const = default;
};
// A parent stays only while it lies in the chosen notebook.
TNoteParentCaption NoteParentCaption(const TNoteParentInput &Input);

// ---- OK

struct TNotePropOkInput
{
    QString TitleHTML;
    qint32 IconIndex = -1;
    int StatusEntry = nseNone; // the kind of the chosen access entry
    bool ServerDatabase = false;
    bool ReadOnlyTicked = false;
    qint64 SelectedNotebook = 0;
    qint64 idParent = 0;
    QStringList Tags;
};
struct TNotePropStore
{
    QString TitleHTML;
    qint32 IconIndex = -1;
    std::optional<int> Status; // unset: the access stays as it is
    // On a server the next new items start with this note's access and read-only mark.
    bool RememberAccess = false;
    qint64 idTree = 0;
    qint64 idParent = 0;
    bool StatusReadOnly = false;
    QString Tags; // comma text
    bool operator==(const TNotePropStore &) const = default;
};
TNotePropStore NotePropStoreOf(const TNotePropOkInput &Input);

// A tag typed in the title joins the note's tags unless it is there already (in any case);
// returns its index. An empty tag is not added: -1.
int NotePropAddTag(QStringList &Tags, const QString &Tag);

} // namespace Notes
