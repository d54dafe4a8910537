/*
 * Connects the reports to the main window's print and preview commands, one pair for each module.
 * A preview loads the request's ids into a view, has the shared report data module build a report
 * and shows it modally; a print command runs that module's dialog, which calls back to build the
 * report from its job. InstallReportServices must run first, since it creates the data module that
 * every builder reaches through the global ReportsDM. The main window is looked up at each
 * command, and without one the command does nothing.
 */
#include "program/reports_setup.h"

#include "app/start/settings.h"
#include "exchange/importexport/commands/impexp_hooks.h"
#include "items/modules/contact_dates.h"
#include "items/modules/contacts.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo_lists.h"
#include "items/views/contact_views.h"
#include "items/views/todo_view.h"
#include "items/views/tree_views.h"
#include "mail/model/mail_account_list.h"
#include "modules/crossviews/today_form.h"
#include "modules/crossviews/today_services.h"
#include "modules/notes/notes_services.h"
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
    // Empty until InstallReportServices fills it through the returned reference. ReportsDM is only
    // a plain pointer to the object owned here.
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
    // Set before the ids are loaded so that it can apply to that load; the other builders keep the
    // same order.
    view.Tasks().SetLoadPrivate(Settings::Options.ExportPrivate);
    // An empty id list skips this load, yet the report is still built and previewed.
    if (!Request.Ids.isEmpty())
        view.Tasks().Load(Request.Ids, ScheduleItems);
    TReport report;
    // View and report are both locals and the preview is modal, so neither goes away while the
    // preview is open.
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

// Takes the main window by reference, so each caller tests the pointer first.
TPrintSource printSource(const TModulePrintRequest &Request, TMainForm &Main)
{
    return TPrintSource{&Main.Database(), Request.Selection, Request.Displayed, Request.Owner};
}

// Builds the report of the request's ids with Build and previews it at once. The report reads the
// view Build made while it is prepared, so Build previews before its view goes.
using TShowReport = std::function<void(TReport &Report)>;
template <class F> void previewBuilt(const TModulePrintRequest &Request, F Build)
{
    // The one test for the main window on this route; the builders can therefore take the database
    // by reference and leave out a check of their own.
    TMainForm *main = MainForm();
    if (!main)
        return;
    QWidget *owner = Request.Owner;
    Build(main->Database(), Request.Ids, [owner](TReport &Report) { PreviewReportModal(Report, owner); });
}

void buildToDos(TDB &DB, const QString &Ids, const TShowReport &Show)
{
    TReport report;
    TToDoView view(&DB, 3);
    view.Load(0);
    view.ToDos().SetLoadPrivate(Settings::Options.ExportPrivate);
    if (!Ids.isEmpty())
        view.ToDos().Load(Ids);
    // Sorting comes after the load by ids because it can only order what the view already holds,
    // and before the build, which reads the view.
    view.Sort();
    ReportsDM->BuildToDosReport(report, &view, 0);
    // Called while the view is still on the stack. Returning the report instead would leave it
    // without the view it was built from.
    Show(report);
}

// The notes' pages come with their formatted text: the report prints them as the editor shows them.
void loadNotePages(TNoteView &View)
{
    View.Notes().LoadTabs(true);
}

void buildNotes(TDB &DB, const QString &Ids, const TShowReport &Show)
{
    TReport report;
    TNoteView view(&DB, false);
    view.Load(0);
    view.Notes().SetLoadPrivate(Settings::Options.ExportPrivate);
    if (!Ids.isEmpty())
        view.Notes().Load(Ids);
    view.Sort();
    // The pages belong to notes already in the view, so they are loaded after the ids and before
    // the report is built.
    loadNotePages(view);
    // A preview has no print job, so the flag that the print dialog's route derives from Organiser
    // is simply false here.
    ReportsDM->BuildNotesReport(report, &view, Settings::Notes.PrintHeaders,
                                Settings::Notes.PrintLeafsOnPages, false, false);
    Show(report);
}

// The contacts as the contacts window lists them: of the collected addresses when it shows those.
bool showsCollectedAddresses()
{
    TMainForm *form = MainForm();
    const auto &collected = ImpExpHost().ShowsCollectedAddresses;
    // The order of the tests matters: the module form is asked for and the hook called only when
    // both the window and the hook exist. Otherwise the answer is false.
    return form && collected && collected(form->ModuleForm(4));
}

void buildContacts(TDB &DB, const QString &Ids, const TShowReport &Show)
{
    TReport report;
    TContactView view(&DB, showsCollectedAddresses(), false);
    view.Load(0);
    view.Contacts().SetLoadPrivate(Settings::Options.ExportPrivate);
    if (!Ids.isEmpty())
        view.Contacts().Load(Ids);
    view.Sort();
    // The preview passes no group view and the plain layout 0; the print dialog's route passes
    // what its job holds.
    ReportsDM->BuildContactsReport(report, &view, nullptr, 0);
    Show(report);
}

void buildPasswords(TDB &DB, const QString &Ids, const TShowReport &Show)
{
    TReport report;
    TPassEntryView view(&DB);
    view.Load(0);
    view.PassEntries().SetLoadPrivate(Settings::Options.ExportPrivate);
    if (!Ids.isEmpty())
        view.PassEntries().Load(Ids);
    view.Sort();
    ReportsDM->BuildPasswordsReport(report, &view, nullptr, 0);
    Show(report);
}

// The views a Today report is built from, loaded by the Today window each time it prepares one.
struct TTodayReportViews
{
    // Both views share one database and nothing is loaded here; the Today window fills them when
    // it prepares a report.
    explicit TTodayReportViews(TDB &DB) : events(&DB), todos(&DB, TToDoView::ModuleView) {}
    TTaskView events;
    TToDoView todos;
};

void printToDos(const TModulePrintRequest &Request)
{
    if (TMainForm *main = MainForm())
        RunPrintToDosDialog(printSource(Request, *main), 0, [](TReport &Report, const TPrintJob &Job) {
            // The cast is unchecked, so it relies on the to-dos dialog putting a TToDoView into
            // the job. The notes, contacts and passwords callbacks rest on the same pairing of
            // dialog and view type.
            ReportsDM->BuildToDosReport(Report, static_cast<TToDoView *>(Job.View), Job.Organiser);
        });
}

void printNotesOf(const TPrintSource &Source)
{
    RunPrintNotesDialog(Source, 0, [](TReport &Report, const TPrintJob &Job) {
        auto *view = static_cast<TNoteView *>(Job.View);
        // The pages are loaded inside the callback, so each report built for a job has them, on
        // the view that job brings.
        loadNotePages(*view);
        ReportsDM->BuildNotesReport(Report, view, Settings::Notes.PrintHeaders,
                                    Settings::Notes.PrintLeafsOnPages, Job.Organiser != 0, false);
    });
}

void printNotes(const TModulePrintRequest &Request)
{
    if (TMainForm *main = MainForm())
        printNotesOf(printSource(Request, *main));
}

void printContacts(const TModulePrintRequest &Request)
{
    if (TMainForm *main = MainForm())
        RunPrintContactsDialog(printSource(Request, *main), [](TReport &Report, const TPrintJob &Job) {
            // Contacts or groups left out of the printout print as empty lists.
            TContactView noContacts(Job.DB, false, false);
            TGroupView noGroups(Job.DB);
            auto *contacts = Job.View ? static_cast<TContactView *>(Job.View) : &noContacts;
            // May be null. The cards report is then given the empty group view, while the list
            // report receives the null itself.
            auto *groups = static_cast<TGroupView *>(Job.GroupView);
            if (Job.Cards)
                ReportsDM->BuildContactCardsReport(Report, contacts, groups ? groups : &noGroups,
                                                   Job.FieldNames, Job.Organiser);
            else
                ReportsDM->BuildContactsReport(Report, contacts, groups, Job.Organiser);
        });
}

void printPasswords(const TModulePrintRequest &Request)
{
    if (TMainForm *main = MainForm())
        RunPrintPasswordsDialog(printSource(Request, *main), [](TReport &Report, const TPrintJob &Job) {
            ReportsDM->BuildPasswordsReport(Report, static_cast<TPassEntryView *>(Job.View),
                                            static_cast<TPassGroupView *>(Job.GroupView), Job.Organiser);
        });
}

} // namespace

void InstallReportServices()
{
    // Made once: the program test installs the services again and again.
    if (!programReportsDM()) {
        // The owner and the global pointer are set together and only once. A repeated install
        // keeps the same object, so pointers to it stay valid, while the hooks below are assigned
        // anew.
        programReportsDM() = std::make_unique<TReportsDM>();
        ReportsDM = programReportsDM().get();
    }
    TReportServices &services = ReportServices();
    // The time texts and backgrounds of a report depend on the module it is printed from.
    services.MainViewMode = [] {
        const TMainForm *form = MainForm();
        // Without a main window the mode is -1, so callers must expect a value that comes from no
        // window.
        return form ? form->ViewMode() : -1;
    };
    services.LunarDateText = [](TDateTime Date) {
        // The setting is read at each call, so a changed calendar applies to the next date text
        // without installing again.
        return LunarDateText(Date, Settings::Tasks.AlternativeCalendar);
    };

    // The File menu's printing, module by module.
    TMainCommandHooks &hooks = MainCommandHooks();
    hooks.PageSetup = [](QWidget *Owner) { RunPageSetup(nullptr, nullptr, Owner); };
    hooks.PreviewCalendar = previewEvents;
    hooks.PrintCalendar = printEvents;
    TodayServices().PrepareReport = [](TReport &Report, TTaskView &TaskView, TToDoView &ToDoView,
                                       TMailFolderView *Folders, TContactDateList &Dates, bool OrgLayout) {
        ReportsDM->BuildTodayReport(Report, &TaskView, &ToDoView, Folders, &Dates, OrgLayout);
    };
    hooks.PreviewToday = [](const TModulePrintRequest &Request) {
        // A form that is not the Today window gives null and the command does nothing. A
        // PrepareReport that returns false likewise ends without a preview.
        auto *today = qobject_cast<TTodayForm *>(Request.Form);
        if (TMainForm *main = MainForm(); today && main) {
            TTodayReportViews views(main->Database());
            TReport report;
            if (today->PrepareReport(report, views.events, views.todos, false))
                PreviewReportModal(report, Request.Owner);
        }
    };
    hooks.PrintToday = [](const TModulePrintRequest &Request) {
        auto *today = qobject_cast<TTodayForm *>(Request.Form);
        TMainForm *main = MainForm();
        if (!today || !main)
            return;
        // The callback below holds these views by reference, so they are declared here to live
        // until the dialog routine returns.
        TTodayReportViews views(main->Database());
        RunPrintTodayDialog(printSource(Request, *main),
                            [&views, today](TReport &Report, const TPrintJob &Job) {
                                // Any Organiser value but 0 asks for the organiser layout; the
                                // preview above always passes false.
                                today->PrepareReport(Report, views.events, views.todos, Job.Organiser != 0);
                            });
    };
    hooks.PreviewToDos = [](const TModulePrintRequest &Request) { previewBuilt(Request, buildToDos); };
    hooks.PrintToDos = printToDos;
    hooks.PreviewNotes = [](const TModulePrintRequest &Request) { previewBuilt(Request, buildNotes); };
    hooks.PrintNotes = printNotes;
    // The notes window's own Print: its selection, beside what it displays.
    NotesServices().PrintSelected = [](const QString &NoteIDs) {
        TMainForm *main = MainForm();
        if (!main)
            return;
        TSyncForm *notes = main->ModuleForm(3);
        // Without a notes window the given ids serve as both selection and displayed list: for
        // "4,8" both are "4,8".
        printNotesOf(TPrintSource{&main->Database(), NoteIDs, notes ? notes->GetDisplayed() : NoteIDs, main});
    };
    hooks.PreviewContacts = [](const TModulePrintRequest &Request) { previewBuilt(Request, buildContacts); };
    hooks.PrintContacts = printContacts;
    hooks.PreviewPasswords = [](const TModulePrintRequest &Request) {
        previewBuilt(Request, buildPasswords);
    };
    hooks.PrintPasswords = printPasswords;
    // Reads ReportsDM when called, so it depends on the data module made at the top of this
    // function.
    hooks.PrintedDayOffset = [](int Count, double From) { return ReportsDM->NthWorkDayOffset(Count, From); };
}
