/*
 * Fills the lists pane and turns the user's choice in it into a rebuild of the to-do tree.
 * LoadListsPane works out plain rows in FListsFill, mirrors them as tree nodes in the same order
 * and puts focus and selection back. The row number ties the two together: row r of the fill
 * belongs to node r of the model. While FUpdatingLists is set, listsFocusChanged ignores what the
 * fill does to the selection. A choice by the user goes the other way, from the view into
 * FListsFill, and the tree follows when ShowToDosTimer fires.
 */
#include "modules/todos/todos_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/accounts.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/todo_tree_rows.h"
#include "ui/common/search_edit.h"

#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

using namespace ToDoListsPane;

namespace {

const int toDosListsModule = 2;

} // namespace

void TToDosForm::LoadListsPane(const QString &ListIDs)
{
    if (listsFillWaitsForEdit(ListIDs))
        return;
    const QString searchText = FindCB->text().trimmed();
    const qint64 focusedBefore = FocusedListID();
    FUpdatingLists = true;
    auto done = qScopeGuard([this] { FUpdatingLists = false; });
    const bool hidePrivate = PrivateHiddenInModule[toDosListsModule];

    // The nodes were built on raw pointers into FListsRowItems, so the model is emptied before the
    // items are destroyed.
    ListsModel->clear();
    FListsRowItems.clear();
    LoadListsPaneData(*FAccounts, *FLists, hidePrivate);

    TListsFillInput input;
    input.HidePrivate = hidePrivate;
    QSet<qint64> withHits;
    if (!searchText.isEmpty()) {
        withHits = ListsWithSearchHits(ToDos(), [&](TToDo &T) { return toDoMatchesSearch(T, searchText); });
        // The input only points at withHits, which therefore has to live until FillListsPane
        // returns.
        input.ListsWithHits = &withHits;
    }
    // Given IDs replace the remembered choice and drop any chosen accounts: "4,9" asks for lists 4
    // and 9 alone. An empty string keeps both remembered choices.
    if (!ListIDs.isEmpty()) {
        FSelectedListIDs = ListIDs.split(u',', Qt::SkipEmptyParts);
        FSelectedAccountIDs.clear();
    }
    for (const QString &id : FSelectedListIDs)
        input.Wanted.Rows << TRowKey{TRowKind::List, id.toLongLong()};
    for (const QString &id : FSelectedAccountIDs)
        input.Wanted.Rows << TRowKey{TRowKind::Account, id.toLongLong()};
    input.FocusedListBefore = focusedBefore;
    input.AllListsView = FView->ViewMode() == ToDos::tvmAllLists;
    *FListsFill = FillListsPane(*FAccounts, *FLists, input);

    std::vector<TTreeNode *> nodes(FListsFill->Rows.size(), nullptr);
    TTreeNode *account = nullptr;
    for (size_t r = 0; r < FListsFill->Rows.size(); ++r) {
        const TListsRow &row = FListsFill->Rows[r];
        if (row.Kind == TRowKind::AddRow) {
            nodes[r] = ListsModel->addRow(ListsModel->root(), AddRowKind);
            continue;
        }
        FListsRowItems.push_back(std::make_unique<TListsPaneRowItem>(row));
        TListsPaneRowItem *item = FListsRowItems.back().get();
        if (row.Kind == TRowKind::Account) {
            account = ListsModel->addAccount(ListsModel->root(), item);
            nodes[r] = account;
        } else {
            // A list belongs to the last account row before it. Lists that come before any account
            // row go directly under the root.
            nodes[r] = ListsModel->addItem(account ? account : ListsModel->root(), item);
        }
    }
    for (size_t r = 0; r < FListsFill->Rows.size(); ++r)
        if (FListsFill->Rows[r].Kind == TRowKind::Account)
            ListsVT->setExpanded(ListsModel->indexOf(nodes[r]), FListsFill->Rows[r].Expanded);
    QItemSelectionModel *selection = ListsVT->selectionModel();
    selection->clearSelection();
    // NoUpdate moves the current index without selecting it, so a row can have the focus and still
    // not be selected. Focused is -1 when no row has it.
    if (FListsFill->Focused >= 0)
        selection->setCurrentIndex(ListsModel->indexOf(nodes[size_t(FListsFill->Focused)]),
                                   QItemSelectionModel::NoUpdate);
    for (int r : FListsFill->Selected)
        selection->select(ListsModel->indexOf(nodes[size_t(r)]), QItemSelectionModel::Select);

    takeListsChoice();
    const bool reload = FocusedListID() != FLoadedListID;
    FLoadedListID = FocusedListID();
    // The flag has to fall before RebuildTree, not at the end of the scope; the guard covers only
    // an exit before this point.
    done.dismiss();
    FUpdatingLists = false;
    RebuildTree(reload, QString());
}

// The lists and accounts chosen in the pane, and the to-do to focus: the focused list's own, else
// what the tree has selected.
void TToDosForm::rememberListsChoice()
{
    const TListsSelection chosen = FListsFill->Selection();
    FSelectedListIDs.clear();
    FSelectedAccountIDs.clear();
    for (const TRowKey &key : chosen.Rows)
        (key.Kind == TRowKind::List ? FSelectedListIDs : FSelectedAccountIDs) << QString::number(key.ID);
}

// Both callers run this just before RebuildTree. With a focused list FSelectedIDs gets exactly one
// entry, whatever the tree has selected.
void TToDosForm::takeListsChoice()
{
    rememberListsChoice();
    if (TTreeInfo *list = FocusedList())
        FSelectedIDs = {QString::number(list->SelectedItem())};
    else
        FSelectedIDs = GetSelection(false).split(u',', Qt::SkipEmptyParts);
}

// The pane's focus or selection follows the user: what the tree shows is worked out once the
// choice settles.
void TToDosForm::listsFocusChanged()
{
    if (FUpdatingLists)
        return;
    const QModelIndex current = ListsVT->currentIndex();
    const TTreeNode *node = ListsModel->nodeOf(current);
    FListsFill->Focused = -1;
    FListsFill->Selected.clear();
    const QModelIndexList selectedRows = ListsVT->selectionModel()->selectedRows();
    QSet<const TTreeNode *> selectedNodes;
    for (const QModelIndex &index : selectedRows)
        selectedNodes.insert(ListsModel->nodeOf(index));
    int r = 0;
    // This relies on allNodes() giving the nodes in the order of FListsFill->Rows, the add row
    // included: the third node is Rows[2].
    for (const TTreeNode *row : ListsModel->allNodes()) {
        if (row == node)
            FListsFill->Focused = r;
        if (selectedNodes.contains(row))
            FListsFill->Selected << r;
        ++r;
    }
    if (const TListsRow *row = FListsFill->FocusedRow(); row && row->Kind == TRowKind::List) {
        const TListFocusEffects effects = ListFocusEffects(FView->ViewMode());
        Settings::ToDos.FilterType = effects.FilterType;
        if (effects.ViewModeChanged) {
            FView->SetViewMode(effects.ViewMode);
            FView->Store();
        }
    }
    // A refill before the tree follows (another connection's change) keeps the user's choice.
    rememberListsChoice();
    // Starting a running timer begins its wait again, so moving quickly through several lists does
    // not rebuild the tree for each.
    ShowToDosTimer->start();
}

void TToDosForm::ShowToDosTimerTimer()
{
    takeListsChoice();
    // Recorded here too, so that a later LoadListsPane with the same list in focus does not ask
    // for a reload.
    FLoadedListID = FocusedListID();
    RebuildTree(true, QString());
    if (ToDosVT->currentIndex().isValid())
        ToDosVT->scrollTo(ToDosVT->currentIndex());
}
