// The message window wired as start-up wires it, on a real database: the mail window's double
// click opens a stored message in its window under the message's own account, an ".eml" file
// handed to the program opens a window of its own, and the mail window's source command shows the
// stored source.

#include "program/message_window_setup.h"

#include "mail/model/mail_services.h"
#include "mail/model/message.h"
#include "modules/mail/mail_module_hooks.h"
#include "modules/message/message_form.h"
#include "tests/common/wait_until.h"
#include "tests/modules/mail/mail_view_fixture.h"
#include "tests/modules/message/window/source_window_probe.h"
#include "ui/common/main_window_services.h"
#include "ui/main/main_idle_hooks.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

namespace {

// Runs the installed message window hooks against the fixture's database and checks the windows
// that come up. SetUp installs the services and then points the main window's database service at
// the fixture, so the hooks read the messages the tests store. Each test stores its data, calls
// one hook through its global entry, waits for the window where it may fill later, and checks what
// it shows. The hooks are process-wide state, so TearDown closes the windows first and clears the
// hooks before the fixture's own teardown.
class MessageWindowSetupTest : public mailviewtest::MailViewDatabaseTest
{
protected:
    void SetUp() override
    {
        MailViewDatabaseTest::SetUp();
        InstallMessageWindowServices();
        // The lambda reads the fixture's pointer at each call, so it must not outlive the fixture;
        // TearDown drops it by resetting the services.
        MainWindowServices().Database = [this] { return fresh.get(); };
    }
    void TearDown() override
    {
        // Windows go first, while the services and the database they were opened with are still in
        // place.
        CloseMessageWindows();
        MainWindowServices() = {};
        MailServices::ShowMessageWindow = nullptr;
        MailServices::NotifyMessageWindowChanged = nullptr;
        IdleHooks().ShowMessageWindowFromFile = nullptr;
        MailModuleHooks().ViewMessageSource = nullptr;
        MailViewDatabaseTest::TearDown();
    }
    // The message windows open now, of stored messages or not.
    static QList<TMessageForm *> openWindows()
    {
        QList<TMessageForm *> windows;
        // Qt lists hidden top-level widgets too, so a message window that is closed but not yet
        // deleted is left out by the visibility check.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *window = qobject_cast<TMessageForm *>(top); window && window->isVisible())
                windows << window;
        return windows;
    }
};

} // namespace

TEST_F(MessageWindowSetupTest, TheMailWindowsDoubleClickOpensTheMessageUnderItsAccount)
{
    // With two accounts stored and the message in the second, a window that simply took the first
    // account would fail the account check.
    storedAccount(QStringLiteral("First"));
    TMailAccount &second = storedAccount(QStringLiteral("Second"));
    const qint64 id =
        storedMessage(second, second.GetSpecialFolders(mftInbox), QStringLiteral("Agenda"), true);
    ASSERT_TRUE(MailServices::ShowMessageWindow);
    MailServices::ShowMessageWindow(id);
    // Being visible is not enough: the checks below dereference the message, so the wait also
    // requires it to be set.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        TMessageForm *window = FindMessageWindow(id);
        return window && window->isVisible() && window->Message();
    }));
    TMessageForm *window = FindMessageWindow(id);
    EXPECT_EQ(window->FidAccount, second.idAccount());
    EXPECT_EQ(window->Message()->Subject(), QStringLiteral("Agenda"));
    // Again: the same window, not a second one.
    MailServices::ShowMessageWindow(id);
    EXPECT_EQ(openWindows().size(), 1);
}

TEST_F(MessageWindowSetupTest, AnEmlFileHandedOverOpensAWindowOfItsOwn)
{
    storedAccount(QStringLiteral("Home"));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("note.eml")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("From: ann@example.org\r\nTo: me@example.org\r\nSubject: From a file\r\n\r\nHello.\r\n");
    // Closing flushes the buffered bytes, so the hook, which gets only the file's name, finds the
    // whole message on disk.
    file.close();
    ASSERT_TRUE(IdleHooks().ShowMessageWindowFromFile);
    IdleHooks().ShowMessageWindowFromFile(file.fileName());
    // There is no stored id to find this window by, so it is taken from the open windows; the
    // emptiness test comes first because front() needs a non-empty list.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return !openWindows().isEmpty() && openWindows().front()->Message(); }));
    TMessageForm *window = openWindows().front();
    EXPECT_EQ(window->Message()->Subject(), QStringLiteral("From a file"));
    // The window stays apart from stored mail: no registry key, and account 0 even though the
    // account "Home" exists.
    EXPECT_TRUE(window->RegistryKey().isEmpty());
    EXPECT_EQ(window->FidAccount, 0);
}

TEST_F(MessageWindowSetupTest, TheMailWindowsSourceCommandShowsTheStoredSource)
{
    TMailAccount &account = storedAccount(QStringLiteral("Home"));
    const qint64 id =
        storedMessage(account, account.GetSpecialFolders(mftInbox), QStringLiteral("Raw"), false);
    ASSERT_TRUE(MailModuleHooks().ViewMessageSource);
    QString shown;
    // The text is copied out while the source window is at hand, so the checks below work on a
    // string and not on the window.
    ASSERT_TRUE(messagewindowtest::withSourceWindow(
        [&] { MailModuleHooks().ViewMessageSource(id); },
        [&](QDialog &Window) { shown = messagewindowtest::sourceWindowText(Window); }));
    EXPECT_TRUE(shown.contains(QStringLiteral("Subject: Raw")));
    EXPECT_TRUE(shown.contains(QStringLiteral("The body of the message Raw.")));
}
