#include "program/crossviews_setup.h"

#include "app/core/language.h"
#include "app/core/log_files_history.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/link_opening.h"
#include "db/database.h"
#include "items/core/database_params.h"
#include "items/core/item_types.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "app/widgets/tree_view.h"
#include "modules/calendar/agenda/agenda_services.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/agenda/tasks_sub_form.h"
#include "modules/calendar/event_commands.h"
#include "modules/crossviews/core/reminder_scheduler.h"
#include "modules/crossviews/reminder_form.h"
#include "modules/crossviews/reminder_services.h"
#include "modules/crossviews/today_form.h"
#include "modules/crossviews/today_services.h"
#include "modules/todos/todos_sub_form.h"
#include "ui/common/main_window_services.h"
#include "ui/common/rem_before_dialog.h"
#include "ui/common/search_edit.h"
#include "ui/main/main_form.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/status_bar_hooks.h"

#include <QApplication>
#include <QGuiApplication>

namespace {

// The main window's reminders panel.
constexpr int cvsReminderPanel = 2;

// The panes' lists are named after their modules on the Today page, where no side bar holds them.
constexpr int cvsCalendarText = 121;
constexpr int cvsToDosText = 122;

class TCvsTodayTasksPane : public TTasksSubForm
{
public:
    TCvsTodayTasksPane(TDB &DB, QWidget *Parent) : TTasksSubForm(&DB, TAgendaHost::Today, Parent)
    {
        TasksVT->setAccessibleName(LangText(cvsCalendarText));
    }
    void LanguageChanged() override
    {
        TTasksSubForm::LanguageChanged();
        TasksVT->setAccessibleName(LangText(cvsCalendarText));
    }
};

// The to-do pane of the Today window lists what the Today filter lets through, not what the side
// bar's own rule would.
class TCvsTodayToDosPane : public TToDosSubForm
{
public:
    TCvsTodayToDosPane(TDB &DB, QWidget *Parent, TTodayToDoVisible Visible)
        : TToDosSubForm(&DB, Parent, ToDos::TToDoPaneKind::Today), m_visible(std::move(Visible))
    {
        ToDosVT->setAccessibleName(LangText(cvsToDosText));
    }
    bool ToDoIsShown(TToDo &ToDo, qint32 ListID, qint32) override
    {
        const QString search = SearchPan->isVisibleTo(this) ? SearchCB->text() : QString();
        return m_visible(ToDo, ListID, ViewModeSetting(), search);
    }
    void LanguageChanged() override
    {
        TToDosSubForm::LanguageChanged();
        ToDosVT->setAccessibleName(LangText(cvsToDosText));
    }

private:
    TTodayToDoVisible m_visible;
};

std::unique_ptr<TSyncForm> cvsCreateTodayForm(QWidget *Parent)
{
    TMainForm *main = MainForm();
    if (!main)
        return nullptr;
    return std::make_unique<TTodayForm>(Parent, main->Database());
}

TDB *cvsMainDatabase()
{
    TMainForm *main = MainForm();
    return main && main->Database().Connected() ? &main->Database() : nullptr;
}

void cvsInstallToday()
{
    RegisterModuleForm(0, cvsCreateTodayForm);
    TTodayServices &today = TodayServices();
    today.CreateTasksPane = [](QWidget *Parent, TDB &DB, TUndoStack *UndoStack) -> TSyncForm * {
        auto *pane = new TCvsTodayTasksPane(DB, Parent);
        // A reload may change the pane's category limit, which the page's bar names.
        QObject::connect(pane, &TTasksSubForm::todayPaneChanged, pane, [pane] {
            for (QWidget *w = pane->parentWidget(); w; w = w->parentWidget())
                if (auto *today = qobject_cast<TTodayForm *>(w)) {
                    today->WMTodayPaneChanged();
                    return;
                }
        });
        pane->SetUndoStack(UndoStack);
        return pane;
    };
    today.CreateToDosPane = [](QWidget *Parent, TDB &DB, TUndoStack *UndoStack,
                               TTodayToDoVisible Visible) -> TSyncForm * {
        auto *pane = new TCvsTodayToDosPane(DB, Parent, std::move(Visible));
        pane->AttachUndoStack(UndoStack);
        return pane;
    };
    // The events pane reads its category limit from the database at each reload; the bar's
    // command lifts the limit for good.
    today.TasksPaneHasCategories = [](TSyncForm *Pane) {
        auto *tasks = qobject_cast<TTasksSubForm *>(Pane);
        return tasks && !tasks->View().ShowCategories().isEmpty();
    };
    today.ClearTasksPaneCategories = [](TSyncForm *Pane) {
        if (auto *tasks = qobject_cast<TTasksSubForm *>(Pane); tasks && tasks->DB())
            WriteDatabaseParam(*tasks->DB(), QString::fromLatin1(TodayTasksShowCategoriesParam), QString(),
                               0);
    };
    // Rows chosen in the Today agenda choose the same to-dos in the Today to-do pane beside it.
    AgendaToDoPaneServices().SelectToDos = [](const QString &IDs) {
        TMainForm *main = MainForm();
        auto *today = main ? qobject_cast<TTodayForm *>(main->ActiveForm()) : nullptr;
        if (auto *toDos = today ? qobject_cast<TToDosSubForm *>(today->ToDosSubForm()) : nullptr)
            toDos->SelectRecords(IDs);
    };
    today.PrivateItemsHidden = [] { return PrivateHiddenInModule[0]; };
    today.ShowPrivateExecute = [] {
        if (TMainForm *main = MainForm())
            main->ShowPrivateExecute();
    };
}

void cvsInstallReminders()
{
    RemSched::RegisterReminderScheduler();
    InstallReminderWindow();
    RemSched::TReminderSchedulerServices &scheduler = RemSched::ReminderSchedulerServices();
    scheduler.MainDatabase = [] { return cvsMainDatabase(); };
    scheduler.AddEventAlert = [](TDB &Main, const void *Key, std::function<void()> OnAlert) {
        if (auto *database = dynamic_cast<TDatabase *>(&Main))
            database->AddEventAlert(QStringLiteral("REMINDER,TASK,TODO"), Key,
                                    TOnEventAlertP2(std::move(OnAlert)));
    };
    scheduler.ItemTypeEnabled = [](int ItemType) { return IsItemTypeEnabled(TItemType(ItemType)); };
    scheduler.PlaySound = [](const QString &FileName) {
        if (TMainForm *main = MainForm())
            main->PlaySomeSound(FileName);
    };
    // A reminder's program comes from the shared table: the link opener asks before anything but
    // web, mail and item links.
    scheduler.OpenLink = [](const QString &Link) { OpenLinkTarget(Link); };
    scheduler.MailItems = [](const QString &IDs, const QString &Recipients) {
        MailCalendarItems(IDs, Recipients, false, nullptr, false);
    };
    scheduler.Log = [](const QString &Text) { AddLogLine(Text); };

    TReminderServices &window = ReminderServices();
    window.SetReminderPanel = [](int ActiveCount) {
        TMainForm *main = MainForm();
        if (!main)
            return;
        main->SetStatusPanelText(cvsReminderPanel, QString::number(ActiveCount));
        main->StatusBar1Resize();
    };
    window.EditItem = [](qint64 idItem) {
        if (MainWindowServices().EditItem)
            MainWindowServices().EditItem(idItem, int(ItemTypeOfID(idItem)), false, QString(), nullptr);
    };
    window.SelectRecord = [](int ViewMode, qint64 idItem) {
        if (MainWindowServices().SelectRecord)
            MainWindowServices().SelectRecord(ViewMode, idItem, QString());
    };
    window.UpdateActiveModule = [] {
        if (MainWindowServices().CurrentModuleWindow)
            if (TSyncForm *form = MainWindowServices().CurrentModuleWindow())
                form->UpdateData();
    };
    window.SetEventsCompletion = [](const QString &IDs) {
        if (TDB *db = cvsMainDatabase())
            SetEventsCompletion(*db, IDs, 100);
    };
    window.DeleteItems = [](const QString &IDs) {
        TDB *db = cvsMainDatabase();
        if (!db || !CancelMeetingsByIDs(*db, IDs))
            return false;
        QStringList events, toDos;
        for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
            (ItemTypeOfID(id.toLongLong()) == itToDo ? toDos : events) << id;
        if (!events.isEmpty())
            TTaskList(db, false).DeleteItems(events.join(u','), true, false);
        if (!toDos.isEmpty())
            TToDoList(db, false).DeleteItems(toDos.join(u','), true, false);
        return true;
    };
    window.AskReminderLeadTime = [](int &Minutes, TDateTime &ExactTime) {
        double lead = Minutes / 1440.0;
        TDateTime fixed = 0;
        if (!AskReminderLeadTime(QApplication::activeWindow(), lead, 0, fixed, false))
            return false;
        Minutes = int(lead * 1440 + 0.5);
        ExactTime = fixed;
        return true;
    };
    // Wayland gives no attention hint: a desktop notice says a reminder waits.
    window.Alert = [](QWidget *Window) {
        if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
            if (TMainForm *main = MainForm())
                main->QueueToast(Window->windowTitle(), Window->windowTitle());
            return;
        }
        QApplication::alert(Window);
    };
    StatusBarHooks().PopUpReminders = [] { PopUpReminders(true, true); };
}

} // namespace

void InstallCrossViewsServices()
{
    cvsInstallToday();
    cvsInstallReminders();
}
