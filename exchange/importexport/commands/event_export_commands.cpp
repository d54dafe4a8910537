// File > Export > events (HTML, iCalendar, CSV) and the to-do HTML page: the period and calendar
// are asked, the events loaded into a list view (private ones only when ExportPrivate is on) and
// written by the format's writer.

#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/commands/impexp_hooks.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "exchange/importexport/icalendar/ical_export.h"
#include "exchange/importexport/notes_html/schedule_html.h"
#include "items/modules/base_task.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

using namespace impexp;

namespace {

const QString HTMLFilter = QStringLiteral("*.htm;*.html (*.htm *.html)");
const QString CalendarFilter = QStringLiteral("*.ics (*.ics)");
const QString CSVFilter = QStringLiteral("*.csv (*.csv)");
constexpr int StartColumn = 204;

// Null unless view mode 1 is active, so testing this pointer also tells whether the export starts
// from the calendar.
TSyncForm *calendarForm()
{
    return ActiveViewMode() == 1 ? ActiveForm() : nullptr;
}

TDateTime calendarCurrentDate(TSyncForm *Form)
{
    const TImpExpHost &host = ImpExpHost();
    if (Form && host.CalendarCurrentDate)
        return host.CalendarCurrentDate(Form);
    // Cuts off the time of day so that the period starts at midnight: 45000.75 becomes 45000.
    return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
}

// Without a calendar form or a host callback the result is -1, which PrepareEventExport turns into
// the month layout.
int calendarViewKind(TSyncForm *Form)
{
    const TImpExpHost &host = ImpExpHost();
    return Form && host.CalendarViewKind ? host.CalendarViewKind(Form) : -1;
}

} // namespace

bool PrepareEventExport(QWidget *Owner, TTaskView &View, TDateTime &FromDate, TDateTime &ToDate, int *Layout)
{
    TDB *db = View.DB();
    View.Load(0);
    for (int i = 0; i < View.Fields().Count(); ++i)
        View.Fields().Get(i)->SetVisible(true);

    TSyncForm *calendar = calendarForm();
    qint32 idCalendar = qint32(CalendarForNewItem(*db));
    // Only a starting value: the dialogs take it by reference, together with idCalendar and
    // categories, and may change all three. A selection of "0" counts as none, like an empty one.
    bool selectedOnly =
        calendar && ModuleSelection(1) != QStringLiteral("0") && !ModuleSelection(1).isEmpty();
    QStringList categories = View.ShowCategories();

    const int viewKind = calendarViewKind(calendar);
    if (Layout && viewKind == chkTable) {
        if (!ImpExpDialogs().ChooseEventRange(Owner, db, FromDate, ToDate, &categories, idCalendar,
                                              selectedOnly))
            return false;
        // The table shows the dates of its own pickers: those, not the dialog's, are exported.
        if (ImpExpHost().CalendarTableDates)
            ImpExpHost().CalendarTableDates(calendar, FromDate, ToDate);
        *Layout = chkTable;
    } else if (Layout) {
        // Day and week are kept as the proposed layout; anything else, -1 included, becomes month.
        // The dialog may still change it, so *Layout is written only after the user accepts.
        int layout = viewKind == chkDay ? chkDay : viewKind == chkWeek ? chkWeek : chkMonth;
        FromDate = calendarCurrentDate(calendar);
        if (!ImpExpDialogs().ChooseEventViewPeriod(Owner, db, layout, FromDate, ToDate, &categories,
                                                   idCalendar, selectedOnly))
            return false;
        *Layout = layout;
    } else if (!ImpExpDialogs().ChooseEventRange(Owner, db, FromDate, ToDate, &categories, idCalendar,
                                                 selectedOnly)) {
        return false;
    }
    View.SetShowCategories(categories);

    TTaskList &events = View.Tasks();
    // Has to come before both loads below, since it decides whether they bring in private items.
    events.SetLoadPrivate(Settings::Options.ExportPrivate);
    const TItemTypes kinds{itTask, itToDo};
    if (selectedOnly) {
        events.Clear();
        events.Load(ModuleSelection(1), kinds);
    } else {
        // ToDate is the last day itself, so the interval runs to the following midnight: 45000 to
        // 45006 loads up to 45007 and keeps the events of the last day.
        events.LoadTimeInterval(FromDate, ToDate + 1, kinds);
    }
    // Runs backwards because Delete moves the later entries down; a forward loop would skip the
    // entry after each deleted one. Entries that are not a TBaseTask stay in the list untested.
    for (int i = events.Count() - 1; i >= 0; --i) {
        auto *item = dynamic_cast<TBaseTask *>(static_cast<TQRVLItemList &>(events).Get(i));
        if (!item)
            continue;
        // Selected events were loaded without regard to the period, so the layouts drawn for a
        // period drop those beyond it. With 45000 to 45006, an event ending exactly at 45000 or
        // starting exactly at 45007 goes, and one that merely reaches into the period stays. The
        // table and the other formats keep the whole selection.
        const bool outside = selectedOnly && Layout && *Layout != chkTable &&
                             (item->CalendarEndTime() <= FromDate || item->CalendarStartTime() >= ToDate + 1);
        // The calendar is tested for selected events too, so a selected event of another calendar
        // is not exported.
        if (outside || item->idCalendar() != idCalendar)
            events.Delete(i);
    }
    View.DeleteCategories();
    // A null Layout (iCalendar and CSV) is sorted by start as well; only the table keeps the sort
    // field the view already has.
    if (!Layout || *Layout != chkTable)
        View.SetSortField(StartColumn);
    View.Sort();
    return true;
}

namespace {

enum class TEventFormat { HTML, Calendar, CSV };

// Runs the steps the three formats share, and ends silently as soon as a question is cancelled or
// an unlock refused. The file is asked for last, so nothing is written before the period, the
// calendar and the private items are settled.
void eventExport(QWidget *Owner, TEventFormat Format)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(1))
        return;
    // Must precede the load in PrepareEventExport, or edits still pending in the active window
    // would be missing from the export.
    SaveActive();
    TTaskView view(db);
    TDateTime from = 0, to = 0;
    int layout = chkMonth;
    // Only HTML passes a layout, which selects the dialog with the view choice. UnlockPrivate
    // comes second because it looks through the events just loaded.
    if (!PrepareEventExport(Owner, view, from, to, Format == TEventFormat::HTML ? &layout : nullptr) ||
        !UnlockPrivate(itTask, view.Tasks()))
        return;
    const QString file = Format == TEventFormat::HTML
                             ? AskExportFile(Owner, QString(), HTMLFilter, QStringLiteral(".htm"))
                         : Format == TEventFormat::Calendar
                             ? AskExportFile(Owner, QString(), CalendarFilter, QStringLiteral(".ics"))
                             : AskExportFile(Owner, QString(), CSVFilter, QStringLiteral(".csv"));
    if (file.isEmpty())
        return;
    // CSV reports this number; the other two formats replace it with what their writer returns.
    int count = view.Tasks().Count();
    if (Format == TEventFormat::HTML) {
        {
            // The inner block closes the progress status before the failure or summary box opens.
            TStatusScope status(QString(), 1);
            count = ExportCalendarHTML(view, from, to, file, layout, true);
        }
        if (count < 0)
            return ExportFailed(Owner);
    } else if (Format == TEventFormat::Calendar) {
        // What the file holds: a series once, not each of its occurrences in the period.
        count = EventsToiCalFile(view.Tasks(), file);
    } else {
        ExportViewToCSV(view, view.Tasks(), file);
    }
    ExportSummary(Owner, ItemCountText(count, itTask));
}

} // namespace

void FileExpTasksHTMLMIClick(QWidget *Owner)
{
    eventExport(Owner, TEventFormat::HTML);
}

void FileExpTasksiCalMIClick(QWidget *Owner)
{
    eventExport(Owner, TEventFormat::Calendar);
}

void FileExpTasksCSVMIClick(QWidget *Owner)
{
    eventExport(Owner, TEventFormat::CSV);
}

void FileExpToDosHTMLMIClick(QWidget *Owner)
{
    TDB *db = OpenDatabase();
    if (!db || !UnlockModule(2))
        return;
    SaveActive();
    TToDoView view(db, TToDoView::ModuleView);
    // The private-items question needs the loaded list, so it follows the preparation and is not
    // asked after a cancel.
    if (!PrepareToDoExport(Owner, view, LangText(1758), true) || !UnlockPrivate(itToDo, view.ToDos()))
        return;
    const QString file = AskExportFile(Owner, QString(), HTMLFilter, QStringLiteral(".htm"));
    if (file.isEmpty())
        return;
    int count;
    {
        // The scope ends before the result is judged, so no progress status is open behind the
        // message box; a negative count means failure.
        TStatusScope status(QString(), 1);
        count = ExportToDosHTML(view, file);
    }
    if (count < 0)
        return ExportFailed(Owner);
    ExportSummary(Owner, ItemCountText(count, itToDo));
}
