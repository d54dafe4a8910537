/*
 * Shows agenda items under day rows, in the Today view or the side bar, and keeps them in step
 * with the database. StartLoad has a thread read the date range; WMDataChanged merges the result
 * into the list of FView and calls RebuildList, whose FillList turns the items into FRows and then
 * into tree nodes. FRows, FRowItems, the adapters and the two node maps describe the same rows and
 * are replaced together, so a row number holds only until the next rebuild. Static flags record
 * changes for hidden panes, which load when shown.
 */
#include "modules/calendar/agenda/tasks_sub_form.h"

#include "app/core/run_on_ui_thread.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/utils/weather_data.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/database_params.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "modules/calendar/agenda/agenda_delegate.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/tasks_form.h"
#include "modules/calendar/tasks_table_rows.h"
#include "ui/common/view_load_threads.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QHideEvent>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPalette>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// One flag per host kind and kind of change. They are kept apart so that a merge in the Today pane
// does not cancel the reload the side bar still owes, and the other way round; a database alert
// sets both flags of a pair.
bool TTasksSubForm::TodayTasksChanged = false;
bool TTasksSubForm::SideBarTasksChanged = false;
bool TTasksSubForm::TodayCategoriesChanged = false;
bool TTasksSubForm::SideBarCategoriesChanged = false;

TAgendaToDoPaneServices &AgendaToDoPaneServices()
{
    static TAgendaToDoPaneServices services;
    return services;
}

namespace {

constexpr int cmdShowInSchedule = 403;
constexpr int cmdReadOnly = 706;
constexpr int cmdAccessToggle = 707;
constexpr int cmdAdjustDates = 711;

TDateTime subFormNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// One alert request per database serves every pane on it: the database keeps requests by owner
// key and never drops one, so a pane made later at a freed pane's address would not be heard.
char g_agendaAlertKey;

// Panes enter at the end of FormCreate and leave in the destructor. The list holds panes of all
// databases, so dispatchAgendaAlert has to compare the database of each.
QList<QPointer<TTasksSubForm>> &livePanes()
{
    static QList<QPointer<TTasksSubForm>> panes;
    return panes;
}

void dispatchAgendaAlert(const TDB *Database, const QString &Name)
{
    // A copy: a handler may make or free a pane.
    const QList<QPointer<TTasksSubForm>> panes = livePanes();
    // The pointer is tested at each step because the handler of an earlier pane may have freed a
    // later one, whose QPointer in the copy is then null.
    for (const QPointer<TTasksSubForm> &pane : panes)
        if (pane && pane->Database() == Database)
            pane->HandleEventPaneDBEvent(Name);
}

void setUserShortcut(QAction *Action, int Command)
{
    if (!Action)
        return;
    // A lookup that gives 0 leaves the action's present shortcut as it is.
    if (const int code = LookupShortcut(Command, true))
        Action->setShortcut(ShortCutToKeySequence(code));
}

// Counts the top rows and their direct children, which is as deep as FillList builds: three day
// rows with 2, 0 and 1 items give 6.
int totalRowCount(const TTreeModel &Model)
{
    int count = 0;
    for (const auto &top : Model.root()->children)
        count += 1 + top->childCount();
    return count;
}

} // namespace

TTasksSubForm::TTasksSubForm(TDB *DB, TAgendaHost Host, QWidget *Parent)
    : TSyncForm(Parent), FDB(DB), FHost(Host)
{
    FormCreate();
}

// Leaving the pane list first keeps alerts away from a half-destroyed pane, and the load is
// cancelled while the list that identifies it still exists.
TTasksSubForm::~TTasksSubForm()
{
    livePanes().removeIf([this](const QPointer<TTasksSubForm> &P) { return !P || P == this; });
    CancelViewLoadThread(&Tasks());
    // The rows name items of the event list, which goes before the list does.
    TasksVT->CancelEditNode();
    TasksModel->clear();
    DetachFromChildren(this);
}

void TTasksSubForm::FormCreate()
{
    setObjectName(FHost == TAgendaHost::Today ? QStringLiteral("TasksSubFrm")
                                              : QStringLiteral("SideBarTasksSubFrm"));
    FView = std::make_unique<TTaskView>(FDB);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    TasksModel = new TTreeModel(2, this);
    TasksModel->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        // What a screen reader hears of an item row; the pane paints every row itself.
        if (Role != Qt::DisplayRole || Column != 1)
            return {};
        const TBaseTask *item = ItemOfRow(RowOfNode(&Node));
        return item ? QVariant(item->Title()) : QVariant();
    });
    // Only item rows carry a box, and only in the Today view.
    TasksModel->setCheckable(FHost == TAgendaHost::Today);
    TasksModel->setCheckColumn(1);
    // FillList gives a node an item only when it places it under a day, so day rows and other top
    // rows have no box.
    TasksModel->setCheckableRow(
        [](const TTreeNode &Node) { return Node.kind == Agenda::arkItem && Node.item; });
    TasksModel->setChecking([this](TTreeNode &Node, bool Checked) { return TasksVTChecking(Node, Checked); });
    connect(TasksModel, &TTreeModel::nodeChecked, this, [this](TTreeNode *Node) { TasksVTChecked(Node); });

    TasksVT = new TAgendaTreeView(this, this);
    TasksVT->setObjectName(QStringLiteral("TasksVT"));
    TasksVT->setModel(TasksModel);
    TasksVT->setFrameShape(QFrame::NoFrame);
    {
        // A light face colour; the side bar gives its list the window colour instead.
        QPalette pal = TasksVT->palette();
        pal.setColor(QPalette::Base, pal.color(QPalette::Midlight));
        TasksVT->setPalette(pal);
    }
    TasksVT->setHeaderHidden(true);
    TasksVT->header()->setStretchLastSection(false);
    TasksVT->header()->setSectionResizeMode(0, QHeaderView::Fixed);
    TasksVT->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    TasksVT->setIndentation(0);
    TasksVT->setRootIsDecorated(false);
    TasksVT->setItemsExpandable(false);
    TasksVT->setExpandsOnDoubleClick(false);
    // MeasureRows gives rows their own heights; with uniform heights the view would take the
    // height of the first row for the whole list.
    TasksVT->setUniformRowHeights(false);
    TasksVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TasksVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    TasksVT->setDragEnabled(true);
    TasksVT->setAcceptDrops(true);
    TasksVT->setDragDropMode(QAbstractItemView::DragDrop);
    TasksVT->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TasksVT->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    TasksVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TasksVT->NoFocusRect = true;
    TasksVT->CanEditCell = [this](const QModelIndex &Cell) { return TasksVTEditing(Cell); };
    TasksVT->OnCreateEditor = [this](const QModelIndex &Node, int Column) {
        return TasksVTCreateEditor(Node, Column);
    };
    TasksDelegate = new TAgendaDelegate(this);
    TasksVT->setItemDelegate(TasksDelegate);
    layout->addWidget(TasksVT);
    ScrollTimer = new QTimer(this);
    ScrollTimer->setInterval(25);
    CreatePaintState();
    CreateActions();

    // Done after the widgets, model and actions exist, because an alert may call into the pane as
    // soon as it is listed.
    livePanes().append(this);
    // The callback captures the database and no pane, so it stays usable after this pane is freed.
    // A connection that is closed or is not a TDatabase gets no alert request.
    if (auto *database = dynamic_cast<TDatabase *>(FDB); database && database->Connected())
        database->AddEventAlert(QStringLiteral("TASK,CATEGORY"), &g_agendaAlertKey,
                                [database](const QString &Name) { dispatchAgendaAlert(database, Name); });
    // The first show loads.
    TasksChangedFlag() = true;
}

// The list belongs to FView, so this may be called only after FormCreate has made the view. Its
// address is also the key under which a load is started, taken and cancelled.
TTaskList &TTasksSubForm::Tasks() const
{
    return FView->Tasks();
}

bool TTasksSubForm::event(QEvent *Event)
{
    if (Event->type() == WM_DATACHANGED) {
        WMDataChanged();
        return true;
    }
    if (Event->type() == WM_REFRESHVIEW) {
        WMRefreshView();
        return true;
    }
    if (Event->type() == WM_TODAYPANECHANGED) {
        emit todayPaneChanged();
        return true;
    }
    return TSyncForm::event(Event);
}

void TTasksSubForm::showEvent(QShowEvent *Event)
{
    // The tasks flag is cleared only after a merge. A load that was started for it and then
    // cancelled by hiding the pane therefore starts again at the next show.
    TSyncForm::showEvent(Event);
    // Shown by its host (not restored by the desktop): catch up on changes missed while hidden.
    if (!Event->spontaneous() && TasksChangedFlag())
        StartLoad();
}

void TTasksSubForm::hideEvent(QHideEvent *Event)
{
    // A minimised main window keeps its load running.
    if (!Event->spontaneous()) {
        CancelViewLoadThread(&Tasks());
        FLoadRunning = false;
    }
    TSyncForm::hideEvent(Event);
}

// The range is worked out afresh from the clock and the settings at each call, so two calls can
// differ when midnight passes or an option changes. Code that needs the range of the rows on
// screen uses what FillList kept, as DateOfRow does.
Agenda::TAgendaRange TTasksSubForm::Range() const
{
    Agenda::TAgendaRangeInput in;
    in.SideBarDate = FSideBarDate;
    in.Today = subFormNow();
    in.TasksPreview = Settings::Today.TasksPreview;
    in.TasksPreviewPrior = Settings::Today.TasksPreviewPrior;
    in.ShowOnlyWorkDays = Settings::Tasks.ShowOnlyWorkDays;
    in.WorkDays = Settings::Tasks.WorkDays;
    return Agenda::AgendaRange(in);
}

int TTasksSubForm::VisibleDaysCount() const
{
    return Range().VisibleDaysCount();
}

TDateTime TTasksSubForm::BaseDate() const
{
    // A side-bar date of 0 means that none is set, and today is used. The floor drops the time of
    // day: 46000.75 becomes 46000.
    return std::floor(FSideBarDate != 0 ? FSideBarDate : subFormNow());
}

// Only starts the reading: the rows stay as they are until WMDataChanged takes the result under
// the same list address. Without an open database nothing starts and FLoadRunning is left alone.
void TTasksSubForm::StartLoad()
{
    if (!FDB || !FDB->Connected())
        return;
    const Agenda::TAgendaRange range = Range();
    StartViewLoadThread(&Tasks(), this, range.LoadFrom, range.LoadTo);
    FLoadRunning = true;
}

bool &TTasksSubForm::TasksChangedFlag()
{
    return FHost == TAgendaHost::Today ? TodayTasksChanged : SideBarTasksChanged;
}

bool &TTasksSubForm::CategoriesChangedFlag()
{
    return FHost == TAgendaHost::Today ? TodayCategoriesChanged : SideBarCategoriesChanged;
}

void TTasksSubForm::UpdateData()
{
    if (!FDB || !FDB->Connected())
        return;
    if (!IsSideBar()) {
        UpdateWeather();
    } else {
        TasksModel->setCheckable(false);
    }
    UpdateFont();
    SetTimeColumnWidth();
    setUserShortcut(AdjustDates, cmdAdjustDates);
    FView->Load(0);
    // The rows are rebuilt from the items already in memory before the load starts, so the side
    // bar shows the picked date at once and fills in what is missing after the merge. It loads at
    // every call, while the Today view loads only when its range has moved.
    if (IsSideBar()) {
        RebuildList(GetSelection(false));
        StartLoad();
        return;
    }
    RebuildList(GetSelection(false));
    // The day moved on or the settings changed since the last merge.
    if (Agenda::AgendaRangeMoved(FLastLoadStartDate, FLastLoadEndDate, Range()))
        StartLoad();
    setUserShortcut(ShowInSch, cmdShowInSchedule);
    setUserShortcut(ReadOnly, cmdReadOnly);
    setUserShortcut(AccessToggle, cmdAccessToggle);
}

void TTasksSubForm::SaveData()
{
    // An open editor is ended before the view is stored, and this happens even when the database
    // is closed.
    TasksVT->EndEditNode();
    if (FDB && FDB->Connected())
        FView->Store();
}

void TTasksSubForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    SetTimeColumnWidth();
}

void TTasksSubForm::UpdateWeather()
{
    // The old forecast is dropped before the request, so nothing is painted from it while the
    // answer is under way.
    SetCurrentWeather(nullptr);
    TasksVT->viewport()->update();
    // The answer comes from the download thread, perhaps after the pane is gone: the forecast is
    // still the program's then.
    RequestWeatherData([self = QPointer<TTasksSubForm>(this)](std::shared_ptr<const TWeatherData> Data) {
        // The inner function uses Data and self by reference, so it has to run before this
        // callback returns. The pane pointer is tested inside it, on the user-interface thread
        // where panes are freed.
        RunOnUiThread([&] {
            // The hand-over drops a forecast made more than nine days ago.
            DeliverWeather(std::move(Data));
            if (self)
                self->WeatherReceived();
        });
    });
}

void TTasksSubForm::WeatherReceived()
{
    // Painters hold their own reference to the forecast they paint from: the one replaced here
    // lives on until they let go.
    if (const std::shared_ptr<const TWeatherData> current = CurrentWeather();
        current && IsWeatherOutdated(*current, subFormNow()))
        SetCurrentWeather(nullptr);
    // Repaints in both cases: a fresh forecast has to appear and an outdated one has to vanish.
    TasksVT->viewport()->update();
}

// The handlers are emptied before the new stack registers, so the list no longer reports to the
// old one; a null stack leaves it with no handlers. The stack passed must be a TItemUndoStack,
// because the cast does not check it.
void TTasksSubForm::SetUndoStack(TUndoStack *Stack)
{
    if (Stack == FUndoStack)
        return;
    TTaskList &tasks = Tasks();
    tasks.OnBeforeChange = nullptr;
    tasks.OnStore = nullptr;
    tasks.OnDelete = nullptr;
    FUndoStack = Stack;
    if (auto *stack = static_cast<TItemUndoStack *>(Stack))
        stack->RegisterList(tasks);
}

// ---- rows

int TTasksSubForm::RowOfNode(const TTreeNode *Node) const
{
    // An unknown or null node gives -1, which the lookups by row number answer with null or an
    // invalid index. Callers can therefore chain them without tests of their own.
    return FRowOfNode.value(Node, -1);
}

int TTasksSubForm::RowOfIndex(const QModelIndex &Index) const
{
    return Index.isValid() ? RowOfNode(TasksModel->nodeOf(Index)) : -1;
}

TTreeNode *TTasksSubForm::NodeOfRow(int Row) const
{
    return Row >= 0 && size_t(Row) < FNodeOfRow.size() ? FNodeOfRow[size_t(Row)] : nullptr;
}

QModelIndex TTasksSubForm::IndexOfRow(int Row, int Column) const
{
    const TTreeNode *node = NodeOfRow(Row);
    return node ? TasksModel->indexOf(node, Column) : QModelIndex();
}

// Gives null for day rows and for numbers out of range, so this is also the test for an item row.
// The pointer is good until the next merge or rebuild.
TBaseTask *TTasksSubForm::ItemOfRow(int Row) const
{
    if (Row < 0 || Row >= FRows.Rows.size())
        return nullptr;
    const Agenda::TAgendaRow &row = FRows.Rows[Row];
    if (row.Kind != Agenda::arkItem || row.ItemIndex < 0 || row.ItemIndex >= FRowItems.size())
        return nullptr;
    return FRowItems[row.ItemIndex];
}

int TTasksSubForm::FocusedRow() const
{
    return RowOfIndex(TasksVT->currentIndex());
}

TBaseTask *TTasksSubForm::FocusedItem() const
{
    return ItemOfRow(FocusedRow());
}

TDateTime TTasksSubForm::DateOfRow(int Row) const
{
    // The base date kept by FillList belongs to the rows on screen, even if FSideBarDate has
    // changed since. Before the first fill it is 0 and the current base date stands in.
    const TDateTime base = FRowsBaseDate != 0 ? FRowsBaseDate : BaseDate();
    return Agenda::AgendaDateOfRow(FRows, Row, base, subFormNow());
}

// The focused item comes first if it is selected, then the others in row order. An item that spans
// several days has a row in each but is named once: with item 12 on three days and item 7 focused
// below them, all selected, the result is 7, 12. ForEdit leaves out read-only items.
QStringList TTasksSubForm::SelectedIDs(bool ForEdit) const
{
    QStringList ids;
    const QItemSelectionModel *selection = TasksVT->selectionModel();
    if (!selection)
        return ids;
    const auto add = [&](int Row) {
        const TBaseTask *item = ItemOfRow(Row);
        if (!item || (ForEdit && item->ReadOnly()))
            return;
        const QString id = QString::number(FRows.Rows[Row].id);
        if (!ids.contains(id))
            ids << id;
    };
    const int focused = FocusedRow();
    if (focused >= 0 && selection->isSelected(IndexOfRow(focused)))
        add(focused);
    for (int r = 0; r < FRows.Rows.size(); ++r)
        if (FRows.Rows[r].Kind == Agenda::arkItem && selection->isSelected(IndexOfRow(r)))
            add(r);
    return ids;
}

QString TTasksSubForm::GetSelection(bool ForEdit)
{
    const QStringList ids = SelectedIDs(ForEdit);
    if (!ids.isEmpty())
        return ids.join(u',');
    // When the selection yields no id, the focused item stands in, under the same read-only rule.
    const TBaseTask *focused = FocusedItem();
    if (!focused || (ForEdit && focused->ReadOnly()))
        return {};
    return QString::number(focused->idItem());
}

QString TTasksSubForm::GetDisplayed()
{
    QStringList ids;
    // One id per item row: an item shown on two days appears twice, unlike in SelectedIDs.
    for (const Agenda::TAgendaRow &row : std::as_const(FRows.Rows))
        if (row.Kind == Agenda::arkItem)
            ids << QString::number(row.id);
    return ids.join(u',');
}

void TTasksSubForm::SelectRecords(const QString &IDs)
{
    QList<qint64> wanted;
    for (const QString &part : IDs.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            wanted << id;
    }
    QItemSelectionModel *selection = TasksVT->selectionModel();
    if (wanted.isEmpty() || !selection)
        return;
    // Looks for a wanted row that is not selected yet. If there is none, either because all are
    // selected or because no wanted item is shown, the present selection stays, including other
    // rows in it.
    bool missing = false;
    for (int r = 0; r < FRows.Rows.size() && !missing; ++r)
        missing = FRows.Rows[r].Kind == Agenda::arkItem && wanted.contains(FRows.Rows[r].id) &&
                  !selection->isSelected(IndexOfRow(r));
    if (!missing)
        return;
    // The to-do pane asked: its own selection is not handed back to it.
    TLoadingGuard loading(this);
    QItemSelection rows;
    int current = -1;
    for (int r = 0; r < FRows.Rows.size(); ++r) {
        const Agenda::TAgendaRow &row = FRows.Rows[r];
        if (row.Kind != Agenda::arkItem || !wanted.contains(row.id))
            continue;
        rows.select(IndexOfRow(r, 0), IndexOfRow(r, 1));
        // The first matching row becomes current, but gives way to the first row of the id named
        // first. For "9,4" and rows with ids 4, 9, 9 the current row goes from the first to the
        // second and stays there.
        if (current < 0 || (row.id == wanted.first() && FRows.Rows[current].id != wanted.first()))
            current = r;
    }
    selection->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (current >= 0) {
        // NoUpdate moves the focus without touching the selection just made.
        selection->setCurrentIndex(IndexOfRow(current), QItemSelectionModel::NoUpdate);
        TasksVT->scrollTo(IndexOfRow(current));
    }
}

// Keeps the order of FRowItems, one entry per item. The ItemIndex of a built row is used directly
// on FRowItems, so skipping an item here would shift the rows after it to wrong items.
QList<Agenda::TAgendaItemFacts> TTasksSubForm::ItemFacts() const
{
    QList<Agenda::TAgendaItemFacts> facts;
    facts.reserve(FRowItems.size());
    for (TBaseTask *item : FRowItems) {
        Agenda::TAgendaItemFacts f;
        f.id = item->idItem();
        f.CalendarStartTime = item->CalendarStartTime();
        f.CalendarEndTime = item->CalendarEndTime();
        f.Private = item->Status() == isPrivate;
        f.Completion = item->Completion();
        f.idCategory = item->Category().idCategory();
        const TCalendar *calendar = item->Calendar();
        // An item without a calendar counts as not shown.
        f.CalendarShown = calendar && calendar->Selected();
        facts << f;
    }
    return facts;
}

// ---- loading, merging, rebuilding

void TTasksSubForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    {
        Agenda::TAgendaRangeInput in;
        in.Today = subFormNow();
        in.TasksPreview = Settings::Today.TasksPreview;
        in.TasksPreviewPrior = Settings::Today.TasksPreviewPrior;
        in.ShowOnlyWorkDays = Settings::Tasks.ShowOnlyWorkDays;
        in.WorkDays = Settings::Tasks.WorkDays;
        const Agenda::TAgendaRange today = Agenda::AgendaRange(in);
        // UpdateData compares these bounds with the current range to decide whether the Today view
        // must load again. The side bar loads at each update and does not read them.
        FLastLoadStartDate = today.LoadFrom;
        FLastLoadEndDate = today.LoadTo;
    }
    TQRVLItemList *loadedList = nullptr;
    QStringList *deleted = nullptr;
    TTaskList &tasks = Tasks();
    if (!TakeViewLoadResult(&tasks, loadedList, deleted))
        return;
    {
        TMergeHandlerGuard handler(tasks);
        // Taken before any row goes: a row must never name a freed item.
        const QString selection = GetSelection(false);
        const bool hadItems = tasks.Count() > 0;
        const int loadedCount = loadedList ? loadedList->Count() : 0;
        for (int i = 0; i < loadedCount; ++i) {
            TQRVLItem *loaded = loadedList->Get(i);
            // In a list that was empty before the merge there is nothing to find, so the search is
            // skipped. An item already present is overwritten in place, which keeps its address
            // valid for the rows that name it.
            TQRVLItem *existing = hadItems ? tasks.FindItem(loaded->idItem()) : nullptr;
            if (existing)
                existing->Assign(*loaded, true);
            else
                tasks.AddNew(ItemTypeOfID(loaded->idItem()))->Assign(*loaded, true);
        }
        const bool removed = deleted && !deleted->isEmpty();
        if (removed) {
            {
                // The rows go before their items, last row first.
                TLoadingGuard loading(this);
                QSet<qint64> gone;
                gone.reserve(deleted->size());
                for (const QString &id : std::as_const(*deleted))
                    gone.insert(id.toLongLong());
                // An item can have a row on each of its days, so the whole list is walked instead
                // of stopping at the first match.
                for (int r = int(FRows.Rows.size()) - 1; r >= 0; --r)
                    if (FRows.Rows[r].Kind == Agenda::arkItem && gone.contains(FRows.Rows[r].id))
                        if (TTreeNode *node = NodeOfRow(r))
                            TasksModel->deleteNode(node);
                tasks.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
            }
            // The kept rows no longer match their row numbers: rebuilt below.
        }
        // The guard above ends with its block, before this call, because RebuildList returns at
        // once while Loading() holds. Until FillList has run, FRowItems and the node maps may
        // still name deleted items and nodes, so nothing may look up a row in between.
        if (loadedCount > 0 || removed)
            RebuildList(selection);
        else
            MeasureRows();
    }
    CancelViewLoadThread(&tasks);
    FLoadRunning = false;
    TasksChangedFlag() = false;
    CategoriesChangedFlag() = false;
    emit dataMerged();
}

void TTasksSubForm::WMRefreshView()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    // No ids are passed, so the selection after the rebuild rests on FSelectedID.
    RebuildList(QString());
}

void TTasksSubForm::HandleEventPaneDBEvent(const QString &Name)
{
    if (Name.compare(QLatin1String("TASK"), Qt::CaseInsensitive) == 0) {
        // Both hosts are marked although only this pane was called: a pane that is hidden, or not
        // made yet, finds the flag when it is shown.
        TodayTasksChanged = true;
        SideBarTasksChanged = true;
        if (isVisible())
            StartLoad();
    } else if (Name.compare(QLatin1String("CATEGORY"), Qt::CaseInsensitive) == 0) {
        TodayCategoriesChanged = true;
        SideBarCategoriesChanged = true;
        // A category change needs no reading of tasks. The posted refresh rebuilds the rows after
        // the alert has returned, and FillList reloads the categories because the flag is set.
        if (isVisible())
            QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
    }
}

void TTasksSubForm::RebuildList(const QString &SelectIDs)
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    if (TCalendarList *calendars = Tasks().Calendars())
        calendars->LoadAll();
    {
        TLoadingGuard loading(this);
        // Must come before FillList, which hands FSelectedID to AgendaBuildRows to mark the
        // selected and focused rows.
        FSelectedID = Agenda::AgendaSelectedIDAfterRebuild(SelectIDs, FSelectedID);
        const int visibleDays = VisibleDaysCount();
        // Judged on the old rows, before FillList replaces them. When the answer is no, Offset
        // keeps its earlier value, and that is the position restored below.
        if (Agenda::AgendaKeepScrollOffset(totalRowCount(*TasksModel), visibleDays))
            Offset = QPoint(TasksVT->horizontalScrollBar()->value(), TasksVT->verticalScrollBar()->value());
        TasksVT->setUpdatesEnabled(false);
        // Painting comes back however the block is left; otherwise the list would stay frozen.
        const auto updatesBack = qScopeGuard([this] { TasksVT->setUpdatesEnabled(true); });
        // An editor left open would belong to a node that FillList is about to destroy.
        TasksVT->CancelEditNode();
        FillList();
        MeasureRows();
        // The layout has to follow the measuring and precede the scroll bars: their ranges come
        // from it, and a value beyond the range is cut down to it.
        TasksVT->doItemsLayout();
        TasksVT->horizontalScrollBar()->setValue(Offset.x());
        TasksVT->verticalScrollBar()->setValue(Offset.y());
        // The old position is restored first, so this scrolls only as far as needed to bring the
        // focused row into view, or the anchor row when none is focused.
        if (FRows.FocusedRow >= 0)
            TasksVT->scrollTo(IndexOfRow(FRows.FocusedRow));
        else if (FRows.AnchorRow >= 0)
            TasksVT->scrollTo(IndexOfRow(FRows.AnchorRow), QAbstractItemView::EnsureVisible);
    }
    // Posted, so that todayPaneChanged is emitted from event() after the rebuild has finished and
    // its loading guard is gone.
    if (!IsSideBar())
        QCoreApplication::postEvent(this, new QEvent(WM_TODAYPANECHANGED));
}

void TTasksSubForm::FillList()
{
    TTaskList &tasks = Tasks();
    // Each host clears only its own flag, so the other pane still reloads the categories for its
    // own list.
    if (CategoriesChangedFlag()) {
        tasks.LoadCategories();
        CategoriesChangedFlag() = false;
    }
    const Agenda::TAgendaRange range = Range();
    // With no days in the range the last day offset is given as -1.
    FWeatherHits.Reset(range.DayOffsets.isEmpty() ? -1 : range.DayOffsets.last());
    if (!IsSideBar()) {
        FView->SetShowCategoriesText(
            ReadDatabaseParam(*FDB, QString::fromLatin1(TodayTasksShowCategoriesParam), 0));
        FView->SetModified(false);
    }

    // The days list their items by start time.
    QList<TBaseTask *> items;
    items.reserve(tasks.Count());
    // The schedule holds to-dos beside the events: each is taken as the task it is.
    for (int i = 0; i < tasks.Count(); ++i)
        items << tasks.TBaseTaskList::Get(i);
    // The stable sort keeps items with the same start in list order, so they do not change places
    // from one rebuild to the next.
    std::stable_sort(items.begin(), items.end(),
                     [](const TBaseTask *A, const TBaseTask *B) { return A->StartTime() < B->StartTime(); });
    FRowItems = items;

    Agenda::TAgendaFilter filter;
    filter.SideBar = range.SideBar;
    filter.HidePrivate = PrivateHiddenInModule[0];
    filter.HideCompleted = Settings::Today.TasksHideCompl;
    filter.ShowCategories = Agenda::AgendaCategoryFilter(FView->ShowCategoriesText());
    filter.Now = subFormNow();
    // ItemFacts reads FRowItems, which is why that list is set before this call. One item can
    // yield several rows, all with the same ItemIndex.
    FRows = Agenda::AgendaBuildRows(range, ItemFacts(), filter, FSelectedID);
    FRowsBaseDate = range.BaseDate;

    // One adapter per item, shared by all its rows. They are built aside because the old nodes
    // still point to the old adapters until rebuildRows has replaced them.
    std::vector<std::unique_ptr<TTaskRowItem>> adapters;
    adapters.reserve(size_t(FRowItems.size()));
    for (TBaseTask *item : std::as_const(FRowItems)) {
        adapters.push_back(std::make_unique<TTaskRowItem>());
        adapters.back()->Task = item;
    }
    // Emptied before the nodes go: a lookup during the rebuild then gets -1 or null, not a freed
    // node.
    FRowOfNode.clear();
    FNodeOfRow.assign(size_t(FRows.Rows.size()), nullptr);
    TasksModel->rebuildRows([&](TTreeNode &Root) {
        Root.children.clear();
        TTreeNode *day = nullptr;
        for (int r = 0; r < FRows.Rows.size(); ++r) {
            const Agenda::TAgendaRow &row = FRows.Rows[r];
            auto node = std::make_unique<TTreeNode>();
            node->kind = row.Kind;
            TTreeNode *raw = node.get();
            // Rows come in display order, so an item belongs to the last day row before it. The
            // raw pointers stay valid when the owning pointers move into the child lists.
            if (row.Kind == Agenda::arkItem && day) {
                node->item = adapters[size_t(row.ItemIndex)].get();
                // The box is ticked only at a full 100; an item at 99 shows it empty.
                node->checked = FRowItems[row.ItemIndex]->Completion() == 100;
                node->parent = day;
                day->children.push_back(std::move(node));
            } else {
                node->parent = &Root;
                Root.children.push_back(std::move(node));
                if (row.Kind == Agenda::arkDay)
                    day = raw;
            }
            FNodeOfRow[size_t(r)] = raw;
            FRowOfNode.insert(raw, r);
        }
    });
    // The old rows are gone: their adapters may go too.
    FRowAdapters = std::move(adapters);
    // New nodes start collapsed and the user cannot expand them, so without this call only the top
    // rows would show.
    TasksVT->expandAll();

    if (QItemSelectionModel *selection = TasksVT->selectionModel()) {
        QItemSelection selected;
        for (int r = 0; r < FRows.Rows.size(); ++r)
            if (FRows.Rows[r].Selected)
                selected.select(IndexOfRow(r, 0), IndexOfRow(r, 1));
        // Replaces the whole selection in one step. The current row is set afterwards with
        // NoUpdate, which keeps several selected rows selected.
        selection->select(selected, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        if (FRows.FocusedRow >= 0)
            selection->setCurrentIndex(IndexOfRow(FRows.FocusedRow), QItemSelectionModel::NoUpdate);
    }
    // Reset because the row numbers have just been given out anew.
    FArrowNode = -1;
}
