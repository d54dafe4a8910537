#pragma once

// What the to-do window's lists pane decides without a display: its rows (accounts, their lists and
// the add row) and their order, the counts beside them, renaming, recolouring, moving rows within
// the pane or to another account, deleting lists, which of its commands are enabled, and what a
// drop of to-dos on a list does. The window owns the account and list objects; rows point at them.
//
// Accounts and lists are numbered apart, so an account and a list may carry the same id: every key
// here names the kind beside the id.
//
// User-interface thread, with the window's connection.

#include "items/containers/containers_pane.h"

#include <QHash>
#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class TAccount;
class TAccountList;
class TDB;
class TToDo;
class TToDoList;
class TToDoListInfoList;
class TTreeInfo;

namespace ToDoListsPane {

using ContainersPane::AddRowKind;

enum class TRowKind { Account, List, AddRow };
static_assert(int(TRowKind::List) == int(ContainersPane::TRowKind::Container) &&
              int(TRowKind::AddRow) == int(ContainersPane::TRowKind::AddRow));

using TRowKey = ContainersPane::TModuleRowKey<TRowKind>;

struct TListsRow
{
    TRowKind Kind = TRowKind::AddRow;
    TAccount *Account = nullptr; // account rows, and the account a list row hangs under
    TTreeInfo *List = nullptr;   // list rows
    bool Expanded = false;       // account rows: unfolded unless the user folded the account

    qint32 idAccount() const;
    qint64 idList() const;
    TRowKey Key() const;
    quint8 KindByte() const { return Kind == TRowKind::AddRow ? AddRowKind : 0; }
    // An account is top level; its lists hang under it; the add row is top level.
    bool TopLevel() const { return Kind != TRowKind::List; }
};

// The pane's chosen rows in the order the user chose them.
struct TListsSelection : ContainersPane::TModuleSelection<TRowKey>
{
    bool HasList(qint64 idList) const { return HasContainer(idList); }
    // The chosen lists as a comma list, for deleting: account rows never name a list.
    QString ListIDsText() const { return ContainerIDsText(); }
    // Apart from the accounts, as the visibility test of the to-dos takes them.
    QSet<qint32> ListIDs() const { return ContainerIDs(); }
};

// Loads the accounts and the lists (private ones only when they are shown); a database without any
// list gets one, stored here.
void LoadListsPaneData(TAccountList &Accounts, TToDoListInfoList &Lists, bool HidePrivate);

// One refill of the pane.
// The focused account is the one above the focused row, account 1 when the pane shows no account.
struct TListsFill : ContainersPane::TModulePaneFill<TListsRow, TListsSelection, false>
{
    // 0 when nothing or an account is focused.
    qint64 FocusedListID() const;
};

struct TListsFillInput
{
    bool HidePrivate = false;
    // Set while a search text is given: the lists that hold a hit. Others are left out.
    const QSet<qint64> *ListsWithHits = nullptr;
    TListsSelection Wanted;       // the rows to select
    qint64 FocusedListBefore = 0; // selected when Wanted is empty
    bool AllListsView = false;    // view mode 2: nothing is chosen for the user
};

// Accounts in their order, each with its shown lists in the lists' order, then the add row. An
// account without a shown list has no row; lists of an unknown account are not shown.
TListsFill FillListsPane(const TAccountList &Accounts, const TToDoListInfoList &Lists,
                         const TListsFillInput &Input);

// The ids of the lists that hold at least one of the loaded to-dos that Matches accepts: one pass
// over the to-dos, no to-do of a list already found is asked.
QSet<qint64> ListsWithSearchHits(const TToDoList &ToDos, const std::function<bool(TToDo &)> &Matches);

// The normal text of a row; the count is apart.
QString RowText(const TListsRow &Row);

using TListsRowMetrics = ContainersPane::TRowMetrics;
inline TListsRowMetrics ListsRowMetrics(int DefaultHeight, bool FirstVisible, bool AddRow)
{
    return ContainersPane::RowMetrics(DefaultHeight, FirstVisible, AddRow);
}
inline QRect ListColorBar(const QRect &TextRect)
{
    return ContainersPane::ColorBar(TextRect);
}
inline constexpr int ListColorBarRadius = ContainersPane::ColorBarRadius;

// The number of live to-dos of an account or list, read once per key until cleared (the window
// clears at every refill and rebuild).
class TListCounts : public ContainersPane::TCountCache<TRowKey>
{
public:
    using TCountCache::TCountCache;
    // Counts read from the database, one row at a time or all rows in two statements (a count
    // per list would read every to-do once per list).
    static TCounter DatabaseCounter(TDB &DB);
    static TAllCounter DatabaseAllCounter(TDB &DB);
};

// The static text of a row: its count, nothing for 0, for the add row or while counts are off
// (the database is not asked then).
QString CountText(TListCounts &Counts, const TListsRow &Row, bool ShowCount);
using ContainersPane::CountHint;

// Renaming in place: a list that is not read-only; an account other than account 1.
bool RowRenamable(const TListsRow &Row);
// Stores the new text of a renamable row; a subscription goes through its sync profiles.
void RenameRow(TDB &DB, const TListsRow &Row, const QString &Text);
// Stores a list's new colour (NoColor: none); nothing for a read-only list.
void SetListColor(TDB &DB, TTreeInfo &List, qint32 Color);

struct TListMenuStates
{
    bool Edit = false;
    bool Color = false;
    bool Rename = false;
    bool MoveUp = false;
    bool MoveDown = false;
};
TListMenuStates ListMenuStates(const TListsFill &Fill);
// Adding a list: not while the view shows all lists in one tree.
bool ListAddEnabled(int ViewMode);
// WritableLists counts the lists of the pane's list object that are not read-only.
bool ListDeleteEnabled(const TListsFill &Fill, bool Editing, int WritableLists);
int WritableListCount(const TToDoListInfoList &Lists);

using ContainersPane::TDeleteQuestion;
TDeleteQuestion ListDeleteQuestion(const TTreeInfo &Focused);
// Deletes the chosen lists with their to-dos: to the trash, for good when Shift was held.
// Read-only lists stay.
void DeleteChosenLists(TToDoListInfoList &Lists, const TListsSelection &Chosen, bool Shift);

// A new list with the default name in the account (the focused row's), appended to Lists and not
// stored: the properties dialog stores it on OK; on Cancel DiscardNewList takes it out again.
TTreeInfo *AddNewList(TToDoListInfoList &Lists, qint32 idAccount);
void DiscardNewList(TToDoListInfoList &Lists, TTreeInfo *List);
using ContainersPane::StoreAccountFolded;

// The add row never takes the focus.
bool RowFocusable(const TListsRow &Row);
// Choosing a list switches the quick filter off, and the view that shows all lists in one tree back
// to the tree of the chosen lists.
struct TListFocusEffects
{
    int FilterType = -1;
    int ViewMode = 1;
    bool ViewModeChanged = false; // the window stores the view and reloads
};
TListFocusEffects ListFocusEffects(int ViewMode);

// Double clicks within a second of a fold or of the previous double click are ignored. LastMs:
// the later of the two on the same clock as NowMs, negative when neither happened yet.
enum class TDblClickAction { Ignore, AddList, EditList, Nothing };
TDblClickAction ListsDblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow, const TListsRow *Focused);

// The pane's rows as the tree they form, for moving them. Points at the window's objects.
using ContainersPane::TPaneAccount;
using ContainersPane::TPaneOrder;
TPaneOrder PaneOrder(const TListsFill &Fill);

// Moves the row one place up (-1) or down (+1) among its siblings; false when it has none there.
using ContainersPane::MoveRow;

using ContainersPane::TDropPos;
// An account row lands only above or below another account row; a list row only on an account
// row, or above or below another list row. Every dragged row must land; none on itself.
using ContainersPane::RowsDropAllowed;
// Moves the dragged rows (accounts first, then lists, each in the given order) to the drop position,
// where they keep that order; a list takes the account it lands in. Copy: each dragged list stays
// and a copy of its settings, new in Lists, lands instead. False, and nothing changed, when refused.
using ContainersPane::DropRows;
// Writes the row order into the lists' and accounts' order (and each list's account) and stores
// the lists and the accounts' order.
using ContainersPane::StorePaneOrder;

// To-dos dragged from the to-do tree land only on a list that is not read-only.
bool ToDosDropAllowed(const TListsRow *Target);
// Moves (or with Copy copies) the dragged to-dos that are not read-only into the target list and
// stores the loaded to-dos. The ids of the to-dos that are now in the list: the moved ones or the
// new copies, in the dragged order.
QList<qint64> DropToDosOnList(TToDoList &ToDos, const QList<qint64> &Dragged, qint32 idList, bool Copy);

} // namespace ToDoListsPane
