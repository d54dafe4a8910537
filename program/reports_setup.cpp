#include "program/reports_setup.h"

#include "app/start/settings.h"
#include "modules/calendar/core/lunar_dates.h"
#include "db/database.h"
#include "items/modules/base_task_list.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "reports/dialogs/print_dialogs.h"
#include "reports/engine/report.h"
#include "reports/page_setup.h"
#include "reports/preview/preview_form.h"
#include "reports/report_services.h"
#include "reports/reports_dm.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"

#include <memory>

namespace {

// Freed at exit; it holds plain state only.
std::unique_ptr<TReportsDM> &programReportsDM()
{
    static std::unique_ptr<TReportsDM> dm;
    return dm;
}

// The events of the ids (events and scheduled to-dos), built as the calendar printout of the
// view mode and range, previewed at once.
void previewEvents(const TModulePrintRequest &Request)
{
    TMainForm *main = MainForm();
    if (!main)
        return;
    TTaskView view(&main->Database());
    view.Load(0);
    view.Tasks().SetLoadPrivate(Settings::Options.ExportPrivate);
    if (!Request.Ids.isEmpty())
        view.Tasks().Load(Request.Ids, ScheduleItems);
    TReport report;
    ReportsDM->BuildCalendarReport(report, &view, Request.From, Request.To, Request.CalendarViewMode, -1, -1,
                                   0);
    PreviewReportModal(report, Request.Owner);
}

void printEvents(const TModulePrintRequest &Request)
{
    TMainForm *main = MainForm();
    if (!main)
        return;
    TPrintSource source{&main->Database(), Request.Selection, Request.Displayed, Request.Owner};
    RunPrintEventsDialog(source, Request.CalendarViewMode, Request.From, Request.To);
}

} // namespace

void InstallReportServices()
{
    // Made once: the program test installs the services again and again.
    if (!programReportsDM()) {
        programReportsDM() = std::make_unique<TReportsDM>();
        ReportsDM = programReportsDM().get();
    }
    TReportServices &services = ReportServices();
    // The time texts and backgrounds of a report depend on the module it is printed from.
    services.MainViewMode = [] {
        const TMainForm *form = MainForm();
        return form ? form->ViewMode() : -1;
    };
    services.LunarDateText = [](TDateTime Date) {
        return LunarDateText(Date, Settings::Tasks.AlternativeCalendar);
    };

    // The File menu's printing. The other modules' reports are not built yet: their members stay
    // empty (on the waiting list), which keeps their Print and Print preview disabled.
    TMainCommandHooks &hooks = MainCommandHooks();
    hooks.PageSetup = [](QWidget *Owner) { RunPageSetup(nullptr, nullptr, Owner); };
    hooks.PreviewCalendar = previewEvents;
    hooks.PrintCalendar = printEvents;
    hooks.PrintedDayOffset = [](int Count, double From) { return ReportsDM->NthWorkDayOffset(Count, From); };
}
