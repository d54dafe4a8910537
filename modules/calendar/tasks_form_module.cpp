// The calendar window's module commands (a new to-do for the selected time, the privacy toggle,
// move dates, properties, the Actions menu), the selection by ids the side-bar to-do pane asks
// for, the accounts' order, and the iCalendar files dropped on the views from outside.

#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "controls/planner/base_planner.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/id_lists.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/module_commands.h"
#include "modules/calendar/core/window_commands.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/event_commands.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/properties_dialog.h"
#include "ui/common/search_edit.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

namespace {

using namespace CalendarView;

const int modTextNewToDo = 132;
const int modTextProperties = 184;
const int modTextAccess = 239; // "Public|Private|Custom access"
const int modTextConvertTo = 6121;
const int modTextActionsMenu = 19426;
const int modShortcutAccessToggle = 707;
// These three index ModuleEnabled in ActionsSMIPopup, so their values must match the order of that
// array.
const int modModuleCalendar = 1;
const int modModuleToDos = 2;
const int modModuleNotes = 3;
// After the Edit menu (position 4) in the calendar's group of the main window's bar.
const int modActionsMenuGroup = (1 + 1) * 256 + 5;

// Watches a view for drags from outside the program; the window decides.
class ModuleDropWatcher : public QObject
{
public:
    // Seen answers for the window: its result becomes the result of eventFilter, so true stops the
    // event before the watched widget gets it and false lets it through.
    ModuleDropWatcher(QObject *Parent, std::function<bool(QWidget *, QEvent *)> Seen)
        : QObject(Parent), m_seen(std::move(Seen))
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop:
            if (auto *widget = qobject_cast<QWidget *>(Watched))
                return m_seen(widget, Event);
            return false;
        default:
            return false;
        }
    }

private:
    std::function<bool(QWidget *, QEvent *)> m_seen;
};

// Rows loaded only for a command leave the list again, also when the command fails.
class ModuleLoadedRows
{
public:
    // The row count at construction marks the border: with 40 rows and 3 loaded later, the
    // destructor deletes rows 42, 41 and 40. This holds only while new rows are appended and no
    // earlier row is deleted during the guard's life.
    explicit ModuleLoadedRows(TTaskList &List) : m_list(List), m_first(List.Count()) {}
    ~ModuleLoadedRows()
    {
        // Deleting from the end keeps the indexes of the remaining rows unchanged.
        while (m_list.Count() > m_first)
            m_list.Delete(m_list.Count() - 1);
    }
    ModuleLoadedRows(const ModuleLoadedRows &) = delete;
    ModuleLoadedRows &operator=(const ModuleLoadedRows &) = delete;

private:
    TTaskList &m_list;
    int m_first;
};

// The service is asked on each call instead of keeping a pointer, and the result is null when no
// pane is provided, so callers must check it.
TSyncForm *modSideBarPane()
{
    const auto &pane = CalendarServices().SideBarPane;
    return pane ? pane() : nullptr;
}

// The pane's command of the same role, found by its object name.
QAction *modPaneAction(const char *Name)
{
    TSyncForm *pane = modSideBarPane();
    return pane ? pane->findChild<QAction *>(QLatin1String(Name)) : nullptr;
}

// The test is done in screen coordinates, so one point can be compared with widgets of different
// parents. A null or hidden widget contains nothing.
bool modWidgetContains(const QWidget *Widget, QPoint Global)
{
    return Widget && Widget->isVisible() &&
           QRect(Widget->mapToGlobal(QPoint(0, 0)), Widget->size()).contains(Global);
}

} // namespace

// Call once, after the item menu, the toolbar, the views, the update timer and the item commands
// exist: they are used here without a check, and a second call would create and connect everything
// again.
void TTasksForm::wireModuleCommands()
{
    AddToDoMI = new QAction(LangText(modTextNewToDo), this);
    AddToDoMI->setObjectName(QStringLiteral("AddToDoMI"));
    SetTag(AddToDoMI, -modTextNewToDo);
    AddToDoMI->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    AddToDoMI->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The shortcut context covers this form and its children, so the action has to be added to the
    // form itself; being in a menu alone would not make the key work there.
    addAction(AddToDoMI);
    connect(AddToDoMI, &QAction::triggered, this, &TTasksForm::AddToDoMIClick);

    AccessToggle = new QAction(LangTextPart(modTextAccess, 1), this);
    AccessToggle->setObjectName(QStringLiteral("AccessToggle"));
    AccessToggle->setCheckable(true);
    AccessToggle->setShortcut(ShortCutToKeySequence(LookupShortcut(modShortcutAccessToggle, true)));
    AccessToggle->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(AccessToggle);
    // The checked state is the state before the click: the handler reads it.
    connect(AccessToggle, &QAction::triggered, this, [this] {
        // Qt has already flipped a checkable action when triggered arrives, so this flips it back:
        // a click on an unchecked toggle arrives checked and becomes unchecked again. setChecked
        // does not emit triggered, so the handler is not entered twice.
        AccessToggle->setChecked(!AccessToggle->isChecked());
        AccessToggleExecute();
    });

    PropMI = new QAction(LangText(modTextProperties), this);
    PropMI->setObjectName(QStringLiteral("PropMI"));
    SetTag(PropMI, -modTextProperties);
    connect(PropMI, &QAction::triggered, this, &TTasksForm::PropMIClick);

    // The item menu: the new to-do after the new event, properties at the end.
    const QList<QAction *> entries = TaskPM->actions();
    const qsizetype add = entries.indexOf(CommandAction("Add"));
    // With "Add" at position 0 the to-do goes before entry 1. If "Add" is last or absent (indexOf
    // gives -1), the null position makes insertAction append.
    TaskPM->insertAction(add >= 0 && add + 1 < entries.size() ? entries[add + 1] : nullptr, AddToDoMI);
    TaskPM->addSeparator();
    TaskPM->addAction(PropMI);
    QAction *accessEntry = TaskPM->addAction(AccessToggle->text());
    accessEntry->setObjectName(QStringLiteral("AccessToggleMI"));
    accessEntry->setVisible(false);
    connect(TaskPM, &QMenu::aboutToShow, this, &TTasksForm::moduleCommandStates);

    // Move dates gives way to the side-bar pane.
    disconnect(CommandAction("AdjustDates"), &QAction::triggered, this, &TTasksForm::AdjustDatesMIClick);
    // AdjustDatesExecute calls AdjustDatesMIClick itself, so the direct connection had to go
    // first; with both in place one click would move the dates twice, or move them here while the
    // pane has the focus.
    connect(CommandAction("AdjustDates"), &QAction::triggered, this, &TTasksForm::AdjustDatesExecute);

    ActionsSMI = new QMenu(TBXToolbar1);
    ActionsSMI->setObjectName(QStringLiteral("ActionsSMI"));
    ActionsSMI->setTitle(LangText(modTextActionsMenu));
    ActionsSMI->menuAction()->setProperty("groupIndex", modActionsMenuGroup);
    ActionsSMI->addAction(AddToDoMI);
    ActionsSMI->addAction(CommandAction("AdjustDates"));
    ConvertToASMI = ActionsSMI->addMenu(LangText(modTextConvertTo));
    ConvertToASMI->setObjectName(QStringLiteral("ConvertToASMI"));
    ConvertToASMI->addAction(CommandAction("SaveToDo"));
    ConvertToASMI->addAction(CommandAction("SaveNote"));
    // The loop reaches the menu's direct entries, including the one that opens the convert
    // submenu, but not the commands inside that submenu.
    for (QAction *action : ActionsSMI->actions())
        action->setProperty("groupIndex", modActionsMenuGroup);
    TBXToolbar1->addMenu(ActionsSMI);
    connect(ActionsSMI, &QMenu::aboutToShow, this, &TTasksForm::ActionsSMIPopup);

    // The states follow the item commands' own refresh.
    connect(FCommandUpdateTimer, &QTimer::timeout, this, &TTasksForm::moduleCommandStates);

    // Drops from outside: the planners, the table and the search bar with what it holds.
    const auto seen = [this](QWidget *Target, QEvent *Event) { return moduleDragEvent(Target, Event); };
    auto *watcher = new ModuleDropWatcher(this, seen);
    QList<QWidget *> targets = {DayViewDP, MonthViewMP,         YearViewYP, FWeekAgenda,
                                TasksVT,   TasksVT->viewport(), SearchBar};
    targets << FindCB;
    // A drag goes to the innermost widget that accepts drops, such as an edit field, so the
    // children need the watcher too. The list is taken once: children created later are not
    // watched.
    for (QWidget *bar : {SearchBar, static_cast<QWidget *>(FindCB)})
        for (QWidget *child : bar->findChildren<QWidget *>())
            targets << child;
    for (TSPBasePlanner *planner :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)})
        targets << planner->viewport();
    // Qt sends drag events only to widgets that accept drops, so without these calls the filter
    // would see nothing over the table or the search fields.
    TasksVT->viewport()->setAcceptDrops(true);
    SearchBar->setAcceptDrops(true);
    FindCB->setAcceptDrops(true);
    // The filter installed last runs first, so the window decides before filters already on these
    // widgets. A widget listed twice still gets the watcher once, since Qt drops the earlier
    // registration of the same filter.
    for (QWidget *target : targets)
        target->installEventFilter(watcher);
    moduleCommandStates();
}

// An empty selection is not passed on, so it does not clear what the pane has selected.
// SelectRecords is called by name and must stay invokable with one QString; a mismatch shows only
// at run time.
void TTasksForm::TellToDoPaneSelection()
{
    TSyncForm *pane = modSideBarPane();
    if (!pane || Loading())
        return;
    const QString ids = GetSelection(false);
    if (!ids.isEmpty())
        QMetaObject::invokeMethod(pane, "SelectRecords", Q_ARG(QString, ids));
}

// Decides whether the shared commands act on the pane or on this window. The walk goes up from the
// focus widget, so focus in a list's viewport or in an editor opened inside the list counts, while
// focus on the pane itself does not.
bool TTasksForm::ToDoPaneFocused() const
{
    TSyncForm *pane = modSideBarPane();
    QWidget *focus = QApplication::focusWidget();
    if (!pane || !focus || !pane->isAncestorOf(focus))
        return false;
    // The pane's list, not its search box or another field.
    for (QWidget *w = focus; w && w != pane; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView *>(w))
            return true;
    return false;
}

void TTasksForm::moduleCommandStates()
{
    AccessToggleUpdate();
    AddToDoMI->setEnabled(bool(CalendarServices().ShowNewToDoEditor));
    PropMI->setEnabled(CurrentItem() != nullptr);
    // Without pane focus "AdjustDates" is left alone, so the state set by the item commands'
    // refresh stands.
    if (ToDoPaneFocused()) {
        QAction *pane = modPaneAction("AdjustDates");
        CommandAction("AdjustDates")->setEnabled(pane && pane->isEnabled());
    }
}

void TTasksForm::AddToDoMIClick()
{
    const auto &show = CalendarServices().ShowNewToDoEditor;
    if (!show)
        return;
    NotesMemExit(AddToDoMI);
    const bool planner = IsPlannerViewMode(FTasksViewMode) && FActivePlanner;
    // Outside a planner, or with none active, both ends of the selection are passed as 0, which
    // leaves the view mode and the current time to determine the range.
    const TToDoRange range = NewToDoRange(FTasksViewMode, planner ? FActivePlanner->SelectionStart() : 0,
                                          planner ? FActivePlanner->SelectionEnd() : 0, PlannerNow());
    show(CalendarUndoStack, range.Start, range.Due);
}

// Enabled and checked mirror the pane's own action while its list has the focus; a missing pane or
// action reads as disabled and unchecked. Otherwise the current item's status decides the check
// mark, even when several items are selected.
void TTasksForm::AccessToggleUpdate()
{
    if (ToDoPaneFocused()) {
        QAction *pane = modPaneAction("AccessToggle");
        AccessToggle->setEnabled(pane && pane->isEnabled());
        AccessToggle->setChecked(pane && pane->isChecked());
        return;
    }
    TBaseTask *current = CurrentItem();
    const TAccessToggleState state =
        AccessToggleStateOf(current != nullptr, current && current->ReadOnly(), SelectedItemCount(),
                            current && current->Status() == isPrivate);
    AccessToggle->setEnabled(state.Enabled);
    AccessToggle->setChecked(state.Checked);
}

void TTasksForm::AccessToggleExecute()
{
    if (ToDoPaneFocused()) {
        if (QAction *pane = modPaneAction("AccessToggle"))
            pane->trigger();
        return;
    }
    // The selection may have changed since the last timer refresh, so the state is computed anew.
    // After this the check mark tells the status before the command, which AccessToggleStatus
    // turns into the one to store.
    AccessToggleUpdate();
    if (!AccessToggle->isEnabled())
        return;
    storeSelectionStatus(AccessToggleStatus(AccessToggle->isChecked()));
}

// Widens the selection to the series' unchanged occurrences, stores the status by item kind, then
// records the change for undo. An empty id list or a closed database ends it before anything is
// changed.
void TTasksForm::storeSelectionStatus(int Status)
{
    QString ids = ValidatedIDList(GetSelection(true));
    if (ids.isEmpty() || !FDB)
        return;
    TTaskList &list = Tasks();
    // The unchanged occurrences of a series share its status; rows loaded only for that leave
    // the list again.
    const ModuleLoadedRows loaded(list);
    // The guard above lives until the method returns, so rows loaded below are still in the list
    // when AddItems reads it.
    const QString series = SeriesParentIDs(list, ids);
    if (!series.isEmpty()) {
        // Only members not yet selected are wanted: with "5,8" selected and members "8,9,10",
        // "9,10" is appended and ids becomes "5,8,9,10", without a second 8.
        const QString added = CommaListDifference(ids, SeriesMemberIDs(*FDB, series, false));
        if (!added.isEmpty()) {
            ids += u',' + added;
            QStringList missing;
            for (const QString &id : added.split(u',', Qt::SkipEmptyParts))
                if (!list.FindItem(id.toLongLong()))
                    missing << id;
            if (!missing.isEmpty())
                list.Load(missing.join(u','));
        }
    }
    QStringList events, todos;
    for (const QString &id : ids.split(u',', Qt::SkipEmptyParts)) {
        // Each kind is stored by a call of its own, so the ids are sorted by the type they carry.
        // Ids of another kind land in neither list and get no new status.
        const TItemType kind = ItemTypeOfID(id.toLongLong());
        if (kind == itTask)
            events << id;
        else if (kind == itToDo)
            todos << id;
    }
    if (!events.isEmpty())
        StoreItemsStatus(*FDB, itTask, TItemStatus(Status), events.join(u','));
    if (!todos.isEmpty())
        StoreItemsStatus(*FDB, itToDo, TItemStatus(Status), todos.join(u','));
    if (CalendarUndoStack)
        static_cast<TItemUndoStack *>(CalendarUndoStack)->AddItems(ids, list, iaModify);
}

void TTasksForm::ActionsSMIPopup()
{
    const bool paneFocused = ToDoPaneFocused();
    TConvertMenuInput in;
    in.PaneFocused = paneFocused;
    in.CalendarEnabled = ModuleEnabled[modModuleCalendar];
    in.ToDosEnabled = ModuleEnabled[modModuleToDos];
    in.NotesEnabled = ModuleEnabled[modModuleNotes];
    // The pane's selection matters only while it has the focus; otherwise pane stays null and
    // PaneSelection is false.
    TSyncForm *pane = paneFocused ? modSideBarPane() : nullptr;
    in.PaneSelection = pane && !pane->GetSelection(false).isEmpty();
    in.Selected = SelectedItemCount();
    const TConvertMenuState state = ConvertMenuStateOf(in);
    ConvertToASMI->menuAction()->setVisible(state.Visible);
    ConvertToASMI->menuAction()->setEnabled(state.Enabled);
    moduleCommandStates();
}

void TTasksForm::AdjustDatesExecute()
{
    if (ToDoPaneFocused()) {
        if (QAction *pane = modPaneAction("AdjustDates"))
            pane->trigger();
        return;
    }
    SaveData();
    AdjustDatesMIClick();
}

void TTasksForm::PropMIClick()
{
    if (TBaseTask *current = CurrentItem())
        ShowItemProperties(this, current);
}

// Ids that are not shown are no reason to drop the present selection: it is replaced only when at
// least one id is found in the current view.
void TTasksForm::SelectItemsByIDs(const QString &IDs)
{
    if (FTasksViewMode == vmTable) {
        // The loop merely looks for one id that is in the table; the first hit hands over the
        // whole list and ends the method.
        for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
            if (FindNodeByID(TasksVT, id.toLongLong())) {
                SelectNodesByIDText(TasksVT, IDs);
                return;
            }
        return;
    }
    if (!FActivePlanner)
        return;
    QList<qint64> shown;
    for (int i = 0; i < TasksSource->Count(); ++i) {
        const TSPPlanItem *item = TasksSource->Items(i);
        const TBaseTask *event = item->Resource().isEmpty() ? nullptr : PlanItemEvent(item);
        // Position i in shown must stay the position of plan item i, so an item without an event
        // adds 0 instead of being skipped. For event 12, an item without a resource and event 30
        // the list is 12, 0, 30, and a picked index 2 leads back to event 30.
        shown << (event ? event->idItem() : 0);
    }
    const QList<int> picked = PlanItemsForIDs(IDs, shown);
    if (picked.isEmpty())
        return;
    FActivePlanner->ClearSelected();
    for (int i : picked)
        FActivePlanner->AddToSelected(TasksSource->Items(i));
    FActivePlanner->viewport()->update();
    // The command states depend on the selection, so they are refreshed through the timer.
    FCommandUpdateTimer->start();
}

void TTasksForm::StoreAccountOrder()
{
    const TTreeNode *root = CalendarsModel->root();
    // The row number becomes the account's index, and a row without an account still uses up its
    // number: an account, another node and an account give 0 and 2. The order holds despite the
    // gap. StoreIndex comes last, when all indexes are set.
    for (int r = 0; r < root->childCount(); ++r)
        if (TAccount *account = NodeAccount(root->child(r)))
            account->SetIndex(r);
    FAccounts->StoreIndex();
}

// The search fields count in every view mode, but of the views only the one belonging to the
// current mode does; modes not named in the switch use the day planner.
bool TTasksForm::IsOverCalendarView(QPoint Global) const
{
    if (modWidgetContains(SearchBar, Global) || modWidgetContains(FindCB, Global))
        return true;
    const QWidget *view = nullptr;
    switch (FTasksViewMode) {
    case vmMonth:
        view = MonthViewMP;
        break;
    case vmYear:
        view = YearViewYP;
        break;
    case vmTable:
        view = TasksVT;
        break;
    case vmWeekAgenda:
        view = FWeekAgenda;
        break;
    default:
        view = DayViewDP;
        break;
    }
    return modWidgetContains(view, Global);
}

// FDropFile carries the accepted file from the last enter or move to the drop. True means the
// window has dealt with the event, also when it refuses it, so the view cannot accept a foreign
// drag by itself.
bool TTasksForm::moduleDragEvent(QWidget *Target, QEvent *Event)
{
    // Leave events are handled before the cast below, because QDragLeaveEvent does not derive from
    // QDropEvent while the enter and move events do. The view still gets the event.
    if (Event->type() == QEvent::DragLeave) {
        FDropFile.clear();
        return false;
    }
    auto *drop = static_cast<QDropEvent *>(Event);
    // Qt gives a null source when the drag began in another program.
    const bool fromOutside = !drop->source() && drop->mimeData() && drop->mimeData()->hasUrls();
    // Drags of the program's own go on to the view.
    if (!fromOutside)
        return false;
    const QPoint global = Target->mapToGlobal(drop->position().toPoint());
    if (Event->type() != QEvent::Drop) {
        const bool importing = bool(CalendarServices().ImportiCalendarFile) && FDB;
        // Worked out again on each move, so a file accepted over the view is forgotten once the
        // pointer is over a place that does not count.
        FDropFile = importing && IsOverCalendarView(global) ? DroppedICalendarFile(drop->mimeData()->urls())
                                                            : QString();
        if (FDropFile.isEmpty()) {
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
        } else {
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        }
        return true;
    }
    // The position is tested once more at the drop, and the remembered file is cleared before any
    // exit so that it cannot leak into the next drag.
    const QString file = IsOverCalendarView(global) ? FDropFile : QString();
    FDropFile.clear();
    const auto &import = CalendarServices().ImportiCalendarFile;
    if (file.isEmpty() || !import || !FDB) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    // The import asks the user in a dialog of its own: the drag has ended first.
    QTimer::singleShot(0, this, [this, file] {
        // Time has passed since the drop, so the service and the database are checked again. The
        // file name was captured by value because FDropFile is already empty, and with the form as
        // context the call is dropped if the form is destroyed first.
        const auto &run = CalendarServices().ImportiCalendarFile;
        if (!run || !FDB)
            return;
        if (QWidget *main = window()) {
            main->raise();
            main->activateWindow();
        }
        if (run(*FDB, file, CalendarForNewItem()))
            PositionPlanners();
    });
    return true;
}
