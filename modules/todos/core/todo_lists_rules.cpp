/*
 * Fits the to-do lists pane onto the pane code shared in ContainersPane: sharedRow turns a row
 * into the shared type, the shared function does the work, and the result is turned back where
 * needed. LoadListsPaneData reads accounts and lists, FillListsPane makes a TListsFill from them,
 * and the menu, delete and order rules read that fill. What is specific to to-dos stays here: the
 * count queries, the separate path for subscriptions when renaming or colouring, and dropping
 * to-dos on a list.
 */
#include "modules/todos/core/todo_lists_rules.h"

#include "app/core/language.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/core/id_lists.h"
#include "items/core/item_services.h"
#include "items/modules/feed_profiles.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <algorithm>

namespace ToDoListsPane {

namespace {

// A missing list counts as read-only, so callers may pass a row's List pointer without testing it.
bool isListReadOnly(const TTreeInfo *List)
{
    return !List || List->ReadOnly();
}

ContainersPane::TPaneRow sharedRow(const TListsRow &Row)
{
    // The kind is cast by number here and cast back in Key(), so both TRowKind types must give the
    // same kind the same value.
    return {ContainersPane::TRowKind(Row.Kind), Row.Account, Row.List, Row.Expanded};
}

} // namespace

qint32 TListsRow::idAccount() const
{
    return ContainersPane::AccountIDOf(sharedRow(*this));
}

qint64 TListsRow::idList() const
{
    return Kind == TRowKind::List && List ? List->idTree() : 0;
}

TRowKey TListsRow::Key() const
{
    const ContainersPane::TRowKey key = ContainersPane::KeyOf(sharedRow(*this));
    return {TRowKind(key.Kind), key.ID};
}

void LoadListsPaneData(TAccountList &Accounts, TToDoListInfoList &Lists, bool HidePrivate)
{
    ContainersPane::LoadPaneData(Accounts, Lists, HidePrivate);
}

qint64 TListsFill::FocusedListID() const
{
    const TListsRow *row = FocusedRow();
    // A result of 0 means no focused row or a focused row that is not a list.
    return row ? row->idList() : 0;
}

TListsFill FillListsPane(const TAccountList &Accounts, const TToDoListInfoList &Lists,
                         const TListsFillInput &Input)
{
    ContainersPane::TPaneFillInput input;
    input.HidePrivate = Input.HidePrivate;
    input.ContainersWithHits = Input.ListsWithHits;
    input.Wanted = ContainersPane::SharedKeys(Input.Wanted.Rows);
    input.FocusedContainerBefore = Input.FocusedListBefore;
    // The flag is turned round: choosing first is asked for only outside the all-lists view.
    input.ChooseFirst = !Input.AllListsView;
    return ContainersPane::ModuleFill<TListsFill>(ContainersPane::FillPane(Accounts, Lists, input));
}

QSet<qint64> ListsWithSearchHits(const TToDoList &ToDos, const std::function<bool(TToDo &)> &Matches)
{
    QSet<qint64> hits;
    for (int i = 0; i < ToDos.Count(); ++i) {
        TToDo *todo = ToDos.Get(i);
        // The set is looked at before Matches runs, so a list with a hit costs no further matching
        // for the rest of its to-dos.
        if (!hits.contains(todo->idList()) && Matches(*todo))
            hits.insert(todo->idList());
    }
    return hits;
}

QString RowText(const TListsRow &Row)
{
    return ContainersPane::RowText(sharedRow(Row));
}

TListCounts::TCounter TListCounts::DatabaseCounter(TDB &DB)
{
    return ContainersPane::PaneCounter<TRowKey>(DB, CountToDosOfAccount, CountToDosOfList);
}

TListCounts::TAllCounter TListCounts::DatabaseAllCounter(TDB &DB)
{
    // The lambda holds DB by reference, so the connection must outlive the returned counter.
    return [&DB] {
        // The first query counts per list, the second per account through the list's row. Both
        // need the same Status condition, or an account's number would no longer fit those of its
        // lists. Grouping yields no row at all for a list without matching to-dos.
        return ContainersPane::ReadPaneCounts<TRowKey>(
            DB,
            QStringLiteral("select idList, count(idToDo) from ToDoEditView where Status=0 group by idList"),
            QStringLiteral("select l.idAccount, count(t.idToDo) from ToDoEditView t join ToDoListEditView l "
                           "on l.idToDoList=t.idList where t.Status=0 group by l.idAccount"));
    };
}

QString CountText(TListCounts &Counts, const TListsRow &Row, bool ShowCount)
{
    return ContainersPane::RowCountText(Counts, Row, ShowCount);
}

bool RowRenamable(const TListsRow &Row)
{
    switch (Row.Kind) {
    case TRowKind::Account:
        return Row.idAccount() != LocalAccountID;
    case TRowKind::List:
        return !isListReadOnly(Row.List);
    case TRowKind::AddRow:
        break;
    }
    return false;
}

void RenameRow(TDB &DB, const TListsRow &Row, const QString &Text)
{
    if (Row.Kind == TRowKind::Account && Row.Account && Row.idAccount() != LocalAccountID) {
        Row.Account->SetName(Text);
        Row.Account->Store(false);
    } else if (Row.Kind == TRowKind::List && Row.List) {
        // Subscriptions are tested before ReadOnly, so a read-only one is still renamed, through
        // its feed and with its colour passed on unchanged. Any other read-only list is left alone
        // without a message.
        if (Row.List->IsSubscription()) {
            UpdateFeedNameAndColor(DB, Row.List->idTree(), Text, Row.List->Color());
        } else if (!Row.List->ReadOnly()) {
            Row.List->SetName(Text);
            Row.List->Store(false);
        }
    }
}

void SetListColor(TDB &DB, TTreeInfo &List, qint32 Color)
{
    if (List.IsSubscription()) {
        // The mirror of RenameRow: the present name goes along so that only the colour changes.
        UpdateFeedNameAndColor(DB, List.idTree(), List.Name(), Color);
    } else if (!List.ReadOnly()) {
        List.SetColor(Color);
        List.Store(false);
    }
}

TListMenuStates ListMenuStates(const TListsFill &Fill)
{
    TListMenuStates states;
    const TListsRow *focused = Fill.FocusedRow();
    if (!focused)
        return states;
    // The one selected row must also be the focused one. With rows 2 and 3 selected, or 2 selected
    // and 3 focused, editing, colouring and moving are off.
    const bool onlySelected = Fill.Selected.size() == 1 && Fill.Selected.first() == Fill.Focused;
    states.Edit = focused->Kind == TRowKind::List && onlySelected;
    states.Color = states.Edit && !isListReadOnly(focused->List);
    // For an account only the focus counts, so renaming stays on even with several rows selected.
    states.Rename =
        states.Color || (focused->Kind == TRowKind::Account && focused->idAccount() != LocalAccountID);
    states.MoveUp = onlySelected && Fill.PreviousSibling(Fill.Focused) >= 0;
    states.MoveDown = onlySelected && Fill.NextSibling(Fill.Focused) >= 0;
    return states;
}

bool ListAddEnabled(int ViewMode)
{
    return ViewMode != 2;
}

bool ListDeleteEnabled(const TListsFill &Fill, bool Editing, int WritableLists)
{
    const TListsRow *focused = Fill.FocusedRow();
    // Only the focused row is examined, not the rest of the selection, and a single writable list
    // left turns the command off.
    return !Editing && WritableLists >= 2 && focused && focused->Kind == TRowKind::List &&
           !isListReadOnly(focused->List);
}

int WritableListCount(const TToDoListInfoList &Lists)
{
    return ContainersPane::WritableCount(Lists);
}

TDeleteQuestion ListDeleteQuestion(const TTreeInfo &Focused)
{
    return ContainersPane::DeleteQuestion(Focused);
}

void DeleteChosenLists(TToDoListInfoList &Lists, const TListsSelection &Chosen, bool Shift)
{
    ContainersPane::DeleteContainers(Lists, Chosen.ListIDsText(), Shift);
}

TTreeInfo *AddNewList(TToDoListInfoList &Lists, qint32 idAccount)
{
    return ContainersPane::AddNew(Lists, idAccount);
}

void DiscardNewList(TToDoListInfoList &Lists, TTreeInfo *List)
{
    ContainersPane::DiscardNew(Lists, List);
}

bool RowFocusable(const TListsRow &Row)
{
    return Row.Kind != TRowKind::AddRow;
}

TListFocusEffects ListFocusEffects(int ViewMode)
{
    TListFocusEffects effects;
    // Focusing a list leaves mode 2, the mode in which ListAddEnabled refuses new lists, for mode
    // 1; other modes stay.
    effects.ViewModeChanged = ViewMode == 2;
    effects.ViewMode = effects.ViewModeChanged ? 1 : ViewMode;
    return effects;
}

TDblClickAction ListsDblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow, const TListsRow *Focused)
{
    // Tested first, so an ignored double click adds no list even over empty space.
    if (ContainersPane::DblClickIgnored(NowMs, LastMs))
        return TDblClickAction::Ignore;
    if (!OnRow)
        return TDblClickAction::AddList;
    return Focused && Focused->Kind == TRowKind::List ? TDblClickAction::EditList : TDblClickAction::Nothing;
}

TPaneOrder PaneOrder(const TListsFill &Fill)
{
    std::vector<ContainersPane::TPaneRow> rows;
    rows.reserve(Fill.Rows.size());
    for (const TListsRow &row : Fill.Rows)
        rows.push_back(sharedRow(row));
    return ContainersPane::PaneOrderOf(rows);
}

bool ToDosDropAllowed(const TListsRow *Target)
{
    return Target && Target->Kind == TRowKind::List && !isListReadOnly(Target->List);
}

QList<qint64> DropToDosOnList(TToDoList &ToDos, const QList<qint64> &Dragged, qint32 idList, bool Copy)
{
    QList<qint64> landed;
    for (qint64 id : Dragged) {
        auto *todo = static_cast<TToDo *>(ToDos.FindItem(id));
        // Ids not found are skipped, and so are read-only to-dos, even when they would only be
        // copied.
        if (!todo || todo->ReadOnly())
            continue;
        if (Copy) {
            TToDo *copy = ToDos.AddNew();
            copy->Assign(*todo, false);
            todo = copy;
        }
        todo->SetidList(idList);
        landed << todo->idItem();
    }
    // One store after the loop covers all landed to-dos. Moving 5, 6 and 7 with 6 read-only stores
    // once and returns 5 and 7.
    if (!landed.isEmpty())
        ToDos.Store(false);
    return landed;
}

} // namespace ToDoListsPane
