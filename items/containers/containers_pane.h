#pragma once

// What a module window's pane of accounts and their containers (to-do lists, notebooks: the
// `TTreeInfo` items of a `TTreeInfoList`) decides alike in every module, without a display: which
// rows show and which are chosen, siblings, the pane's order with moving and dropping rows, the
// counts beside the rows, row heights, the colour bar, adding and deleting containers. The window
// owns the account and container objects; rows and the order point at them.
//
// Accounts and containers are numbered apart, so an account and a container may carry the same
// id: every key here names the kind beside the id.
//
// User-interface thread, with the window's connection.

#include "items/core/accounts.h"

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
class TTreeInfo;
class TTreeInfoList;

namespace ContainersPane {

// The kind byte of the add row, the pane's last row.
inline constexpr quint8 AddRowKind = 100;

// A module's own row kinds keep this order, so its keys convert with a cast.
enum class TRowKind { Account, Container, AddRow };

struct TRowKey
{
    TRowKind Kind = TRowKind::Container;
    qint64 ID = 0;
    bool operator==(const TRowKey &Other) const { return Kind == Other.Kind && ID == Other.ID; }
};
inline size_t qHash(const TRowKey &Key, size_t Seed = 0)
{
    return ::qHash(Key.ID, Seed) ^ size_t(Key.Kind);
}

// A module's key: its own kinds in TRowKind's order and an ID.
template <class TModuleKey> TRowKey SharedKey(const TModuleKey &Key)
{
    return {TRowKind(Key.Kind), Key.ID};
}
template <class TModuleKey> QList<TRowKey> SharedKeys(const QList<TModuleKey> &Keys)
{
    QList<TRowKey> keys;
    keys.reserve(Keys.size());
    for (const TModuleKey &key : Keys)
        keys << SharedKey(key);
    return keys;
}

// The key type of every module: its own kind enum (in TRowKind's order) beside the id.
template <class TKind> struct TModuleRowKey
{
    TKind Kind = TKind(TRowKind::Container);
    qint64 ID = 0;
    bool operator==(const TModuleRowKey &Other) const { return Kind == Other.Kind && ID == Other.ID; }
};
template <class TKind> size_t qHash(const TModuleRowKey<TKind> &Key, size_t Seed = 0)
{
    return ::qHash(Key.ID, Seed) ^ size_t(Key.Kind);
}

// The pane's rows by kind, top to bottom: what depends on the shape of the pane alone.
using TRowKinds = std::vector<TRowKind>;
template <class TModuleRow> TRowKinds KindsOf(const std::vector<TModuleRow> &Rows)
{
    TRowKinds kinds;
    kinds.reserve(Rows.size());
    for (const TModuleRow &row : Rows)
        kinds.push_back(TRowKind(row.Kind));
    return kinds;
}
// The index of the account row at or above Row (above the first row when Row is -1); -1 when there
// is none. With StopAtAddRow the add row ends the search; otherwise a pane whose first row is not an
// account has none.
int AccountRowAbove(const TRowKinds &Kinds, int Row, bool StopAtAddRow);
// Index of the previous or next row with the same parent; -1 none. The add row is nobody's sibling.
int PreviousSibling(const TRowKinds &Kinds, int Row);
int NextSibling(const TRowKinds &Kinds, int Row);

// The chosen containers of the keys as a comma list, for deleting: account rows never name one.
QString ContainerIDsText(const QList<TRowKey> &Keys);
// The ids of the keys of one kind.
QSet<qint32> IDsOf(const QList<TRowKey> &Keys, TRowKind Kind);

// The pane's chosen rows in a module's keys, in the order the user chose them. A module's selection
// derives from it and names the containers in its own words.
template <class TKey> struct TModuleSelection
{
    QList<TKey> Rows;

    bool HasContainer(qint64 idContainer) const { return has(TRowKind::Container, idContainer); }
    bool HasAccount(qint64 idAccount) const { return has(TRowKind::Account, idAccount); }
    QString ContainerIDsText() const { return ContainersPane::ContainerIDsText(SharedKeys(Rows)); }
    // The two kinds apart.
    QSet<qint32> ContainerIDs() const { return IDsOf(SharedKeys(Rows), TRowKind::Container); }
    QSet<qint32> AccountIDs() const { return IDsOf(SharedKeys(Rows), TRowKind::Account); }

private:
    bool has(TRowKind Kind, qint64 ID) const { return Rows.contains(TKey{decltype(TKey::Kind)(Kind), ID}); }
};

struct TPaneRow
{
    TRowKind Kind = TRowKind::AddRow;
    TAccount *Account = nullptr;    // account rows, and the account a container row hangs under
    TTreeInfo *Container = nullptr; // container rows
    bool Expanded = false;          // account rows: unfolded unless the user folded the account
};

// The row's key: an account row by its account, a container row by its container.
TRowKey KeyOf(const TPaneRow &Row);
// The normal text of a row; the count is apart.
QString RowText(const TPaneRow &Row);

struct TPaneFillInput
{
    bool HidePrivate = false;
    // Set while a search text is given: the containers that hold a hit. Others are left out.
    const QSet<qint64> *ContainersWithHits = nullptr;
    QList<TRowKey> Wanted;             // the rows to select
    qint64 FocusedContainerBefore = 0; // selected when Wanted is empty
    bool ChooseFirst = true;           // nothing wanted: the first account's first container
};

struct TPaneFill
{
    std::vector<TPaneRow> Rows; // top to bottom; the add row last
    QList<int> Selected;        // indexes into Rows, in selection order
    int Focused = -1;           // index into Rows; -1 none
};

// One refill of a module's pane in its own rows (each with idAccount() and Key()) and selection.
// StopAtAddRow: how the focused row's account is looked for (see AccountRowAbove).
template <class TRow, class TSelection, bool StopAtAddRow> struct TModulePaneFill
{
    std::vector<TRow> Rows; // top to bottom; the add row last
    QList<int> Selected;    // indexes into Rows, in selection order
    int Focused = -1;       // index into Rows; -1 none

    const TRow *FocusedRow() const { return Focused >= 0 ? &Rows[size_t(Focused)] : nullptr; }
    // The account of the top-level row above the focused row (above the first row when none is
    // focused); account 1 when none is found.
    qint32 FocusedAccountID() const
    {
        const int row = AccountRowAbove(KindsOf(Rows), Focused, StopAtAddRow);
        return row >= 0 ? Rows[size_t(row)].idAccount() : LocalAccountID;
    }
    TSelection Selection() const
    {
        TSelection selection;
        for (int r : Selected)
            selection.Rows << Rows[size_t(r)].Key();
        return selection;
    }
    // Index of the previous or next row with the same parent; -1 none.
    int PreviousSibling(int Row) const { return ContainersPane::PreviousSibling(KindsOf(Rows), Row); }
    int NextSibling(int Row) const { return ContainersPane::NextSibling(KindsOf(Rows), Row); }
};

// Loads the accounts and the containers (private ones only when they are shown); a database
// without any container gets one, stored here.
void LoadPaneData(TAccountList &Accounts, TTreeInfoList &Containers, bool HidePrivate);

// The account a row belongs to: an account row's own, the account a container row hangs under.
qint32 AccountIDOf(const TPaneRow &Row);

// A module's fill of the same rows: its rows are made as {Kind, Account, Container, Expanded}.
template <class TModuleFill> TModuleFill ModuleFill(const TPaneFill &Fill)
{
    using TModuleRow = typename decltype(TModuleFill::Rows)::value_type;
    TModuleFill fill;
    fill.Rows.reserve(Fill.Rows.size());
    for (const TPaneRow &row : Fill.Rows)
        fill.Rows.push_back(
            TModuleRow{decltype(TModuleRow::Kind)(row.Kind), row.Account, row.Container, row.Expanded});
    fill.Selected = Fill.Selected;
    fill.Focused = Fill.Focused;
    return fill;
}

// Accounts in their order, each with its shown containers in the containers' order, then the add
// row. An account without a shown container has no row; containers of an unknown account are not
// shown.
TPaneFill FillPane(const TAccountList &Accounts, const TTreeInfoList &Containers,
                   const TPaneFillInput &Input);

// Row heights: the default height with the line half way down; the first visible row 2 pixels
// more (height and line), the add row 8 pixels more. Sizes at 96 dpi; Qt scales them.
struct TRowMetrics
{
    int Height = 0;
    int LineAlign = 0;
};
TRowMetrics RowMetrics(int DefaultHeight, bool FirstVisible, bool AddRow);
// The colour bar before a coloured container's name: 6 by 13 pixels (corner radius 5), its left
// edge 17 pixels left of the text, centred on the text one pixel low.
QRect ColorBar(const QRect &TextRect);
inline constexpr int ColorBarRadius = 5;

// The number of live items of an account or container, read once per key until cleared. The
// module passes how to count: one key at a time, or every key at once (a row it leaves out has
// none).
template <class TKey> class TCountCache
{
public:
    using TCounter = std::function<int(const TKey &Key)>;
    using TAllCounter = std::function<QHash<TKey, int>()>;
    explicit TCountCache(TCounter Counter) : m_counter(std::move(Counter)) {}
    explicit TCountCache(TAllCounter All) : m_all(std::move(All)) {}

    int Count(const TKey &Key)
    {
        if (m_all) {
            if (!m_filled) {
                m_counts = m_all();
                m_filled = true;
            }
            return m_counts.value(Key, 0);
        }
        const auto found = m_counts.constFind(Key);
        if (found != m_counts.constEnd())
            return *found;
        const int count = m_counter(Key);
        m_counts.insert(Key, count);
        return count;
    }
    void Clear()
    {
        m_counts.clear();
        m_filled = false;
    }
    int CachedCount() const { return int(m_counts.size()); }

private:
    TCounter m_counter;
    TAllCounter m_all;
    bool m_filled = false;
    QHash<TKey, int> m_counts;
};

// Runs a grouped count statement of two columns (id, count) and hands each row on.
void ReadGroupedCounts(TDB &DB, const QString &SQLText, const std::function<void(qint64 ID, int Count)> &Row);
// The static text of a count: nothing for 0.
QString CountText(int Count);
// The static text of a module row's count: nothing for 0, for the add row or while counts are off
// (Counts is not asked then).
template <class TCounts, class TRow> QString RowCountText(TCounts &Counts, const TRow &Row, bool ShowCount)
{
    if (!ShowCount || TRowKind(Row.Kind) == TRowKind::AddRow)
        return QString();
    return CountText(Counts.Count(Row.Key()));
}
// Every row's count in a module's keys from two grouped statements of (id, count): one over the
// containers, one over the accounts.
template <class TKey>
QHash<TKey, int> ReadPaneCounts(TDB &DB, const QString &ContainersSQL, const QString &AccountsSQL)
{
    using TKind = decltype(TKey::Kind);
    QHash<TKey, int> counts;
    ReadGroupedCounts(DB, ContainersSQL, [&](qint64 ID, int Count) {
        counts.insert(TKey{TKind(TRowKind::Container), ID}, Count);
    });
    ReadGroupedCounts(DB, AccountsSQL, [&](qint64 ID, int Count) {
        counts.insert(TKey{TKind(TRowKind::Account), ID}, Count);
    });
    return counts;
}
// Counts one key at a time: an account's with CountAccount, a container's with CountContainer.
template <class TKey>
std::function<int(const TKey &)> PaneCounter(TDB &DB, int (*CountAccount)(TDB &, qint32),
                                             int (*CountContainer)(TDB &, qint32))
{
    return [&DB, CountAccount, CountContainer](const TKey &Key) {
        return TRowKind(Key.Kind) == TRowKind::Account ? CountAccount(DB, qint32(Key.ID))
                                                       : CountContainer(DB, qint32(Key.ID));
    };
}
// The hint over a row's count; empty when none shows.
QString CountHint(bool ShowCount, bool OverCount);

// WritableContainers counts the containers of the pane that are not read-only: the last one is
// never deleted.
int WritableCount(const TTreeInfoList &Containers);

// What the delete command does before deleting: refuse with a warning, or ask.
struct TDeleteQuestion
{
    bool Refuse = false;
    QString Text;
    QString Title;
};
TDeleteQuestion DeleteQuestion(const TTreeInfo &Focused);
// Deletes the containers of the comma list with their items: to the trash, for good when Shift
// was held. Read-only containers stay.
void DeleteContainers(TTreeInfoList &Containers, const QString &IDs, bool Shift);

// A new container with the default name in the account, appended and not stored: the properties
// dialog stores it on OK; on Cancel DiscardNew takes it out again.
TTreeInfo *AddNew(TTreeInfoList &Containers, qint32 idAccount);
void DiscardNew(TTreeInfoList &Containers, TTreeInfo *Container);
// An account row folded or unfolded by the user: stored for the user at once.
void StoreAccountFolded(TAccount &Account, bool Folded);

// Double clicks within a second of a fold or of the previous double click are ignored. LastMs:
// the later of the two on the same clock as NowMs, negative when neither happened yet.
bool DblClickIgnored(qint64 NowMs, qint64 LastMs);

// The pane's rows as the tree they form, for moving them. Points at the window's objects.
struct TPaneAccount
{
    TAccount *Account = nullptr;
    std::vector<TTreeInfo *> Containers;
};
using TPaneOrder = std::vector<TPaneAccount>;

// The rows' tree: each account row with the container rows under it.
TPaneOrder PaneOrderOf(const std::vector<TPaneRow> &Rows);

// Moves the row one place up (-1) or down (+1) among its siblings; false when it has none there.
bool MoveRow(TPaneOrder &Order, const TRowKey &Row, int Step);

enum class TDropPos { Above, On, Below };
// An account row lands only above or below another account row; a container row only on an
// account row, or above or below another container row. Every dragged row must land; none on
// itself.
bool RowsDropAllowed(const QList<TRowKey> &Dragged, const TRowKey &Target, TDropPos Pos);
// Moves the dragged rows (accounts first, then containers, each in the given order) to the drop
// position, where they keep that order; a container takes the account it lands in. Copy: each
// dragged container stays and a copy of its settings (none of its items), new in Containers,
// lands instead. False, and nothing changed, when refused.
bool DropRows(TPaneOrder &Order, TTreeInfoList &Containers, const QList<TRowKey> &Dragged,
              const TRowKey &Target, TDropPos Pos, bool Copy);
// Writes the row order into the containers' and accounts' order (and each container's account)
// and stores the containers and the accounts' order.
void StorePaneOrder(const TPaneOrder &Order, TTreeInfoList &Containers, TAccountList &Accounts);

// The same three in a module's keys.
template <class TKind> bool MoveRow(TPaneOrder &Order, const TModuleRowKey<TKind> &Row, int Step)
{
    return MoveRow(Order, SharedKey(Row), Step);
}
template <class TKind>
bool RowsDropAllowed(const QList<TModuleRowKey<TKind>> &Dragged, const TModuleRowKey<TKind> &Target,
                     TDropPos Pos)
{
    return RowsDropAllowed(SharedKeys(Dragged), SharedKey(Target), Pos);
}
template <class TKind>
bool DropRows(TPaneOrder &Order, TTreeInfoList &Containers, const QList<TModuleRowKey<TKind>> &Dragged,
              const TModuleRowKey<TKind> &Target, TDropPos Pos, bool Copy)
{
    return DropRows(Order, Containers, SharedKeys(Dragged), SharedKey(Target), Pos, Copy);
}

} // namespace ContainersPane
