// The calendar window's item commands (new, edit, delete, cut, copy, paste, move dates) as actions
// of the window with their keys, their states, and the item menu of the planners.

#include "modules/calendar/tasks_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "controls/planner/day_planner.h"
#include "controls/planner/month_planner.h"
#include "controls/planner/plan_source.h"
#include "controls/planner/week_planner.h"
#include "controls/planner/year_planner.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/window_commands.h"
#include "modules/calendar/editor/move_dates_dialog.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/category_menu_infos.h"
#include "ui/common/input_text_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QTimer>

#include <cmath>

namespace {

using namespace CalendarView;

// Each row becomes one QAction in createItemCommands. Name turns into the object name that
// CommandAction searches for, so renaming a row here means changing its lookups too. Text is the
// number of the caption and, negated, the action's tag: "Add" gets the tag -2220.
const struct CmdActionRow
{
    const char *Name;
    int Text;
} cmdActionRows[] = {
    {"Add", 2220},        {"Edit", 3260},    {"Delete", DeleteCaptionText},
    {"Cut", 113},         {"Copy", 114},     {"Paste", 115},
    {"AdjustDates", 980}, {"Undo", 111},     {"Redo", 112},
    {"SaveToDo", 1945},   {"SaveNote", 401},
};
const int cmdTextConvertTo = 6121;
const int cmdTextCollapseAll = 6772;
const int cmdTextExpandAll = 6773;
const int cmdTextGoToItem = 8508;
const int cmdTextDeleteSection = 358;
const int cmdTextConfirm = 82;
const int cmdTextFind = 513;
// Module numbers of the to-do and notes modules in the settings.
const int cmdModuleToDos = 2;
const int cmdModuleNotes = 3;
const int cmdTextPriority = 1915;
const int cmdTextCompletion = 1903;
const int cmdTextCategory = 1916;
const int cmdTextCalendar = 121;
const int cmdTextMenuEdit = 19414;
// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position. A
// position the main window uses would replace its menu there: the Edit menu stands after Go.
const int cmdEditMenuGroup = (1 + 1) * 256 + 4;
// Shortcut command numbers the user may change.
const int cmdShortcutAdd = 309;
const int cmdShortcutAdjustDates = 711;

// Skipping empty parts turns an empty selection into an empty list instead of a list with one
// empty string. The size comparison in UpdateCommandStates and the loops over ids rely on that;
// "12,,15" gives two ids.
QStringList cmdSplit(const QString &IDs)
{
    return IDs.split(u',', Qt::SkipEmptyParts);
}

// The ids of one item kind among a comma list.
QString cmdIDsOfKind(const QString &IDs, TItemType Kind)
{
    // The kind comes from the id number alone, so no item has to be loaded for it. The ids keep
    // their order, and without a match the result is an empty string, which CutMIClick tests
    // before it deletes.
    QStringList result;
    for (const QString &id : cmdSplit(IDs))
        if (ItemTypeOfID(id.toLongLong()) == Kind)
            result << id;
    return result.join(u',');
}

bool cmdClipboardHoldsItems()
{
    // Looks at the offered formats without reading the data, which keeps it cheap enough for each
    // state update. The clipboard may have no data object at all, hence the pointer test first.
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && (data->hasFormat(TaskClipboardFormat) || data->hasFormat(ToDoClipboardFormat));
}

} // namespace

// Searches direct children alone, so an equally named object deeper in the window cannot be
// returned by mistake. The answer is null for a name that has no action, and the callers use it
// untested: a name must stand in the table above and createItemCommands must have made its action
// before.
QAction *TTasksForm::CommandAction(const char *Name) const
{
    return findChild<QAction *>(QLatin1String(Name), Qt::FindDirectChildrenOnly);
}

// The order of steps matters. The actions come first because the code below looks them up by name;
// fillTaskPM then puts them into the menus; UpdateCommandStates runs last because it uses
// CalendarTBXMI, which fillTaskPM creates. The planners, the table, ViewMenu, AutoScaleMI and
// AllDaySortMI are used on the way and have to exist before the call.
void TTasksForm::createItemCommands()
{
    // Asks for the state of the keyboard at the moment of the call, not the state at the last
    // event received. DeleteMIClick goes through this member to learn whether Shift is down.
    CommandModifiers = [] { return QGuiApplication::queryKeyboardModifiers(); };
    for (const CmdActionRow &row : cmdActionRows) {
        auto *action = new QAction(LangText(row.Text), this);
        action->setObjectName(QLatin1String(row.Name));
        SetTag(action, -row.Text);
        // The keys work wherever the focus is inside the window; an edit field takes its own first.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
    }
    // Shift+Del (delete for good) reaches Delete through the window's key handler.
    CommandAction("Delete")->setShortcut(QKeySequence(Qt::Key_Delete));
    CommandAction("Cut")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    CommandAction("Copy")->setShortcut(QKeySequence::Copy);
    CommandAction("Paste")->setShortcut(QKeySequence::Paste);
    CommandAction("Add")->setShortcut(ShortCutToKeySequence(LookupShortcut(cmdShortcutAdd, true)));
    CommandAction("AdjustDates")
        ->setShortcut(ShortCutToKeySequence(LookupShortcut(cmdShortcutAdjustDates, true)));

    connect(CommandAction("Add"), &QAction::triggered, this, [this] { AddMIClick(); });
    connect(CommandAction("Edit"), &QAction::triggered, this, &TTasksForm::EditMIClick);
    // Passes the shared action as the sender, which DeleteMIClick compares with DeleteMI. The Del
    // key thus deletes the selected items even if FMenuSectionRow is still set from the last
    // context menu.
    connect(CommandAction("Delete"), &QAction::triggered, this,
            [this] { DeleteMIClick(CommandAction("Delete")); });
    connect(CommandAction("Cut"), &QAction::triggered, this, &TTasksForm::CutMIClick);
    connect(CommandAction("Copy"), &QAction::triggered, this, &TTasksForm::CopyMIClick);
    connect(CommandAction("Paste"), &QAction::triggered, this, &TTasksForm::PasteMIClick);
    connect(CommandAction("AdjustDates"), &QAction::triggered, this, &TTasksForm::AdjustDatesMIClick);
    connect(CommandAction("SaveNote"), &QAction::triggered, this, [this] { SaveAsMIClick(false); });
    connect(CommandAction("SaveToDo"), &QAction::triggered, this, [this] { SaveAsMIClick(true); });
    CommandAction("Undo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    CommandAction("Redo")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    // A focused edit field gets the first chance, and the calendar's stack is used when the field
    // did not take the command. CanUndo is asked again because the enabled state is refreshed by a
    // timer and can lag behind the stack.
    connect(CommandAction("Undo"), &QAction::triggered, this, [] {
        if (!ActiveEditUndo() && CalendarUndoStack && CalendarUndoStack->CanUndo())
            CalendarUndoStack->Undo();
    });
    connect(CommandAction("Redo"), &QAction::triggered, this, [] {
        if (!ActiveEditRedo() && CalendarUndoStack && CalendarUndoStack->CanRedo())
            CalendarUndoStack->Redo();
    });

    fillTaskPM();
    for (TSPBasePlanner *planner :
         {static_cast<TSPBasePlanner *>(DayViewDP), static_cast<TSPBasePlanner *>(MonthViewMP),
          static_cast<TSPBasePlanner *>(YearViewYP), static_cast<TSPBasePlanner *>(FWeekAgenda)}) {
        planner->setContextMenuPolicy(Qt::CustomContextMenu);
        // TaskPMPopup has to run before the menu is shown: it sets which entries are visible,
        // enabled and ticked for the place that was clicked.
        connect(planner, &QWidget::customContextMenuRequested, this, [this, planner](const QPoint &Pos) {
            TaskPMPopup(planner, Pos);
            TaskPM->popup(planner->mapToGlobal(Pos));
        });
    }

    TasksVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TasksVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        TaskPMPopup(TasksVT, Pos);
        // A scroll area reports this position in the coordinates of its viewport, so it is mapped
        // from there; mapping from the widget itself would shift the menu by the frame and header.
        // TaskPMPopup hands the same position to indexAt, which expects viewport coordinates as
        // well.
        TaskPM->popup(TasksVT->viewport()->mapToGlobal(Pos));
    });
    auto *find = new QAction(LangText(cmdTextFind), this);
    find->setObjectName(QStringLiteral("FindTB"));
    // A fixed key of its own: the search box's key (command 701) belongs to the main window, which
    // takes the focus to this window's search box.
    find->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(find);
    connect(find, &QAction::triggered, this, &TTasksForm::FindSBClick);

    // The states follow the focus, the clipboard and the view once the events of a change have
    // run, so that a key finds its command enabled or not as the menu would show it.
    FCommandUpdateTimer = new QTimer(this);
    // Single shot with no delay: signals that arrive while the timer is pending restart it, so a
    // rebuild that changes the view, the focus and the selection in one go ends in one update.
    FCommandUpdateTimer->setSingleShot(true);
    FCommandUpdateTimer->setInterval(0);
    connect(FCommandUpdateTimer, &QTimer::timeout, this, &TTasksForm::UpdateCommandStates);
    QTimer *timer = FCommandUpdateTimer;
    const auto later = [timer] { timer->start(); };
    // The timer is the context object of these connections. The application and the clipboard
    // outlive the window, and the connections end when the timer is destroyed as a child of the
    // window.
    connect(qApp, &QApplication::focusChanged, timer, later);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, timer, later);
    connect(this, &TTasksForm::viewRebuilt, timer, later);
    // Bound to the selection model the table has now. Giving the table another model replaces its
    // selection model, and this connection would have to be made again.
    connect(TasksVT->selectionModel(), &QItemSelectionModel::selectionChanged, timer, later);
    UpdateCommandStates();
}

// Builds the item menu and the Edit menu from the same QAction objects, so a state set in
// UpdateCommandStates shows in both and on the keys. DeleteMI is the exception: it is an action of
// its own that has to be kept in step.
void TTasksForm::fillTaskPM()
{
    TaskPM = new QMenu(this);
    TaskPM->setObjectName(QStringLiteral("TaskPM"));
    TaskPM->addAction(CommandAction("Edit"));
    TaskPM->addAction(CommandAction("Add"));
    TaskPM->addSeparator();
    TaskPM->addAction(CommandAction("Cut"));
    TaskPM->addAction(CommandAction("Copy"));
    TaskPM->addAction(CommandAction("Paste"));
    // The menu's own entry: deleting from it over a section row deletes the whole section.
    DeleteMI = TaskPM->addAction(CommandAction("Delete")->text());
    DeleteMI->setObjectName(QStringLiteral("DeleteMI"));
    QAction *deleteAction = CommandAction("Delete");
    // Mirrors text and state of the shared action, but stays enabled over a section row even when
    // no item could be deleted. A change of FMenuSectionRow alone emits no signal here, which is
    // why TaskPMPopup sets the state once more.
    connect(deleteAction, &QAction::changed, DeleteMI, [this, deleteAction] {
        DeleteMI->setText(deleteAction->text());
        DeleteMI->setEnabled(deleteAction->isEnabled() || FMenuSectionRow);
    });
    connect(DeleteMI, &QAction::triggered, this, [this] { DeleteMIClick(DeleteMI); });
    TaskPM->addSeparator();
    GrCollapseMI = TaskPM->addAction(LangText(cmdTextCollapseAll));
    GrCollapseMI->setObjectName(QStringLiteral("GrCollapseMI"));
    connect(GrCollapseMI, &QAction::triggered, this, [this] { GrCollapseMIClick(); });
    GrExpandMI = TaskPM->addAction(LangText(cmdTextExpandAll));
    GrExpandMI->setObjectName(QStringLiteral("GrExpandMI"));
    connect(GrExpandMI, &QAction::triggered, this, [this] { GrExpandMIClick(); });
    GoToItemMI = TaskPM->addAction(LangText(cmdTextGoToItem));
    GoToItemMI->setObjectName(QStringLiteral("GoToItemMI"));
    connect(GoToItemMI, &QAction::triggered, this, [this] { GoToItemMIClick(); });
    TaskPM->addSeparator();

    PriorityMI = TaskPM->addMenu(LangText(cmdTextPriority));
    PriorityMI->setObjectName(QStringLiteral("PriorityMI"));
    CompletionMI = TaskPM->addMenu(LangText(cmdTextCompletion));
    CompletionMI->setObjectName(QStringLiteral("CompletionMI"));
    CategoryMI = TaskPM->addMenu(LangText(cmdTextCategory));
    CategoryMI->setObjectName(QStringLiteral("CategoryMI"));
    CalendarMI = TaskPM->addMenu(LangText(cmdTextCalendar));
    CalendarMI->setObjectName(QStringLiteral("CalendarMI"));
    // The calendar submenus are filled when they open, whereas TaskPMPopup fills the priority,
    // completion and category submenus before the whole menu is shown.
    connect(CalendarMI, &QMenu::aboutToShow, this, [this] { CalendarMIPopup(CalendarMI); });
    TaskPM->addSeparator();
    TaskPM->addAction(CommandAction("AdjustDates"));
    ConvertToSMI = TaskPM->addMenu(LangText(cmdTextConvertTo));
    ConvertToSMI->setObjectName(QStringLiteral("ConvertToSMI"));
    ConvertToSMI->addAction(CommandAction("SaveToDo"));
    ConvertToSMI->addAction(CommandAction("SaveNote"));

    // Kept in a member because TaskPMPopup hides the separator together with the scale entries
    // below it.
    FScaleSeparator = TaskPM->addSeparator();
    auto *scales = new QActionGroup(TaskPM);
    // The names must stand in the order of the caption numbers: entry i gets the text
    // ScaleEntryFirstText + i and the same number negated as its data. Scale15MI, with i = 2,
    // carries -(ScaleEntryFirstText + 2), from which TaskScaleMIClick finds the scale.
    static const char *const scaleNames[ScaleEntryCount] = {"Scale60MI", "Scale30MI", "Scale15MI",
                                                            "Scale10MI", "Scale5MI"};
    for (int i = 0; i < ScaleEntryCount; ++i) {
        QAction *entry = TaskPM->addAction(LangText(ScaleEntryFirstText + i));
        entry->setObjectName(QLatin1String(scaleNames[i]));
        entry->setCheckable(true);
        entry->setData(-(ScaleEntryFirstText + i));
        scales->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { TaskScaleMIClick(entry); });
        FScaleEntries << entry;
    }
    TaskPM->addAction(AutoScaleMI);
    TaskPM->addAction(AllDaySortMI);

    // The window's Edit menu joins the main window's bar as a menu of its own while the calendar
    // is the active module.
    TaskEditMI = new QMenu(TBXToolbar1);
    TaskEditMI->setObjectName(QStringLiteral("TaskEditMI"));
    TaskEditMI->setTitle(LangText(cmdTextMenuEdit));
    TaskEditMI->menuAction()->setProperty("groupIndex", cmdEditMenuGroup);
    // An empty name stands for a separator. The other names are looked up in the table's actions,
    // so they must match it exactly.
    for (const char *name : {"Undo", "Redo", "", "Cut", "Copy", "Paste", "Delete", ""}) {
        if (*name)
            TaskEditMI->addAction(CommandAction(name));
        else
            TaskEditMI->addSeparator();
    }
    CalendarTBXMI = TaskEditMI->addMenu(LangText(cmdTextCalendar));
    CalendarTBXMI->setObjectName(QStringLiteral("CalendarTBXMI"));
    connect(CalendarTBXMI, &QMenu::aboutToShow, this, [this] { CalendarMIPopup(CalendarTBXMI); });
    // Runs after the last entry was added, so the separators and the calendar submenu get the
    // group number too. An entry added below this loop would be left without one.
    for (QAction *action : TaskEditMI->actions())
        action->setProperty("groupIndex", cmdEditMenuGroup);
    TBXToolbar1->insertMenu(ViewMenu->menuAction(), TaskEditMI);
}

void TTasksForm::SaveAsMIClick(bool AsToDo)
{
    // Takes the whole selection, not just its editable part. The count is tested first, so without
    // a selection the list stays empty and nothing is saved.
    const QString ids = SelectedItemCount() > 0 ? GetSelection(false) : QString();
    if (FDB && !ids.isEmpty())
        SaveEventsAs(*FDB, Tasks(), ids, AsToDo);
}

void TTasksForm::TaskScaleMIClick(QAction *Entry)
{
    // A negative answer means that the entry's data names no time scale; the day view then keeps
    // the one it has.
    const int scale = TimeScaleOfEntryTag(Entry->data().toInt());
    if (scale >= 0)
        DayViewDP->SetTimeScale(TSPTimeScale(scale));
}

// True for the current view itself and for widgets inside it, such as an edit field opened in a
// planner. The table counts in table mode only and the active planner in the others; without a
// focused widget the answer is false.
bool TTasksForm::ViewFocused() const
{
    const QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (FTasksViewMode == vmTable)
        return TasksVT && (focus == TasksVT || TasksVT->isAncestorOf(focus));
    return FActivePlanner && (focus == FActivePlanner || FActivePlanner->isAncestorOf(focus));
}

// Recomputes the states from the current selection, focus, clipboard and modules and keeps nothing
// between calls, so it can be run at any time after createItemCommands built the menus. The timer
// and TaskPMPopup both call it.
void TTasksForm::UpdateCommandStates()
{
    const int selected = SelectedItemCount();
    const QString all = selected > 0 ? GetSelection(false) : QString();
    const QString editable = selected > 0 ? GetSelection(true) : QString();
    const bool focused = ViewFocused();

    CommandAction("Edit")->setEnabled(EditCommandEnabled(selected));
    TDeleteState state;
    state.ViewFocused = focused;
    state.Selected = selected;
    // Both lists come from the same selection, so comparing their sizes is enough: with three
    // selected ids of which two are editable, 2 differs from 3 and the selection is not wholly
    // editable.
    state.EditableIsWhole = cmdSplit(editable).size() == cmdSplit(all).size();
    state.EditCanDelete = ActiveEditCanDelete();
    // On a shared database another user's item in the selection locks the whole command.
    state.MultiUser = ItemUserRights().NetworkMode;
    const bool canDelete = DeleteCommandEnabled(state);
    CommandAction("Delete")->setEnabled(canDelete);
    // The caption depends on a cancelled meeting or on active invitees just when a single item is
    // selected. With several items the pointer stays null and both flags are false.
    TBaseTask *focusedItem = selected == 1 ? CurrentItem() : nullptr;
    CommandAction("Delete")->setText(
        LangText(DeleteCommandCaption(selected, focusedItem && focusedItem->OrganizerCancelled(),
                                      focusedItem && HasActiveInvitees(focusedItem, false))));
    // Cutting items moves them to the trash: with the trash off it would delete them for good, so
    // only a focused edit field's own Cut stays.
    TDeleteState items = state;
    // Asks the delete rule a second time as if no edit field could delete, which tells whether the
    // items themselves may go. Without this, an edit field able to delete would count as
    // permission to cut items.
    items.EditCanDelete = false;
    CommandAction("Cut")->setEnabled(state.EditCanDelete ||
                                     (DeleteCommandEnabled(items) && ItemModelSettings().TrashEnabled));
    CommandAction("Copy")->setEnabled(CopyCommandEnabled(focused, selected, ActiveEditCanCopy()));
    CommandAction("Paste")->setEnabled(
        PasteCommandEnabled(focused, cmdClipboardHoldsItems(), ActiveEditCanPaste()));
    CommandAction("AdjustDates")->setEnabled(selected > 0);
    // Notes and to-dos are offered only where their module is on and their editors are there.
    const bool toDos = ModuleEnabled[cmdModuleToDos] && SaveEventAsToDoOffered();
    const bool notes = ModuleEnabled[cmdModuleNotes] && SaveEventAsNoteOffered();
    CommandAction("SaveToDo")->setVisible(toDos);
    // A current item that already is a to-do is not offered for conversion into one. The cast also
    // copes with a missing current item, as casting null gives null.
    CommandAction("SaveToDo")->setEnabled(toDos && selected > 0 && !dynamic_cast<TToDo *>(CurrentItem()));
    CommandAction("SaveNote")->setVisible(notes);
    CommandAction("SaveNote")->setEnabled(notes && selected > 0);
    if (ConvertToSMI) {
        ConvertToSMI->menuAction()->setVisible(toDos || notes);
        ConvertToSMI->menuAction()->setEnabled((toDos || notes) && selected > 0);
    }
    // The hook may be unset, so it is tested before the call; without it the sidebar counts as not
    // focused.
    const auto &sidebarFocused = MainWindowServices().SidebarFocused;
    const bool sidebar = sidebarFocused && sidebarFocused();
    CommandAction("Undo")->setEnabled(UndoCommandEnabled(
        focused, sidebar, CalendarUndoStack && CalendarUndoStack->CanUndo(), ActiveEditCanUndo()));
    CommandAction("Redo")->setEnabled(UndoCommandEnabled(
        focused, sidebar, CalendarUndoStack && CalendarUndoStack->CanRedo(), ActiveEditCanRedo()));
    // The Edit menu offers the calendar submenu for events only.
    CalendarTBXMI->menuAction()->setVisible(dynamic_cast<TTask *>(CurrentItem()) != nullptr);
    TodayAction->setEnabled(TodayCommandEnabled(FTasksViewMode));
    GoToDate->setEnabled(TodayCommandEnabled(FTasksViewMode));
}

void TTasksForm::AddMIClick()
{
    const qint32 calendar = qint32(CalendarForNewItem());
    // Outside the planner modes there are no selected cells to take a time from, so the editor
    // opens with id 0 and the calendar alone.
    if (!IsPlannerViewMode(FTasksViewMode) || !FActivePlanner) {
        ShowTaskEditor(0, CalendarUndoStack, true, false, calendar);
        return;
    }
    TDateTime start = FActivePlanner->SelectionStart();
    TDateTime end = FActivePlanner->SelectionEnd();
    // In the day view a selection whose Top is -1 lies in the all-day band and not in the time
    // grid. PasteMIClick and TaskPMPopup use the same test.
    const bool band = FActivePlanner == DayViewDP && DayViewDP->Selection().Top == -1;
    bool allDay = NewEventAllDay(FTasksViewMode, band);
    if (start == 0 || end <= start) {
        // No selected cells: the current day.
        start = std::floor(CalendarCurrentDate);
        // Times count days, with the time of day as the fraction. A current date of 45000.6 is cut
        // to 45000 and the period ends at 45001, one whole day, so the event is marked all-day
        // whatever the view had suggested.
        end = start + 1;
        allDay = true;
    }
    ShowNewTaskEditor(start, end, allDay, calendar, CalendarUndoStack);
}

void TTasksForm::EditMIClick()
{
    // Tested here as well because a double click in a planner calls this method directly, without
    // passing the action's enabled state.
    if (!EditCommandEnabled(SelectedItemCount()))
        return;
    TBaseTask *current = CurrentItem();
    auto *event = dynamic_cast<TTask *>(current);
    // The editable ids, the current item and its type decide the route. The event and to-do routes
    // dereference event and current without a further test, so EditRouteOf may choose them only
    // when the matching flag was true.
    switch (EditRouteOf(GetSelection(true), current != nullptr, event != nullptr)) {
    case erNone:
        return;
    case erEachItem:
        // Opens the editor for each id of the whole selection, not just for the editable ones.
        // Without the hook nothing happens.
        if (const auto &edit = MainWindowServices().EditItem)
            for (const QString &id : cmdSplit(GetSelection(false)))
                edit(id.toLongLong(), -1, false, QString(), CalendarUndoStack);
        return;
    case erEventEditor:
        ShowTaskEditorForItem(*event, CalendarUndoStack, false);
        return;
    case erToDoEditor:
        if (const auto &edit = MainWindowServices().EditItem)
            edit(current->idItem(), itToDo, false, QString(), CalendarUndoStack);
        return;
    }
}

// Tries the meanings of Delete from the narrowest to the widest: text in an edit field, then a
// whole section, then the selected items. Each step that applies but is declined ends the command,
// so a declined section question never falls through to the items selected before.
void TTasksForm::DeleteMIClick(QObject *Sender)
{
    if (ActiveEditDelete())
        return;
    NotesMemExit(Sender);
    if (FActivePlanner)
        FActivePlanner->CancelEdit();
    // FMenuSectionRow keeps its value after the menu has closed. Checking the sender restricts the
    // section case to the menu entry, so that the key or the Edit menu cannot delete a section by
    // an old right click.
    if (FTasksViewMode == vmTable && FMenuSectionRow && Sender == DeleteMI) {
        const bool yes = AskDeleteSectionHook
                             ? AskDeleteSectionHook()
                             : ShowAppMessageBox(LangText(cmdTextDeleteSection), LangText(cmdTextConfirm),
                                                 MB_ICONQUESTION | MB_YESNO) == IDYES;
        if (!yes)
            return;
        // Turns the section into an ordinary selection, so the code below deletes its rows like
        // others. An empty section clears the selection, and the count test that follows ends the
        // command.
        selectSectionRows(FMenuSectionRow);
    }
    if (SelectedItemCount() == 0)
        return;
    // The last argument of DeleteSelectedTasks is the opposite of this flag: with Shift held it is
    // false and the items bypass the trash. An unset CommandModifiers counts as no Shift.
    const bool forGood = CommandModifiers && (CommandModifiers() & Qt::ShiftModifier);
    if (!DeleteSelectedTasks(Tasks(), GetSelection(true), GetSelection(false), !forGood))
        return;
    // The deleted rows stay until the reload: the nearest row that was not deleted takes over.
    if (FTasksViewMode == vmTable)
        if (const qint64 next = NextUnselectedItemID(TasksVT))
            SelectNodesByIDText(TasksVT, QString::number(next));
}

void TTasksForm::selectSectionRows(TTreeNode *Section)
{
    QItemSelection rows;
    for (int r = 0; r < Section->childCount(); ++r) {
        const QModelIndex row = TasksModel->indexOf(Section->child(r));
        rows.select(row, row);
    }
    // Replaces the old selection, so rows of other sections cannot be deleted along with these.
    // Just the direct children of the section are taken.
    TasksVT->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Makes the first child current without touching the selection just made; any other flag here
    // could reduce the section to one row.
    if (Section->childCount() > 0)
        TasksVT->selectionModel()->setCurrentIndex(TasksModel->indexOf(Section->child(0)),
                                                   QItemSelectionModel::NoUpdate);
}

// Folds the top-level section rows and leaves top-level rows of other kinds alone. GrExpandMIClick
// does the reverse for the same rows.
void TTasksForm::GrCollapseMIClick()
{
    const TTreeNode *root = TasksModel->root();
    for (int r = root->childCount() - 1; r >= 0; --r)
        if (ToDoRowIsSection(root->child(r)->kind))
            TasksVT->collapse(TasksModel->indexOf(root->child(r)));
}

void TTasksForm::GrExpandMIClick()
{
    const TTreeNode *root = TasksModel->root();
    for (int r = 0; r < root->childCount(); ++r)
        if (ToDoRowIsSection(root->child(r)->kind))
            TasksVT->expand(TasksModel->indexOf(root->child(r)));
}

void TTasksForm::GoToItemMIClick()
{
    // The id is read before the view changes, because the focused row belongs to the table that is
    // being left. An id of 0 means there is no item to go to, and the table stays.
    const qint64 id = NodeItemID(TasksVT, FocusedRow());
    if (id == 0)
        return;
    SwitchViewMode(Settings::Tasks.LastPlannerView);
    SelectRecord(id, QString());
}

void TTasksForm::FindSBClick()
{
    // The question starts with the text of the search box and hands the answer back in the same
    // variable. When it is declined, neither the box nor the view changes.
    QString text = FindCB->text();
    const bool confirmed = AskFindTextHook ? AskFindTextHook(text) : AskFindText(this, text);
    if (!confirmed)
        return;
    FindCB->setText(text);
    SwitchViewMode(vmTable);
}

void TTasksForm::CutMIClick()
{
    if (ActiveEditCut())
        return;
    if (SelectedItemCount() == 0 || !FDB || !ItemModelSettings().TrashEnabled)
        return;
    // Copying comes before deleting, and a failed copy ends the command with the items untouched.
    // The whole selection is copied, but only the editable items are deleted, so the others stay
    // where they are.
    const QString editable = GetSelection(true);
    if (!CopyEventsToClipboard(*FDB, GetSelection(false)))
        return;
    // The cut items go to the trash, not for good: a clipboard cleared before the paste would
    // otherwise lose them. Only the selected occurrences go, without the series question.
    const QString events = cmdIDsOfKind(editable, itTask);
    // Events and to-dos have separate delete functions, so the mixed list is split by kind. An
    // empty part is skipped.
    const QString todos = cmdIDsOfKind(editable, itToDo);
    if (!events.isEmpty())
        DeleteTasksByIDs(Tasks(), events, true);
    if (!todos.isEmpty())
        DeleteToDosByIDs(FDB, todos, true);
}

void TTasksForm::CopyMIClick()
{
    if (ActiveEditCopy())
        return;
    if (SelectedItemCount() == 0 || !FDB)
        return;
    CopyEventsToClipboard(*FDB, GetSelection(false));
}

void TTasksForm::PasteMIClick()
{
    if (ActiveEditPaste())
        return;
    // No paste starts without a database or while transaction 1 is open.
    if (!FDB || FDB->InTransaction(1))
        return;
    const bool band = FActivePlanner == DayViewDP && DayViewDP->Selection().Top == -1;
    const QString ids = PasteEventsFromClipboard(
        PasteAllDay(FTasksViewMode, band), CalendarCurrentDate, FTasksViewMode == vmTable, *FCategories,
        Tasks(), qint32(CalendarForNewItem()), static_cast<TItemUndoStack *>(CalendarUndoStack));
    RebuildView(true, false, ids, true);
}

void TTasksForm::AdjustDatesMIClick()
{
    if (SelectedItemCount() == 0)
        return;
    const QString ids = GetSelection(true);
    // Nothing is stored or rebuilt unless MoveItemsDates answers true.
    if (ids.isEmpty() || !MoveItemsDates(&Tasks(), ids, this))
        return;
    // Stores the moved items one by one. An id whose item is no longer in the list is passed over.
    for (const QString &id : cmdSplit(ids))
        if (auto *item = dynamic_cast<TBaseTask *>(Tasks().FindItem(id.toLongLong())))
            item->Store(false);
    RebuildView(true, false, ids, true);
}

void TTasksForm::TaskPMPopup(QWidget *Control, const QPoint &Pos)
{
    // Reset first, because the row of an earlier menu may be gone by now. It has to be set before
    // UpdateCommandStates runs, as the handler that mirrors Delete into DeleteMI reads it.
    FMenuSectionRow = nullptr;
    if (Control == TasksVT && TasksVT->isVisible()) {
        TTreeNode *row = TasksModel->nodeOf(TasksVT->indexAt(Pos));
        if (row && ToDoRowIsSection(row->kind))
            FMenuSectionRow = row;
    }
    GrCollapseMI->setVisible(FMenuSectionRow != nullptr);
    GrExpandMI->setVisible(FMenuSectionRow != nullptr);
    UpdateCommandStates();
    // Needed although the handler in fillTaskPM has the same rule: that one runs when the Delete
    // action changes, and moving from an item to a section row need not change it.
    DeleteMI->setEnabled(CommandAction("Delete")->isEnabled() || FMenuSectionRow);
    TBaseTask *current = CurrentItem();
    // Gathers the facts about the click and the selection; TaskMenuStateOf alone turns them into
    // visible and enabled entries. A new condition belongs in that function, with its input added
    // here.
    TTaskMenuInput in;
    in.Mode = FTasksViewMode;
    in.HasCurrent = current != nullptr;
    in.CurrentReadOnly = current && current->ReadOnly();
    in.CurrentIsEvent = dynamic_cast<TTask *>(current) != nullptr;
    in.Selected = SelectedItemCount();
    in.AllIDs = in.Selected > 0 ? GetSelection(false) : QString();
    // The right edge counts as the time bar: with a bar 50 pixels wide, x = 50 is over it and x =
    // 51 is not.
    in.OverTimeBar = Control == DayViewDP && Pos.x() <= DayViewDP->BarWidth();
    in.SelectionInAllDayBand = FActivePlanner == DayViewDP && DayViewDP->Selection().Top == -1;
    in.TableHasFocusedRow = FocusedRow() != nullptr;
    const TTaskMenuState state = TaskMenuStateOf(in);
    GoToItemMI->setVisible(state.GoToItemVisible);
    GoToItemMI->setEnabled(state.GoToItemEnabled);
    FScaleSeparator->setVisible(state.TimeScale);
    for (QAction *entry : FScaleEntries) {
        entry->setVisible(state.TimeScale);
        entry->setChecked(TimeScaleEntryTicked(entry->data().toInt(), int(DayViewDP->TimeScale())));
    }
    const QString editable = in.Selected > 0 ? GetSelection(true) : QString();
    const bool any = !editable.isEmpty();

    PriorityMI->menuAction()->setVisible(state.ItemProperties);
    CompletionMI->menuAction()->setVisible(state.ItemProperties);
    CategoryMI->menuAction()->setVisible(state.ItemProperties);
    CalendarMI->menuAction()->setVisible(state.Calendar);
    AutoScaleMI->setVisible(state.TimeScale);
    AllDaySortMI->setVisible(state.AllDaySort);
    // An all-day drag may have switched the automatic order off since the last rebuild.
    UpdateViewOptionStates();
    // The lines below use current without a test, so ItemProperties may be true only when
    // HasCurrent was. Hidden submenus are left with their old contents.
    if (!state.ItemProperties)
        return;
    // The submenus are emptied and built anew each time, so their entries follow the item clicked.
    // The handlers read the selection when an entry is chosen, not when the menu is built.
    PriorityMI->clear();
    BuildPriorityMenu(
        PriorityMI,
        [this](QAction *Entry) {
            SetEventsPriority(GetSelection(true), Tasks(), int(MenuItemTag(Entry)),
                              static_cast<TItemUndoStack *>(CalendarUndoStack));
        },
        any, current->Priority());
    CompletionMI->clear();
    BuildCompletionMenu(
        CompletionMI,
        [this](QAction *Entry) {
            if (FDB)
                SetEventsCompletion(*FDB, GetSelection(true), int(MenuItemTag(Entry)));
        },
        any, current->Completion());
    CategoryMI->clear();
    const std::vector<TCategoryInfo> categories = CategoryMenuInfos(*FCategories);
    BuildCategoryMenu(
        CategoryMI,
        [this](QAction *Entry) {
            SetEventsCategory(GetSelection(true), Tasks(), qint32(MenuItemTag(Entry)),
                              static_cast<TItemUndoStack *>(CalendarUndoStack));
        },
        categories, current->Category().idCategory(), any, {}, false);
}
