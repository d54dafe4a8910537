/*
 * Keeps the to-do tree, or the board, in step with the database. A database event marks data dirty
 * and may start a background load; WMDataChanged merges the result into the to-do list in place,
 * and RebuildTree then sets up view, columns and the blank to-do before FillTree works out which
 * to-dos show and makes their rows. Tree nodes point to row items, which point to to-dos, so the
 * code drops them in that order. FSelectedIDs, FAddedToDoID and SavedTreeOffset carry selection
 * and scroll position across a rebuild, and Loading() keeps rebuilds from nesting.
 */
#include "modules/todos/todos_form.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/utils/search_query.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_sections.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_filter_rules.h"
#include "modules/todos/core/todo_lists_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_services.h"
#include "ui/common/filter_lines.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QDateTime>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QSet>
#include <QSize>
#include <QTimer>

#include <algorithm>

namespace {

// Index of this module's entry in PrivateHiddenInModule, read by shownState.
const int toDosModule = 2;

// Local time, with the time of day in the fraction; callers that need the bare day take the floor.
TDateTime toDosNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

} // namespace

// Only starts the work. The result is collected later by TakeViewLoadResult in WMDataChanged,
// which passes the same to-do list as the key.
void TToDosForm::startLoad()
{
    StartViewLoadThread(&ToDos(), this, 0, 0);
}

void TToDosForm::HandleToDosDBEvent(const QString &EventName)
{
    if (EventName == QLatin1String("TASKFIELD")) {
        // The flag makes the next RebuildTree load the view again and remake its columns, even
        // when it is called with ReloadView false.
        ToDoFieldsDirty = true;
        PostDataChanged(this);
    } else if (EventName == QLatin1String("TODO") || EventName == QLatin1String("REMINDER")) {
        ToDosDirty = true;
        // A hidden form only remembers that it is dirty and starts no load here.
        if (isVisible())
            startLoad();
    } else if (EventName == QLatin1String("CONTACT")) {
        ToDoContactsDirty = true;
    } else if (EventName == QLatin1String("CATEGORY")) {
        ToDoCategoriesDirty = true;
        // Queued, so the refresh runs from the form's event loop after this handler has returned,
        // and is dropped if the form is destroyed first.
        QMetaObject::invokeMethod(
            this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
    } else if (EventName == QLatin1String("TODOLIST")) {
        QMetaObject::invokeMethod(
            this, [this] { WMRefreshView(); }, Qt::QueuedConnection);
    }
}

void TToDosForm::WMRefreshView()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    // The focused to-do is noted on its list before the lists are stored and the pane is loaded
    // again, so the stored state includes it.
    if (TTreeInfo *list = FocusedList())
        if (TToDo *toDo = FocusedToDo())
            list->SetSelectedItem(toDo->idItem());
    FLists->Store(false);
    LoadListsPane(QString());
}

void TToDosForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    if (ToDoFieldsDirty) {
        FSelectedIDs = GetSelection(false).split(u',', Qt::SkipEmptyParts);
        ToDosDirty = false;
        RebuildTree(false, QString());
    }
    TQRVLItemList *loadedList = nullptr;
    QStringList *deleted = nullptr;
    TToDoList &toDos = ToDos();
    // With no finished load to take, the merge is skipped, the dirty flags stay as they are and
    // only the lists pane is repainted.
    if (TakeViewLoadResult(&toDos, loadedList, deleted)) {
        {
            // Merged changes are no user edits: the undo stack does not hear of them.
            TMergeHandlerGuard handler(toDos);
            // Taken before the loop adds anything: into an empty list the loaded items are
            // appended without a lookup for each.
            const bool hadItems = toDos.Count() > 0;
            const int loadedCount = loadedList ? loadedList->Count() : 0;
            for (int i = 0; i < loadedCount; ++i) {
                TQRVLItem *loaded = loadedList->Get(i);
                TQRVLItem *existing = hadItems ? toDos.FindItem(loaded->idItem()) : nullptr;
                if (!existing)
                    existing = toDos.AddNew();
                // A known to-do is overwritten in place, not replaced, so row items that point to
                // it stay valid until the rebuild.
                existing->Assign(*loaded, true);
            }
            if (deleted && !deleted->isEmpty()) {
                // The rows go before their to-dos: a row must never name a freed to-do.
                DeleteNodesByIDs(ToDosVT, *deleted);
                KanbanFrame1->DeleteNodes(*deleted);
                QSet<qint64> gone;
                gone.reserve(deleted->size());
                for (const QString &id : *deleted) {
                    gone.insert(id.toLongLong());
                    if (TToDoRowItem *row = FRowItemByID.take(id.toLongLong()))
                        row->Item = nullptr;
                }
                toDos.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
            }
            // New or changed to-dos can alter order and visibility, and under date grouping a
            // deletion can leave a section without rows, so both cases rebuild. Plain deletions
            // without grouping have already taken their rows out and need only new counts.
            if (loadedCount > 0 || FView->DateMode() != ToDos::dmNone) {
                FView->Store();
                RebuildTree(false, QString());
            } else {
                UpdateStatusCounts();
            }
        }
        CancelViewLoadThread(&toDos);
        ToDosDirty = false;
        ToDoContactsDirty = false;
        ToDoCategoriesDirty = false;
        // Sent after the merge and the flag resets, so listeners such as the lists pane's recount
        // see the finished state.
        emit dataMerged();
    }
    ListsVT->viewport()->update();
}

// Selection after the rebuild is chosen in this order: a just added to-do, then SelectIDs, then
// whatever FSelectedIDs already holds. A call made while Loading() is true does nothing beyond
// stopping the timer.
void TToDosForm::RebuildTree(bool ReloadView, const QString &SelectIDs)
{
    ShowToDosTimer->stop();
    if (Loading())
        return;
    {
        TLoadingGuard loading(this);
        if (FAddedToDoID != 0)
            FSelectedIDs = {QString::number(FAddedToDoID)};
        else if (!SelectIDs.isEmpty())
            FSelectedIDs = SelectIDs.split(u',', Qt::SkipEmptyParts);
        // An empty tree has no useful scroll position, so the last offset saved from a filled tree
        // is kept.
        if (ToDosModel->root()->childCount() > 0)
            SavedTreeOffset = ToDosVT->verticalScrollBar()->value();

        // An empty FColumnFields means no columns have been made yet, so they are built even when
        // the view itself need not be loaded again.
        const bool rebuildColumns = ReloadView || ToDoFieldsDirty || FColumnFields.empty();
        if (ReloadView || ToDoFieldsDirty) {
            if (FView->ViewMode() == ToDos::tvmAllLists) {
                FView->Load(0);
            } else {
                // The current view is stored before Load replaces it with the one of the focused
                // list; otherwise its unsaved state would be lost. The all-lists mode loads view 0
                // instead.
                FView->Store();
                FView->Load(FocusedListID());
            }
        }
        // A list's own column filter comes with it.
        if (ReloadView)
            loadColumnFilters();
        // Read after the possible Load above, so both modes belong to the view now in force.
        const int viewMode = FView->ViewMode();
        const int dateMode = FView->DateMode();
        ToDosVT->setIndentation(ToDos::ToDoTreeIndent(viewMode, dateMode));
        ToDosAddNewVT->setIndentation(ToDosVT->indentation());

        if (rebuildColumns) {
            FManualOrder = FView->SortFields().isEmpty();
            FColumnFields.clear();
            QStringList texts, hints;
            for (int i = 0; i < FView->Fields().Count(); ++i) {
                const TField *field = FView->Fields().Get(i);
                FColumnFields.push_back(field->idField());
                const QString name = FView->GetFieldName(field->idField());
                // A column with a header image gets an empty caption; its name is still passed to
                // the hint.
                texts << (ToDos::ToDoHeaderImage(field->idField()) < 0 ? name.toUpper() : QString());
                hints << ToDos::ToDoColumnHint(name);
            }
            // Both trees get the same columns, so the quick-add row lines up with the rows of the
            // main tree.
            for (TTreeModel *model : {ToDosModel, AddNewModel}) {
                model->setColumnCount(int(FColumnFields.size()));
                model->setHeaderTexts(texts);
                model->setHeaderToolTips(hints);
            }
            const auto title = std::find(FColumnFields.begin(), FColumnFields.end(), ToDos::tfTitle);
            // The check box goes with the title column, or with column 0 if the view has no title
            // field.
            const int titleColumn = title == FColumnFields.end() ? 0 : int(title - FColumnFields.begin());
            ToDosModel->setCheckColumn(titleColumn);
            AddNewModel->setCheckColumn(titleColumn);
            for (int i = 0; i < int(FColumnFields.size()); ++i) {
                const TField *field = FView->Fields().Get(i);
                ToDosVT->setColumnHidden(i, !field->Visible());
                // A width of zero or less leaves the column at the width it has.
                if (field->Width() > 0)
                    ToDosVT->setColumnWidth(i, field->Width());
            }
            ToDosVT->header()->setSectionsMovable(true);
            ToDoFieldsDirty = false;
        }
        // A single chosen list needs no list column.
        const ToDoListsPane::TListsRow *focusedRow = FListsFill->FocusedRow();
        const bool dropList =
            ToDos::ToDoListColumnDropped(int(FListsFill->Selected.size()),
                                         focusedRow && focusedRow->Kind == ToDoListsPane::TRowKind::List);
        // Done on each rebuild, even when the columns are kept, because the chosen lists may have
        // changed. When the column is no longer dropped, the field's own visibility applies again.
        for (int i = 0; i < int(FColumnFields.size()); ++i)
            if (FColumnFields[size_t(i)] == ToDos::tfList)
                ToDosVT->setColumnHidden(i, dropList || !FView->Fields().Get(i)->Visible());
        if (rebuildColumns)
            fitToDoColumns();

        // The blank to-do of the quick-add row.
        AddNewModel->clear();
        // The quick-add tree is emptied first because its row leads to the blank to-do that is
        // freed here.
        FNewToDos->Clear();
        TToDo *blank = FNewToDos->AddNew();
        blank->SetPriority(0);
        blank->SetCompletion(-1);
        // The blank to-do takes on the quick filter's trait: priority 2 under the important
        // filter, completion 100 under the completed one, and otherwise the 0 and -1 set above.
        if (Settings::ToDos.FilterType == ToDos::tqfImportant)
            blank->SetPriority(2);
        else if (Settings::ToDos.FilterType == ToDos::tqfCompleted)
            blank->SetCompletion(100);
        // Comes after the setters, so the blank to-do ends up unmodified whatever they did to the
        // flag.
        blank->SetModified(false);

        FillTree();
    }
    // Reset only now, since FillTree reads it to decide whether to scroll to the added to-do.
    FAddedToDoID = 0;
    ListsVT->viewport()->update();
    // Called outside the loading guard's scope because the found label depends on Loading().
    UpdateStatusCounts();
    // The wanted selection has been used up; only the to-do that ended up focused is carried into
    // the next rebuild.
    FSelectedIDs.clear();
    if (TToDo *focused = FocusedToDo())
        FSelectedIDs << QString::number(focused->idItem());
    emit treeRebuilt();
}

// Gathers settings, view state and pane selection once per fill, so that each to-do is tested
// against the same values. ListAccounts lets the rules find a list's account from its id.
ToDos::TToDoShownState TToDosForm::shownState(int ViewMode) const
{
    ToDos::TToDoShownState state;
    state.HideCompleted = FView->HideCompleted();
    state.DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
    state.HidePrivate = PrivateHiddenInModule[toDosModule];
    state.QuickFilter = Settings::ToDos.FilterType;
    state.ViewMode = ViewMode;
    state.FocusedListID = qint32(FocusedListID());
    const ToDoListsPane::TListsSelection selection = FListsFill->Selection();
    state.SelectedListIDs = selection.ListIDs();
    state.SelectedAccountIDs = selection.AccountIDs();
    for (int i = 0; i < FLists->Count(); ++i)
        state.ListAccounts.insert(qint32(FLists->Items(i)->idTree()), FLists->Items(i)->idAccount());
    state.ShownCategories = FView->ShowCategories();
    state.ColumnFiltersOn = FColumnFilters.has_value();
    return state;
}

// Works with several numberings: i is the place in the loaded list, p the place with parents
// first, g the grouped row and s the sorted row. Vectors such as positionOf, rowItem and sortedPos
// translate between them, and mixing them up would attach rows to the wrong to-do.
void TToDosForm::FillTree()
{
    using namespace ToDos;
    const int viewMode = FView->ViewMode();
    const int dateMode = FView->DateMode();
    const QString searchText = FindCB->text().trimmed();
    TToDoList &toDos = ToDos();
    const int n = toDos.Count();

    // Parents before children: the loaded to-dos by level, found again through their ids.
    QHash<qint64, int> indexOfID;
    indexOfID.reserve(n);
    // If an id occurs twice, the later to-do wins the lookup.
    for (int i = 0; i < n; ++i)
        indexOfID.insert(toDos.Get(i)->idItem(), i);
    std::vector<int> level(static_cast<size_t>(n), -1);
    const auto levelOf = [&](int Start) {
        std::vector<int> chain;
        int i = Start;
        // Climbs until a known level, a missing parent or the root. The size limit ends a parent
        // cycle: with two to-dos naming each other, the walk stops at three entries.
        while (i >= 0 && level[size_t(i)] < 0 && chain.size() <= size_t(n)) {
            chain.push_back(i);
            const qint64 parent = toDos.Get(i)->idParent();
            i = parent != 0 ? indexOfID.value(parent, -1) : -1;
        }
        // Levels are given out from the top of the chain down. For a chain of child, parent,
        // grandparent with nothing known above, the grandparent gets 0, the parent 1 and the child
        // 2; under a known level 3 they would start at 4.
        int l = i >= 0 && level[size_t(i)] >= 0 ? level[size_t(i)] + 1 : 0;
        for (auto c = chain.rbegin(); c != chain.rend(); ++c)
            level[size_t(*c)] = l++;
    };
    for (int i = 0; i < n; ++i)
        if (level[size_t(i)] < 0)
            levelOf(i);
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = i;
    // Stable, so to-dos of the same level keep their order from the loaded list.
    std::stable_sort(order.begin(), order.end(),
                     [&](int A, int B) { return level[size_t(A)] < level[size_t(B)]; });
    // The inverse of order: levels {1, 0, 0} give order {1, 2, 0} and positionOf {2, 0, 1}.
    std::vector<int> positionOf(static_cast<size_t>(n));
    for (int p = 0; p < n; ++p)
        positionOf[size_t(order[size_t(p)])] = p;

    std::vector<TToDo *> items(static_cast<size_t>(n));
    std::vector<int> parent(static_cast<size_t>(n), -1);
    for (int p = 0; p < n; ++p) {
        TToDo *toDo = toDos.Get(order[size_t(p)]);
        items[size_t(p)] = toDo;
        // A parent that is not loaded counts as none, so its child gets -1 like a top to-do.
        const int parentIndex = toDo->idParent() != 0 ? indexOfID.value(toDo->idParent(), -1) : -1;
        parent[size_t(p)] = parentIndex >= 0 ? positionOf[size_t(parentIndex)] : -1;
    }

    // Which to-dos show.
    const TToDoShownState state = shownState(viewMode);
    const bool hasSearch = !searchText.isEmpty();
    std::vector<char> hit(static_cast<size_t>(n), 0);
    for (int p = 0; p < n; ++p) {
        TToDo &toDo = *items[size_t(p)];
        // Search and column filters are passed as functions, which lets the rule leave out those
        // costlier tests when they cannot change the answer.
        hit[size_t(p)] = ToDoIsShown(
            state, ToDoShownFactsOf(toDo), hasSearch, [&] { return toDoMatchesSearch(toDo, searchText); },
            [&] { return PassesColumnFilters(toDo, -1); });
    }
    FSearchParents.clear();
    // The board: a card per shown to-do, in list order, instead of the tree's rows.
    KanbanFrame1->Clear();
    showBoard(viewMode == tvmKanban);
    if (viewMode == tvmKanban) {
        std::vector<TToDo *> cards;
        // Walks the loaded list rather than the parents-first order, so hit has to be read through
        // positionOf.
        for (int i = 0; i < n; ++i)
            if (hit[size_t(positionOf[size_t(i)])])
                cards.push_back(toDos.Get(i));
        // The nodes go before the row items they point to. The maps are emptied as well, since
        // they refer to the same items and nodes.
        ToDosModel->rebuildRows([](TTreeNode &Root) { Root.children.clear(); });
        FRowItems.clear();
        FRowItemByID.clear();
        FSectionDays.clear();
        fillBoard(cards);
        return;
    }
    std::vector<char> shown = hit;
    if (SearchShowsParents(Settings::ToDos.FindWithParents, searchText, viewMode)) {
        // Adds parents of hits for context. The test turns down a parent that matches the search
        // itself, since something other than the search kept it out, and a private one while
        // private to-dos are hidden.
        const std::vector<int> context = SearchContextParents(parent, hit, [&](int Item) {
            TToDo &toDo = *items[size_t(Item)];
            return !toDoMatchesSearch(toDo, searchText) &&
                   !(state.HidePrivate && ToDoShownFactsOf(toDo).Private);
        });
        for (int p : context) {
            shown[size_t(p)] = 1;
            // Their number goes to the status counts as ContextParentCount, apart from the real
            // hits.
            FSearchParents << QString::number(items[size_t(p)]->idItem());
        }
    }
    const std::vector<int> rowParents = ToDoRowParents(viewMode, parent, shown);

    // The filled rows: the quick-add placeholder first, then the shown to-dos, parents first.
    const bool quickAdd = ToDoQuickAddShown(Settings::ToDos.FilterType, viewMode, FocusedListReadOnly(),
                                            Settings::ToDos.QuickAdd);
    QList<TToDoRowFacts> rows;
    std::vector<int> rowItem; // position of the row's to-do, -1 none
    // Filled as rows are added. Because parents come first, a shown parent's row number is known
    // by the time its child asks for it.
    std::vector<int> rowOfItem(static_cast<size_t>(n), -1);
    if (quickAdd) {
        TToDoRowFacts facts;
        facts.Kind = rkAddNewIdle;
        rows << facts;
        // Keeps rowItem in step with rows. With the placeholder and to-dos at positions 0 and 2
        // shown, rowItem is {-1, 0, 2}.
        rowItem.push_back(-1);
    }
    for (int p = 0; p < n; ++p) {
        if (!shown[size_t(p)])
            continue;
        TToDo &toDo = *items[size_t(p)];
        TToDoRowFacts facts;
        facts.Kind = rkToDo;
        const int rowParent = rowParents[size_t(p)];
        facts.Parent = rowParent >= 0 ? rowOfItem[size_t(rowParent)] : -1;
        facts.Id = toDo.idItem();
        facts.ParentId = toDo.idParent();
        facts.Dates = ToDoSectionDatesOf(toDo);
        facts.Expanded = toDo.Expanded();
        rowOfItem[size_t(p)] = int(rows.size());
        rows << facts;
        rowItem.push_back(p);
    }

    TToDoCollapsedSections collapsed;
    collapsed.Mask = Settings::ToDos.CollapsedSections;
    for (const QString &day : Settings::ToDos.CollapsedDateSections)
        collapsed.Days << day.toInt();
    const TToDoGrouping grouping = GroupToDoTreeByDate(
        rows, viewMode, dateMode, ToDoSectionDays(toDosNow(), Settings::ToDos.DontGroupCompleted),
        Settings::ToDos.NoDateOnTop, collapsed);
    ToDosVT->setRootIsDecorated(dateMode != dmNone ? ToDoTreeShowsRootLines(viewMode)
                                                   : grouping.ShowRootLines);
    ToDosAddNewVT->setRootIsDecorated(ToDosVT->rootIsDecorated());

    // The order, with the sort keys made once.
    std::vector<void *> keyItems(items.begin(), items.end());
    std::vector<TToDoRow> orderRows;
    orderRows.reserve(size_t(grouping.Rows.size()));
    // A section made by the grouping has no source row and gets item -1; the placeholder gets -1
    // through rowItem. The kind tells the two apart later.
    for (const TToDoGroupedRow &g : grouping.Rows)
        orderRows.push_back({g.Parent, g.Kind, g.Row >= 0 ? rowItem[size_t(g.Row)] : -1});
    const std::vector<int> sorted =
        TToDoRowOrder(viewMode, orderRows, ToDoRowKeys(*FView, viewMode, keyItems)).SortedRows();

    // The inverse of sorted, needed because parents are given as grouped rows while the check rows
    // are in sorted order: sorted {2, 0, 1} gives sortedPos {1, 2, 0}.
    std::vector<int> sortedPos(orderRows.size(), -1);
    for (int s = 0; s < int(sorted.size()); ++s)
        sortedPos[size_t(sorted[size_t(s)])] = s;
    std::vector<TToDoCheckRow> checkRows;
    checkRows.reserve(sorted.size());
    for (int g : sorted) {
        const TToDoRow &r = orderRows[size_t(g)];
        TToDoCheckRow c;
        c.Parent = r.Parent >= 0 ? sortedPos[size_t(r.Parent)] : -1;
        c.HasToDo = r.Item >= 0;
        if (c.HasToDo) {
            c.Completed = items[size_t(r.Item)]->Completion() == 100;
            c.ReadOnly = items[size_t(r.Item)]->ReadOnly();
        }
        checkRows.push_back(c);
    }
    // Worked out for the whole tree at once, as each check row names its parent; the result is
    // indexed by sorted place, not by grouped row.
    const std::vector<TToDoCheckState> checks = ToDoCheckStates(checkRows);

    // The rows, made in one reset of the model.
    std::vector<std::unique_ptr<TToDoRowItem>> rowItems;
    rowItems.reserve(sorted.size());
    QHash<qint64, TToDoRowItem *> rowItemByID;
    QHash<const TTreeNode *, int> sectionDays;
    std::vector<TTreeNode *> nodes(orderRows.size(), nullptr);
    ToDosModel->rebuildRows([&](TTreeNode &Root) {
        Root.children.clear();
        for (int s = 0; s < int(sorted.size()); ++s) {
            const int g = sorted[size_t(s)];
            const TToDoRow &r = orderRows[size_t(g)];
            auto node = std::make_unique<TTreeNode>();
            // Needs the parent's node to exist already, so the sorted order must put parents
            // before their children.
            TTreeNode *under = r.Parent >= 0 ? nodes[size_t(r.Parent)] : &Root;
            node->parent = under;
            node->kind = quint8(r.Kind);
            if (r.Item >= 0) {
                rowItems.push_back(std::make_unique<TToDoRowItem>(items[size_t(r.Item)]));
                node->item = rowItems.back().get();
                rowItemByID.insert(items[size_t(r.Item)]->idItem(), rowItems.back().get());
            } else if (r.Kind == rkAddNewIdle) {
                rowItems.push_back(std::make_unique<TToDoRowItem>(blankToDo()));
                node->item = rowItems.back().get();
            }
            // The day is kept beside the node, keyed by its address, so this map has to be
            // replaced together with the rows.
            if (r.Kind == rkDateSection)
                sectionDays.insert(node.get(), grouping.Rows[g].Day);
            SetNodeCheckState(*node, checks[size_t(s)].Check, checks[size_t(s)].Disabled);
            nodes[size_t(g)] = node.get();
            under->children.push_back(std::move(node));
        }
    });
    // Swapped only after the model has let go of its old nodes. The old row items then sit in the
    // local vector and are freed when this method returns.
    FRowItems.swap(rowItems);
    FRowItemByID.swap(rowItemByID);
    FSectionDays.swap(sectionDays);

    // Folds: a section as the grouping says, a to-do as its own fold state.
    for (int g = 0; g < int(orderRows.size()); ++g) {
        TTreeNode *node = nodes[size_t(g)];
        // A row without children has nothing to unfold.
        if (!node || node->childCount() == 0)
            continue;
        const bool expanded = grouping.Rows[g].Row < 0 ? grouping.Rows[g].Expanded
                                                       : (NodeToDo(node) ? NodeToDo(node)->Expanded() : true);
        ToDosVT->setExpanded(ToDosModel->indexOf(node), expanded);
    }

    // The quick-add tree's one row, over the placeholder.
    if (quickAdd) {
        // Shares the placeholder's row item. Taking the front one relies on the placeholder being
        // sorted ahead of the to-do rows, as FRowItems follows sorted order.
        AddNewModel->addItem(AddNewModel->root(), FRowItems.front().get(), rkAddNewIdle);
        ToDosAddNewVT->show();
        placeAddNewTree();
    } else {
        ToDosAddNewVT->hide();
    }

    // Selection and focus.
    SelectNodesByIDs(ToDosVT, FSelectedIDs);
    if (!ToDosVT->currentIndex().isValid() || !NodeToDo(ToDosModel->nodeOf(ToDosVT->currentIndex()))) {
        // Focusing a row inside a folded section would unfold it: the first row in sight instead.
        const auto inSight = [this](const TTreeNode *Node) {
            for (const TTreeNode *p = Node->parent; p && p != ToDosModel->root(); p = p->parent)
                if (!ToDosVT->isExpanded(ToDosModel->indexOf(p)))
                    return false;
            return true;
        };
        // The fallback tries the view's stored to-do first and takes it only if all its ancestors
        // are unfolded; otherwise it takes the first to-do in sight. If none is in sight, the
        // focus is left alone.
        TTreeNode *target = FView->SelectedID() != 0 ? FindNodeByID(ToDosVT, FView->SelectedID()) : nullptr;
        if (target && !inSight(target))
            target = nullptr;
        if (!target)
            for (TTreeNode *node : ToDosModel->allNodes())
                if (NodeToDo(node) && inSight(node)) {
                    target = node;
                    break;
                }
        if (target) {
            const QModelIndex index = ToDosModel->indexOf(target);
            ToDosVT->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
        }
    }
    // A just added to-do is brought to the middle of the tree; in other cases the offset saved by
    // RebuildTree is restored, now that rows and folds have set the scroll range.
    if (FAddedToDoID != 0 && ToDosVT->currentIndex().isValid())
        ToDosVT->scrollTo(ToDosVT->currentIndex(), QAbstractItemView::PositionAtCenter);
    else
        ToDosVT->verticalScrollBar()->setValue(SavedTreeOffset);
}

TToDo *TToDosForm::blankToDo() const
{
    // Null until RebuildTree has made the blank to-do.
    return FNewToDos->Count() > 0 ? FNewToDos->Get(0) : nullptr;
}

bool TToDosForm::toDoMatchesSearch(TToDo &ToDo, const QString &SearchText) const
{
    // The query is split and combined by MatchSearchQuery, which asks the callback about single
    // terms.
    return qrvl::MatchSearchQuery(SearchText,
                                  [&](const QString &Term) { return ToDoMatchesFind(ToDo, Term); });
}

QVariant TToDosForm::toDoCellData(const TTreeNode &Node, int Column, int Role) const
{
    // Every column answers, so the tree never measures a cell's text just to learn a row's height.
    if (Role == Qt::SizeHintRole) {
        // True only for the first top-level row: its parent is the root, which has no parent of
        // its own.
        const bool first =
            Node.parent && !Node.parent->parent && Node.parent->children.front().get() == &Node;
        const int defaultHeight = ToDosVT->fontMetrics().height() + 6;
        return QSize(-1, ToDos::ToDoRowHeight(Node.kind, defaultHeight, first, first).Height);
    }
    if (Role != Qt::DisplayRole)
        return {};
    if (ToDos::ToDoRowIsSection(Node.kind)) {
        if (Column != 0)
            return {};
        const bool byStart = ToDos::DateModeByStart(FView->DateMode());
        // The floor cuts off the time of day, so the section's day is compared with a whole day.
        if (Node.kind == ToDos::rkDateSection)
            return ToDos::ToDoDateSectionCaption(SectionDay(&Node), std::floor(toDosNow()), false, 0);
        return ToDos::ToDoSectionCaption(ToDos::ToDoSectionKindOfRow(Node.kind), byStart, false, 0);
    }
    if (Column < 0 || Column >= int(FColumnFields.size()))
        return {};
    const qint32 field = FColumnFields[size_t(Column)];
    // Idle, the quick-add row shows its prompt; active, the cells of the to-do being typed.
    if (Node.kind == ToDos::rkAddNewIdle)
        return field == ToDos::tfTitle ? ToDos::ToDoQuickAddPrompt() : QString();
    // The item can be null after a merge has deleted the to-do, which gives an empty cell.
    TToDo *toDo = Node.item ? static_cast<TToDoRowItem *>(Node.item)->Item : nullptr;
    if (!toDo || !ToDos::ToDoCellShowsText(field))
        return {};
    switch (field) {
    case ToDos::tfTitle:
        return ToDos::ToDoTitleCellText(toDo->Title(), false, false);
    case ToDos::tfCompletion:
        return ToDos::ToDoCompletionText(toDo->Completion());
    case ToDos::tfNotes:
        return ToDos::ToDoNotesCellText(toDo->Text());
    default:
        return FView->GetFieldText(toDo, field, false);
    }
}

void TToDosForm::UpdateStatusCounts()
{
    using namespace ToDos;
    ToDos::TToDoStatusCounts counts;
    counts.ItemsInViewShow = Settings::Statusbar.ItemsInViewShow;
    counts.DurationShow = Settings::Statusbar.DurationShow;
    counts.SelectedInViewShow = Settings::Statusbar.SelectedInViewShow;
    counts.ContextParentCount = int(FSearchParents.size());
    // The shown rows of the tree, or the cards of the board while it shows.
    std::vector<TListTreeView *> trees{ToDosVT};
    // The board has one tree per column, so the counts are summed over all of them.
    if (BoardShown())
        trees = KanbanFrame1->Columns();
    for (TListTreeView *tree : trees) {
        const auto *model = static_cast<const TTreeModel *>(tree->model());
        // Collected once per tree, so that the loop over the nodes needs only a hash lookup for
        // each.
        QSet<const TTreeNode *> selected;
        for (const QModelIndex &index : tree->selectionModel()->selectedRows())
            selected.insert(model->nodeOf(index));
        for (const TTreeNode *node : model->allNodes()) {
            TToDo *toDo = tree == ToDosVT ? NodeToDo(node) : TKanbanFrame::CardToDo(node);
            if (!toDo)
                continue;
            const TDateTime duration = ToDoDuration(toDo->StartTime(), toDo->EndTime(), toDo->Completed());
            ++counts.ShownCount;
            counts.ShownDuration += duration;
            if (selected.contains(node)) {
                ++counts.SelectedCount;
                counts.SelectedDuration += duration;
            }
        }
    }
    const QString search = FindCB->text();
    const TToDoFoundLabel found = ToDoFoundLabel(search, Loading(), counts.ShownCount);
    FindLbl->setVisible(found.Visible);
    FindLbl->setText(found.Text);
    FindLbl->setStyleSheet(found.NothingFound ? QStringLiteral("color: red")
                                              : QStringLiteral("color: green"));
    FindCB->setStyleSheet(ToDoSearchBoxRed(search, counts.ShownCount) ? QStringLiteral("color: red")
                                                                      : QString());
    const QString text = ToDoStatusText(counts);
    // The signal goes out only when the text changes, while a visible form sets the panel text on
    // each call.
    if (text != FStatusText) {
        FStatusText = text;
        emit statusTextChanged(FStatusText);
    }
    if (isVisible() && ToDosServices().SetStatusPanelText)
        ToDosServices().SetStatusPanelText(statusItemsPanel, FStatusText);
}

// An empty optional turns column filtering off, whereas an engaged one, even with no lines, is
// still handed to the filter check.
void TToDosForm::SetColumnFilters(std::optional<QStringList> Lines)
{
    FColumnFilters = std::move(Lines);
    RebuildTree(false, QString());
}

// SkipField is passed on to the line check so that a caller can leave one field's filter out of
// the test.
bool TToDosForm::PassesColumnFilters(TToDo &ToDo, qint32 SkipField) const
{
    if (!FColumnFilters)
        return true;
    auto *item = static_cast<TQRVLItem *>(&ToDo);
    return ItemPassesFilterLines(
        *FColumnFilters,
        [&](qint32 Field) {
            return ToDos::ToDoColumnFilterValue(
                ToDo, Field, [&](qint32 F) { return FView->GetFieldText(item, F, false); });
        },
        ToDo.Tags(), ToDos::tfTags, SkipField);
}
