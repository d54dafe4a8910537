#include "program/item_model_services.h"

#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tag_chips.h"
#include "items/core/item_services.h"
#include "items/core/item_types.h"
#include "items/core/item_visibility.h"
#include "items/core/kind_enabled.h"
#include "items/core/tags.h"
#include "items/modules/contact_dates.h"
#include "items/modules/notes.h"
#include "items/modules/schedule_settings.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"

#include <gtest/gtest.h>

#include <vector>

TEST(ItemModelServicesTest, SettingsReachTheItemModel)
{
    ModuleOrder = {0, 3, 1, 2, 5, 4, 6, 7};
    Settings::Options.ExportPrivate = false;
    Settings::Trash.Enabled = false;
    Settings::Tags.Sort = true;
    Settings::Tasks.DefaultReminderMinutesBefore = 15;
    Settings::Tasks.DisplCat = 0;
    Settings::ToDos.DisplCat = 2;
    Settings::ToDos.CalcParentCompletion = 1;
    Settings::ToDos.DeleteCompletedDaysAfter = 30;
    // New notes take the icon chosen last, here icon 7.
    Settings::Notes.IconIndex = -10;
    ModuleEnabled.fill(true);
    ModuleEnabled[ModuleOfItemType(itContact)] = false;
    InstallItemModelServices();
    CopySettingsToItemModel();

    EXPECT_EQ(ItemModelSettings().ModulesOrder, QStringLiteral("03125467"));
    EXPECT_FALSE(ItemModelSettings().ExportPrivate);
    EXPECT_FALSE(ItemModelSettings().TrashEnabled);
    EXPECT_TRUE(ItemModelSettings().TagsSort);
    EXPECT_EQ(ScheduleSettings().DefaultReminderMinutesBefore, 15);
    EXPECT_EQ(ScheduleSettings().TasksDisplCat, 0);
    EXPECT_EQ(ScheduleSettings().ToDosDisplCat, 2);
    EXPECT_EQ(ToDoSettings().CalcParentCompletion, 1);
    EXPECT_EQ(ToDoSettings().DeleteCompletedDaysAfter, 30);
    // To-dos read assignees from contacts only while that module is on.
    EXPECT_FALSE(ToDoSettings().ContactsEnabled);
    EXPECT_EQ(NoteSettings().DefaultNoteIcon, -10);

    Settings::Trash.Enabled = true;
    CopySettingsToItemModel();
    EXPECT_TRUE(ItemModelSettings().TrashEnabled);
}

// Every start of the program begins with the same generator state; the install must seed it, or
// each run would draw the ids of the one before and its new items would clash with stored ones.
TEST(ItemModelServicesTest, EachStartDrawsIdsOfItsOwn)
{
    std::vector<qint64> firstIds;
    for (int start = 0; start < 3; ++start) {
        SeedRandom64(1);
        InstallItemModelServices();
        firstIds.push_back(NewItemID(itTask));
    }
    SeedRandom64(1);
    const qint64 unseeded = NewItemID(itTask);
    for (size_t i = 0; i < firstIds.size(); ++i) {
        EXPECT_NE(firstIds[i], unseeded) << "start " << i;
        for (size_t j = 0; j < i; ++j)
            EXPECT_NE(firstIds[i], firstIds[j]) << "starts " << j << " and " << i;
    }
}

TEST(ItemModelServicesTest, ModuleSettingsReachTheItemModel)
{
    InstallItemModelServices();
    ModuleEnabled.fill(true);
    ModuleEnabled[ModuleOfItemType(itNote)] = false;
    PrivateHiddenInModule.fill(false);
    PrivateHiddenInModule[ModuleOfItemType(itPassEntry)] = true;
    EXPECT_FALSE(ItemKindEnabled(itNote));
    EXPECT_TRUE(ItemKindEnabled(itContact));
    ASSERT_TRUE(ContactDatesModuleEnabled());
    EXPECT_TRUE(ContactDatesModuleEnabled()());
    EXPECT_TRUE(ItemKindPrivateHidden(itPassEntry));
    EXPECT_FALSE(ItemKindPrivateHidden(itContact));
    // A private password entry of another editor stays hidden, a private contact shows.
    EXPECT_FALSE(ItemRowReadable(itPassEntry, 0, 2));
    EXPECT_TRUE(ItemRowReadable(itContact, 0, 2));

    ModuleEnabled[ModuleOfItemType(itContact)] = false;
    EXPECT_FALSE(ContactDatesModuleEnabled()());
    ModuleEnabled.fill(true);
    PrivateHiddenInModule.fill(false);
}

TEST(ItemModelServicesTest, ToDoViewOptionsAreTheSettings)
{
    InstallItemModelServices();
    Settings::ToDos.ViewOptionsList = 1;
    Settings::Today.HideCompl = false;
    EXPECT_EQ(*ToDoViewOptions().ViewOptionsList, 1);
    // A view that changes an option changes the setting written back at the end.
    *ToDoViewOptions().TodayHideCompleted = true;
    EXPECT_TRUE(Settings::Today.HideCompl);
    *ToDoViewOptions().CalendarToDosDateMode = 2;
    EXPECT_EQ(Settings::Tasks.ToDosDateMode, 2);
}

// Tag chips and tag menus in every window take their colours and shortcuts from the item model's
// tag tables once the program is installed.
TEST(ItemModelServicesTest, TagChipsAndMenusReadTheTagTables)
{
    InstallItemModelServices();
    TagTables().Colors.SetValue(QStringLiteral("garden"), QString::number(0x3366CC));
    AssignTagShortcut(QStringLiteral("garden"), 0x4047);
    ASSERT_TRUE(TagColorHook);
    ASSERT_TRUE(TagShortcutHook);
    EXPECT_EQ(TagColorHook(QStringLiteral("garden")), TColor(0x3366CC));
    EXPECT_EQ(TagColorHook(QStringLiteral("unknown")), clNone);
    EXPECT_EQ(TagShortcutHook(QStringLiteral("garden")), 0x4047);
    EXPECT_EQ(TagShortcutHook(QStringLiteral("unknown")), 0);
    TagTables() = {};
}
