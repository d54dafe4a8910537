#include "modules/calendar/tasks_form.h"

#include "controls/planner/base_planner.h"
#include "controls/planner/plan_source.h"
#include "items/modules/base_task.h"
#include "items/modules/event_list.h"
#include "ui/common/view_load_threads.h"

void TTasksForm::TasksSourceRequestItems(TDateTime StartTime, TDateTime EndTime)
{
    if (StartTime == LoadedFrom && EndTime == LoadedTo)
        return;
    LoadedFrom = StartTime;
    LoadedTo = EndTime;
    TasksChanged = true;
    if (!Loading())
        startLoad();
}

void TTasksForm::startLoad()
{
    StartViewLoadThread(&Tasks(), this, LoadedFrom, LoadedTo);
}

void TTasksForm::ApplyDurationFilter(bool NoLoad)
{
    Q_UNUSED(NoLoad);
}

void TTasksForm::WMDataChanged()
{
}

void TTasksForm::RebuildView(bool KeepSelected, bool RebuildColumns, const QString &SelectIDs,
                             bool ForcePreview)
{
    Q_UNUSED(KeepSelected);
    Q_UNUSED(RebuildColumns);
    Q_UNUSED(SelectIDs);
    Q_UNUSED(ForcePreview);
    emit viewRebuilt();
}

void TTasksForm::fillPlanner(bool KeepSelected)
{
    Q_UNUSED(KeepSelected);
}

TSPPlanItem *TTasksForm::PlanItemFromEvent(TBaseTask *E, TSPPlanItem *Item)
{
    Q_UNUSED(E);
    return Item;
}

TBaseTask *TTasksForm::PlanItemEvent(const TSPPlanItem *Item) const
{
    Q_UNUSED(Item);
    return nullptr;
}

TBaseTask *TTasksForm::CurrentItem() const
{
    return nullptr;
}

int TTasksForm::SelectedItemCount() const
{
    return 0;
}

int TTasksForm::ShownItemCount(bool SelectedOnly) const
{
    Q_UNUSED(SelectedOnly);
    return TasksSource->Count();
}

qint64 TTasksForm::CalendarForNewItem()
{
    return 0;
}

TCalendar *TTasksForm::FocusedCalendar() const
{
    return nullptr;
}

qint32 TTasksForm::FocusedCalendarAccount() const
{
    return 1;
}

bool TTasksForm::EventPassesFilters(TBaseTask *E, const QString &FindText, bool KeepSelected, int Flags)
{
    Q_UNUSED(E);
    Q_UNUSED(FindText);
    Q_UNUSED(KeepSelected);
    Q_UNUSED(Flags);
    return true;
}

void TTasksForm::WMAttachmentsChanged()
{
}

void TTasksForm::WMRefreshView()
{
}

void TTasksForm::SelectRecord(qint64 ID, const QString &Params)
{
    Q_UNUSED(ID);
    Q_UNUSED(Params);
}

QString TTasksForm::GetSelection(bool ForEdit)
{
    Q_UNUSED(ForEdit);
    return QString();
}

QString TTasksForm::GetDisplayed()
{
    return QString();
}

void TTasksForm::HandleCalendarDBEvent(const QString &Name)
{
    Q_UNUSED(Name);
}
