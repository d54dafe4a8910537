#include "modules/calendar/tasks_form.h"

#include "app/start/settings.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/plan_source.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/calendar_filters.h"
#include "modules/calendar/core/plan_item_values.h"
#include "modules/calendar/core/table_filter_texts.h"
#include "app/utils/search_query.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHash>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// A plan item names its event by the decimal item id in Resource; the event is found again through
// the list's id index. Unlike an object address, a stale id cannot reach a freed event: an event
// that left the list simply is not found.

namespace {

bool loadIsPlannerMode(int Mode)
{
    return Mode != TTasksForm::vmTable;
}

CalendarView::TPlanItemSettings loadPlanSettings()
{
    CalendarView::TPlanItemSettings s;
    s.EventDisplCat = Settings::Tasks.DisplCat;
    s.ToDoDisplCat = Settings::ToDos.DisplCat;
    s.AllDaySort = Settings::Tasks.AllDaySort;
    return s;
}

// What the plan item needs to know of E. The hint, E's full text, is left empty here: it reads
// reminders, participants and the series rule from the database, too dear for every item of a long
// range at every rebuild; the planners' mouse handling fills it when the item is first hovered.
CalendarView::TEventPlanFacts loadPlanFacts(TBaseTask *E, TSeriesEndDates *SeriesEnds)
{
    CalendarView::TEventPlanFacts f;
    auto *event = dynamic_cast<TTask *>(E);
    f.IsToDo = dynamic_cast<TToDo *>(E) != nullptr;
    f.Exclusive = event && event->Exclusive();
    f.AllDay = E->AllDay();
    f.CalendarStartTime = E->CalendarStartTime();
    f.CalendarEndTime = E->CalendarEndTime();
    f.Completion = E->Completion();
    f.SubjectHTML = E->SubjectHTML();
    f.Location = E->Location();
    f.LocationForMap = E->LocationForMap();
    f.TextHTML = E->TextHTML();
    f.ReadOnly = E->ReadOnly();
    f.Index = E->Index();
    f.Color = quint32(E->Color());
    if (const TCalendar *calendar = E->Calendar()) {
        f.CalendarName = calendar->Name();
        f.CalendarColor = quint32(calendar->Color());
        f.SubscriptionCalendar = calendar->CalendarType() == ctSubscription;
    }
    TCategory &category = E->Category();
    f.idCategory = category.idCategory();
    if (f.idCategory != 0) {
        f.CategoryName = category.Name();
        f.CategoryColor = quint32(category.Color());
    }
    f.PriorityIcon = PriorityIconIndex(E->Priority());
    f.ReminderTime = E->Reminder().Time();
    f.HasAttachments = !E->AttachmentNames().isEmpty();
    f.AccessIcon = AccessIconIndex(E, true);
    f.RecurrenceIcon = RecurrenceIconIndex(E, SeriesEnds);
    return f;
}

TSPBusyStatus loadBusy(CalendarView::TPlanBusy B)
{
    return B == CalendarView::TPlanBusy::Busy ? bsBusy : bsFree;
}

// The fields the values decide beyond those AddItem takes.
void loadApplyRest(TSPPlanItem *P, const CalendarView::TPlanItemValues &V)
{
    P->IsToDo = V.IsToDo;
    P->ClearCategories();
    for (const CalendarView::TPlanCategory &c : V.Categories)
        P->AddCategory(c.Name, TColor(c.Color));
    P->SetCornerButtonImageIndex(V.CornerButtonImageIndex);
    P->Hint = V.Hint;
    P->ReadOnly = V.ReadOnly;
    TSPPlanIcons &icons = P->Icons();
    icons.Clear();
    for (int i : V.Icons)
        icons.Add(i);
    P->ForcedOrder = V.ForcedOrder;
}

struct LoadSourceUpdate
{
    TSPCustomSource *Source;
    explicit LoadSourceUpdate(TSPCustomSource *S) : Source(S) { Source->BeginUpdate(); }
    ~LoadSourceUpdate() { Source->EndUpdate(); }
};

// Lends the rebuild's series ends to the plan items made meanwhile.
struct LoadSeriesEndsScope
{
    TSeriesEndDates *&Slot;
    LoadSeriesEndsScope(TSeriesEndDates *&S, TSeriesEndDates *Ends) : Slot(S) { Slot = Ends; }
    ~LoadSeriesEndsScope() { Slot = nullptr; }
};

// Whether E can belong to the range [From, To) as the load reads it: events ending after From (or
// at it, when they take no time) and to-dos ending after it or never, both starting before To.
// Errs towards keeping an item.
bool loadMayBeInRange(const TBaseTask *E, TDateTime From, TDateTime To)
{
    return E->StartTime() < To && (E->EndTime() >= From || E->EndTime() == 0);
}

} // namespace

void TTasksForm::TasksSourceRequestItems(TDateTime StartTime, TDateTime EndTime)
{
    if (StartTime == LoadedFrom && EndTime == LoadedTo)
        return;
    LoadedFrom = StartTime;
    LoadedTo = EndTime;
    TasksChanged = true;
    if (!Loading() && !FLoadsHeld)
        startLoad();
}

void TTasksForm::startLoad()
{
    startLoadOf(LoadedFrom, LoadedTo);
}

void TTasksForm::startLoadOf(TDateTime From, TDateTime To)
{
    StartViewLoadThread(&Tasks(), this, From, To);
    ++FLoadsStarted;
    FLoadRunning = true;
    FLoadFrom = From;
    FLoadTo = To;
}

void TTasksForm::startShownLoad(bool Again)
{
    TDateTime from = 0, to = 0;
    if (FTasksViewMode != vmTable || Settings::Tasks.FilterType != 0) {
        if (FTasksViewMode == vmTable && Settings::Tasks.FilterType == 1)
            ApplyDurationFilter(true);
        from = LoadedFrom;
        to = LoadedTo;
    }
    // The running load reads what a new one would: starting again only throws its work away.
    if (!Again && FLoadRunning && FLoadFrom == from && FLoadTo == to)
        return;
    startLoadOf(from, to);
}

void TTasksForm::ApplyDurationFilter(bool NoLoad)
{
    const int amount = CalendarView::RelativePeriodAmount(DuraAmmCB ? DuraAmmCB->currentText() : QString());
    Settings::Tasks.FilterAmmount = amount;
    UpdateDurationBar();
    CalendarView::TRelativePeriod period;
    period.Direction = Settings::Tasks.FilterDirection;
    period.Amount = amount;
    period.Units = Settings::Tasks.FilterUnits;
    const TDateTime today = std::floor(PlannerNow());
    const CalendarView::TLoadedRange range = CalendarView::RelativePeriodRange(period, today);
    if (range.From == LoadedFrom && range.To == LoadedTo)
        return;
    LoadedFrom = range.From;
    LoadedTo = range.To;
    if (NoLoad)
        return;
    TasksChanged = true;
    UpdateNavigationTexts();
    startLoad();
}

void TTasksForm::WMDataChanged()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    TQRVLItemList *loadedList = nullptr;
    QStringList *deleted = nullptr;
    TTaskList &tasks = Tasks();
    if (!TakeViewLoadResult(&tasks, loadedList, deleted))
        return;
    bool focusedChanged = false;
    {
        // Merged changes are no user edits: the undo stack does not hear of them.
        TMergeHandlerGuard handler(tasks);
        // The merge's changes pass unheard: the filter pop-up's verdicts of the rebuild go stale.
        ++*FEventChanges;
        const qint64 focusedID = FTasksViewMode == vmTable ? NodeItemID(TasksVT, FocusedRow()) : 0;
        const bool hadItems = tasks.Count() > 0;
        const int loadedCount = loadedList ? loadedList->Count() : 0;
        for (int i = 0; i < loadedCount; ++i) {
            TQRVLItem *loaded = loadedList->Get(i);
            TQRVLItem *existing = hadItems ? tasks.FindItem(loaded->idItem()) : nullptr;
            if (existing) {
                existing->Assign(*loaded, true);
                if (loaded->idItem() == focusedID)
                    focusedChanged = true;
            } else {
                tasks.AddNew(ItemTypeOfID(loaded->idItem()))->Assign(*loaded, true);
            }
        }
        if (deleted && !deleted->isEmpty()) {
            // The rows go before their events: a row must never name a freed event.
            if (FTasksViewMode == vmTable)
                DeleteNodesByIDs(TasksVT, *deleted);
            QSet<qint64> gone;
            gone.reserve(deleted->size());
            for (const QString &id : *deleted)
                gone.insert(id.toLongLong());
            tasks.DeleteWhere([&gone](TQRVLItem *Item) { return gone.contains(Item->idItem()); });
        }
        if (loadedCount > 0 || loadIsPlannerMode(FTasksViewMode))
            RebuildView(false, false, GetSelection(false), focusedChanged);
        else
            UpdateStatusText();
    }
    CancelViewLoadThread(&tasks);
    FLoadRunning = false;
    FListFrom = FLoadFrom;
    FListTo = FLoadTo;
    TasksChanged = false;
    CategoriesChanged = false;
    emit dataMerged();
}

void TTasksForm::RebuildView(bool KeepSelected, bool RebuildColumns, const QString &SelectIDs,
                             bool ForcePreview)
{
    if (Loading())
        return;
    {
        TLoadingGuard loading(this);
        ReloadColumnFilters();
        if (FFocusItemID != 0)
            FSelectedIDs.append(QString::number(FFocusItemID));
        else if (!SelectIDs.isEmpty())
            FSelectedIDs = SelectIDs.split(u',', Qt::SkipEmptyParts);
        if (loadIsPlannerMode(FTasksViewMode)) {
            if (TasksAddNewVT)
                TasksAddNewVT->hide();
            if (FActivePlanner)
                fillPlanner(KeepSelected);
        } else {
            rebuildTable(KeepSelected, RebuildColumns);
        }
        UpdateNavigationTexts();
        UpdateStatusText();
    }
    UpdatePreview(ForcePreview);
    emit viewRebuilt();
}

void TTasksForm::fillPlanner(bool KeepSelected)
{
    FActivePlanner->CancelEdit();
    LoadSourceUpdate update(TasksSource);
    const QString findText = FindCB ? FindCB->text() : QString();
    FActivePlanner->SetFindText(findText);
    FActivePlanner->SetSource(TasksSource);
    TasksSource->Clear();
    // The planner drops freed items from its selection only when the update ends; by then a new
    // item may sit at a freed one's address and would count as selected.
    FActivePlanner->ClearSelected();

    TTaskList &tasks = Tasks();
    if (CategoriesChanged) {
        tasks.LoadCategories();
        CategoriesChanged = false;
    }
    QSet<qint64> selected;
    selected.reserve(FSelectedIDs.size());
    for (const QString &id : std::as_const(FSelectedIDs))
        selected.insert(id.toLongLong());

    // The items are added in their final order, so the source needs no sort afterwards; the keys
    // are made once per item.
    struct Entry
    {
        TBaseTask *Event;
        CalendarView::TPlanOrderKey Key;
    };
    std::vector<Entry> entries;
    entries.reserve(size_t(tasks.Count()));
    const bool allDaySort = Settings::Tasks.AllDaySort;
    // The list still holds another range than the planner asks for (its load is on the way): the
    // items outside would only be laid out to be dropped by the merge.
    const bool otherRange = LoadedTo != 0 && (FListFrom != LoadedFrom || FListTo != LoadedTo);
    // The series ends are read together for the whole rebuild, not once per occurrence.
    std::optional<TSeriesEndDates> seriesEnds;
    if (FDB)
        seriesEnds.emplace(*FDB);
    QHash<QString, CalendarView::TPlanOrderKey> titleKeys;
    const std::shared_ptr<TTasksFilterPass> filters = StartFilterPass(findText, KeepSelected, 0);
    for (int i = 0; i < tasks.Count(); ++i) {
        TBaseTask *event = tasks.TBaseTaskList::Get(i);
        if (otherRange && !loadMayBeInRange(event, LoadedFrom, LoadedTo))
            continue;
        if (!EventPassesFilters(*filters, event))
            continue;
        if (seriesEnds)
            seriesEnds->Want(event);
        // The occurrences of a series share their title: its key is made once.
        const int forced = allDaySort ? 0 : event->Index();
        const QString &title = event->SubjectHTML();
        auto key = titleKeys.constFind(title);
        if (key == titleKeys.constEnd())
            key = titleKeys.insert(title, CalendarView::PlanItemOrderKey(forced, title));
        entries.push_back({event, {forced, key->TitleKey}});
    }
    std::sort(entries.begin(), entries.end(),
              [](const Entry &A, const Entry &B) { return CalendarView::PlanItemOrder(A.Key, B.Key) < 0; });
    // The planners paint their items: a screen reader learns them from the view's description,
    // the first titles in the order shown.
    constexpr int describedTitles = 30;
    QStringList titles;
    const LoadSeriesEndsScope ends(FSeriesEnds, seriesEnds ? &*seriesEnds : nullptr);
    for (const Entry &e : entries) {
        TSPPlanItem *item = PlanItemFromEvent(e.Event, nullptr);
        if (selected.contains(e.Event->idItem()))
            FActivePlanner->AddToSelected(item);
        if (titles.size() < describedTitles)
            titles << e.Event->Title();
    }
    if (int(entries.size()) > describedTitles)
        titles << QStringLiteral("\u2026");
    FActivePlanner->setAccessibleDescription(titles.join(QStringLiteral(", ")));
    // The row a former window showed is restored once; kept, every later rebuild (a merge
    // after an alert too) would scroll the planner back to it.
    if (SavedPlannerTopRow >= 0) {
        FActivePlanner->SetTopRow(SavedPlannerTopRow);
        SavedPlannerTopRow = -1;
    }
}

TSPPlanItem *TTasksForm::PlanItemFromEvent(TBaseTask *E, TSPPlanItem *Item)
{
    // A refill is the program's write, not the user's change: the busy test stays out of it.
    const bool wasLoading = Loading();
    setLoading(true);
    const auto loadingBack = qScopeGuard([this, wasLoading] { setLoading(wasLoading); });
    const CalendarView::TPlanItemValues v =
        CalendarView::PlanItemFromEventValues(loadPlanFacts(E, FSeriesEnds), loadPlanSettings());
    // Name and address on each line, as the day view draws them under the title.
    const QString participants = E->Participants().AsTextList(false);
    if (Item) {
        Item->SetTitle(v.Title);
        Item->SetLocation(v.Location);
        Item->SetParticipants(participants);
        Item->SetNotes(v.Notes);
        // Start first: an item keeps its end at or after its start, so an end set first could be
        // held at the old start.
        Item->SetStartTime(v.StartTime);
        Item->SetEndTime(v.EndTime);
        Item->SetAllDayEvent(v.AllDayEvent);
        Item->SetColor(TColor(v.Color));
        Item->SetBusyStatus(loadBusy(v.BusyStatus));
        Item->SetCompletion(v.Completion);
    } else {
        Item = TasksSource->AddItem(QString::number(E->idItem()), v.Title, v.Location, v.Notes, v.StartTime,
                                    v.EndTime, v.AllDayEvent, false, TColor(v.Color), loadBusy(v.BusyStatus),
                                    v.Completion, participants);
    }
    loadApplyRest(Item, v);
    // The item now shows what the event holds: nothing of it is the user's unsaved change.
    Item->AcceptChanges();
    return Item;
}

TBaseTask *TTasksForm::PlanItemEvent(const TSPPlanItem *Item) const
{
    if (!Item || Item->Resource().isEmpty())
        return nullptr;
    bool ok = false;
    const qint64 id = Item->Resource().toLongLong(&ok);
    if (!ok)
        return nullptr;
    return dynamic_cast<TBaseTask *>(Tasks().FindItem(id));
}

TBaseTask *TTasksForm::CurrentItem() const
{
    if (!loadIsPlannerMode(FTasksViewMode)) {
        const TTreeNode *row = FocusedRow();
        return row && row->kind == rkItem ? NodeTask(row) : nullptr;
    }
    if (!FActivePlanner || FActivePlanner->SelectedCount() == 0)
        return nullptr;
    const TSPPlanItem *first = FActivePlanner->GetSelectedItems(0);
    if (first->Resource().isEmpty())
        return nullptr;
    return PlanItemEvent(first);
}

int TTasksForm::SelectedItemCount() const
{
    if (!loadIsPlannerMode(FTasksViewMode))
        return int(TasksVT->selectionModel()->selectedRows().size());
    return FActivePlanner ? FActivePlanner->SelectedCount() : 0;
}

int TTasksForm::ShownItemCount(bool SelectedOnly) const
{
    if (loadIsPlannerMode(FTasksViewMode))
        return TasksSource->Count();
    if (!SelectedOnly) {
        tableTotals();
        return FTableCount;
    }
    const QItemSelectionModel *selection = TasksVT->selectionModel();
    int count = 0;
    const TTreeNode *root = TasksModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        const TTreeNode *row = root->child(i);
        // Section rows hold the event rows; they and the add-new row are no events themselves.
        const bool section = row->kind != rkItem && row->childCount() > 0;
        const QModelIndex parent = section ? TasksModel->index(i, 0) : QModelIndex();
        const int rows = section ? row->childCount() : 1;
        for (int r = 0; r < rows; ++r) {
            const TTreeNode *node = section ? row->child(r) : row;
            if (node->kind != rkItem)
                continue;
            if (SelectedOnly && !selection->isRowSelected(section ? r : i, parent))
                continue;
            ++count;
        }
    }
    return count;
}

qint64 TTasksForm::CalendarForNewItem()
{
    TCalendar *calendar = FocusedCalendar();
    if (calendar && !calendar->IsReadOnly() && !calendar->NetworkReadOnly())
        return calendar->idItem();
    return EnsureDefaultCalendar(*FDB, FocusedCalendarAccount(), false);
}

bool TTasksForm::EventPassesFilters(TBaseTask *E, const QString &FindText, bool KeepSelected, int Flags)
{
    return EventPassesFilters(*StartFilterPass(FindText, KeepSelected, Flags), E);
}

void TTasksForm::WMAttachmentsChanged()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    Tasks().ClearAttNamesLoaded();
    if (!loadIsPlannerMode(FTasksViewMode)) {
        TasksVT->viewport()->update();
        return;
    }
    const int attachmentIcon = 0;
    for (int i = 0; i < TasksSource->Count(); ++i) {
        TSPPlanItem *item = TasksSource->Items(i);
        TBaseTask *event = PlanItemEvent(item);
        if (!event)
            continue;
        TSPPlanIcons &icons = item->Icons();
        const bool has = !event->AttachmentNames().isEmpty();
        if (has && !icons.HasIcon(attachmentIcon)) {
            icons.Add(attachmentIcon);
        } else if (!has) {
            for (int k = icons.Count() - 1; k >= 0; --k)
                if (icons.GetItem(k) == attachmentIcon) {
                    icons.Delete(k);
                    break;
                }
        }
    }
    if (FActivePlanner)
        FActivePlanner->update();
}

void TTasksForm::WMRefreshView()
{
    if (!FDB || !FDB->Connected() || Loading())
        return;
    RebuildView(false, false, QString(), true);
}

void TTasksForm::SelectRecord(qint64 ID, const QString &Params)
{
    Q_UNUSED(Params);
    if (FindCB)
        FindCB->clear();
    RebuildView(false, false, QString::number(ID), true);
    bool tableFocused = false;
    if (FTasksViewMode == vmTable)
        if (TTreeNode *row = FindNodeByID(TasksVT, ID)) {
            const QModelIndex index = TasksModel->indexOf(row);
            TasksVT->setCurrentIndex(index);
            TasksVT->scrollTo(index);
            tableFocused = true;
        }
    if (FTasksViewMode == vmTable && !tableFocused)
        SwitchViewMode(vmDay);
    TDateTime D =
        FDB->ReadFieldAsDateTime(QStringLiteral("select StartTime from TaskEditView where idTask=:P0"), ID);
    if (D == 0)
        D = FDB->ReadFieldAsDateTime(QStringLiteral("select StartTime from ToDoEditView where idToDo=:P0"),
                                     ID);
    if (D == 0)
        D = FDB->ReadFieldAsDateTime(QStringLiteral("select EndTime from ToDoEditView where idToDo=:P0"), ID);
    if (D != 0)
        SetCalendarCurrentDate(D);
    if (!tableFocused)
        FView->SetSelectedID(ID);
}

QString TTasksForm::GetSelection(bool ForEdit)
{
    if (!loadIsPlannerMode(FTasksViewMode))
        return SelectedIDsText(TasksVT, ForEdit, true);
    QStringList ids;
    if (FActivePlanner) {
        for (const TSPPlanItem *item : FActivePlanner->SelectedItems()) {
            TBaseTask *event = PlanItemEvent(item);
            if (!event || (ForEdit && item->ReadOnly))
                continue;
            ids << QString::number(event->idItem());
        }
    }
    QString result = ids.join(u',');
    if (result.isEmpty() && !ForEdit)
        result = QString::number(FView->SelectedID());
    return result;
}

QString TTasksForm::GetDisplayed()
{
    if (!loadIsPlannerMode(FTasksViewMode))
        return AllNodeIDsText(TasksVT);
    QStringList ids;
    ids.reserve(TasksSource->Count());
    for (int i = 0; i < TasksSource->Count(); ++i)
        if (TBaseTask *event = PlanItemEvent(TasksSource->Items(i)))
            ids << QString::number(event->idItem());
    return ids.join(u',');
}

void TTasksForm::HandleCalendarDBEvent(const QString &Name)
{
    const bool active = MainWindowServices().CurrentModuleWindow &&
                        MainWindowServices().CurrentModuleWindow() == this && isVisible();
    if (Name == QLatin1String("TASK") || Name == QLatin1String("REMINDER")) {
        TasksChanged = true;
        // A load already running may have read before the change.
        FLoadRunning = false;
        if (active)
            startShownLoad();
    } else if (Name == QLatin1String("CATEGORY")) {
        CategoriesChanged = true;
        FCategories->Load();
        if (active)
            QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
    } else if (Name == QLatin1String("CALENDAR")) {
        if (active) {
            LoadCalendarsTree();
            QCoreApplication::postEvent(this, new QEvent(WM_REFRESHVIEW));
        }
    }
}
