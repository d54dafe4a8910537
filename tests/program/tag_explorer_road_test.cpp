// The tag explorer from the main window on a real database, as start-up wires it: the Tools
// command opens the window, which lists a tagged note under its tag when the tag is clicked, and
// closing the database closes the window.

#include "tests/ui/main/main_form_fixture.h"

#include "program/tag_explorer_setup.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/tags.h"
#include "items/modules/notes.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/contacts/contacts_services.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/tag_explorer_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/message/tags_frame.h"
#include "tests/common/wait_until.h"
#include "ui/main/main_command_hooks.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QPointer>
#include <QTest>

namespace {

// InstallTagExplorerServices fills callbacks that outlast the fixture object, so TearDown clears
// them one by one.
class TagExplorerRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallTagExplorerServices();
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion may leave the explorer open, so it is closed
        // while the main window and its database are still there.
        CloseTagExplorer();
        MainCommandHooks().OpenTagExplorer = nullptr;
        ContactsServices().OpenTagExplorer = nullptr;
        CalendarServices().OpenTagExplorer = nullptr;
        MailModuleHooks().OpenTagExplorer = nullptr;
        TagsFrameHooks().OpenTagExplorer = nullptr;
        MainFormTest::TearDown();
        TagTables() = {};
    }
};

TEST_F(TagExplorerRoadTest, ToolsCommandOpensTheExplorerListingATaggedNote)
{
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    qint64 note = 0;
    {
        // The block ends the list's life before the explorer opens. The note was obtained from
        // that list, so its id alone is carried out.
        TNoteList notes(&form->Database());
        TNote *n = notes.AddNew();
        n->SetTitle(QStringLiteral("Packing list"));
        n->SetTags(QStringLiteral("travel"));
        n->Store(false);
        note = n->idItem();
    }
    // Runs the menu's popup handler by hand, since the menu is not opened here, before the
    // command's enabled state is read.
    form->ToolsMIPopup();
    QAction *command = form->Action(QStringLiteral("TagExplorer"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled()) << "the Tools command is wired";
    command->trigger();
    // QPointer turns null when the window is destroyed, which is what the last check of the test
    // relies on.
    QPointer<TTagExplorerForm> explorer = TagExplorer();
    ASSERT_FALSE(explorer.isNull());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return explorer->isVisible(); }));
    QModelIndex row;
    // Looks through the top-level rows alone. If the tag is missing, the index stays invalid and
    // the assertion below stops the test before the click.
    const QAbstractItemModel *tags = explorer->TagsVT->model();
    for (int i = 0; i < tags->rowCount(); ++i)
        if (tags->index(i, 0).data().toString() == QLatin1String("travel"))
            row = tags->index(i, 0);
    ASSERT_TRUE(row.isValid()) << "the note's tag is listed";
    EXPECT_EQ(row.siblingAtColumn(1).data().toString(), QStringLiteral("1"));
    // visualRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // tree widget itself.
    QTest::mouseClick(explorer->TagsVT->viewport(), Qt::LeftButton, {},
                      explorer->TagsVT->visualRect(row).center());
    // Polled until the list has filled. The count is tested first, so child(0) is not touched
    // while the list is empty.
    const auto listed = [&] {
        const TTreeNode *root = explorer->ItemsVT->Model().root();
        return root->childCount() == 1 && explorer->ItemsVT->NodeItem(root->child(0))->idItem() == note;
    };
    ASSERT_TRUE(qrvltest::waitUntil(listed)) << "the note is listed under its tag";
    EXPECT_EQ(explorer->SelectedTags(), QStringList{"travel"});

    form->DBClose();
    // Checked without waiting: the window must be destroyed by the time DBClose returns, and
    // merely hiding it would not pass.
    EXPECT_TRUE(explorer.isNull()) << "closing the database closes the explorer";
}

} // namespace
