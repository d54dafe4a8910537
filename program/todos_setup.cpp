#include "program/todos_setup.h"

#include "app/core/item_kind.h"
#include "db/database.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "items/modules/todo_completion.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/move_dates_dialog.h"
#include "modules/notes/note_edit_form.h"
#include "modules/todos/todos_form.h"
#include "modules/todos/todos_services.h"
#include "modules/todos/todos_sub_form.h"
#include "modules/calendar/agenda/agenda_services.h"
#include "modules/calendar/tasks_form.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"

namespace {

constexpr int ToDoModule = 2;

std::unique_ptr<TSyncForm> createToDosForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    return std::make_unique<TToDosForm>(main ? &main->Database() : nullptr, Parent);
}

} // namespace

void InstallToDoModuleServices()
{
    RegisterModuleForm(ToDoModule, createToDosForm);
    ToDosServices().ShowAddAccountDialog = [](int Kind) {
        if (MainCommandHooks().ShowAddAccountDialog)
            MainCommandHooks().ShowAddAccountDialog(Kind);
    };
    ToDosServices().SetStatusPanelText = [](int Panel, const QString &Text) {
        if (TMainForm *main = MainForm())
            main->SetStatusPanelText(Panel, Text);
    };
    // Notes made from to-dos open in the note editor as the calendar's do; the text is HTML.
    ToDosServices().CreateNoteFromItem = [](TDB &, const QString &TitleHTML, const QString &TextHTML,
                                            TAttachmentList *Attachments, TQRVLItem *Source, bool Silent) {
        CreateNoteFromItem(TitleHTML, TextHTML, Attachments, false, Source, Silent);
    };
    ToDosServices().MoveItemsDates = [](TBaseTaskList *List, const QString &IDs, QWidget *Owner) {
        return MoveItemsDates(List, IDs, Owner);
    };
    ToDosServices().ImportiCalendarSource = [](TDB &DB, const QString &Source, bool IsEvents,
                                               qint64 SelectedID) {
        return ImportiCalendarSource(DB, Source, IsEvents, SelectedID);
    };
    ToDosServices().SideBarPane = []() -> TSyncForm * {
        TMainForm *main = MainForm();
        return main ? qobject_cast<TSyncForm *>(main->SideBarPane()) : nullptr;
    };
    ToDosServices().ModuleToolbarChanged = [] {
        if (TMainForm *main = MainForm())
            main->TBXToolbar2Resize();
    };
    // The side bar's to-do pane beside every module window that asks for it.
    SideBarHooks().CreateToDoPane = [](QWidget *Parent) -> std::unique_ptr<QWidget> {
        TMainForm *main = MainForm();
        if (!main)
            return nullptr;
        return std::make_unique<TToDosSubForm>(&main->Database(), Parent);
    };
    SideBarHooks().AttachToDoPaneUndoStack = [](QWidget *Pane, TUndoStack *Stack) {
        if (auto *pane = qobject_cast<TToDosSubForm *>(Pane))
            pane->AttachUndoStack(Stack);
    };
    ToDoPaneServices().MainWindowVisible = [] {
        TMainForm *main = MainForm();
        return main && main->isVisible();
    };
    // The arrange order is kept with the open database's values, which the main window stores.
    ToDoPaneServices().ArrangeSetting = [](ToDos::TToDoPaneKind Kind) -> int * {
        TMainForm *main = MainForm();
        if (!main)
            return nullptr;
        return Kind == ToDos::TToDoPaneKind::Today ? &main->DatabaseState().TodayToDosArrangeBy
                                                   : &main->DatabaseState().ToDosSubArrangeBy;
    };
    // The calendar beside the pane selects the same items; other module windows are not told.
    ToDoPaneServices().SelectionChanged = [](const QString &IDs) {
        TMainForm *main = MainForm();
        if (auto *calendar = main ? qobject_cast<TTasksForm *>(main->ActiveForm()) : nullptr)
            calendar->SelectItemsByIDs(IDs);
    };
    ToDoPaneServices().ActiveModuleSelection = []() -> QString {
        TMainForm *main = MainForm();
        return main && main->ActiveForm() ? main->ActiveForm()->GetSelection(false) : QString();
    };
    // A row of a to-do pane dropped on a day of the agenda: that pane schedules its focused to-do.
    AgendaToDoPaneServices().MoveFocusedToDoToDate = [](QWidget *SourceList, TDateTime Date) {
        for (QWidget *w = SourceList; w; w = w->parentWidget())
            if (auto *pane = qobject_cast<TToDosSubForm *>(w)) {
                pane->MoveFocusedToDate(Date, -1);
                return;
            }
    };
    // The calendar completes scheduled to-dos as the to-do window does, parents and purge alike.
    CalendarServices().SetToDosCompletion = [](TDB &DB, const QString &IDs, int Completion) {
        SetToDosCompletion(DB, IDs, Completion, 0);
    };
}
