// The global search from the main window on a real database, as start-up wires it: the Tools
// command opens the window, a word typed and Enter list a note and a password entry that share
// it, Go to item shows the entry in the passwords slot, and closing the database closes the
// window.

#include "tests/ui/main/main_form_fixture.h"

#include "program/global_search_setup.h"
#include "program/passwords_setup.h"

#include "app/widgets/tree_model.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/global_search_form.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "tests/common/wait_until.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"

#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTest>

namespace {

// The rows are written straight through the list classes, and the windows are then worked with
// clicks and keys as a user would. Searching and loading go on after a click returns, so the test
// waits for a state to be reached before it uses a result. SetUp installs process-wide hooks on
// top of the base fixture. TearDown closes the search window, waits for the loader threads, takes
// the base fixture down and finally clears the hooks, so the next test starts without them.
class GlobalSearchRoadTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        InstallGlobalSearchServices();
        InstallPasswordsModuleServices();
    }
    void TearDown() override
    {
        CloseGlobalSearch();
        // The loaders are told to stop and given up to 60 seconds, so that none is still at work
        // while the base fixture is taken down.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        MainFormTest::TearDown();
        MainCommandHooks().OpenGlobalSearch = nullptr;
        MailModuleHooks().AdvancedSearch = nullptr;
        TPasswordsForm::FreePasswordsUndoStack();
        PasswordsServices() = {};
        MainCommandHooks().ShowPasswordGenerator = nullptr;
    }
};

TEST_F(GlobalSearchRoadTest, ToolsCommandFindsANoteAndAnEntrySharingAWordAndGoesToTheEntry)
{
    form->resize(1100, 700);
    form->show();
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // The ids outlive the block below, whose lists are gone before any window is used; later steps
    // compare by id.
    qint64 note = 0, entry = 0, other = 0;
    {
        TNoteList notes(&form->Database(), false);
        TNote *n = notes.AddNew();
        n->SetTitle(QStringLiteral("Harbour walk"));
        n->Store(false);
        note = n->idItem();
        TPassEntryList entries(&form->Database(), false);
        TPassEntry *e = entries.AddNew();
        e->SetFieldByID(PassTitleFieldID, QStringLiteral("Harbour bank"));
        e->Store(false);
        entry = e->idItem();
        // Shares no word with the search but sits in the same group as the wanted entry, so a
        // search that listed everything would be noticed.
        TPassEntry *o = entries.AddNew();
        o->SetFieldByID(PassTitleFieldID, QStringLiteral("Ferry pass"));
        o->Store(false);
        other = o->idItem();
        // The passwords window lists the entries of the group it shows.
        TPassGroupList groups(&form->Database(), false);
        TPassGroup *group = groups.AddNew();
        group->SetTitle(QStringLiteral("Banks"));
        group->Store(false);
        // Membership is given as the entries' ids in text form, so both ids must be known by now.
        group->SetPassEntries({QString::number(entry), QString::number(other)});
    }
    // The passwords were looked at before, then the notes: Go to item has to bring the passwords
    // slot back.
    {
        TNavButton *button = navigationButton(Nav::PasswordsModule);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        auto *shown = qobject_cast<TPasswordsForm *>(form->ActiveForm());
        ASSERT_NE(shown, nullptr);
        // A count of 2 with loading finished means that the group with both entries is on show.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !shown->Loading() && shown->EntryCount() == 2; }));
        QTest::mouseClick(navigationButton(3), Qt::LeftButton);
        // With the passwords form no longer active, finding it active later can only be the work
        // of Go to item.
        ASSERT_EQ(qobject_cast<TPasswordsForm *>(form->ActiveForm()), nullptr);
    }
    form->ToolsMIPopup();
    QAction *command = form->Action(QStringLiteral("AdvSearch"));
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(command->isEnabled()) << "the Tools command is wired";
    command->trigger();
    // A guarded pointer, because the last check asks whether the window has been deleted.
    QPointer<TGlobalSearchFrm> search = GlobalSearchWindow();
    ASSERT_FALSE(search.isNull());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return search->isVisible(); }));

    search->SearchForCB->setFocus();
    // Typed in lower case while the stored titles begin with "Harbour", so the match must ignore
    // case.
    QTest::keyClicks(search->SearchForCB, QStringLiteral("harbour"));
    QTest::keyClick(search->SearchForCB, Qt::Key_Return);
    // Both conditions count: a visible list may still be filling, and Searching() alone could be
    // false before any result is shown.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return search->ResultVT->isVisible() && !search->Searching(); }));
    QSet<qint64> listed;
    for (TQRVLItem *item : search->ResultItems())
        listed.insert(item->idItem());
    EXPECT_TRUE(listed.contains(note));
    EXPECT_TRUE(listed.contains(entry));
    EXPECT_FALSE(listed.contains(other)) << "an entry without the word";

    // The entry's row chosen with the mouse, then Go to item.
    TTreeNode *row = nullptr;
    // Nodes without an item are skipped by the null test before the id is read.
    for (TTreeNode *node : search->ResultVT->Model().allNodes())
        if (TQRVLItem *item = search->ResultVT->NodeItem(node); item && item->idItem() == entry)
            row = node;
    ASSERT_NE(row, nullptr);
    // visualRect answers in viewport coordinates, so the click is sent to the viewport and not to
    // the tree widget.
    const QRect cell = search->ResultVT->visualRect(search->ResultVT->Model().indexOf(row));
    QTest::mouseClick(search->ResultVT->viewport(), Qt::LeftButton, {}, cell.center());
    // A click on a disabled button does nothing, so the choice of the row has to take effect
    // first.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return search->GoToItemBtn->isEnabled(); }));
    QTest::mouseClick(search->GoToItemBtn, Qt::LeftButton);
    TPasswordsForm *passwords = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        // Asked again at each poll, since the active form changes when the slot is switched. The
        // cast gives null for another form, and the tests run from left to right, so neither a
        // missing form nor a missing focused entry is used.
        passwords = qobject_cast<TPasswordsForm *>(form->ActiveForm());
        return passwords && !passwords->Loading() && passwords->FocusedEntry() &&
               passwords->FocusedEntry()->idItem() == entry;
    })) << "the passwords slot shows the entry chosen";

    form->DBClose();
    EXPECT_TRUE(search.isNull()) << "closing the database closes the window";
}

} // namespace
