/*
 * Builds the calendar's event table, fills it with the events that pass the filters and sums them
 * up for the status text. createTable makes the grid, the add-new table laid over it and their
 * models; rebuildTable later runs a refill in a fixed order: end open editors, make a new add-new
 * event, set up columns if needed, fill and group the rows, then restore selection and scroll
 * position. Rows are tree nodes whose items come from FRowPool and point at an event. Under the
 * root stand the add-new placeholder, then rows without a section, then the sections, and several
 * checks look at the last child alone to tell whether the table is grouped. FTableCount and
 * FTableDuration belong together, and a count of -1 marks both as stale.
 */
#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/utils/search_query.h"
#include "app/widgets/colors.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/base_planner.h"
#include "items/core/item.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_table_delegate.h"
#include "modules/calendar/tasks_table_rows.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int tableTextItems = 244;    // "%d items"
constexpr int tableTextDuration = 838; // the duration caption
constexpr int tableTextSelected = 1725;
constexpr int tableTextColumnHint = 2320; // "Column "%s""
constexpr int tableTextTable = 3809;      // piece 6: the table view's name

// Goes through the TQRVLItem base before the pointer becomes void*, because a base part may have
// another address than the whole object. tableTaskOf takes the same steps backwards, so the two
// must be used as a pair.
void *tableViewItem(TBaseTask *Task)
{
    return static_cast<TQRVLItem *>(Task);
}

TBaseTask *tableTaskOf(void *Item)
{
    return static_cast<TBaseTask *>(static_cast<TQRVLItem *>(Item));
}

bool tableIsSection(const TTreeNode &Node)
{
    return CalendarView::SectionKindOfRow(Node.kind) != CalendarView::tskNone;
}

// Covers the row both while it only shows its prompt and while an event is being typed into it.
bool tableIsAddNew(const TTreeNode &Node)
{
    return Node.kind == rkNewEntry || Node.kind == rkNewEntryEditing;
}

// The header shows a picture instead of the caption for the fields that show only an icon.
bool tableFieldHasHeaderImage(qint32 Field)
{
    switch (Field) {
    case 201:
    case 202:
    case 209:
    case 210:
    case 216:
    case 217:
        return true;
    default:
        return false;
    }
}

TDateTime tableNow()
{
    return PlannerNow();
}

using TTableSectionBuckets =
    std::array<std::vector<std::unique_ptr<TTreeNode>>, CalendarView::TableSectionKindCount>;

// The section an event row goes under; tskNone for the rows that stay under the root.
int tableRowSection(const TBaseTask *Task, const CalendarView::TTableSectionDays &Days)
{
    // A missing task and an event without a date both end as tskNone. Callers use any other result
    // directly as an index into the buckets, so they must test for tskNone first.
    const int kind = Task ? CalendarView::SectionKindOf(Task->StartTime(), Task->Completion(), Days)
                          : CalendarView::tskNone;
    return kind == CalendarView::tskNoDate ? int(CalendarView::tskNone) : kind;
}

// A section row under Root for each filled bucket, in the kinds' order, holding its rows.
void tableAppendSections(TTreeNode &Root, TTableSectionBuckets &Buckets)
{
    // Appends at the end of Root, so rows already placed there stay above the sections. The
    // function is also handed filled buckets only once: their rows are moved out.
    for (int kind = 0; kind < CalendarView::TableSectionKindCount; ++kind) {
        std::vector<std::unique_ptr<TTreeNode>> &bucket = Buckets[size_t(kind)];
        if (bucket.empty())
            continue;
        auto section = std::make_unique<TTreeNode>();
        section->kind = quint8(CalendarView::SectionRowKind(kind));
        section->parent = &Root;
        // The rows must point at the section before they are moved into it. The section lives on
        // the heap, so its address stays the same when its unique_ptr moves into Root.
        for (std::unique_ptr<TTreeNode> &row : bucket)
            row->parent = section.get();
        section->children = std::move(bucket);
        Root.children.push_back(std::move(section));
    }
}

} // namespace

void TTasksForm::createTable()
{
    // The pool comes first because the row items of both models are taken from it. The method is
    // meant for one run per form: it creates the layout, both tables, the models and the timers
    // anew.
    FRowPool = std::make_unique<TTaskRowPool>();
    auto *layout = new QVBoxLayout(TableSubPan);
    layout->setContentsMargins(0, 0, 0, 0);

    TasksVT = new TTasksTableView(TableSubPan);
    TasksVT->setObjectName(QStringLiteral("TasksVT"));
    TasksModel = new TTreeModel(1, TasksVT);
    TasksModel->setCheckable(true);
    // Sections and the add-new placeholder get no check box in the grid; ticking a row here ends
    // in TasksVTChecked, which stores an event.
    TasksModel->setCheckableRow([](const TTreeNode &Node) { return Node.kind == rkItem; });
    TasksModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        // Only event rows are chosen; the table takes drops only from the side-bar to-do pane.
        Flags &= ~(Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        if (Node.kind != rkItem)
            Flags &= ~Qt::ItemIsSelectable;
        return Flags;
    });
    TasksModel->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
            return {};
        const CalendarView::TTableSectionKind section = CalendarView::SectionKindOfRow(Node.kind);
        if (section != CalendarView::tskNone) {
            // A section has text in its first column alone; GroupTableRowsIntoSections spans that
            // column over the whole row.
            if (Column != 0)
                return {};
            // The caption depends on whether the section is open and on its number of rows, so it
            // is worked out on request and not kept in the node.
            const QModelIndex index = TasksModel->indexOf(&Node);
            return CalendarView::SectionCaption(section, !TasksVT->isExpanded(index), Node.childCount());
        }
        TBaseTask *task = NodeTask(&Node);
        if (!task)
            return {};
        // The placeholder shows its prompt in the title column and nothing elsewhere, although its
        // item points at a real event whose fields would otherwise appear here.
        if (tableIsAddNew(Node) && Node.kind == rkNewEntry)
            return Column == ColumnOfField(206) ? LangText(1830) : QString();
        return FView->GetFieldText(tableViewItem(task), ColumnField(Column), false);
    });
    TasksVT->setModel(TasksModel);
    auto *header = new TListHeaderView(TasksVT);
    TasksVT->setHeader(header);
    header->setSectionsClickable(true);
    header->setSectionsMovable(true);
    header->setStretchLastSection(false);
    // The header asks for a column's secondary sort order when it needs it, so the view's sort
    // fields remain the one place where the order is kept.
    header->setSortOrderSource(
        [this](int Column) { return SecondarySortOrder(ColumnField(Column), FView->SortFields()); });
    connect(header, &TListHeaderView::sortClicked, this, &TTasksForm::TasksVTHeaderClick);
    TasksVT->setRootIsDecorated(false);
    TasksVT->setIndentation(0);
    TasksVT->setUniformRowHeights(false);
    TasksVT->setItemsExpandable(true);
    TasksVT->setExpandsOnDoubleClick(false);
    TasksVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TasksVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    TasksVT->setDragEnabled(false);
    TasksVT->setMouseTracking(true);
    TasksVT->setItemDelegate(new TTasksTableDelegate(this, TasksVT));
    TasksVT->AfterPaint = [this](QPainter &Painter) { TasksVTAfterPaint(Painter); };
    // The columns are fitted first because TasksVTResize then copies the grid's horizontal scroll
    // value, which depends on the column widths.
    TasksVT->OnResize = [this] {
        fitTableColumns();
        TasksVTResize();
    };
    // The counted rows hold until the rows change.
    const auto recount = [this] { FTableCount = -1; };
    // A count of -1 makes tableTotals walk the rows at its next call. Nothing is counted here, so
    // a burst of model signals costs one walk at most.
    connect(TasksModel, &QAbstractItemModel::modelReset, this, recount);
    connect(TasksModel, &QAbstractItemModel::layoutChanged, this, recount);
    connect(TasksModel, &QAbstractItemModel::rowsInserted, this, recount);
    connect(TasksModel, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(TasksModel, &QAbstractItemModel::rowsMoved, this, recount);
    connect(TasksVT, &QTreeView::expanded, this,
            [this](const QModelIndex &Row) { TasksVTCollapsed(Row, true); });
    connect(TasksVT, &QTreeView::collapsed, this,
            [this](const QModelIndex &Row) { TasksVTCollapsed(Row, false); });
    layout->addWidget(TasksVT);
    TasksVT->setAccessibleName(LangTextPart(tableTextTable, 6));

    // The add-new row lies over the grid's first line, which the grid keeps free with a
    // placeholder row of the same event.
    TasksAddNewVT = new TTasksTableView(TableSubPan);
    TasksAddNewVT->setObjectName(QStringLiteral("TasksAddNewVT"));
    AddNewModel = new TTreeModel(1, TasksAddNewVT);
    AddNewModel->setCheckable(true);
    // The check box appears once the row has become an event being typed; in its idle state the
    // row shows just the prompt.
    AddNewModel->setCheckableRow([](const TTreeNode &Node) { return Node.kind == rkNewEntryEditing; });
    AddNewModel->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        if (Role != Qt::DisplayRole && Role != Qt::AccessibleTextRole)
            return {};
        TBaseTask *task = NodeTask(&Node);
        if (!task)
            return {};
        if (Node.kind == rkNewEntry)
            return Column == ColumnOfField(206) ? LangText(1830) : QString();
        return FView->GetFieldText(tableViewItem(task), ColumnField(Column), false);
    });
    TasksAddNewVT->setModel(AddNewModel);
    // The header is hidden but still decides widths, order and visibility of the cells, which
    // rebuildTable copies from the grid's header.
    TasksAddNewVT->header()->hide();
    TasksAddNewVT->setRootIsDecorated(false);
    TasksAddNewVT->setIndentation(0);
    TasksAddNewVT->setUniformRowHeights(false);
    TasksAddNewVT->setFrameShape(QFrame::NoFrame);
    // The bars are hidden, yet the horizontal one still holds the scroll position: TasksVTResize
    // sets it to the grid's value to keep the cells under their columns.
    TasksAddNewVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TasksAddNewVT->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TasksAddNewVT->setSelectionMode(QAbstractItemView::SingleSelection);
    TasksAddNewVT->setMouseTracking(true);
    TasksAddNewVT->setItemDelegate(new TTasksTableDelegate(this, TasksAddNewVT));
    TasksAddNewVT->setAccessibleName(LangText(1830));
    TasksAddNewVT->hide();

    ShowTaskTimer = new QTimer(this);
    ShowTaskTimer->setObjectName(QStringLiteral("ShowTaskTimer"));
    // Single shot with 100 ms: starting the timer again while it waits begins the wait anew, so
    // quick repeats lead to one call of the handler.
    ShowTaskTimer->setInterval(100);
    ShowTaskTimer->setSingleShot(true);
    connect(ShowTaskTimer, &QTimer::timeout, this, &TTasksForm::ShowTaskTimerTimer);
    EditAddNewTimer = new QTimer(this);
    EditAddNewTimer->setObjectName(QStringLiteral("EditAddNewTimer"));
    EditAddNewTimer->setInterval(100);
    EditAddNewTimer->setSingleShot(true);
    connect(EditAddNewTimer, &QTimer::timeout, this, &TTasksForm::EditAddNewTimerTimer);

    // Wiring comes last because it connects to both tables, their models, header and scroll bar.
    // wireTableInput runs first: wireTableEditing gives the add-new table a click handler only if
    // none is set yet.
    wireTableInput();
    wireTableEditing();
}

// An index means something only to the model of its own tree, so the tree picks the model. Any
// other tree gives null.
TTreeNode *TTasksForm::NodeOf(const TListTreeView *Tree, const QModelIndex &Index) const
{
    if (Tree == TasksVT)
        return TasksModel->nodeOf(Index);
    if (Tree == TasksAddNewVT)
        return AddNewModel->nodeOf(Index);
    return nullptr;
}

// Gives null for a null node and for a node without an item; tableAppendSections sets none on
// section rows. An item is taken to be a TTaskRowItem, so nothing else may be hung on these nodes.
TBaseTask *TTasksForm::NodeTask(const TTreeNode *Node) const
{
    if (!Node || !Node->item)
        return nullptr;
    return static_cast<const TTaskRowItem *>(Node->item)->Task;
}

// Column is the logical column, which keeps its number when the user drags it to another place in
// the header.
qint32 TTasksForm::ColumnField(int Column) const
{
    return FView->GetFieldID(Column);
}

// The position in the field list is also the logical column, because BuildTableColumns makes one
// column per field in list order. A hidden field keeps its column, and callers treat a negative
// result as a field that is not in the list.
int TTasksForm::ColumnOfField(qint32 Field) const
{
    return FView->Fields().IndexOfField(Field);
}

// This is the row with the current index, which need not be selected and may be a section or the
// placeholder; callers have to check its kind or task.
TTreeNode *TTasksForm::FocusedRow() const
{
    return TasksModel ? TasksModel->nodeOf(TasksVT->currentIndex()) : nullptr;
}

// The state is kept in the settings by section kind and not in the rows, because each fill throws
// the section nodes away and makes new ones.
bool TTasksForm::SectionKindCollapsed(int Kind)
{
    return CalendarView::SectionKindCollapsed(Settings::Tasks.CollapsedSections, Kind);
}

void TTasksForm::SetSectionKindCollapsed(int Kind, bool Collapsed)
{
    Settings::Tasks.CollapsedSections =
        CalendarView::SetSectionKindCollapsed(Settings::Tasks.CollapsedSections, Kind, Collapsed);
}

// Field i becomes column i in both models, hidden fields included, so column numbers from either
// table can be passed to ColumnField. Both counts must be set before the texts, pictures and sizes
// that refer to the columns.
void TTasksForm::BuildTableColumns()
{
    TFieldList &fields = FView->Fields();
    const int count = fields.Count();
    QStringList captions;
    QStringList hints;
    captions.reserve(count);
    for (int i = 0; i < count; ++i) {
        TField *field = fields.Get(i);
        // A column with a picture gets an empty caption, but its tool tip still carries the
        // field's name.
        captions << (tableFieldHasHeaderImage(field->idField()) ? QString() : field->Name().toUpper());
        hints << LangText(tableTextColumnHint).replace(QLatin1String("%s"), field->Name());
    }
    TasksModel->setColumnCount(count);
    AddNewModel->setColumnCount(count);
    TasksModel->setHeaderToolTips(hints);
    TasksModel->setHeaderTexts(captions);
    for (int i = 0; i < count; ++i)
        TasksModel->setHeaderImage(i, TableHeaderImage(fields.Get(i)->idField()));
    QHeaderView *header = TasksVT->header();
    for (int i = 0; i < count; ++i) {
        TField *field = fields.Get(i);
        header->setSectionHidden(i, !field->Visible());
        // A width of 0 or less leaves the section at the size it has.
        if (field->Width() > 0)
            header->resizeSection(i, field->Width());
    }
    const int title = ColumnOfField(206);
    // The check box sits in the title column. With the fields 201, 206, 204 the title is column 1
    // and so is the check column; without field 206 it falls back to column 0.
    TasksModel->setCheckColumn(title >= 0 ? title : 0);
    AddNewModel->setCheckColumn(title >= 0 ? title : 0);
    AddNewModel->setHeaderTexts(captions);
    ApplyViewSortToHeader(header, nullptr);
}

// Replaces the grid's rows in one model rebuild: filter, sort, then hand the old nodes out again
// to the passing events. Outside table mode it fills the active planner, if there is one, and
// leaves the table alone.
void TTasksForm::FillTableRows(bool KeepSelected)
{
    if (!tableMode()) {
        if (FActivePlanner)
            fillPlanner(KeepSelected);
        return;
    }
    TTaskList &tasks = Tasks();
    // Reloaded before the filter pass starts, so that the pass sees the current categories;
    // clearing the flag saves the reload at the next fill.
    if (CategoriesChanged) {
        tasks.LoadCategories();
        CategoriesChanged = false;
    }
    const QString findText = FindCB->text();
    std::vector<void *> passing;
    passing.reserve(size_t(tasks.Count()));
    // The verdicts are kept for the column filter pop-up, which then needs no pass of its own.
    const std::shared_ptr<TTasksFilterPass> filters = StartFilterPass(findText, KeepSelected, 0, true, true);
    // The index goes along with the event because the pass notes its verdicts by position, so the
    // list must not change during the loop.
    for (int i = 0; i < tasks.Count(); ++i) {
        TBaseTask *event = tasks.TBaseTaskList::Get(i);
        if (EventPassesFilters(*filters, event, i))
            passing.push_back(tableViewItem(event));
    }
    keepFilterVerdicts(*filters);
    // The passing items are put in the view's order once, with their sort values made once each,
    // instead of sorting the tree by comparing rows.
    FView->SortItems(passing);
    // Null when quick add is off or no add-new event exists. Otherwise its placeholder counts
    // towards the two rows that grouping needs: one event with the placeholder makes 2 and is
    // grouped, one event alone makes 1 and is not.
    TBaseTask *addNew = Settings::Tasks.QuickAdd ? AddNewEvent() : nullptr;
    // With date sections on, each row goes straight under its section while its event is at hand:
    // the grouping then has no rows to move and the rows are reset once.
    const bool grouped = Settings::Tasks.InGroups && passing.size() + (addNew ? 1 : 0) > 1;
    // Unsorted, the view orders by calendar first, which scatters the dates of a date section
    // (to-dos, having no calendar, before every event): there the dates lead and the view's order
    // only breaks their ties. A sort the user chose is kept.
    if (grouped && FView->SortFields().isEmpty())
        std::stable_sort(passing.begin(), passing.end(), [](void *A, void *B) {
            return tableTaskOf(A)->StartTime() < tableTaskOf(B)->StartTime();
        });
    // The days are taken once for the whole fill, so rows cannot fall under different notions of
    // today if the clock passes midnight meanwhile. Ungrouped fills never look at them.
    const CalendarView::TTableSectionDays days =
        grouped ? CalendarView::TableSectionDays(tableNow(), Settings::Tasks.FirstDay)
                : CalendarView::TTableSectionDays();
    TTableSectionBuckets buckets;
    // Counted while each event is at hand: the status text and the paint need no walk over the rows.
    TDateTime total = 0;

    TasksModel->rebuildRows([&](TTreeNode &Root) {
        // The rows of the last fill in tree order, out of their sections, reused in order: a refill
        // of a long table makes no new rows.
        std::vector<std::unique_ptr<TTreeNode>> old;
        old.reserve(Root.children.size());
        std::unique_ptr<TTreeNode> placeholder;
        // Takes the old tree apart: rows inside sections and rows under the root end up in one
        // flat list, and the placeholder is set aside so that it is not reused for an event.
        for (std::unique_ptr<TTreeNode> &row : Root.children) {
            if (tableIsSection(*row)) {
                for (std::unique_ptr<TTreeNode> &child : row->children)
                    old.push_back(std::move(child));
            } else if (tableIsAddNew(*row) && !placeholder) {
                placeholder = std::move(row);
            } else {
                old.push_back(std::move(row));
            }
        }
        // What is left here are emptied pointers and the old section nodes, which are destroyed
        // now. Pointers to a section row do not outlive a fill.
        Root.children.clear();
        Root.children.reserve(passing.size() + 1);
        if (addNew) {
            if (!placeholder) {
                placeholder = std::make_unique<TTreeNode>();
                placeholder->item = FRowPool->Acquire(addNew);
            }
            // A reused placeholder still points at the event of an earlier fill, which
            // ResetAddNewEvent has since replaced, so the pointer is set each time.
            static_cast<TTaskRowItem *>(placeholder->item)->Task = addNew;
            placeholder->kind = rkNewEntry;
            placeholder->checked = false;
            placeholder->parent = &Root;
            // The placeholder has to be the first row, since the add-new table covers the grid's
            // first line.
            Root.children.push_back(std::move(placeholder));
        } else if (placeholder) {
            // Dropping the node alone would not hand its item back, so the item is released to the
            // pool by hand.
            FRowPool->Release(placeholder->item);
        }
        size_t reused = 0;
        for (void *p : passing) {
            TBaseTask *task = tableTaskOf(p);
            std::unique_ptr<TTreeNode> row;
            // Nodes are matched by position, not by event. With 5 old rows and 3 passing events,
            // rows 0 to 2 get new tasks and the items of rows 3 and 4 are released below; with 3
            // old rows and 5 events, 2 rows are made.
            if (reused < old.size()) {
                row = std::move(old[reused++]);
                static_cast<TTaskRowItem *>(row->item)->Task = task;
            } else {
                row = std::make_unique<TTreeNode>();
                row->item = FRowPool->Acquire(task);
            }
            row->kind = rkItem;
            // Writing the field directly sends no nodeChecked signal, whose handler TasksVTChecked
            // would store the event. Only a completion of exactly 100 counts as checked.
            row->checked = task->Completion() == 100;
            // Right for rows that stay under the root; tableAppendSections sets the parent again
            // for those in a bucket.
            row->parent = &Root;
            const int section = grouped ? tableRowSection(task, days) : CalendarView::tskNone;
            total += task->CalendarEndTime() - task->CalendarStartTime();
            if (section != CalendarView::tskNone)
                buckets[size_t(section)].push_back(std::move(row));
            else
                Root.children.push_back(std::move(row));
        }
        for (; reused < old.size(); ++reused)
            FRowPool->Release(old[reused]->item);
        // Sections go in last, after the placeholder and the rows without a section.
        // GroupTableRowsIntoSections and rebuildTable rely on this when they test only the last
        // child.
        tableAppendSections(Root, buckets);
    });
    // Set after the rebuild, because a reset signal sent by it runs the recount handler, which
    // would put the count back to -1.
    FTableCount = int(passing.size());
    FTableDuration = total;
}

// Groups the rows if the fill has not done so, then opens the sections and spans their captions.
// Rows that are already sectioned skip straight to the second part.
void TTasksForm::GroupTableRowsIntoSections(bool Grouped)
{
    TTreeNode *root = TasksModel->root();
    // A fill with sections on has put the rows under theirs already; after another every row
    // stands under the root.
    const bool sectioned = root->childCount() > 0 && tableIsSection(*root->child(root->childCount() - 1));
    if (!sectioned) {
        // The same limit as in FillTableRows: a single row, be it an event or the placeholder,
        // gets no section.
        if (!Grouped || root->childCount() <= 1)
            return;
        const CalendarView::TTableSectionDays days =
            CalendarView::TableSectionDays(tableNow(), Settings::Tasks.FirstDay);
        TTableSectionBuckets buckets;
        TasksModel->rebuildRows([&](TTreeNode &Root) {
            std::vector<std::unique_ptr<TTreeNode>> kept;
            for (std::unique_ptr<TTreeNode> &row : Root.children) {
                // The placeholder is not of kind rkItem, so it stays under the root and keeps its
                // first place.
                const int section = row->kind == rkItem ? tableRowSection(NodeTask(row.get()), days)
                                                        : int(CalendarView::tskNone);
                if (section != CalendarView::tskNone)
                    buckets[size_t(section)].push_back(std::move(row));
                else
                    kept.push_back(std::move(row));
            }
            Root.children = std::move(kept);
            tableAppendSections(Root, buckets);
        });
        // If no row fell into a section, for example because none has a date, there is nothing to
        // open or span. rebuildTable then works out the row heights itself.
        if (root->childCount() == 0 || !tableIsSection(*root->child(root->childCount() - 1)))
            return;
    }
    // The sections open while the rows still wait for their layout, which only notes them; the
    // rows are then laid out once, before the spans: with spans set, laying out looks every row up
    // among them, and sections opened one by one would lay their rows out one section at a time.
    for (int row = 0; row < root->childCount(); ++row) {
        const CalendarView::TTableSectionKind kind = CalendarView::SectionKindOfRow(root->child(row)->kind);
        if (kind != CalendarView::tskNone && !SectionKindCollapsed(kind))
            TasksVT->expand(TasksModel->index(row, 0));
    }
    TasksVT->doItemsLayout();
    for (int row = 0; row < root->childCount(); ++row)
        if (tableIsSection(*root->child(row)))
            TasksVT->setFirstColumnSpanned(row, QModelIndex(), true);
}

// Refills the table around what the user sees. The old scroll position is read before the rows go,
// and selection and scrolling come last because they need the new rows in their final places.
void TTasksForm::rebuildTable(bool KeepSelected, bool RebuildColumns)
{
    const Settings::TTasksSection &t = Settings::Tasks;
    if (t.FilterType >= 1)
        SyncTableDatePickers();
    // Whether any event row shows, without counting a long table's rows.
    const TTreeNode *shown = TasksModel->root();
    const bool anyShown = std::any_of(shown->children.begin(), shown->children.end(), [](const auto &Row) {
        return Row->kind == rkItem || (tableIsSection(*Row) && !Row->children.empty());
    });
    // With only the placeholder showing, the scroll bars tell nothing about the events; keeping
    // the older offset lets the table return to it once events show again.
    if (anyShown)
        SavedTableOffset =
            QPoint(TasksVT->horizontalScrollBar()->value(), TasksVT->verticalScrollBar()->value());
    // The rows are about to be replaced under any open editor.
    if (TasksVT->IsEditing())
        TasksVT->CancelEditNode();
    if (TasksAddNewVT->IsEditing())
        TasksAddNewVT->CancelEditNode();
    // This points at a section node, and the fill below destroys those.
    FMenuSectionRow = nullptr;
    TasksVT->setUpdatesEnabled(false);
    // A guard, so painting is switched on again even if a step below throws. Row heights are
    // worked out here only for a table without sections; with them, doItemsLayout has done it.
    const auto updated = qScopeGuard([this] {
        // The sections' rows were laid out with them.
        const TTreeNode *root = TasksModel->root();
        if (root->childCount() == 0 || !tableIsSection(*root->child(root->childCount() - 1)))
            RecalcNodeHeights(TasksVT);
        TasksVT->setUpdatesEnabled(true);
    });

    // Emptying the tree of its sections does not end the rebuild: a table left empty by them
    // would otherwise never fill again.
    ResetAddNewEvent();
    // The first rebuild sets up the columns whatever the caller asks for, since the rows need
    // them.
    if (RebuildColumns || !FTableColumnsBuilt) {
        BuildTableColumns();
        FTableColumnsBuilt = true;
        fitTableColumns();
    }
    TasksAddNewVT->setVisible(t.QuickAdd);
    AddNewModel->rebuildRows([&](TTreeNode &Root) {
        // The items return to the pool before their nodes are destroyed, as in FillTableRows. The
        // row is made anew each time because its event has just been replaced.
        for (std::unique_ptr<TTreeNode> &row : Root.children)
            FRowPool->Release(row->item);
        Root.children.clear();
        // With quick add off the model stays empty; addNewRow then gives null and the handlers of
        // the add-new row do nothing.
        if (!t.QuickAdd)
            return;
        auto row = std::make_unique<TTreeNode>();
        row->kind = rkNewEntry;
        row->item = FRowPool->Acquire(AddNewEvent());
        row->parent = &Root;
        Root.children.push_back(std::move(row));
    });
    if (t.QuickAdd) {
        QHeaderView *from = TasksVT->header();
        QHeaderView *to = TasksAddNewVT->header();
        // Both headers share logical column numbers, so visibility and width carry over by index.
        // The place on screen is compared separately, because the user can drag the grid's
        // columns.
        for (int i = 0; i < from->count(); ++i) {
            to->setSectionHidden(i, from->isSectionHidden(i));
            to->resizeSection(i, from->sectionSize(i));
            const int visual = to->visualIndex(i);
            if (visual != from->visualIndex(i))
                to->moveSection(visual, from->visualIndex(i));
        }
        TasksVTResize();
    }

    FillTableRows(KeepSelected);
    GroupTableRowsIntoSections(t.InGroups);
    // Selection is restored by item ID, since a reused node may now stand for a different event.
    SelectNodesByIDs(TasksVT, FSelectedIDs);
    // CommitAddNewRow leaves the ID of a newly stored event here, so the grid scrolls to it
    // instead of back to the old offset. scrollTo also opens a collapsed section around the row.
    // The ID is cleared afterwards and so works for one rebuild.
    if (FFocusItemID != 0) {
        if (TTreeNode *focused = FindNodeByID(TasksVT, FFocusItemID))
            TasksVT->scrollTo(TasksModel->indexOf(focused));
    } else {
        TasksVT->horizontalScrollBar()->setValue(SavedTableOffset.x());
        TasksVT->verticalScrollBar()->setValue(SavedTableOffset.y());
    }
    FFocusItemID = 0;
}

// The total of all rows comes from the cache. The selected total is summed at each call, because a
// change of selection does not mark the cache as stale.
TDateTime TTasksForm::TableRowsDuration(bool SelectedOnly) const
{
    if (!SelectedOnly) {
        tableTotals();
        return FTableDuration;
    }
    TDateTime total = 0;
    // selectedRows gives one index per row, not one per cell, so an event is counted once however
    // many columns show.
    for (const QModelIndex &row : TasksVT->selectionModel()->selectedRows()) {
        const TTreeNode *node = TasksModel->nodeOf(row);
        if (!node || node->kind != rkItem)
            continue;
        if (const TBaseTask *task = NodeTask(node))
            total += task->CalendarEndTime() - task->CalendarStartTime();
    }
    return total;
}

// Const, yet it fills the cached count and duration on first need. FTableDuration may be read only
// after this call, as it is stale whenever the count is -1.
void TTasksForm::tableTotals() const
{
    if (FTableCount >= 0)
        return;
    // Every row in tree order, inside collapsed sections too; section and add-new rows are no
    // events. Kept until the rows change: the status text and the paint of an empty search ask
    // for it again and again.
    int count = 0;
    TDateTime total = 0;
    const TTreeNode *root = TasksModel->root();
    const auto add = [&](const TTreeNode *Node) {
        if (Node->kind != rkItem)
            return;
        ++count;
        if (const TBaseTask *task = NodeTask(Node))
            total += task->CalendarEndTime() - task->CalendarStartTime();
    };
    for (int i = 0; i < root->childCount(); ++i) {
        const TTreeNode *row = root->child(i);
        add(row);
        // Two levels are enough: a section holds its events directly, and events have no rows
        // below them.
        for (int r = 0; r < row->childCount(); ++r)
            add(row->child(r));
    }
    FTableCount = count;
    FTableDuration = total;
}

void TTasksForm::UpdateStatusText()
{
    UpdateFoundLabel();
    const int shown = ShownItemCount(false);
    TDateTime total = 0;
    if (tableMode()) {
        total = TableRowsDuration(false);
    } else {
        // The planner has no cached totals, so its items are summed here; items without an event
        // behind them are skipped.
        for (int i = 0; i < TasksSource->Count(); ++i)
            if (TBaseTask *task = PlanItemEvent(TasksSource->Items(i)))
                total += task->CalendarEndTime() - task->CalendarStartTime();
    }
    // Trimmed, so a search of nothing but spaces does not turn the text red when the view is
    // empty. In other cases the application's text colour is put back, which undoes an earlier
    // red.
    const QString findText = FindCB->text().trimmed();
    QPalette findColors = FindCB->palette();
    findColors.setColor(QPalette::Text, shown == 0 && !findText.isEmpty()
                                            ? QColor(255, 0, 0)
                                            : QGuiApplication::palette().color(QPalette::Text));
    FindCB->setPalette(findColors);

    const Settings::TStatusbarSection &bar = Settings::Statusbar;
    const QString gap(6, u' ');
    QString text;
    if (bar.ItemsInViewShow)
        text = LangText(tableTextItems).replace(QLatin1String("%d"), QString::number(shown));
    // A total of 0 is left out instead of being shown as an empty duration.
    if (bar.DurationShow && total != 0)
        text += gap + LangText(tableTextDuration) + QStringLiteral(": ") + DurationToText(total, false);
    const int selected = SelectedItemCount();
    // A single selected item adds nothing to the text; from 2 on, their number appears, followed
    // by their own duration if that is switched on and not 0.
    if (bar.SelectedInViewShow && selected > 1) {
        text += gap + LangText(tableTextSelected) + QStringLiteral(": ") + QString::number(selected);
        TDateTime selectedTotal = 0;
        if (tableMode()) {
            selectedTotal = TableRowsDuration(true);
        } else if (FActivePlanner) {
            for (const TSPPlanItem *item : FActivePlanner->SelectedItems())
                if (TBaseTask *task = PlanItemEvent(item))
                    selectedTotal += task->CalendarEndTime() - task->CalendarStartTime();
        }
        if (bar.DurationShow && selectedTotal != 0)
            text += gap + LangText(tableTextDuration) + QStringLiteral(": ") +
                    DurationToText(selectedTotal, false);
    }
    // The later parts start with the six-space gap. If the item count is switched off, the text
    // would begin with that gap, and trimming removes it.
    FStatusText = text.trimmed();
    // The text is kept even while the form is hidden, but only a visible form writes to the
    // window's status bar, so it does not overwrite what another form shows there.
    if (isVisible() && MainWindowServices().SetStatusText)
        MainWindowServices().SetStatusText(1, FStatusText);
}
