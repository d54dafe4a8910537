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
    // The calendar completes scheduled to-dos as the to-do window does, parents and purge alike.
    CalendarServices().SetToDosCompletion = [](TDB &DB, const QString &IDs, int Completion) {
        SetToDosCompletion(DB, IDs, Completion, 0);
    };
}
