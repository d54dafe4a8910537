// The tag dialogs as start-up installs them: after a tag's hot key changed, the main window's tag
// shortcuts follow, a new one added, a changed one moved and a removed one gone.

#include "program/tag_dialogs_setup.h"

#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/menu_shortcuts.h"
#include "items/core/tags.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/tag_dialog_services.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/message/tags_frame.h"
#include "modules/notes/notes_services.h"
#include "modules/todos/todos_services.h"

#include <QAction>

namespace {

// The callbacks and tag tables used here sit behind accessor functions and outlast the fixture
// object. SetUp therefore starts from empty tables, and TearDown has to undo what the installer
// set.
class TagDialogsSetupTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        TagTables() = {};
        InstallTagDialogServices();
    }
    void TearDown() override
    {
        // This struct is reset whole, while the ones after it lose just the callbacks named. A
        // callback newly installed in one of those needs its own line here.
        TagDialogServices() = {};
        ToDosServices().NewTag = nullptr;
        ToDosServices().ChooseTags = nullptr;
        NotesServices().NewTag = nullptr;
        NotesServices().ChooseTags = nullptr;
        NotesServices().ChooseItemTags = nullptr;
        ContactsServices().NewTag = nullptr;
        ContactsServices().ChooseTags = nullptr;
        ContactsServices().AssignTagsToItems = nullptr;
        CalendarServices().EditTagProperties = nullptr;
        CalendarServices().ChooseTags = nullptr;
        CalendarServices().ChooseItemTags = nullptr;
        MailModuleHooks().EditTagProperties = nullptr;
        MailModuleHooks().ChooseTags = nullptr;
        TagsFrameHooks().EditTagProperties = nullptr;
        TagsFrameHooks().ChooseTags = nullptr;
        TagTables() = {};
        MainFormTest::TearDown();
    }
    // The main window's tag shortcuts as tag -> key text.
    QMap<QString, QString> tagKeys() const
    {
        QMap<QString, QString> keys;
        // The search goes by object name through all descendants of the main window. An action
        // left behind for a removed tag would add an entry and fail the comparison, but two
        // actions with the same tag text would collapse into one entry.
        for (const QAction *action : form->findChildren<QAction *>(QStringLiteral("TagShortcut")))
            keys.insert(action->text(), action->shortcut().toString());
        return keys;
    }
};

TEST_F(TagDialogsSetupTest, AHotKeyChangeReachesTheMainWindowsTagShortcuts)
{
    const int f7 = KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_F7));
    const int f8 = KeySequenceToShortCut(QKeySequence(Qt::CTRL | Qt::Key_F8));
    ASSERT_TRUE(TagDialogServices().ShortcutsChanged);

    AssignTagShortcut(QStringLiteral("urgent"), f7);
    AssignTagShortcut(QStringLiteral("later"), f8);
    // The test calls the callback itself, with no dialog open, so a single refresh has to take in
    // both assignments.
    TagDialogServices().ShortcutsChanged();
    EXPECT_EQ(tagKeys(), (QMap<QString, QString>{{"urgent", "Ctrl+F7"}, {"later", "Ctrl+F8"}}));

    // "urgent" takes the key that "later" had, and 0 then leaves "later" without one. After the
    // refresh one entry must remain, moved from Ctrl+F7 to Ctrl+F8.
    AssignTagShortcut(QStringLiteral("urgent"), f8);
    AssignTagShortcut(QStringLiteral("later"), 0);
    TagDialogServices().ShortcutsChanged();
    EXPECT_EQ(tagKeys(), (QMap<QString, QString>{{"urgent", "Ctrl+F8"}}));
}

} // namespace
