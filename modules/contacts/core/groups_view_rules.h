#pragma once

// What the contacts window's groups tree decides about its rows without widgets: the key of a
// row's cached count and its text, the rows' heights and order, which rows may be renamed and
// what a new group name must hold, where a fold is remembered, what a double click does, which
// drags and drops the tree and the contact list take, what a drop of contacts writes (the
// statements included), when a drag scrolls, and what the mouse shows over a row. QtCore only.

#include <QString>

#include <optional>
#include <vector>

namespace Contacts {

// A row of the groups tree as the rules see it.
enum class TGroupsRow { None, Account, Group, Collected, CollectedGroup, Closing };

// Where a drag would land on its target row.
enum class TDropAt { Nowhere, Above, On, Below };

// The key of a row's count in the window's cache: an account by its id (kept apart from group
// ids, which may be the same numbers), the collected addresses 0, a group by its id. None for the
// closing row and no row.
std::optional<qint64> GroupCountKey(TGroupsRow Row, qint64 ID);
// The count shown after a row's name: nothing for 0.
QString GroupCountText(int Count);

// The row heights: the first row 2 higher, the closing row ClosingExtra higher.
int GroupsRowHeight(int DefaultHeight, bool FirstRow, bool Closing, int ClosingExtra);

// The order of two sibling rows, negative when A comes first: accounts keep their order, the
// closing row comes after every other, the rest in the group view's order (ItemOrder, asked only
// for two rows that both show a group).
template <class TItemOrder> int CompareGroupRows(TGroupsRow A, TGroupsRow B, TItemOrder &&ItemOrder)
{
    if (A == TGroupsRow::Closing || B == TGroupsRow::Closing)
        return A == B ? 0 : (A == TGroupsRow::Closing ? 1 : -1);
    const bool aItem = A == TGroupsRow::Group || A == TGroupsRow::CollectedGroup;
    const bool bItem = B == TGroupsRow::Group || B == TGroupsRow::CollectedGroup;
    return aItem && bItem ? ItemOrder() : 0;
}

// Whether a row's name may be edited in place: a writable group, or an account other than the
// default one. The collected addresses, their groups and the closing row keep their names.
bool GroupsRowRenamable(TGroupsRow Row, qint32 idAccount, bool ReadOnly);
// A group name typed in place is taken only when it holds some text.
bool GroupNameAccepted(const QString &TagText);

// Where a row's fold is remembered.
enum class TFoldMemory {
    None,
    GroupFlag,     // the group's own Expanded flag, stored at once
    FirstAccount,  // the first row: FirstAccountExpanded, until the program ends
    CollectedNode, // CollectedNodeExpanded, until the program ends
    AccountFlag,   // the account's Collapsed flag, stored at once
};
TFoldMemory GroupsFoldMemory(TGroupsRow Row, bool FirstRow);

// What a double click does.
enum class TGroupsDblClick {
    Ignored,  // right after a fold changed (the click folded a row) or over the collected addresses
    AddGroup, // on empty space
    EditItem, // on a row with a current item
    Nothing,  // on a row without one
};
// Ticks in milliseconds; a double click within this time after ExpandTick is ignored.
inline constexpr qint64 GroupsDblClickAfterFold = 1000;
TGroupsDblClick GroupsDoubleClick(qint64 Now, qint64 ExpandTick, bool ShowsCollected, bool OnRow,
                                  bool HasCurrentItem);

// A drag of the tree's own rows is cancelled at once when it holds the first row, when it holds
// nothing that may move, or when it starts on the collected addresses.
bool GroupsTreeDragCancelled(bool FirstSelected, bool NothingToMove, bool FocusedCollected);

struct TGroupsTreeDrop
{
    // The focused row is an account (accounts are moved) rather than a group.
    bool MovesAccounts = false;
    TGroupsRow Target = TGroupsRow::None;
    bool TargetTopLevel = false;
    // The target is the first row, which stays first (the account order keeps its index).
    bool TargetFirst = false;
    TDropAt At = TDropAt::Nowhere;
    // The target is a dragged row or lies inside one's branch.
    bool TargetInDraggedBranch = false;
};
bool GroupsTreeDropAccepted(const TGroupsTreeDrop &In);

// Contacts dragged from the list land on an account, a group or the collected addresses.
bool ContactsDropAccepted(TGroupsRow Target, TDropAt At);

struct TContactsDropIn
{
    TGroupsRow Target = TGroupsRow::None;
    // The target's account: an account row's own, a group's account, 1 for the collected addresses.
    qint32 TargetAccount = 1;
    qint64 TargetGroup = 0;
    // The focused row of the tree (where the contacts come from): its group, 0 for a top row.
    qint64 FocusedGroup = 0;
    // The list shows the collected addresses.
    bool SourceCollected = false;
    // Ctrl held: the contacts are copied into the target group and stay where they are.
    bool Ctrl = false;
};
struct TContactsDropPlan
{
    qint32 idAccount = 1;
    qint64 idTargetGroup = 0;
    qint64 idSourceGroup = 0;
    // The collected flag the contacts take: -1 unchanged, 1 into the collected addresses, 0 out.
    int CollAdr = -1;
};
TContactsDropPlan PlanContactsDrop(const TContactsDropIn &In);
// The statement that sets a dropped contact's collected flag (parameter: the contact id).
QString CollectedFlagSQL(bool Collected);
// The statement that gives a dropped contact its new account (parameters: account, contact id).
QString ContactAccountSQL();

// A drop inside the contact list lands above or below a row, never on one and never at the
// quick-add row.
bool ListDropAccepted(bool HasTarget, bool TargetIsQuickAdd, TDropAt At);

// The scroll timer's tag while a drag is at Y of a tree ClientHeight high: UpTag within d of the
// top, DownTag within d of the bottom (d the smaller of the row height and a third of the height),
// 0 elsewhere and outside.
int DragScrollTag(int Y, int ClientHeight, int RowHeight, int UpTag, int DownTag);

struct TGroupsHoverIn
{
    TGroupsRow Row = TGroupsRow::None;
    bool ShowCount = false;
    bool OverCount = false;
    bool DisableTooltips = false;
    // The link in the group's name under the mouse.
    QString Link;
    // The link is an item URL of the open database.
    bool LinkIsItemOfOpenDatabase = false;
};
struct TGroupsHover
{
    bool LinkCursor = false;
    enum THint {
        Hide,
        CountHint,      // what the count means, shown even with tool tips off
        LinkedItemText, // the full text of the item the link names
        GroupText,      // the group's full text
    } Hint = Hide;
};
TGroupsHover GroupsHover(const TGroupsHoverIn &In);
// The longest group text a hint shows.
inline constexpr int GroupsHintMaxLength = 1000;

} // namespace Contacts
