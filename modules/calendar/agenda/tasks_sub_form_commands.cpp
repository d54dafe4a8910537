// The agenda pane's commands: its actions with their keys and states, the row menu with its
// submenus, the weather menu, and the handlers the Today view runs for its own menus while the
// agenda list has the focus.

#include "modules/calendar/agenda/tasks_sub_form.h"

#include "app/core/item_kind.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/undo_stack.h"
#include "app/widgets/active_edit.h"
#include "app/widgets/calendar_mail.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_operations.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/core/undo_database.h"
#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/calendar/agenda/agenda_tree_view.h"
#include "modules/calendar/core/tags_strip_rules.h"
#include "modules/calendar/editor/calendar_container_source.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/move_dates_dialog.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "ui/common/category_menu_infos.h"
#include "ui/common/category_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/properties_dialog.h"
#include "ui/richtext/editor/editor_services.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QCursor>
#include <QDate>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QTimer>

#include <vector>

namespace {

using namespace Agenda;

constexpr int txtOpen = 800;
constexpr int txtNewEvent = 131;
constexpr int txtNewToDo = 132;
constexpr int txtDelete = 802;
constexpr int txtGoToItem = 8508;
constexpr int txtCut = 113;
constexpr int txtCopy = 114;
constexpr int txtCopyLink = 118;
constexpr int txtPaste = 115;
constexpr int txtSelectAll = 116;
constexpr int txtShowInSchedule = 1941;
constexpr int txtCreate = 6121;
constexpr int txtToDo = 1945;
constexpr int txtNote = 401;
constexpr int txtMoveDates = 986;
constexpr int txtSendMail = 8698; // 204 is the questions' caption "Confirm" elsewhere
constexpr int txtQuickPrint = 3514;
constexpr int txtCalendar = 121;
constexpr int txtPriority = 1915;
constexpr int txtCompletion = 1903;
constexpr int txtNoCompletion = 899;
constexpr int txtCategory = 1916;
constexpr int txtTags = 225;
constexpr int txtTagsAdd = 46;
constexpr int txtTagsEdit = 8606;
constexpr int txtTagsRemoveAll = 8607;
constexpr int txtStatus = 242;
constexpr int txtReadOnly = 3456;
constexpr int txtHideCompleted = 1928;
constexpr int txtProperties = 184;
constexpr int txtAccess = 239; // "Public|Private|Custom access"
constexpr int txtSaved = 1972;
constexpr int txtInformation = 83;

// The user's own keys of these command numbers.
constexpr int scShowInSchedule = 403;
constexpr int scReadOnly = 706;
constexpr int scAccessToggle = 707;
constexpr int scAdjustDates = 711;

// The modules of the pane's item kinds and of the items events can be saved as.
constexpr int moduleCalendar = 1;
constexpr int moduleToDos = 2;
constexpr int moduleNotes = 3;

// The status menu's fourth entry (the access dialog) has no handler in the pane.
constexpr int statusEntryCount = 3;

QStringList splitIDs(const QString &IDs)
{
    return IDs.split(u',', Qt::SkipEmptyParts);
}

QString idsOfKind(const QString &IDs, TItemType Kind)
{
    QStringList result;
    for (const QString &id : splitIDs(IDs))
        if (ItemTypeOfID(id.toLongLong()) == Kind)
            result << id;
    return result.join(u',');
}

bool clipboardHoldsItems()
{
    const QMimeData *data = QApplication::clipboard()->mimeData();
    return data && (data->hasFormat(TaskClipboardFormat) || data->hasFormat(ToDoClipboardFormat));
}

TDateTime today()
{
    return qrvl::DateToDateTime(QDate::currentDate());
}

// The panes' stacks are the item model's, which record item changes.
TItemUndoStack *itemUndo(TUndoStack *Stack)
{
    return static_cast<TItemUndoStack *>(Stack);
}

// The agenda list itself holds the keyboard focus; an in-place editor inside it does not count.
// An open menu takes the keyboard while it shows (the row menu from its first key on), and the
// states refresh then: the control the focus goes back to when the menu closes is the one asked.
bool listFocused(const TTasksSubForm &Pane)
{
    const QWidget *focus = ActiveEditFocusWidget();
    return focus && Pane.TasksVT && (focus == Pane.TasksVT || focus == Pane.TasksVT->viewport());
}

bool toDoSaveOffered()
{
    return ModuleEnabled[moduleToDos] && SaveEventAsToDoOffered();
}

bool noteSaveOffered()
{
    return ModuleEnabled[moduleNotes] && SaveEventAsNoteOffered();
}

// What the menu and action rules ask of the selection. ToDosEnabled is the to-do kind's switch;
// callers that ask about saving as a to-do put in whether that is offered.
TAgendaSelectionFacts selectionFacts(TTasksSubForm &Pane, bool WithMeeting)
{
    TAgendaSelectionFacts f;
    f.ListFocused = listFocused(Pane);
    f.SelectedCount = int(Pane.SelectedIDs(false).size());
    f.EditableCount = int(Pane.SelectedIDs(true).size());
    TBaseTask *item = Pane.FocusedItem();
    f.HasFocused = item != nullptr;
    if (item) {
        f.FocusedToDo = dynamic_cast<TToDo *>(item) != nullptr;
        f.FocusedReadOnly = item->ReadOnly();
        f.FocusedStatusReadOnly = item->StatusReadOnly();
        f.FocusedNetworkReadOnly = item->NetworkReadOnly();
        f.FocusedPrivate = item->Status() == isPrivate;
        // Reading the meeting's people loads them: only the row menu's delete text needs them.
        if (WithMeeting) {
            f.OrganizerCancelled = item->OrganizerCancelled();
            f.HasActiveInvitees = HasActiveInvitees(item, true);
        }
    }
    f.MultiUser = ItemUserRights().NetworkMode;
    f.ClipboardHasItems = clipboardHoldsItems();
    f.ToDosEnabled = ModuleEnabled[moduleToDos];
    f.NotesEnabled = noteSaveOffered();
    return f;
}

TAgendaActionState actionState(TTasksSubForm &Pane)
{
    TAgendaSelectionFacts f = selectionFacts(Pane, false);
    f.ToDosEnabled = toDoSaveOffered();
    return AgendaActionState(f);
}

// Runs the update handlers before a key of the pane's actions is matched, so a key finds its
// command enabled or disabled as the selection is now, not as it was at the last refresh.
class TShortcutStates : public QObject
{
public:
    explicit TShortcutStates(TTasksSubForm *Pane) : QObject(Pane), m_pane(Pane) {}

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::ShortcutOverride) {
            const QKeySequence pressed(static_cast<QKeyEvent *>(Event)->keyCombination());
            for (const QAction *action : m_pane->actions())
                if (action->shortcuts().contains(pressed)) {
                    m_pane->UpdateActions();
                    break;
                }
        }
        return QObject::eventFilter(Watched, Event);
    }

private:
    TTasksSubForm *m_pane;
};

// An event or scheduled to-do as the tags menu asks about it.
class TTaggedTask : public TTaggedItem
{
public:
    explicit TTaggedTask(const TBaseTask *Item) : m_item(Item) {}
    qint64 idItem() const override { return m_item->idItem(); }
    bool HasTag(const QString &Tag) const override { return m_item->HasTag(Tag); }

private:
    const TBaseTask *m_item;
};

// The completion submenu's fixed entries: none (negative tag), then the percentages.
const int completionTags[] = {-1, 0, 25, 50, 75, 100};
const char *const completionNames[] = {"ComplNoneMI", "Compl0MI",  "Compl25MI",
                                       "Compl50MI",   "Compl75MI", "Compl100MI"};

// The tags submenu's fixed entries before the tags themselves (BuildTagsMenu keeps five).
struct TTagsEntry
{
    const char *Name;
    int Text;
    void (TTasksSubForm::*Click)();
};
const TTagsEntry tagsEntries[] = {
    {"TagsAddMI", txtTagsAdd, &TTasksSubForm::TagsAddMIClick},
    {"TagsEditMI", txtTagsEdit, &TTasksSubForm::TagsEditMIClick},
    {nullptr, 0, nullptr},
    {"TagsRemoveAllMI", txtTagsRemoveAll, &TTasksSubForm::TagsRemoveAllMIClick},
    {nullptr, 0, nullptr},
};

} // namespace

void TTasksSubForm::CreateActions()
{
    using TExecute = void (TTasksSubForm::*)();
    const struct
    {
        QAction *TTasksSubForm::*Field;
        const char *Name;
        int Text;
        QKeyCombination Key; // fixed keys
        int UserKey;         // the user's key for this command number
        bool Checkable;
        TExecute Execute;
    } rows[] = {
        {&TTasksSubForm::Cut, "Cut", txtCut, Qt::CTRL | Qt::Key_X, 0, false, &TTasksSubForm::CutExecute},
        {&TTasksSubForm::Copy, "Copy", txtCopy, Qt::CTRL | Qt::Key_C, 0, false, &TTasksSubForm::CopyExecute},
        {&TTasksSubForm::CopyLink, "CopyLink", txtCopyLink, {}, 0, false, &TTasksSubForm::CopyLinkExecute},
        {&TTasksSubForm::Paste, "Paste", txtPaste, Qt::CTRL | Qt::Key_V, 0, false,
         &TTasksSubForm::PasteExecute},
        {&TTasksSubForm::SelectAll, "SelectAll", txtSelectAll, Qt::CTRL | Qt::Key_A, 0, false,
         &TTasksSubForm::SelectAllExecute},
        {&TTasksSubForm::Delete, "Delete", txtDelete, Qt::SHIFT | Qt::Key_Delete, 0, false,
         &TTasksSubForm::DeleteExecute},
        {&TTasksSubForm::SendMail, "SendMail", txtSendMail, {}, 0, false, &TTasksSubForm::SendMailExecute},
        {&TTasksSubForm::HideCompl, "HideCompl", txtHideCompleted, Qt::CTRL | Qt::Key_H, 0, true,
         &TTasksSubForm::HideComplExecute},
        {&TTasksSubForm::ShowInSch,
         "ShowInSch",
         txtShowInSchedule,
         {},
         scShowInSchedule,
         true,
         &TTasksSubForm::ShowInSchExecute},
        {&TTasksSubForm::Print, "Print", txtQuickPrint, {}, 0, false, &TTasksSubForm::PrintExecute},
        {&TTasksSubForm::ReadOnly,
         "ReadOnly",
         txtReadOnly,
         {},
         scReadOnly,
         true,
         &TTasksSubForm::ReadOnlyMIClick},
        {&TTasksSubForm::SaveNote, "SaveNote", txtNote, {}, 0, false, &TTasksSubForm::SaveNoteExecute},
        {&TTasksSubForm::AccessToggle,
         "AccessToggle",
         0,
         {},
         scAccessToggle,
         true,
         &TTasksSubForm::AccessToggleExecute},
        {&TTasksSubForm::AdjustDates,
         "AdjustDates",
         txtMoveDates,
         {},
         scAdjustDates,
         false,
         &TTasksSubForm::AdjustDatesExecute},
        {&TTasksSubForm::SaveToDo, "SaveToDo", txtToDo, {}, 0, false, &TTasksSubForm::SaveToDoExecute},
        // The row menu's own entries that answer keys.
        {&TTasksSubForm::EditMI, "EditMI", txtOpen, {}, 0, false, &TTasksSubForm::EditMIClick},
        {&TTasksSubForm::AddMI, "AddMI", txtNewEvent, QKeyCombination(Qt::Key_Insert), 0, false,
         &TTasksSubForm::AddMIClick},
        {&TTasksSubForm::AddToDoMI, "AddToDoMI", txtNewToDo, Qt::CTRL | Qt::ALT | Qt::Key_T, 0, false,
         &TTasksSubForm::AddToDoMIClick},
        // The menu shows Del; Shift+Del (delete for good) is the Delete action's key.
        {&TTasksSubForm::DeleteMI, "DeleteMI", txtDelete, QKeyCombination(Qt::Key_Delete), 0, false,
         &TTasksSubForm::DeleteExecute},
        {&TTasksSubForm::GoToItemMI,
         "GoToItemMI",
         txtGoToItem,
         {},
         0,
         false,
         &TTasksSubForm::GoToItemMIClick},
        {&TTasksSubForm::PropMI, "PropMI", txtProperties, {}, 0, false, &TTasksSubForm::PropMIClick},
    };
    for (const auto &row : rows) {
        auto *action = new QAction(row.Text ? LangText(row.Text) : LangTextPart(txtAccess, 1), this);
        action->setObjectName(QLatin1String(row.Name));
        if (row.Text)
            SetTag(action, -row.Text);
        action->setCheckable(row.Checkable);
        if (row.UserKey)
            action->setShortcut(ShortCutToKeySequence(LookupShortcut(row.UserKey, true)));
        else if (row.Key.toCombined() != 0 && row.Key.key() != Qt::Key_unknown)
            action->setShortcut(QKeySequence(row.Key));
        // The keys work while the focus is in the pane: the list, or a field inside it, which
        // takes its own keys first.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action);
        this->*row.Field = action;
        const TExecute execute = row.Execute;
        // The update handler runs first: a command it disables does nothing, whatever invoked it,
        // and a checkable action shows the state before the click to its handler.
        connect(action, &QAction::triggered, this, [this, action, execute] {
            UpdateActions();
            if (action->isEnabled())
                (this->*execute)();
        });
    }

    TaskPM = new QMenu(this);
    TaskPM->setObjectName(QStringLiteral("TaskPM"));
    TaskPM->addAction(EditMI);
    TaskPM->setDefaultAction(EditMI);
    TaskPM->addAction(AddMI);
    TaskPM->addAction(AddToDoMI);
    TaskPM->addAction(DeleteMI);
    TaskPM->addAction(GoToItemMI);
    TaskPM->addSeparator();
    TaskPM->addAction(Cut);
    TaskPM->addAction(Copy);
    TaskPM->addAction(CopyLink);
    TaskPM->addAction(Paste);
    TaskPM->addSeparator();
    TaskPM->addAction(ShowInSch);
    const auto submenu = [this](const char *Name, int Text) {
        QMenu *menu = TaskPM->addMenu(LangText(Text));
        menu->setObjectName(QLatin1String(Name));
        SetTag(menu, -Text);
        return menu;
    };
    ConvertToSMI = submenu("ConvertToSMI", txtCreate);
    ConvertToSMI->addAction(SaveToDo);
    ConvertToSMI->addAction(SaveNote);
    TaskPM->addAction(AdjustDates);
    TaskPM->addAction(SendMail);
    TaskPM->addAction(Print);
    TaskPM->addSeparator();
    CalendarMI = submenu("CalendarMI", txtCalendar);
    PriorityMI = submenu("PriorityMI", txtPriority);
    CompletionMI = submenu("CompletionMI", txtCompletion);
    CategoryMI = submenu("CategoryMI", txtCategory);
    TagsMI = submenu("TagsMI", txtTags);
    StatusMI = submenu("StatusMI", txtStatus);
    TaskPM->addAction(ReadOnly);
    TaskPM->addSeparator();
    TaskPM->addAction(HideCompl);
    TaskPM->addSeparator();
    TaskPM->addAction(PropMI);
    // The privacy toggle answers its key only; its menu entry never shows. The action itself stays
    // visible, since a hidden action's key does nothing.
    QAction *accessEntry = TaskPM->addAction(AccessToggle->text());
    accessEntry->setObjectName(QStringLiteral("AccessToggleMI"));
    accessEntry->setVisible(false);

    CompletionMIPopup(CompletionMI);
    TagsMIPopup(TagsMI);
    connect(CalendarMI, &QMenu::aboutToShow, this, [this] { CalendarMIPopup(CalendarMI); });
    connect(PriorityMI, &QMenu::aboutToShow, this, [this] { PriorityMIPopup(PriorityMI); });
    connect(CompletionMI, &QMenu::aboutToShow, this, [this] { CompletionMIPopup(CompletionMI); });
    connect(CategoryMI, &QMenu::aboutToShow, this, [this] { CategoryMIPopup(CategoryMI); });
    connect(StatusMI, &QMenu::aboutToShow, this, [this] { StatusMIPopup(StatusMI); });
    connect(TagsMI, &QMenu::aboutToShow, this, [this] { TagsMIPopup(TagsMI); });

    WeatherPM = new QMenu(this);
    WeatherPM->setObjectName(QStringLiteral("WeatherPM"));
    connect(WeatherPM, &QMenu::aboutToShow, this, &TTasksSubForm::WeatherPMPopup);

    // A right click on a weather icon asks for the weather places once; any other click for the
    // row menu.
    TasksVT->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TasksVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        const QPoint global = TasksVT->viewport()->mapToGlobal(Pos);
        if (FPopupWeather) {
            FPopupWeather = false;
            WeatherPM->popup(global);
            return;
        }
        FRightClickIndex = TasksVT->indexAt(Pos);
        TaskPMPopup();
        FRightClickIndex = QPersistentModelIndex();
        TaskPM->popup(global);
    });

    TasksVT->installEventFilter(new TShortcutStates(this));
    // The states follow the focus, the clipboard and the selection once the events of a change
    // have run, so that the actions show what a key or a menu would do.
    auto *refresh = new QTimer(this);
    refresh->setSingleShot(true);
    refresh->setInterval(0);
    connect(refresh, &QTimer::timeout, this, &TTasksSubForm::UpdateActions);
    const auto later = [refresh] { refresh->start(); };
    connect(qApp, &QApplication::focusChanged, refresh, later);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, refresh, later);
    if (TasksVT->selectionModel())
        connect(TasksVT->selectionModel(), &QItemSelectionModel::selectionChanged, refresh, later);
    UpdateActions();
}

// ---- update handlers

bool TTasksSubForm::DeleteUpdate()
{
    const bool enabled = actionState(*this).Delete;
    Delete->setEnabled(enabled);
    DeleteMI->setEnabled(enabled);
    // Cut moves the items to the trash; with the trash off that would lose them for good.
    Cut->setEnabled(enabled && ItemModelSettings().TrashEnabled);
    return enabled;
}

bool TTasksSubForm::CopyUpdate()
{
    const bool enabled = actionState(*this).Copy;
    Copy->setEnabled(enabled);
    CopyLink->setEnabled(enabled);
    SaveNote->setVisible(noteSaveOffered());
    SaveNote->setEnabled(enabled && noteSaveOffered());
    Print->setEnabled(enabled && bool(CalendarServices().PrintSelected));
    return enabled;
}

bool TTasksSubForm::PasteUpdate()
{
    const bool enabled = actionState(*this).Paste;
    Paste->setEnabled(enabled);
    return enabled;
}

bool TTasksSubForm::SelectAllUpdate()
{
    const bool enabled = actionState(*this).SelectAll;
    SelectAll->setEnabled(enabled);
    return enabled;
}

void TTasksSubForm::ReadOnlyUpdate()
{
    const TAgendaActionState s = actionState(*this);
    ReadOnly->setVisible(s.ReadOnlyVisible);
    ReadOnly->setEnabled(s.ReadOnlyEnabled);
    ReadOnly->setChecked(s.ReadOnlyChecked);
}

void TTasksSubForm::UpdateActions()
{
    if (!Cut)
        return;
    DeleteUpdate();
    CopyUpdate();
    PasteUpdate();
    SelectAllUpdate();
    ReadOnlyUpdate();
    const TAgendaActionState s = actionState(*this);
    SendMail->setEnabled(s.SendMail);
    AdjustDates->setEnabled(s.SendMail);
    HideCompl->setChecked(Settings::Today.TasksHideCompl);
    ShowInSch->setVisible(s.ShowInScheduleVisible);
    auto *toDo = dynamic_cast<TToDo *>(FocusedItem());
    ShowInSch->setChecked(s.ShowInScheduleVisible && toDo && toDo->ShowInSchedule());
    AccessToggle->setEnabled(s.AccessToggleEnabled);
    AccessToggle->setChecked(s.AccessToggleChecked);
    SaveToDo->setVisible(s.SaveToDoVisible);
    SaveToDo->setEnabled(s.SaveToDoEnabled);

    // The row menu's entries answer keys too; each is off where its editor or service is missing.
    const int selected = int(SelectedIDs(false).size());
    TBaseTask *item = FocusedItem();
    const bool toDoEditor = !dynamic_cast<TToDo *>(item) || bool(MainWindowServices().EditItem);
    EditMI->setEnabled(AgendaMenuState(selectionFacts(*this, false)).EditEnabled && toDoEditor);
    AddMI->setEnabled(FDB != nullptr);
    AddToDoMI->setEnabled(FDB && bool(CalendarServices().ShowNewToDoEditor));
    GoToItemMI->setEnabled(selected == 1 && bool(MainWindowServices().SelectRecord));
    PropMI->setEnabled(item != nullptr);
}

// ---- the row menu

void TTasksSubForm::TaskPMPopup()
{
    UpdateActions();
    const TAgendaSelectionFacts facts = selectionFacts(*this, true);
    const TAgendaMenuState menu = AgendaMenuState(facts);
    DeleteMI->setText(LangText(menu.DeleteText));
    Delete->setText(DeleteMI->text());
    AddToDoMI->setVisible(menu.AddToDoVisible);
    EditMI->setEnabled(menu.EditEnabled && EditMI->isEnabled());
    for (QMenu *sub : {CalendarMI, PriorityMI, CompletionMI, CategoryMI, TagsMI, StatusMI})
        sub->menuAction()->setVisible(menu.ItemSubmenusVisible);
    PropMI->setVisible(menu.PropertiesVisible);
    GoToItemMI->setEnabled(menu.GoToItemEnabled && bool(MainWindowServices().SelectRecord));
    // Saving as a to-do counts only where the to-do side can take the event.
    TAgendaSelectionFacts convert = facts;
    convert.ToDosEnabled = toDoSaveOffered();
    const TAgendaMenuState convertState = AgendaMenuState(convert);
    ConvertToSMI->menuAction()->setVisible(convertState.ConvertVisible);
    ConvertToSMI->menuAction()->setEnabled(convertState.ConvertEnabled);
    const int row = FRightClickIndex.isValid() ? RowOfIndex(FRightClickIndex) : -1;
    FTaskDate = DateOfRow(row);
}

void TTasksSubForm::EditMIClick()
{
    TBaseTask *item = FocusedItem();
    if (!item)
        return;
    if (auto *event = dynamic_cast<TTask *>(item)) {
        ShowTaskEditorForItem(*event, FUndoStack, false);
        return;
    }
    if (const auto &edit = MainWindowServices().EditItem)
        edit(item->idItem(), itToDo, false, QString(), FUndoStack);
}

void TTasksSubForm::AddMIClick()
{
    if (!FDB)
        return;
    const TDateTime day = AgendaNewItemDate(FTaskDate, today());
    ShowNewTaskEditor(day, day + 1, true, EnsureDefaultCalendar(*FDB, 0, false), FUndoStack);
}

void TTasksSubForm::AddToDoMIClick()
{
    const auto &show = CalendarServices().ShowNewToDoEditor;
    if (!show)
        return;
    const TDateTime day = AgendaNewItemDate(FTaskDate, today());
    show(FUndoStack, day, day);
}

void TTasksSubForm::GoToItemMIClick()
{
    const TBaseTask *item = FocusedItem();
    const auto &select = MainWindowServices().SelectRecord;
    if (!item || !select)
        return;
    // The pane lists events and scheduled to-dos only.
    const qint64 id = item->idItem();
    select(ItemTypeOfID(id) == itToDo ? moduleToDos : moduleCalendar, id, QString());
}

void TTasksSubForm::PropMIClick()
{
    if (TBaseTask *item = FocusedItem())
        ShowItemProperties(this, item);
}

// ---- submenus that set a property of the editable selection

void TTasksSubForm::CalendarMIPopup(QMenu *Menu)
{
    if (!Menu || !FDB)
        return;
    auto *event = dynamic_cast<TTask *>(FocusedItem());
    const qint64 current = event ? event->idCalendar() : -1;
    TCalendarList loaded(FDB);
    TCalendarList *calendars = Tasks().Calendars();
    if (!calendars) {
        loaded.LoadAll();
        calendars = &loaded;
    }
    TCalendarContainerSource source(*FDB, *calendars);
    BuildCalendarMenu(
        Menu,
        [this](QAction *Entry) {
            SetEventsCalendar(GetSelection(true), Tasks(), qint32(MenuItemTag(Entry)), itemUndo(FUndoStack));
        },
        source, current, !GetSelection(true).isEmpty());
}

void TTasksSubForm::PriorityMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    const bool enabled = listFocused(*this) && !GetSelection(true).isEmpty();
    const TBaseTask *item = FocusedItem();
    BuildPriorityMenu(
        Menu,
        [this, Menu](QAction *Entry) {
            const int position = int(Menu->actions().indexOf(Entry));
            if (position >= 0)
                SetEventsPriority(GetSelection(true), Tasks(), AgendaPriorityOfEntry(position), nullptr);
        },
        enabled, item ? std::optional<int>(item->Priority()) : std::nullopt);
}

void TTasksSubForm::CompletionMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    if (Menu->actions().isEmpty()) {
        auto *group = new QActionGroup(Menu);
        group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
        for (int i = 0; i < int(std::size(completionTags)); ++i) {
            const int value = completionTags[i];
            auto *entry =
                new QAction(value < 0 ? LangText(txtNoCompletion) : QStringLiteral("%1%").arg(value), Menu);
            entry->setObjectName(QLatin1String(completionNames[i]));
            // The value stays out of the entry's tag, which names its language text.
            if (value < 0)
                SetTag(entry, -txtNoCompletion);
            entry->setCheckable(true);
            entry->setActionGroup(group);
            Menu->addAction(entry);
            connect(entry, &QAction::triggered, this, [this, value] { CompletionMIClick(value); });
        }
    }
    const QList<QAction *> entries = Menu->actions();
    for (QAction *entry : entries)
        entry->setChecked(false);
    EnableMenuTree(Menu, listFocused(*this) && !GetSelection(true).isEmpty());
    if (const TBaseTask *item = FocusedItem())
        if (QAction *entry = entries.value(AgendaCompletionEntry(item->Completion())))
            entry->setChecked(true);
}

void TTasksSubForm::CompletionMIClick(int Completion)
{
    const QString ids = GetSelection(true);
    if (FDB && !ids.isEmpty())
        SetEventsCompletion(*FDB, ids, Completion);
}

void TTasksSubForm::CategoryMIPopup(QMenu *Menu)
{
    if (!Menu || !FDB)
        return;
    const bool enabled = listFocused(*this) && !GetSelection(true).isEmpty();
    TBaseTask *item = FocusedItem();
    const qint64 current = enabled && item ? item->Category().idCategory() : -1;
    const std::vector<TCategoryInfo> categories = CategoryMenuInfos(FDB);
    BuildCategoryMenu(
        Menu,
        [this](QAction *Entry) {
            SetEventsCategory(GetSelection(true), Tasks(), qint32(MenuItemTag(Entry)), itemUndo(FUndoStack));
        },
        categories, current, enabled, [this] { EditCategoryMIClick(); }, CanEditCategories());
}

void TTasksSubForm::EditCategoryMIClick()
{
    TBaseTask *item = FocusedItem();
    qint32 id = item ? item->Category().idCategory() : 0;
    QStringList selected;
    for (const QString &each : SelectedIDs(false))
        if (auto *task = dynamic_cast<TBaseTask *>(Tasks().FindItem(each.toLongLong())))
            selected << QString::number(task->Category().idCategory());
    if (!ShowCategoriesDialog(this, id, selected.join(u','), false) || id < 0)
        return;
    SetEventsCategory(GetSelection(true), Tasks(), id, itemUndo(FUndoStack));
}

void TTasksSubForm::StatusMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    const TBaseTask *item = FocusedItem();
    std::optional<TStatusMenuItem> shown;
    if (item)
        shown = TStatusMenuItem{int(item->Status()), item->ReadOnly()};
    TStatusMenuDatabase database;
    database.MultiUser = ItemUserRights().NetworkMode;
    database.UserCount = database.MultiUser ? 2 : 1;
    database.DefaultAccessCustom =
        ItemUserRights().NewItemAccess != AccessEverybody && ItemUserRights().NewItemAccess != 0;
    BuildStatusMenu(
        Menu,
        [this, Menu](QAction *Entry) {
            const int position = int(Menu->actions().indexOf(Entry));
            if (position >= 0 && position < statusEntryCount)
                StatusMIClick(position);
        },
        shown, !GetSelection(true).isEmpty(), database);
    for (int i = statusEntryCount; i < Menu->actions().size(); ++i)
        Menu->actions().at(i)->setVisible(false);
}

void TTasksSubForm::StatusMIClick(int Status)
{
    const QString ids = GetSelection(true);
    if (!FDB || ids.isEmpty())
        return;
    const QString events = idsOfKind(ids, itTask);
    const QString toDos = idsOfKind(ids, itToDo);
    if (!events.isEmpty())
        StoreItemsStatus(*FDB, itTask, TItemStatus(Status), events);
    if (!toDos.isEmpty())
        StoreItemsStatus(*FDB, itToDo, TItemStatus(Status), toDos);
    if (TItemUndoStack *undo = itemUndo(FUndoStack))
        undo->AddItems(ids, Tasks(), iaModify);
}

void TTasksSubForm::AccessToggleExecute()
{
    const TBaseTask *item = FocusedItem();
    if (!item || item->ReadOnly())
        return;
    StatusMIClick(item->Status() == isPrivate ? isPublic : isPrivate);
}

void TTasksSubForm::ReadOnlyMIClick()
{
    if (!FDB)
        return;
    const QString ids = GetSelection(ItemUserRights().NetworkMode);
    if (ids.isEmpty())
        return;
    const TBaseTask *item = FocusedItem();
    const bool readOnly = !(item && item->StatusReadOnly());
    const QString events = idsOfKind(ids, itTask);
    const QString toDos = idsOfKind(ids, itToDo);
    if (!events.isEmpty())
        StoreItemsReadOnly(*FDB, itTask, readOnly, events);
    if (!toDos.isEmpty())
        StoreItemsReadOnly(*FDB, itToDo, readOnly, toDos);
    if (TItemUndoStack *undo = itemUndo(FUndoStack))
        undo->AddItems(ids, Tasks(), iaModify);
}

// ---- tags

void TTasksSubForm::TagsMIPopup(QMenu *Menu)
{
    if (!Menu)
        return;
    if (Menu->actions().isEmpty())
        for (const TTagsEntry &fixed : tagsEntries) {
            if (!fixed.Name) {
                Menu->addSeparator();
                continue;
            }
            QAction *entry = Menu->addAction(LangText(fixed.Text));
            entry->setObjectName(QLatin1String(fixed.Name));
            SetTag(entry, -fixed.Text);
            connect(entry, &QAction::triggered, this, fixed.Click);
        }
    const QString selection = GetSelection(false);
    std::vector<TTaggedTask> tagged;
    for (const QString &id : splitIDs(selection))
        if (auto *item = dynamic_cast<TBaseTask *>(Tasks().FindItem(id.toLongLong())))
            tagged.emplace_back(item);
    std::vector<const TTaggedItem *> items;
    for (const TTaggedTask &item : tagged)
        items.push_back(&item);
    const auto &known = EditorFrameServices().KnownTagNames;
    // The entry's check has flipped already: before the click it was the opposite.
    BuildTagsMenu(
        Menu, [this](QAction *Entry) { TagMenuItemClick(Entry->text(), !Entry->isChecked()); },
        known ? known() : QStringList(), items, selection);
    const bool any = !tagged.empty();
    // Without its dialog an entry stays in the menu, disabled.
    const QList<QAction *> entries = Menu->actions();
    entries.at(0)->setEnabled(any && bool(CalendarServices().EditTagProperties));
    entries.at(1)->setEnabled(any && bool(CalendarServices().ChooseTags));
    entries.at(3)->setEnabled(any);
}

namespace {

// The tag commands change the items of the list in memory; the list is stored and the rows,
// whose heights follow the tags line, are measured and painted again. A rebuild would drop the
// selection the next tag command acts on.
void storeTags(TTasksSubForm &Pane)
{
    Pane.Tasks().Store(false);
    Pane.MeasureRows();
    Pane.TasksVT->viewport()->update();
}

} // namespace

void TTasksSubForm::TagMenuItemClick(const QString &Tag, bool Checked)
{
    const QString selection = GetSelection(false);
    // An empty selection would reach every item of the list.
    if (selection.isEmpty() || Tag.isEmpty())
        return;
    if (Checked)
        Tasks().RemoveTag(Tag, selection);
    else
        Tasks().AddTag(Tag, selection);
    storeTags(*this);
}

void TTasksSubForm::TagsAddMIClick()
{
    const auto &ask = CalendarServices().EditTagProperties;
    if (!ask)
        return;
    QString tag;
    if (!ask(this, tag) || tag.trimmed().isEmpty())
        return;
    // The dialog closes before the list changes under it.
    QCoreApplication::processEvents();
    const QString selection = GetSelection(false);
    if (selection.isEmpty())
        return;
    Tasks().AddTag(tag.trimmed(), selection);
    storeTags(*this);
}

void TTasksSubForm::TagsEditMIClick()
{
    const auto &choose = CalendarServices().ChooseTags;
    if (!choose)
        return;
    const TBaseTask *item = FocusedItem();
    QStringList tags = item ? CalendarView::TagsStripNames(item->Tags(), false) : QStringList();
    QWidget *owner = parentWidget() ? parentWidget()->window() : window();
    if (!choose(owner, QCursor::pos(), tags))
        return;
    const QString selection = GetSelection(false);
    if (selection.isEmpty())
        return;
    Tasks().SetTags(tags.join(QStringLiteral(", ")), selection);
    storeTags(*this);
}

void TTasksSubForm::TagsRemoveAllMIClick()
{
    const QString selection = GetSelection(false);
    if (selection.isEmpty())
        return;
    Tasks().SetTags(QString(), selection);
    storeTags(*this);
}

void TTasksSubForm::AddTag(const QString &TagName)
{
    const QString editable = GetSelection(true);
    if (!FocusedItem() || editable.isEmpty() || TagName.isEmpty())
        return;
    Tasks().AddTag(TagName, editable);
    storeTags(*this);
}

// ---- actions

void TTasksSubForm::CutExecute()
{
    // The cut items wait in the trash for the paste: a clipboard cleared before it would
    // otherwise lose them, so without the trash nothing is cut.
    if (!FDB || !ItemModelSettings().TrashEnabled)
        return;
    const QString all = GetSelection(false);
    const QString editable = GetSelection(true);
    if (all.isEmpty() || !CopyEventsToClipboard(*FDB, all))
        return;
    // A cut moves the items: only the selected occurrences go, without the series question or
    // cancellation notices, as the calendar window cuts.
    const QString events = idsOfKind(editable, itTask);
    const QString toDos = idsOfKind(editable, itToDo);
    if (!events.isEmpty())
        DeleteTasksByIDs(Tasks(), events, true);
    if (!toDos.isEmpty())
        DeleteToDosByIDs(FDB, toDos, true);
}

void TTasksSubForm::CopyExecute()
{
    const QString ids = GetSelection(false);
    if (FDB && !ids.isEmpty())
        CopyEventsToClipboard(*FDB, ids);
}

void TTasksSubForm::CopyLinkExecute()
{
    if (!GetSelection(false).isEmpty())
        CopySelectedItemLinks(TasksVT, true);
}

void TTasksSubForm::PasteExecute()
{
    if (!FDB || FDB->InTransaction(1))
        return;
    // The pasted events land on the pane's day, each at its own time of day, in the calendar new
    // items get unless their own is known here.
    TCategoryList categories(FDB);
    const TDateTime day = AgendaNewItemDate(FTaskDate, today());
    const qint32 calendar = EnsureDefaultCalendar(*FDB, 0, false);
    PasteEventsFromClipboard(false, day, false, categories, Tasks(), calendar, nullptr);
    RebuildList(QString());
}

void TTasksSubForm::SelectAllExecute()
{
    QItemSelection rows;
    for (int r = 0; r < FRows.Rows.size(); ++r)
        if (FRows.Rows.at(r).Kind == arkItem)
            rows.select(IndexOfRow(r, 0), IndexOfRow(r, TasksModel->columnCount() - 1));
    TasksVT->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TTasksSubForm::DeleteExecute()
{
    const QString all = GetSelection(false);
    if (all.isEmpty())
        return;
    const bool forGood = QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
    DeleteSelectedTasks(Tasks(), GetSelection(true), all, !forGood);
}

void TTasksSubForm::SendMailExecute()
{
    const QString ids = GetSelection(false);
    if (!ids.isEmpty())
        MailCalendarItems(ids, QString(), false, nullptr, false);
}

void TTasksSubForm::HideComplExecute()
{
    // One setting for both panes: the other one follows at its next rebuild.
    Settings::Today.TasksHideCompl = !Settings::Today.TasksHideCompl;
    HideCompl->setChecked(Settings::Today.TasksHideCompl);
    RebuildList(QString());
}

void TTasksSubForm::ShowInSchExecute()
{
    auto *toDo = dynamic_cast<TToDo *>(FocusedItem());
    if (!toDo || SelectedIDs(false).size() != 1)
        return;
    toDo->SetShowInSchedule(!toDo->ShowInSchedule());
    toDo->Store(false);
}

void TTasksSubForm::PrintExecute()
{
    // The pane's own selection: beside another module the main window's selection is that
    // module's, not what the user chose here.
    const QString ids = GetSelection(false);
    if (!ids.isEmpty() && CalendarServices().PrintSelected)
        CalendarServices().PrintSelected(ids);
}

void TTasksSubForm::SaveNoteExecute()
{
    if (!FDB)
        return;
    // Row order, each item once: an item over two days has two rows.
    QList<TBaseTask *> items;
    const QItemSelectionModel *selection = TasksVT->selectionModel();
    for (int r = 0; r < FRows.Rows.size(); ++r)
        if (TBaseTask *item = ItemOfRow(r);
            item && selection->isSelected(IndexOfRow(r)) && !items.contains(item))
            items << item;
    const bool silent = AgendaSaveSilently(int(items.size()));
    int made = 0;
    for (TBaseTask *item : items)
        if (SaveEventAsNote(*FDB, *item, silent))
            ++made;
    const QString text = AgendaSavedMessage(made);
    if (text.isEmpty())
        return;
    const unsigned flags = MB_OK | MB_ICONINFORMATION;
    if (const auto &ask = EventCommandPrompts().MessageBox)
        ask(txtSaved, text, LangText(txtInformation), flags);
    else
        ShowAppMessageBox(text, LangText(txtInformation), flags);
}

void TTasksSubForm::SaveToDoExecute()
{
    if (!FDB)
        return;
    SaveData();
    const QString ids = GetSelection(false);
    // In list order, silently with one count message when there are several.
    if (!ids.isEmpty())
        SaveEventsAs(*FDB, Tasks(), ids, true);
}

void TTasksSubForm::AdjustDatesExecute()
{
    SaveData();
    const QString ids = GetSelection(true);
    if (ids.isEmpty() || !MoveItemsDates(&Tasks(), ids, this))
        return;
    Tasks().Store(false);
    UpdateData();
}
