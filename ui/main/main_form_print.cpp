/*
 * Runs Print and Print preview from the File menu for the module of the current view mode.
 * FilePrintUpdate sets the state of the two actions, and both commands go through runModulePrint,
 * which repeats that update, saves the active form, gathers its selection into a request and hands
 * it to the hook that modulePrint found. In view mode 1 calendarPrintRange first adds the view and
 * its dates to the request.
 */
#include "ui/main/main_form.h"

#include "app/start/settings.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_commands_logic.h"

#include "app/core/datetime.h"

#include <QAction>

namespace {

using TModulePrintHook = std::function<void(const TModulePrintRequest &)>;
struct TModulePrint
{
    // Both point into the shared hook table, so a hook set later is seen without a new lookup
    // table.
    TModulePrintHook *Preview = nullptr;
    TModulePrintHook *Print = nullptr;
};

// The printing of a module, by the main window's view mode; none for mail and the trash.
TModulePrint modulePrint(int ViewMode)
{
    TMainCommandHooks &h = MainCommandHooks();
    // The position is the view mode: 3 gives the notes pair, while 5 and 7 give two null pointers.
    const TModulePrint modules[] = {
        {&h.PreviewToday, &h.PrintToday},         {&h.PreviewCalendar, &h.PrintCalendar},
        {&h.PreviewToDos, &h.PrintToDos},         {&h.PreviewNotes, &h.PrintNotes},
        {&h.PreviewContacts, &h.PrintContacts},   {},
        {&h.PreviewPasswords, &h.PrintPasswords}, {}};
    // A mode outside 0 to 7, such as -1, gets the empty pair as well.
    return ViewMode >= 0 && ViewMode < 8 ? modules[ViewMode] : TModulePrint{};
}

bool filled(const TModulePrintHook *Hook)
{
    // Two cases count as absent: a null pointer from the table, and a hook that nobody has set.
    return Hook && *Hook;
}

int idCount(const QString &Ids)
{
    // Empty parts are skipped, so an empty text counts 0 and "4,,7" counts 2.
    return int(Ids.split(u',', Qt::SkipEmptyParts).size());
}

} // namespace

void TMainForm::FilePrintUpdate()
{
    const TModulePrint print = modulePrint(FViewMode);
    const int selected = FActiveForm && FViewMode == 5 ? idCount(FActiveForm->GetSelection(false)) : 0;
    const TFilePrintEnabled enabled = FilePrintEnabled(FDB->Connected(), FViewMode, FActiveForm != nullptr,
                                                       selected, filled(print.Preview), filled(print.Print));
    // The mail view brings its own Print and Print preview into the File menu.
    const bool visible = FViewMode != 5;
    for (auto [name, on] :
         {std::pair{"FilePrintPreview", enabled.Preview}, std::pair{"FilePrint", enabled.Print}})
        if (QAction *action = Action(QLatin1String(name))) {
            action->setEnabled(on);
            action->setVisible(visible);
        }
}

void TMainForm::FilePageSetupExecute()
{
    if (MainCommandHooks().PageSetup)
        MainCommandHooks().PageSetup(this);
}

void TMainForm::FilePrintPreviewExecute()
{
    runModulePrint(true);
}

void TMainForm::FilePrintExecute()
{
    runModulePrint(false);
}

void TMainForm::runModulePrint(bool Preview)
{
    // The enabled state is worked out again here, because the test below relies on it and the view
    // or selection may have changed since the last update.
    FilePrintUpdate();
    const TModulePrint print = modulePrint(FViewMode);
    TModulePrintHook *hook = Preview ? print.Preview : print.Print;
    const QAction *action =
        Action(Preview ? QStringLiteral("FilePrintPreview") : QStringLiteral("FilePrint"));
    if (!filled(hook) || !action || !action->isEnabled())
        return;
    FActiveForm->SaveData();
    TModulePrintRequest request;
    request.Owner = this;
    request.Form = FActiveForm;
    request.Selection = FActiveForm->GetSelection(false);
    request.Displayed = FActiveForm->GetDisplayed();
    if (Preview)
        request.Ids = PrintPreviewIds(request.Selection, request.Displayed, FViewMode);
    // The print dialog needs a view it can open on; the preview prints the current date otherwise.
    bool known = true;
    // A false result drops both commands; a view that is not known drops printing alone.
    if (FViewMode == 1 && (!calendarPrintRange(request, &known) || (!Preview && !known)))
        return;
    (*hook)(request);
}

bool TMainForm::calendarPrintRange(TModulePrintRequest &Request, bool *Known)
{
    TCalendarPrintState state;
    double first = 0, current = 0, from = 0, to = 0;
    if (!MainCommandHooks().CalendarPrintState ||
        !MainCommandHooks().CalendarPrintState(FActiveForm, state.ViewMode, first, current, from, to))
        return false;
    state.PlannerFirst = qrvl::DateOf(first);
    state.Current = qrvl::DateOf(current);
    state.RangeFrom = qrvl::DateOf(from);
    state.RangeTo = qrvl::DateOf(to);
    const TCalendarViewSizes sizes{Settings::Tasks.WeekViewDays, Settings::Tasks.MonthViewWeeks,
                                   Settings::Tasks.YearViewMonths};
    const auto offset = [](int Count, QDate From) {
        // Without the hook the day count itself serves as the offset, so 7 stays 7.
        return MainCommandHooks().PrintedDayOffset
                   ? MainCommandHooks().PrintedDayOffset(Count, qrvl::DateToDateTime(From))
                   : Count;
    };
    const TPrintRange range = FilePrintRange(state, sizes, offset, Known);
    Request.CalendarViewMode = state.ViewMode;
    Request.From = qrvl::DateToDateTime(range.Start);
    Request.To = qrvl::DateToDateTime(range.End);
    return true;
}
