/*
 * Turns the account and container lists into the flat rows of a pane, and turns changes to those
 * rows back into stored order. FillPane builds the rows and the selection, PaneOrderOf regroups
 * them into a tree of accounts with their containers, MoveRow and DropRows rearrange that tree in
 * memory, and StorePaneOrder writes the result to the objects and the database. Rows and tree only
 * point at objects owned by the lists, so both lists must stay loaded between these steps. Rows
 * are named by kind and id together, and each step looks up positions afresh from these keys.
 */
#include "items/containers/containers_pane.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/modules/item_containers.h"

#include <algorithm>

namespace ContainersPane {

namespace {

constexpr qint64 DblClickPauseMs = 1000;

// Where a row sits in the pane order: the account's index, and the container's index under it
// (-1 for the account row itself).
struct TPlace
{
    int Account = -1;
    int Container = -1;
    bool found() const { return Account >= 0; }
};

// A container is searched in every account, so its key is enough to find its parent. Entries
// without an account object are never found as an account, but their containers are.
TPlace findPlace(const TPaneOrder &Order, const TRowKey &Key)
{
    for (int a = 0; a < int(Order.size()); ++a) {
        const TPaneAccount &account = Order[size_t(a)];
        if (Key.Kind == TRowKind::Account && account.Account && account.Account->idAccount() == Key.ID)
            return {a, -1};
        if (Key.Kind != TRowKind::Container)
            continue;
        for (int c = 0; c < int(account.Containers.size()); ++c)
            if (account.Containers[size_t(c)]->idTree() == Key.ID)
                return {a, c};
    }
    return {};
}

} // namespace

// Row is clamped into the pane, so -1 and an index past the end both work. For account, container,
// add row and Row 2 the answer is 0, or -1 with StopAtAddRow, because the search then ends on the
// add row itself.
int AccountRowAbove(const TRowKinds &Kinds, int Row, bool StopAtAddRow)
{
    if (Kinds.empty() || (!StopAtAddRow && Kinds.front() != TRowKind::Account))
        return -1;
    const int from = Row >= 0 ? Row : 0;
    for (int r = std::min(from, int(Kinds.size()) - 1); r >= 0; --r) {
        if (StopAtAddRow && Kinds[size_t(r)] == TRowKind::AddRow)
            return -1;
        if (Kinds[size_t(r)] == TRowKind::Account)
            return r;
    }
    return -1;
}

// Rows count as top level or container. For account, container, container, account: row 3 skips
// the containers and gives 0, row 2 gives 1, and row 1 gives -1 because its own account comes
// first.
int PreviousSibling(const TRowKinds &Kinds, int Row)
{
    if (Row < 0 || Row >= int(Kinds.size()))
        return -1;
    const bool top = Kinds[size_t(Row)] != TRowKind::Container;
    for (int r = Row - 1; r >= 0; --r) {
        const bool rowTop = Kinds[size_t(r)] != TRowKind::Container;
        if (rowTop == top)
            return Kinds[size_t(r)] == TRowKind::AddRow ? -1 : r;
        if (!top && rowTop)
            return -1; // the container's own account
    }
    return -1;
}

// For account, container, container, account, add row: row 0 gives 3, row 1 gives 2, row 2 gives
// -1 at the next account, and row 3 gives -1 at the add row.
int NextSibling(const TRowKinds &Kinds, int Row)
{
    if (Row < 0 || Row >= int(Kinds.size()))
        return -1;
    const bool top = Kinds[size_t(Row)] != TRowKind::Container;
    for (int r = Row + 1; r < int(Kinds.size()); ++r) {
        const bool rowTop = Kinds[size_t(r)] != TRowKind::Container;
        if (!top && rowTop)
            return -1; // the next account
        if (rowTop == top)
            return Kinds[size_t(r)] == TRowKind::AddRow ? -1 : r;
    }
    return -1;
}

QString ContainerIDsText(const QList<TRowKey> &Keys)
{
    QStringList ids;
    for (const TRowKey &key : Keys)
        if (key.Kind == TRowKind::Container)
            ids << QString::number(key.ID);
    return ids.join(u',');
}

QSet<qint32> IDsOf(const QList<TRowKey> &Keys, TRowKind Kind)
{
    QSet<qint32> ids;
    for (const TRowKey &key : Keys)
        if (key.Kind == Kind)
            ids.insert(qint32(key.ID));
    return ids;
}

TRowKey KeyOf(const TPaneRow &Row)
{
    switch (Row.Kind) {
    case TRowKind::Account:
        // An account row without its object falls back to the account of its container, and to 0
        // when it has neither.
        if (Row.Account)
            return {TRowKind::Account, Row.Account->idAccount()};
        return {TRowKind::Account, Row.Container ? Row.Container->idAccount() : 0};
    case TRowKind::Container:
        return {TRowKind::Container, Row.Container ? Row.Container->idTree() : 0};
    case TRowKind::AddRow:
        break;
    }
    return {TRowKind::AddRow, 0};
}

qint32 AccountIDOf(const TPaneRow &Row)
{
    if (Row.Account)
        return Row.Account->idAccount();
    return Row.Container ? Row.Container->idAccount() : 0;
}

void LoadPaneData(TAccountList &Accounts, TTreeInfoList &Containers, bool HidePrivate)
{
    Accounts.Load();
    // Has to come before Load, so that this load already follows the setting.
    Containers.SetLoadPrivate(!HidePrivate);
    Containers.Load();
    if (Containers.Count() == 0)
        Containers.AddNew()->Store(false);
}

QString RowText(const TPaneRow &Row)
{
    switch (Row.Kind) {
    case TRowKind::Account:
        return Row.Account ? Row.Account->Name() : QString();
    case TRowKind::Container:
        return Row.Container ? Row.Container->Name() : QString();
    case TRowKind::AddRow:
        break;
    }
    return QStringLiteral(" +  ") + LangText(3955);
}

TPaneFill FillPane(const TAccountList &Accounts, const TTreeInfoList &Containers, const TPaneFillInput &Input)
{
    TPaneFill fill;
    // Runs parallel to fill.Rows: every row pushed below also pushes its key, so an index found
    // here is a row index.
    QList<TRowKey> keys;
    for (int a = 0; a < Accounts.Count(); ++a) {
        TAccount *account = Accounts.Get(a);
        bool accountShown = false;
        for (int c = 0; c < Containers.Count(); ++c) {
            TTreeInfo *container = Containers.Items(c);
            if (container->idAccount() != account->idAccount())
                continue;
            if (Input.HidePrivate && container->Status() == isPrivate)
                continue;
            if (Input.ContainersWithHits && !Input.ContainersWithHits->contains(container->idTree()))
                continue;
            // The account row waits for the first container that passes the filters. Accounts with
            // nothing to show thus leave no row, and an account row is directly followed by a
            // container.
            if (!accountShown) {
                fill.Rows.push_back({TRowKind::Account, account, nullptr, !account->Collapsed()});
                keys << TRowKey{TRowKind::Account, account->idAccount()};
                accountShown = true;
            }
            fill.Rows.push_back({TRowKind::Container, account, container, false});
            keys << TRowKey{TRowKind::Container, container->idTree()};
        }
    }

    QList<TRowKey> wanted = Input.Wanted;
    if (wanted.isEmpty() && Input.FocusedContainerBefore != 0)
        wanted << TRowKey{TRowKind::Container, Input.FocusedContainerBefore};
    // The selection follows the order of wanted, not of the rows, and its first entry gets the
    // focus. With rows account 1, container 5, container 7 and wanted container 7, account 1,
    // Selected is 2, 0 and Focused is 2. Keys without a row are skipped, and a repeated key
    // selects its row once.
    for (const TRowKey &key : wanted) {
        for (int r = 0; r < int(keys.size()); ++r)
            if (keys[r] == key && !fill.Selected.contains(r)) {
                fill.Selected << r;
                break;
            }
    }
    if (!fill.Selected.isEmpty())
        fill.Focused = fill.Selected.first();
    else if (Input.ChooseFirst && fill.Rows.size() > 1) {
        fill.Focused = 1; // the first account's first container
        fill.Selected << 1;
    }

    // Added after the selection, so no wanted key can choose it and the size test above counts
    // only account and container rows.
    fill.Rows.push_back({TRowKind::AddRow, nullptr, nullptr, false});
    return fill;
}

// Both extras add up: a default height of 17 gives 17 with the line at 8, the first visible row 19
// and 10, and an add row that is also the first visible one 27 and 10.
TRowMetrics RowMetrics(int DefaultHeight, bool FirstVisible, bool AddRow)
{
    TRowMetrics metrics{DefaultHeight, DefaultHeight / 2};
    if (FirstVisible) {
        metrics.Height += 2;
        metrics.LineAlign += 2;
    }
    if (AddRow)
        metrics.Height += 8;
    return metrics;
}

// A text rectangle at left 40, top 10 and height 20 puts the bar at left 23 and top 14: half of
// the spare 7 pixels rounds down to 3, plus the one pixel low.
QRect ColorBar(const QRect &TextRect)
{
    constexpr int Width = 6, Height = 13, Gap = 17;
    return {TextRect.left() - Gap, TextRect.top() + (TextRect.height() - Height) / 2 + 1, Width, Height};
}

// The callback runs while the statement is still open. An id without a row in the result is not
// reported, so the receiver has to treat it as 0.
void ReadGroupedCounts(TDB &DB, const QString &SQLText, const std::function<void(qint64 ID, int Count)> &Row)
{
    TSQL *sql = DB.PrepareReadSQL(SQLText);
    sql->ExecQuery();
    while (!sql->Eof()) {
        Row(sql->Fields(0).AsInt64(), int(sql->Fields(1).AsInteger()));
        sql->Next();
    }
    sql->Close();
}

QString CountText(int Count)
{
    return Count > 0 ? QString::number(Count) : QString();
}

QString CountHint(bool ShowCount, bool OverCount)
{
    return ShowCount && OverCount ? LangText(3268) : QString();
}

int WritableCount(const TTreeInfoList &Containers)
{
    int count = 0;
    for (int i = 0; i < Containers.Count(); ++i)
        if (!Containers.Items(i)->ReadOnly())
            ++count;
    return count;
}

// Looks at the focused container alone; whether it is the last writable one is not tested here but
// has to be found with WritableCount.
TDeleteQuestion DeleteQuestion(const TTreeInfo &Focused)
{
    if (Focused.ReadOnly())
        return {true, LangText(215), LangText(81)};
    return {false, LangText(3956), LangText(82)};
}

void DeleteContainers(TTreeInfoList &Containers, const QString &IDs, bool Shift)
{
    if (!IDs.isEmpty())
        Containers.DeleteItems(IDs, !Shift, false);
}

TTreeInfo *AddNew(TTreeInfoList &Containers, qint32 idAccount)
{
    TTreeInfo *container = Containers.AddNew();
    container->SetidAccount(idAccount);
    return container;
}

// A container that is not in the list is left alone.
void DiscardNew(TTreeInfoList &Containers, TTreeInfo *Container)
{
    const int at = Containers.IndexOfItem(Container);
    if (at >= 0)
        Containers.Delete(at);
}

void StoreAccountFolded(TAccount &Account, bool Folded)
{
    Account.SetCollapsed(Folded);
    Account.Store(false);
}

// The limit itself counts as late enough: after a click at 5000, one at 5999 is ignored and one at
// 6000 is taken.
bool DblClickIgnored(qint64 NowMs, qint64 LastMs)
{
    return LastMs >= 0 && NowMs - LastMs < DblClickPauseMs;
}

// Relies on the rows being top to bottom, as each container joins the account row last seen. The
// add row, and a container before any account row, are left out.
TPaneOrder PaneOrderOf(const std::vector<TPaneRow> &Rows)
{
    TPaneOrder order;
    for (const TPaneRow &row : Rows) {
        if (row.Kind == TRowKind::Account)
            order.push_back({row.Account, {}});
        else if (row.Kind == TRowKind::Container && !order.empty())
            order.back().Containers.push_back(row.Container);
    }
    return order;
}

// An account moves together with its containers. A container stops at the edge of its account and
// does not pass into the next one. Only Order changes; StorePaneOrder makes the move permanent.
bool MoveRow(TPaneOrder &Order, const TRowKey &Row, int Step)
{
    const TPlace place = findPlace(Order, Row);
    if (!place.found() || (Step != -1 && Step != 1))
        return false;
    if (place.Container < 0) {
        const int to = place.Account + Step;
        if (to < 0 || to >= int(Order.size()))
            return false;
        std::swap(Order[size_t(place.Account)], Order[size_t(to)]);
        return true;
    }
    auto &containers = Order[size_t(place.Account)].Containers;
    const int to = place.Container + Step;
    if (to < 0 || to >= int(containers.size()))
        return false;
    std::swap(containers[size_t(place.Container)], containers[size_t(to)]);
    return true;
}

// One refused row refuses the whole drag. Accounts and containers can never be dropped together:
// on an account target the former need a place above or below and the latter need On, and on a
// container target accounts are refused.
bool RowsDropAllowed(const QList<TRowKey> &Dragged, const TRowKey &Target, TDropPos Pos)
{
    if (Dragged.isEmpty() || Target.Kind == TRowKind::AddRow || Dragged.contains(Target))
        return false;
    for (const TRowKey &row : Dragged) {
        switch (row.Kind) {
        case TRowKind::Account:
            if (Target.Kind != TRowKind::Account || Pos == TDropPos::On)
                return false;
            break;
        case TRowKind::Container:
            if (Target.Kind == TRowKind::Account ? Pos != TDropPos::On : Pos == TDropPos::On)
                return false;
            break;
        case TRowKind::AddRow:
            return false;
        }
    }
    return true;
}

bool DropRows(TPaneOrder &Order, TTreeInfoList &Containers, const QList<TRowKey> &Dragged,
              const TRowKey &Target, TDropPos Pos, bool Copy)
{
    // All checks come before the first change, so a refusal leaves Order and Containers untouched.
    // Without Copy a key may occur only once in Dragged, since its row is gone from Order after
    // its first turn.
    if (!RowsDropAllowed(Dragged, Target, Pos) || !findPlace(Order, Target).found())
        return false;
    for (const TRowKey &row : Dragged)
        if (!findPlace(Order, row).found())
            return false;

    // Accounts first: take them out, then put them in beside the target in the dragged order.
    std::vector<TPaneAccount> accounts;
    for (const TRowKey &row : Dragged)
        if (row.Kind == TRowKind::Account) {
            const TPlace place = findPlace(Order, row);
            accounts.push_back(std::move(Order[size_t(place.Account)]));
            Order.erase(Order.begin() + place.Account);
        }
    if (!accounts.empty()) {
        // Looked up again because taking rows out shifts the indexes. With accounts 1, 2, 3 and 1
        // dropped below 3, account 3 is now at index 1, so the insert goes to 2 and gives 2, 3, 1.
        const TPlace target = findPlace(Order, Target);
        const int at = target.Account + (Pos == TDropPos::Below ? 1 : 0);
        Order.insert(Order.begin() + at, std::make_move_iterator(accounts.begin()),
                     std::make_move_iterator(accounts.end()));
    }

    std::vector<TTreeInfo *> moved;
    for (const TRowKey &row : Dragged) {
        if (row.Kind != TRowKind::Container)
            continue;
        const TPlace place = findPlace(Order, row);
        auto &siblings = Order[size_t(place.Account)].Containers;
        TTreeInfo *container = siblings[size_t(place.Container)];
        // Copy matters for containers only; dragged accounts are moved either way. The original
        // keeps its place, and the copy starts with the original's account until the landing
        // account is known.
        if (Copy) {
            TTreeInfo *copy = Containers.AddNew();
            copy->Assign(*container, false);
            copy->SetidAccount(container->idAccount());
            moved.push_back(copy);
        } else {
            siblings.erase(siblings.begin() + place.Container);
            moved.push_back(container);
        }
    }
    if (!moved.empty()) {
        const TPlace target = findPlace(Order, Target);
        TPaneAccount &account = Order[size_t(target.Account)];
        // Dropped on the account row, the containers go to the end. Otherwise the place is counted
        // after the removal: with 5, 6, 7 and 5 dropped below 7, the insert goes to 2 and gives 6,
        // 7, 5.
        const int at = target.Container < 0 ? int(account.Containers.size())
                                            : target.Container + (Pos == TDropPos::Below ? 1 : 0);
        account.Containers.insert(account.Containers.begin() + at, moved.begin(), moved.end());
        if (account.Account)
            for (TTreeInfo *container : moved)
                container->SetidAccount(account.Account->idAccount());
    }
    return true;
}

// Account positions count from 0 over the pane, container positions start again at 0 in each
// account. The objects get their new values first, since the two store calls at the end write what
// the objects hold.
void StorePaneOrder(const TPaneOrder &Order, TTreeInfoList &Containers, TAccountList &Accounts)
{
    for (int a = 0; a < int(Order.size()); ++a) {
        const TPaneAccount &account = Order[size_t(a)];
        if (!account.Account)
            continue;
        account.Account->SetIndex(a);
        for (int c = 0; c < int(account.Containers.size()); ++c) {
            account.Containers[size_t(c)]->SetidAccount(account.Account->idAccount());
            account.Containers[size_t(c)]->SetIndex(c);
        }
    }
    Containers.Store(false);
    Accounts.StoreIndex();
}

} // namespace ContainersPane
