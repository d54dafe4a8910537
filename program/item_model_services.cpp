#include "program/item_model_services.h"

#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tag_chips.h"
#include "db/database.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/item_visibility.h"
#include "items/core/kind_enabled.h"
#include "items/core/tags.h"
#include "items/core/undo_database.h"
#include "items/modules/contact_dates.h"
#include "items/modules/contact_events.h"
#include "items/modules/contact_undo.h"
#include "items/modules/event_undo.h"
#include "items/modules/note_undo.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/schedule_settings.h"
#include "items/modules/pass_undo.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"

void InstallItemModelServices()
{
    // Ids are drawn from this generator: unseeded, every start would draw the ids of the last one.
    SeedRandom64();
    RegisterNoteAnchorServices();
    InstallContactEventHooks();
    InstallToDoDatabaseHooks();
    RegisterEventUndoKind();
    RegisterToDoUndoKind();
    RegisterNoteUndoKind();
    RegisterContactUndoKind();
    RegisterPassUndoKind();
    // A page has no undo kind of its own: its edit is recorded as its note's, whose copy carries
    // the pages, or Undo after typing in a page would leave the text as it is.
    TUndoServices undo = UndoServices();
    undo.NoteOfTab = [](TQRVLItem *Page) -> TQRVLItem * {
        auto *page = dynamic_cast<TNoteTab *>(Page);
        return page ? page->Note() : nullptr;
    };
    SetUndoServices(std::move(undo));
    SetItemKindEnabledHook(IsItemTypeEnabled);
    ContactDatesModuleEnabled() = [] { return IsItemTypeEnabled(itContact); };
    TItemVisibilityHooks hooks;
    hooks.PrivateHidden = PrivateHiddenForType;
    SetItemVisibilityHooks(std::move(hooks));
    // Chips and tag menus everywhere colour and label tags from the item model's tag tables.
    TagColorHook = [](const QString &Tag) { return TColor(LookupTagColor(Tag)); };
    TagShortcutHook = [](const QString &Tag) { return LookupTagShortcut(Tag); };
    // The to-do views read and write these options in place, so they point at the settings.
    ToDoViewOptions() = {&Settings::ToDos.ViewOptionsList, &Settings::ToDos.DateMode,
                         &Settings::Tasks.ToDosDateMode, &Settings::Today.ToDosDateMode,
                         &Settings::Today.HideCompl};
}

void CopySettingsToItemModel()
{
    TItemModelSettings &model = ItemModelSettings();
    model.ModulesOrder.clear();
    for (int module : ModuleOrder)
        model.ModulesOrder += QChar(u'0' + module);
    model.ExportPrivate = Settings::Options.ExportPrivate;
    model.TrashEnabled = Settings::Trash.Enabled;
    model.TagsSort = Settings::Tags.Sort;

    TScheduleSettings &schedule = ScheduleSettings();
    schedule.DefaultReminderMinutesBefore = Settings::Tasks.DefaultReminderMinutesBefore;
    schedule.TasksDisplCat = Settings::Tasks.DisplCat;
    schedule.ToDosDisplCat = Settings::ToDos.DisplCat;

    TToDoSettings &todos = ToDoSettings();
    todos.CalcParentCompletion = Settings::ToDos.CalcParentCompletion;
    todos.DeleteCompletedDaysAfter = Settings::ToDos.DeleteCompletedDaysAfter;
    todos.ContactsEnabled = ItemKindEnabled(itContact);

    // New notes take the icon the icon picker made their default.
    NoteSettings().DefaultNoteIcon = Settings::Notes.IconIndex;
}

void RegisterItemEventAlerts(TDatabase &Database)
{
    // The item kinds whose rows the caches read; the engine's triggers post the table's name.
    static const int key = 0;
    Database.AddEventAlert(QStringLiteral("CONTACT,CONTACTDATEFIELD,TASK,GROUP,NOTE,NOTETAB,NOTETREE,"
                                          "PASSENTRY,PASSGROUP,TODO,TODOLIST,CALENDAR"),
                           &key, TOnEventAlertP1(HandleItemDBEvent));
}
