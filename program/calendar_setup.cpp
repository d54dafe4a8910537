#include "program/calendar_setup.h"
#include "program/program_services.h"

#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "app/core/datetime.h"
#include "app/core/item_kind.h"
#include "db/database.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "app/start/settings.h"
#include "app/utils/usage_stats.h"
#include "ui/common/main_window_services.h"
#include "modules/calendar/agenda/sub_cal_frame.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/tasks_form.h"
#include "modules/calendar/tasks_table_delegate.h"
#include "ui/common/inplace_editors.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_keys_hooks.h"

#include <QDateTime>

namespace {

constexpr int CalendarModule = 1;

TTasksForm *calendarForm(TSyncForm *Form)
{
    return qobject_cast<TTasksForm *>(Form);
}

std::unique_ptr<TSyncForm> createCalendarForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TTasksForm>(main ? &main->Database() : nullptr, Parent);
}

} // namespace

void InstallCalendarModuleServices()
{
    // The journeys through the program move the calendar window's clock by this many seconds, so
    // what they check of today's views holds at any hour they run at.
    bool clockMoved = false;
    const int clockOffset = qEnvironmentVariableIntValue("QRVL_CALENDAR_CLOCK_OFFSET", &clockMoved);
    if (clockMoved)
        SetPlannerClock([clockOffset] {
            return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime().addSecs(clockOffset));
        });
    RegisterModuleForm(CalendarModule, createCalendarForm);
    SideBarHooks().CreateCalendarPane = [](QWidget *Parent) -> std::unique_ptr<QWidget> {
        auto frame = std::make_unique<TSubCalFrame>(Parent);
        // The row setting is kept per module: the frame follows the module on show.
        frame->OwnerViewSource = [] {
            TMainForm *main = MainForm();
            return main ? main->ViewMode() : -1;
        };
        frame->UpdateData();
        return frame;
    };
    SideBarHooks().UpdateCalendarPane = [](QWidget *Pane) {
        if (auto *frame = qobject_cast<TSubCalFrame *>(Pane))
            frame->UpdateData();
    };
    // The priority pictures of the lists, also in the editors that choose a priority.
    PriorityImagesHook = [] { return TablePriorityImages(); };
    // A database opens at the present moment; the window, when it exists, follows.
    CalendarHooks().SetCalendarCurrentDate = [](TDateTime D) { SetCalendarCurrentDate(D); };
    CalendarServices().GetCalendarCurrentDate = [] { return GetCalendarCurrentDate(); };
    CalendarServices().SetCalendarCurrentDate = [](TDateTime D) { SetCalendarCurrentDate(D); };
    CalendarServices().AddCalendarAccount = [] {
        if (MainCommandHooks().ShowAddAccountDialog)
            MainCommandHooks().ShowAddAccountDialog(itTask);
    };
    // The subscription comes with the sync set-up: until it is there the entry stays disabled.
    CalendarServices().SubscribeCalendar = [] {
        if (MainCommandHooks().SubscribeCalendar)
            MainCommandHooks().SubscribeCalendar();
    };
    CalendarServices().SubscribeCalendarAvailable = [] { return bool(MainCommandHooks().SubscribeCalendar); };
    CalendarServices().SideBarPane = []() -> TSyncForm * {
        TMainForm *main = MainForm();
        return main ? qobject_cast<TSyncForm *>(main->SideBarPane()) : nullptr;
    };
    // A saved view that shows private events asks the password first, as the show-private command
    // does; a refused password keeps them hidden.
    CalendarServices().ShowPrivateItems = [] {
        if (!PrivateHiddenInModule[CalendarModule])
            return true;
        const auto &check = MainWindowServices().CheckPassword;
        if (!check || !check(false))
            return false;
        PrivateHiddenInModule[CalendarModule] = false;
        return true;
    };
    CalendarServices().PostUsageEvent = [](const QString &Action) {
        PostUsageEvent(Action, QString(), QString(), ProgramUsageSettings());
    };
    CalendarServices().ImportiCalendarFile = [](TDB &DB, const QString &FileName, qint64 idCalendar) {
        return ImportiCalendarSource(DB, FileName, true, idCalendar);
    };
    CalendarServices().WeatherPMPopup = [](QMenu *Menu) {
        if (TMainForm *main = MainForm())
            main->WeatherPMPopup(Menu);
    };
    // Another weather place: the calendar drops its forecast and asks for the new place's.
    MainKeyHooks().RefreshWeather = [](TSyncForm *Form, int Module) {
        if (Module != CalendarModule)
            return;
        if (TTasksForm *form = calendarForm(Form))
            form->ReloadWeather();
    };
    // The weather place found or kept after a location search: the calendar on show reloads.
    MainCommandHooks().RefreshWeather = [] {
        TMainForm *main = MainForm();
        if (!main || main->ViewMode() != CalendarModule)
            return;
        if (TTasksForm *form = calendarForm(main->ActiveForm()))
            form->ReloadWeather();
    };
    CalendarServices().ModuleToolbarChanged = [] {
        if (TMainForm *main = MainForm())
            main->TBXToolbar2Resize();
    };

    TImpExpHost &host = ImpExpHost();
    host.CalendarForNewItem = [](TSyncForm *Form) -> qint64 {
        TTasksForm *form = calendarForm(Form);
        return form ? form->CalendarForNewItem() : 0;
    };
    host.CalendarViewKind = [](TSyncForm *Form) {
        TTasksForm *form = calendarForm(Form);
        return form ? form->ViewMode() : 0;
    };
    host.CalendarCurrentDate = [](TSyncForm *) { return GetCalendarCurrentDate(); };
    // Export from the table takes the range its pickers show.
    host.CalendarTableDates = [](TSyncForm *Form, TDateTime &From, TDateTime &To) {
        if (TTasksForm *form = calendarForm(Form))
            form->TableDates(From, To);
    };

    MainCommandHooks().CalendarPrintState = [](TSyncForm *Form, int &ViewMode, double &PlannerFirst,
                                               double &Current, double &RangeFrom, double &RangeTo) {
        TTasksForm *form = calendarForm(Form);
        if (!form || form->ViewMode() < 0)
            return false;
        ViewMode = form->ViewMode();
        // The first date the shown view displays: the bar planners start at their first cell.
        switch (ViewMode) {
        case 2:
            PlannerFirst = form->MonthViewMP->StartDate();
            break;
        case 3:
            PlannerFirst = form->YearViewYP->StartDate();
            break;
        case 10:
            PlannerFirst = form->FWeekAgenda ? form->FWeekAgenda->StartDate() : form->DayViewDP->Date();
            break;
        default:
            PlannerFirst = form->DayViewDP->Date();
        }
        Current = GetCalendarCurrentDate();
        // The table prints the range its pickers show.
        TDateTime from = 0, to = 0;
        form->TableDates(from, to);
        RangeFrom = from;
        RangeTo = to;
        return true;
    };
}
