#pragma once

// What the passwords window's group tree decides without widgets: where each group hangs, which
// drags it takes, what its delete asks, how its sort menu toggles and reads, and what a double
// click does. QtCore only; the window owns the groups and the tree.

#include <QString>

#include <vector>

namespace Passwords {

// Node kinds of the group tree: groups and the all-entries row 0, the new-group line 100.
enum : quint8 { gkGroup = 0, gkNewGroupLine = 100 };

// Text numbers of the tree.
enum : int {
    gtxtAllEntries = 6801,
    gtxtNewGroup = 213, // "New group": the shared 3970 also offers accounts, which passwords have not
    gtxtCountHint = 3268,
    gtxtNothingDeletable = 215,
    gtxtDeleteGroups = 235,
    gtxtDeleteSome = 245,
    gtxtDeleteEntries = 6804,
};

struct TGroupTreeItem
{
    qint64 ID = 0;
    qint64 ParentID = 0;
    bool Private = false;
};
// The parent of every group in the list (in the group view's order, each after its parent): the
// index of its parent's item, -1 for the all-entries row (a parent that is not listed, or left
// out), -2 when the group itself is left out (private while private items are hidden).
std::vector<int> PlanGroupTree(const std::vector<TGroupTreeItem> &Items, bool HidePrivate);

// The count beside a row: nothing for 0.
QString GroupCountText(int Count);

// A drag of rows of the tree itself, and the node it would land on.
struct TGroupDragIn
{
    bool AllEntriesSelected = false;
    int SelectedGroups = 0;
    bool TargetExists = false;
    // The all-entries row or the new-group line.
    bool TargetTopLevel = false;
    // The target is one of the dragged groups or lies inside one of them.
    bool TargetInsideDragged = false;
};
bool GroupsDropAccepted(const TGroupDragIn &In);
// Entries dragged from the list land only on a group, never between rows.
bool EntriesDropAccepted(bool TargetIsGroup, bool OnNode);

// What a delete does first: refuse with warning 215, or ask Text (Yes/No).
struct TDeleteAsk
{
    bool Refuse = false;
    int Text = 0;
};
// Writable: the ids that may be deleted; All: every id chosen; AllText: the question when every
// chosen one may go (235 for groups, 6804 for entries).
TDeleteAsk DeleteAsk(const QString &Writable, const QString &All, int AllText);

// The group view's sort fields: 0 custom order, 2 modified, 3 name, 4 created; negative reverses.
// The sort menu's items, in their order, sort by these.
inline constexpr int GroupSortItems[4] = {3, 2, 4, 0};
// A click on the item that sorts by Field: the same field again reverses, custom order stays.
int NextGroupSortField(int Current, int Field);
struct TSortMark
{
    bool Checked = false;
    // " ↑", " ↓" or nothing, after the item's caption.
    QString Suffix;
};
TSortMark GroupSortMark(int SortField, int Item);

// A double click within a second of a fold or of the last double click does nothing; otherwise
// one over empty room adds a group, one with a group focused edits it.
enum class TGroupDblClick { Ignore, Add, Edit, Nothing };
TGroupDblClick GroupDblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow, bool GroupFocused);

} // namespace Passwords
