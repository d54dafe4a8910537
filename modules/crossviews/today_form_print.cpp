// The Today window's report: what its panes list, handed to the report builder above it.

#include "modules/crossviews/today_form.h"

#include "modules/crossviews/today_contacts_pane.h"
#include "modules/crossviews/today_messages_pane.h"
#include "modules/crossviews/today_services.h"

#include "app/start/settings.h"
#include "items/modules/base_task_list.h"
#include "items/modules/contact_dates.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"

#include <QStringList>

#include <set>

namespace {

// The pane's ids sorted and each once: an event over several days has a row on each of them.
QString distinctIDs(const QString &IDs)
{
    std::set<QString> ids;
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
        ids.insert(id.trimmed());
    return QStringList(ids.begin(), ids.end()).join(u',');
}

} // namespace

bool TTodayForm::PrepareReport(TReport &Report, TTaskView &TaskView, TToDoView &ToDoView, bool Flag)
{
    const auto &build = TodayServices().PrepareReport;
    if (!build)
        return false;
    TaskView.Load(0);
    const QString events = FTasksSubForm ? distinctIDs(FTasksSubForm->GetDisplayed()) : QString();
    // An empty id list would load every item of the kind.
    if (!events.isEmpty())
        TaskView.Tasks().Load(events, ScheduleItems);
    TaskView.Sort();

    ToDoView.Load(0);
    // The pane's own setting tells its flat list (0) from its trees; the printout indents as it does.
    ToDoView.SetViewMode(Settings::Today.ToDosViewMode == 0 ? 0 : 1);
    const QString toDos = FToDosSubForm ? FToDosSubForm->GetDisplayed() : QString();
    if (!toDos.isEmpty())
        ToDoView.ToDos().Load(toDos);
    ToDoView.Sort();

    // The pane's records belong to the program's list, which a refresh rebuilds: the report reads
    // a copy that lasts until the next one.
    auto dates = std::make_unique<TContactDateList>();
    if (FContSubForm)
        for (const TContactDate *date : FContSubForm->Dates())
            dates->Add(std::make_unique<TContactDate>(*date));
    FReportDates = std::move(dates);
    build(Report, TaskView, ToDoView, FMessagesSubForm ? &FMessagesSubForm->FolderView() : nullptr,
          *FReportDates, Flag);
    return true;
}
