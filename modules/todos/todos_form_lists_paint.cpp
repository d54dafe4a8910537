/*
 * Ties the lists pane to its painter, which finds the pane row behind a tree node and shows its
 * to-do count. The form installs the delegate, drops its cached counts and repaints after a
 * rebuild or merge, and hands help events to it.
 */
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_form_lists_pane.h"

#include "app/start/settings.h"
#include "app/widgets/tree_model.h"
#include "items/modules/item_containers.h"
#include "modules/todos/todo_tree_rows.h"

using ToDoListsPane::TListsRow;

const TListsRow *ListsPaneRow(const TTreeNode *Node)
{
    // Static, so a returned pointer to it stays valid after the call.
    static const TListsRow addRow{};
    return PaneRowOfNode<TListsPaneRowItem>(Node, addRow);
}

// Without a database the counter answers an empty hash, so no query is tried.
TListsPaneDelegate::TListsPaneDelegate(TDB *DB, QObject *Parent)
    : TContainersPaneDelegate(
          ModulePaneSource(&ListsPaneRow, &TListsRow::List, m_counts, Settings::ToDos.ShowCount), Parent),
      m_counts(
          DB ? ToDoListsPane::TListCounts::DatabaseAllCounter(*DB)
             : ToDoListsPane::TListCounts::TAllCounter([] { return QHash<ToDoListsPane::TRowKey, int>(); }))
{
}

void TToDosForm::setupListsPaint()
{
    FListsDelegate = new TListsPaneDelegate(FDB, ListsVT);
    FListsDelegate->Install(ListsVT);
    // The counts are read again after every rebuild and every merge of loaded to-dos.
    const auto recount = [this] {
        FListsDelegate->ClearCounts();
        ListsVT->viewport()->update();
    };
    connect(this, &TToDosForm::treeRebuilt, this, recount);
    connect(this, &TToDosForm::dataMerged, this, recount);
}

bool TToDosForm::listsCountHint(QHelpEvent *Event)
{
    return FListsDelegate->ShowCountHint(ListsVT, Event);
}
