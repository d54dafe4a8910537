#include "program/item_model_services.h"

#include "app/start/environment.h"
#include "app/start/settings.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/item_visibility.h"
#include "items/core/kind_enabled.h"
#include "items/modules/contact_dates.h"
#include "items/modules/contact_events.h"
#include "items/modules/notes.h"
#include "items/modules/schedule_settings.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

void InstallItemModelServices()
{
    RegisterNoteAnchorServices();
    InstallContactEventHooks();
    InstallToDoDatabaseHooks();
    SetItemKindEnabledHook(IsItemTypeEnabled);
    ContactDatesModuleEnabled() = [] { return IsItemTypeEnabled(itContact); };
    TItemVisibilityHooks hooks;
    hooks.PrivateHidden = PrivateHiddenForType;
    SetItemVisibilityHooks(std::move(hooks));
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
}
