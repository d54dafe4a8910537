// The idle lock, tray, notices, clipboard countdown, private items and hand-over of the main window
// on a real database, with real peers: a private D-Bus with a mocked notification service, Xvfb
// with xclip, and a second process for the hand-over.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/program_folders.h"
#include "app/start/environment.h"
#include "app/start/handover.h"
#include "app/widgets/startup_window.h"
#include "db/db_password_change.h"
#include "db/column_cipher.h"
#include "items/core/item_types.h"
#include "desktop_peers.h"
#include "items/core/item_url.h"
#include "items/modules/busy_counts.h"
#include "platform/sound/sound_player.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "platform/desktop/desktop_entry.h"
#include "tests/common/screenshot.h"
#include "ui/common/password_dialog.h"
#include "tests/common/wait_until.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_form_hooks.h"
#include "ui/main/main_idle_hooks.h"
#include "ui/main/status_panels.h"

#include <QAction>
#include <QElapsedTimer>
#include <QClipboard>
#include <QSystemTrayIcon>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTimer>
#include <QMenu>
#include <QProcess>
#include <QTemporaryDir>
#include <QDir>
#include <QImage>
#include <QSoundEffect>
#include <QUrl>
#include <QVBoxLayout>

using qrvltest::waitUntil;

namespace {

// Replaces the window's time source with a counter the test moves by hand, so hours of idle time
// pass without waiting. The hook points at this object and the destructor removes the hook, so
// keep one clock at a time, alive as long as the window is driven.
class TClock
{
public:
    // The counter begins at the real time, which keeps it in line with any time noted before the
    // hook was set, such as during the open in SetUp.
    TClock() : m_now(QDateTime::currentMSecsSinceEpoch())
    {
        IdleHooks().Now = [this] { return m_now; };
    }
    ~TClock() { IdleHooks().Now = nullptr; }
    void advance(qint64 ms) { m_now += ms; }
    qint64 now() const { return m_now; }

private:
    qint64 m_now;
};

// Runs a program to its end and returns what it wrote to standard output, read as UTF-8. The wait
// is limited to 60 seconds.
QString runProcess(const QString &program, const QStringList &args, const QProcessEnvironment &env,
                   int *exitCode = nullptr, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Null and empty input differ here: the default argument is null and leaves the pipe open,
    // while an empty but non-null array still closes it. Closing matters to a program that reads
    // until end of input, such as xclip with -i.
    if (!input.isNull()) {
        p.write(input);
        p.closeWriteChannel();
    }
    // The event loop runs meanwhile: a receiver in this process answers.
    waitUntil([&] { return p.state() == QProcess::NotRunning; }, 60000);
    // A crash is reported as -1, because exitCode() has a meaning only after a normal exit.
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// A password-protected database, its password known to the test.
class MainFormIdleTest : public MainFormTest
{
protected:
    // The order counts: the base makes the window, a separate connection sets the password, and
    // only then does the window open the file, so that this open goes through the password hook.
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Takes the place of the password dialog. It reads the member at each call, so a test can
        // change the answer between two questions; an empty answer plays the user cancelling.
        DatabaseHooks.AskPasswordSimple = [this](QString &password, const QString &) {
            ++prompts;
            password = answer;
            return !answer.isEmpty();
        };
        {
            // This connection has its own block and is closed before the window opens the same
            // file.
            TDatabase db;
            ASSERT_TRUE(db.Open(file, QString()));
            ChangePassword(db, "secret", craRijndael_128, {});
            db.Close();
        }
        Settings::Files.OpenFile = file;
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        // The open above asked for the password itself; from here a test counts only its own
        // questions.
        prompts = 0;
    }
    // The hooks go first, while the window still exists. Many of them capture locals of the test
    // body, which have ended by now, so the closing of the window in the base must not reach them.
    void TearDown() override
    {
        NewMailHooks() = {};
        IdleHooks() = {};
        MainFormTest::TearDown();
    }
    int prompts = 0;
    QString answer = "secret";
};

// The new-mail list names messages of the database that closes: it is emptied with the threads
// stopped, before the next database can show notices from it.
TEST_F(MainFormIdleTest, StoppingTheThreadsEmptiesTheNewMailList)
{
    QStringList ids{"5", "6"};
    int countedEmpty = 0;
    TNewMailHooks &m = NewMailHooks();
    m.Count = [&] {
        // Counts the calls that find the list empty. It starts with two ids, so a count above zero
        // proves that the number was asked for again after ClearAll ran, not just before.
        countedEmpty += ids.isEmpty();
        return int(ids.size());
    };
    m.MessageId = [&](int i) { return ids.at(i); };
    m.UnacknowledgedCount = [&] { return int(ids.size()); };
    m.ClearAll = [&] { ids.clear(); };
    form->DBStopThreads();
    EXPECT_TRUE(ids.isEmpty());
    EXPECT_GT(countedEmpty, 0) << "the new-mail state is shown again from the emptied list";
    // One new id is put in to show that a full close empties the list as well, not only the
    // stopping of the threads.
    ids = QStringList{"7"};
    form->DBClose();
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(MainFormIdleTest, TheWholeDatabaseClosesAfterTheIntervalAndReopensOnInput)
{
    TClock clock;
    // -1 sets the bit of every module. With all of them protected the lock closes the database
    // itself; the tests that set a single bit see it stay connected.
    Settings::Lock.Modules = -1;
    Settings::Lock.Interval = 2;
    form->show();
    form->InputSeen();
    // The interval is in minutes: 2 * 60000 = 120000 ms is just the limit and does not count as
    // idle. The one millisecond added further down makes it 120001 and the next idle pass closes
    // the database.
    clock.advance(2 * 60000);
    form->AppIdle();
    EXPECT_TRUE(form->Database().Connected()) << "exactly the interval is not yet idle";
    clock.advance(1);
    form->AppIdle();
    EXPECT_FALSE(form->Database().Connected());
    EXPECT_TRUE(form->ClosedByIdleLock());
    form->AppIdle();
    EXPECT_FALSE(form->Database().Connected()) << "no input, no reopen";

    clock.advance(500);
    // Input alone is noted first and an idle pass follows it. The pass before this one, without
    // input, left the database closed.
    form->InputSeen();
    form->AppIdle();
    EXPECT_TRUE(form->Database().Connected());
    EXPECT_FALSE(form->ClosedByIdleLock());
    EXPECT_EQ(prompts, 1) << "the reopen asks the password";
}

TEST_F(MainFormIdleTest, IntervalZeroNeverClosesButAProtectedModuleLocksWhenLeft)
{
    TClock clock;
    // Each module has one bit, so 1 << 3 protects module 3 alone. Moving on to module 4 locks it
    // at once, with no interval involved.
    Settings::Lock.Modules = 1 << 3;
    Settings::Lock.Interval = 0;
    form->show();
    form->SetViewMode(3, false);
    form->SetViewMode(4, false);
    // 24 * 3600 * 1000 = 86400000 ms, a whole day without input; with interval zero even that does
    // not close the database.
    clock.advance(24 * 3600 * 1000LL);
    form->AppIdle();
    EXPECT_TRUE(form->Database().Connected());
    EXPECT_TRUE(LockedModuleSet & (1u << 3));
    // The empty answer makes the coming question a cancelled one, so the view has to stay on
    // module 4.
    answer.clear();
    form->SetViewMode(3, true);
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(form->ViewMode(), 4) << "a cancelled password keeps the locked module away";
}

TEST_F(MainFormIdleTest, PrivateItemsHideAgainWhenTheLockStrikes)
{
    TClock clock;
    // Only module 4 is protected, so the lock leaves the database open, and what it does to
    // private items can be seen on its own.
    Settings::Lock.Modules = 1 << 4;
    Settings::Lock.Interval = 1;
    Settings::Lock.Private = true;
    Settings::Options.ExportPrivate = true;
    form->show();
    form->InputSeen();
    // Private items start out shown in every module, so finding them hidden later can only come
    // from the lock.
    PrivateHiddenInModule.fill(false);
    // One millisecond past the interval of one minute.
    clock.advance(60001);
    form->AppIdle();
    EXPECT_TRUE(form->Database().Connected());
    EXPECT_TRUE(PrivateHiddenEverywhere());
    EXPECT_FALSE(Settings::Options.ExportPrivate);

    // Showing them again asks the password; the answer decides.
    form->SetViewMode(4, false);
    // The command toggles the module in view. The first call is refused and the items stay hidden,
    // the second gets the password and shows them, and the third hides them without asking, so the
    // count of questions ends at 2.
    answer.clear();
    form->ShowPrivateExecute();
    EXPECT_TRUE(PrivateHiddenInModule[4]);
    answer = "secret";
    form->ShowPrivateExecute();
    EXPECT_FALSE(PrivateHiddenInModule[4]);
    EXPECT_EQ(prompts, 2);
    form->ShowPrivateExecute();
    EXPECT_TRUE(PrivateHiddenInModule[4]) << "hiding needs no password";
    EXPECT_EQ(prompts, 2);
}

TEST_F(MainFormIdleTest, UnlockQuestionsBeforeAnExport)
{
    Settings::Lock.Modules = 1 << 4;
    // Puts module 0 in view, so module 4 is protected and not on screen, which is the case where
    // unlocking has to ask.
    form->SetViewMode(0, false);
    PrivateHiddenInModule.fill(true);
    // The second argument says whether the list holds private items. With false the answer is yes
    // without a question, even though private items are hidden in every module.
    EXPECT_TRUE(form->UnlockPrivateItems(itContact, false)) << "nothing private in the list";
    EXPECT_EQ(prompts, 0);
    answer.clear();
    EXPECT_FALSE(form->UnlockModule(4));
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(form->UnlockModule(2)) << "not protected";
    EXPECT_TRUE(form->UnlockModule(0)) << "the module shown";
    // This is the second question of the test: module 4 asked the first, while modules 2 and 0
    // asked none. The same call succeeds below once the answer is right.
    EXPECT_FALSE(form->UnlockPrivateItems(itToDo, true));
    EXPECT_EQ(prompts, 2);
    answer = "secret";
    EXPECT_TRUE(form->UnlockPrivateItems(itToDo, true));
}

TEST_F(MainFormIdleTest, TrayClicksToggleOnceWithinTwoSecondsAndRestoreAsksForALockedModule)
{
    TClock clock;
    Settings::Lock.Modules = 1 << 3;
    form->show();
    // Module 3 is protected but in view. It is the minimising by the click that locks it.
    form->SetViewMode(3, false);
    form->TrayIconClick();
    EXPECT_TRUE(form->Minimized());
    EXPECT_TRUE(LockedModuleSet & (1u << 3)) << "minimising locks the protected modules";
    // 1999 ms after the first click is still too early, and the 1 ms added below makes exactly
    // 2000, which counts. The ignored click does not restart the pause; otherwise the third click
    // would come only 1 ms after it and be ignored too.
    clock.advance(1999);
    form->TrayIconClick();
    EXPECT_TRUE(form->Minimized()) << "the second click within two seconds is ignored";
    EXPECT_EQ(prompts, 0);

    clock.advance(1);
    answer.clear();
    form->TrayIconClick();
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(form->Minimized()) << "a wrong password keeps the window away";
    // The click with the refused password was a click that counted, so the clock moves a full two
    // seconds on before the next one.
    clock.advance(2000);
    answer = "secret";
    form->TrayIconClick();
    EXPECT_EQ(prompts, 2);
    EXPECT_FALSE(form->Minimized());
    EXPECT_FALSE(LockedModuleSet & (1u << 3));
}

TEST_F(MainFormIdleTest, TrayMenuOffersRestoreOnlyWhileMinimized)
{
    form->show();
    QMenu *menu = form->TrayMenu();
    ASSERT_NE(menu, nullptr);
    // An action that is not in the menu also reads as hidden, so a false result proves little by
    // itself. Both names checked for false are therefore also checked for true in the other window
    // state.
    auto visible = [menu](const char *name) {
        for (QAction *a : menu->actions())
            if (a->objectName() == QLatin1String(name))
                return a->isVisible();
        return false;
    };
    for (bool mail : {false, true})
        EXPECT_FALSE(form->TrayIcon(mail)->icon().isNull()) << "an icon without a picture does not show";
    // Sets which entries show for the present state of the window without opening the menu. It has
    // to be called again after each change of state, as it is after the minimising below.
    form->TrayPMPopup();
    EXPECT_FALSE(visible("TrayRestoreMI"));
    EXPECT_TRUE(visible("TrayMinimizeMI"));
    EXPECT_TRUE(visible("InsertNote"));
    EXPECT_TRUE(visible("FileExitMI"));
    form->TrayMinimizeMIClick();
    form->TrayPMPopup();
    EXPECT_TRUE(visible("TrayRestoreMI"));
    EXPECT_FALSE(visible("TrayMinimizeMI"));
    // popup() returns at once, unlike exec(), so the test can wait for the menu, take its picture
    // and hide it.
    menu->popup(QPoint(0, 0));
    ASSERT_TRUE(waitUntil([menu] { return menu->isVisible(); }));
    qrvltest::saveScreenshot(menu, "tray_menu");
    menu->hide();
}

TEST_F(MainFormIdleTest, AutoSaveStoresAndEmptyTrashPurges)
{
    const qint64 gone = bookkeeping::contact(form->Database(), "Gone");
    bookkeeping::trash(form->Database(), gone);
    // Shows that the item really is in the trash first; without this the 0 read after the purge
    // could mean that it never got there. With no row the read gives 0.
    ASSERT_EQ(form->Database().ReadFieldAsInt64("select first 1 idItem from TrashView"), gone);
    form->EmptyTrashExecute();
    EXPECT_EQ(form->Database().ReadFieldAsInt64("select first 1 idItem from TrashView"), 0);
    EXPECT_FALSE(bookkeeping::exists(form->Database(), gone));
    form->SetViewMode(2, false);
    // Calls the timer's handler directly rather than waiting for the timer. It writes the module
    // in view, 2, to the parameters in the database.
    form->AutoSaveTimerTimer();
    EXPECT_EQ(form->Database().ReadFieldAsInteger("select ViewMode from ParamView"), 2);
}

TEST_F(MainFormIdleTest, ALostConnectionWaitsWithoutBlockingAndEndsWhenItCannotReconnect)
{
    int reconnects = 0;
    bool exited = false;
    // The attempt to reconnect fails by throwing, and the exit hook below sets a flag so that the
    // test process itself goes on.
    IdleHooks().Reconnect = [&] {
        ++reconnects;
        throw Exception("gone");
    };
    IdleHooks().ExitProcess = [&] { exited = true; };
    QElapsedTimer t;
    t.start();
    form->DBConnectionLost();
    // The call returns at once and the attempt comes about three seconds later from the event
    // loop, which waitUntil keeps running. The lower limit of 2900 ms leaves a little room for
    // timer precision.
    EXPECT_LT(t.elapsed(), 1000) << "the wait does not block the window";
    EXPECT_EQ(reconnects, 0);
    ASSERT_TRUE(waitUntil([&] { return exited; }, 20000));
    EXPECT_GE(t.elapsed(), 2900);
    // One failed attempt is enough to end the program; there is no second try.
    EXPECT_EQ(reconnects, 1);
    EXPECT_TRUE(asked.join("|").contains(LangText(3305)));
}

// Notices against a notification service on a private bus.
class MainFormNoticesTest : public MainFormIdleTest
{
protected:
    // The address of the private bus must be in the environment before the base makes the window,
    // so that notices go to the mock and not to the desktop of whoever runs the tests.
    void SetUp() override
    {
        ASSERT_FALSE(mock.address().isEmpty()) << "notification mock did not start";
        qputenv("QRVL_NOTIFICATION_BUS", mock.address().toUtf8());
        MainFormIdleTest::SetUp();
        Settings::Mail.ShowToasts = true;
        // Set after the base SetUp. The hooks read the members at each call, so a test changes the
        // mail state by assigning ids and unacknowledged and then calling UpdateNewMail.
        TNewMailHooks &m = NewMailHooks();
        m.Count = [this] { return int(ids.size()); };
        m.MessageId = [this](int i) { return ids.at(i); };
        m.UnacknowledgedCount = [this] { return unacknowledged; };
        // The body has a CR LF line break on purpose: a notice must show it on one line, where the
        // break becomes three spaces.
        m.Load = [](const QString &id, QString &sender, QString &subject, QString &body) {
            sender = "Ann Example";
            subject = "Subject of " + id;
            body = "line one\r\nline two";
            return true;
        };
        m.SelectNewMailFolder = [this](TSyncForm *) { ++selected; };
    }
    void TearDown() override
    {
        // The window is destroyed first and the bus address removed after it, so closing the
        // window still finds the mock.
        MainFormIdleTest::TearDown();
        qunsetenv("QRVL_NOTIFICATION_BUS");
    }
    // Gives each notice as title and text joined by a bar. In a Notify call argument 3 is the
    // summary and argument 4 the body, so a notice without a title starts with the bar.
    QStringList notified()
    {
        QStringList out;
        for (const QVariantList &call : mock.calls("Notify"))
            out << call.value(3).toString() + "|" + call.value(4).toString();
        return out;
    }

    desktoptest::TNotificationMock mock;
    QStringList ids;
    int unacknowledged = 0;
    int selected = 0;
};

TEST_F(MainFormNoticesTest, IndividualNoticesOffShowOnlyTheSummaryAndWithdrawWhenAcknowledged)
{
    Settings::Mail.ShowIndividual = false;
    ids = {"m1"};
    unacknowledged = 1;
    form->UpdateNewMail();
    EXPECT_TRUE(form->MailTrayIconShown());
    // The work on the notices must be seen pending and then finished; only after that does an
    // empty list of calls mean that nothing was shown, rather than nothing yet.
    ASSERT_FALSE(form->NewMailNoticesIdle());
    ASSERT_TRUE(waitUntil([&] { return form->NewMailNoticesIdle(); }));
    EXPECT_TRUE(notified().isEmpty()) << "one message, individual notices off: nothing";

    // m1 was already handled in the first update, so of three messages only m2 and m3 are new and
    // the summary says 2, not 3.
    ids = {"m1", "m2", "m3"};
    unacknowledged = 3;
    form->UpdateNewMail();
    ASSERT_TRUE(waitUntil([&] { return !notified().isEmpty(); }, 20000));
    EXPECT_EQ(notified(), QStringList{"|" + LangText(6152).replace("%d", "2")});

    // The three ids stay in the list. The tray icon and the notice follow the count of
    // unacknowledged messages, so 0 there removes the icon and withdraws the one notice.
    unacknowledged = 0;
    form->UpdateNewMail();
    EXPECT_FALSE(form->MailTrayIconShown());
    EXPECT_EQ(mock.calls("CloseNotification").size(), 1);
}

TEST_F(MainFormNoticesTest, AMessageShowsSenderAndSubjectAndAClickOpensMail)
{
    Settings::Mail.ShowIndividual = true;
    form->show();
    ids = {"m1"};
    unacknowledged = 1;
    form->UpdateNewMail();
    ASSERT_TRUE(waitUntil([&] { return !notified().isEmpty(); }, 20000));
    const QVariantList call = mock.calls("Notify").first();
    EXPECT_EQ(call.value(3).toString(), "Ann Example");
    EXPECT_EQ(call.value(4).toString(), "Subject of m1\nline one   line two");
    // There has been one call, so its size, 1, is also the number of the notice to click.
    const uint id = mock.calls("Notify").size(); // the mock numbers its notices from 1
    ASSERT_TRUE(mock.click(id));
    // The click comes back over the bus, so its effect is waited for and not checked at once.
    ASSERT_TRUE(waitUntil([&] { return selected == 1; }));
    EXPECT_EQ(form->ViewMode(), 5);
}

TEST_F(MainFormNoticesTest, WhileMailIsLockedANoticeShowsOnlyTheCount)
{
    Settings::Mail.ShowIndividual = true;
    // Sets the bit of module 5 directly, without going through the idle lock. Individual notices
    // are switched on, yet sender and subject are replaced by the count, here 1.
    LockedModuleSet = 1u << 5;
    ids = {"m1"};
    unacknowledged = 1;
    form->UpdateNewMail();
    ASSERT_TRUE(waitUntil([&] { return !notified().isEmpty(); }, 20000));
    EXPECT_EQ(notified(), QStringList{"|" + LangText(6152).replace("%d", "1")});
    EXPECT_FALSE(notified().join("").contains("Subject"));
}

TEST_F(MainFormNoticesTest, QueuedNoticesAppearFiveSecondsApart)
{
    QElapsedTimer t;
    t.start();
    // Both are queued at the same moment. Even the first waits a full interval, so they appear
    // after about 5 and 10 seconds; the limits of 4900 and 4500 ms leave room for delivery over
    // the bus and polling.
    form->QueueToast("first", "1");
    form->QueueToast("second", "2");
    ASSERT_TRUE(waitUntil([&] { return notified().size() == 1; }, 20000));
    const qint64 one = t.elapsed();
    ASSERT_TRUE(waitUntil([&] { return notified().size() == 2; }, 20000));
    const qint64 two = t.elapsed();
    EXPECT_GE(one, 4900);
    EXPECT_GE(two - one, 4500);
    EXPECT_EQ(notified(), (QStringList{"first|1", "second|2"}));
}

// Hand-over from a real second process (the instance stand-in of the start-up tests).
class MainFormHandOverTest : public MainFormIdleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        // The XDG rules ask for a runtime folder that only its owner can enter, so the rights are
        // set to the owner alone.
        QFile::setPermissions(runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // Set before the server listens. The second process inherits this environment, looks in
        // the same folder and so finds this server and not a program the user has running.
        qputenv("XDG_RUNTIME_DIR", runtime.path().toUtf8());
        MainFormIdleTest::SetUp();
        // The handler is looked up at each command and not stored, so when no window has set it
        // the command is refused instead of calling an empty function.
        server.OnCommandLine = [](const QString &t) {
            return ::MainFormCommandLine && ::MainFormCommandLine(t);
        };
        ASSERT_TRUE(server.Listen());
        ItemEditorHooks().ShowTaskEditor = [this](qint64 id, TUndoStack *, bool, bool) {
            opened << QString("task %1").arg(id);
        };
        ItemEditorHooks().ShowNoteEditor = [this](qint64 id, qint64, bool, const QString &, TUndoStack *) {
            opened << QString("note %1").arg(id);
        };
        ItemEditorHooks().ShowToDoEditor = [this](qint64 id, TUndoStack *, bool) {
            opened << QString("todo %1").arg(id);
        };
        ItemEditorHooks().ShowMessageEditor = [this](const QString &p, qint64) { opened << "compose " + p; };
        ItemEditorHooks().CreateNoteWithProperties = [](TDB &) { return qint64(0); };
        IdleHooks().ImportIcsFile = [this](const QString &f) { opened << "ics " + f; };
        MainEngineHooks().HasMailAccount = [] { return true; };
        // The new-item commands follow the editors the program has, as they are when it starts.
        form->UpdateActions();
    }
    void TearDown() override
    {
        MainFormIdleTest::TearDown();
        qputenv("XDG_RUNTIME_DIR", oldRuntime);
    }
    // Exit code 0: the running instance took the text.
    bool forward(const QString &text)
    {
        int code = -1;
        // The second process waits for an answer from the server in this process. It works because
        // runProcess keeps the event loop going while it waits.
        runProcess(QStringLiteral(QRVL_INSTANCE_PEER), {"forward", "command", text},
                   QProcessEnvironment::systemEnvironment(), &code);
        QTest::qWait(50); // the taken command runs right after its answer
        return code == 0;
    }
    QTemporaryDir runtime;
    QByteArray oldRuntime;
    THandOverServer server;
    QStringList opened;
};

TEST_F(MainFormHandOverTest, CommandsFromASecondProcess)
{
    form->show();
    // The mixed case shows that the command is matched without regard to case. The id 0 in the
    // result stands for an item that is new.
    EXPECT_TRUE(forward("/JUMPLIST NewTask"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 1; }));
    EXPECT_EQ(opened.last(), "task 0");

    // The attach field is dropped and the rest is passed on, so a mail link cannot add a local
    // file to the message.
    EXPECT_TRUE(forward("/mailto:Ann@Example.org?subject=Hi&attach=/etc/passwd"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 2; }));
    EXPECT_EQ(opened.last(), "compose Ann@Example.org?subject=Hi");

    // The test takes an id but writes no row for it; the link still reaches the editor hook, which
    // only records the number.
    const qint64 todo = NewItemID(itToDo);
    EXPECT_TRUE(forward(MakeItemURL(&form->Database(), itToDo, todo, 0)));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 3; }));
    EXPECT_EQ(opened.last(), QString("todo %1").arg(todo));

    // The link carries the path of its database. This one names a file other than the open one, so
    // it is refused, and the editor is not called.
    EXPECT_FALSE(forward(MakeItemURL("/elsewhere/other.qrvl", itToDo, todo, 0)))
        << "another database's item falls through";
    EXPECT_FALSE(forward("webcal://example.org/cal.ics"));
    // A local path to a calendar file is taken, while the webcal address before it is not. The
    // file does not exist: the hook only records the path.
    EXPECT_TRUE(forward(dir.path() + "/cal.ics"));
    ASSERT_TRUE(waitUntil([&] { return opened.size() == 4; }));
    EXPECT_EQ(opened.last(), "ics " + dir.path() + "/cal.ics");

    // The same kind of command was taken at the start, so the refusal here comes from the closed
    // database alone, and the list of opened items stays at 4.
    form->DBClose();
    EXPECT_FALSE(forward("/jumplist newtask")) << "no database refuses";
    EXPECT_EQ(opened.size(), 4);
}

TEST_F(MainFormHandOverTest, TheDesktopEntryOffersTheEnabledNewItemCommands)
{
    // Switched off after the window was made, so UpdateJumpList has to work the list out again. Of
    // the six commands, note drops out here and contact and password have no editor hook, which
    // leaves task, to-do and message.
    ModuleEnabled[3] = false;
    form->UpdateJumpList(false);
    QFile entry(UserDesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    entry.close();
    // The notes module is off; the contact and password editors are not in this program.
    EXPECT_TRUE(text.contains("Actions=newtask;newtodo;newmessage;")) << text.toStdString();
    EXPECT_TRUE(text.contains(" /jumplist newmessage"));
    EXPECT_FALSE(text.contains("newpassword"));
    // Starts at -1, so the check for 0 passes only if runProcess has stored the validator's own
    // result.
    int code = -1;
    const QString out = runProcess("desktop-file-validate", {entry.fileName()},
                                   QProcessEnvironment::systemEnvironment(), &code);
    EXPECT_EQ(code, 0) << out.toStdString();

    // Closing the database rewrites the entry; opening the file again reads the new text from its
    // beginning.
    form->DBClose();
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QString::fromUtf8(entry.readAll()).contains("Actions=")) << "emptied at close";
    ModuleEnabled.fill(true);
}

// The countdown against a real X clipboard: this test runs itself again on a private Xvfb with the
// X11 platform, where xclip plays the other program.
TEST_F(MainFormTest, ClipboardCountdownOnARealXServer)
{
    // The test has two passes. On another platform it starts this same program under Xvfb with the
    // xcb platform, judges the result and returns; the inner run finds xcb here and goes on to the
    // real checks.
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        desktoptest::TXvfb xvfb;
        ASSERT_FALSE(xvfb.display().isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", xvfb.display());
        // If the outer run is split into shards, the inner one would inherit that, and its only
        // test could fall to another shard and not run. Both variables are therefore removed.
        env.remove("GTEST_TOTAL_SHARDS");
        env.remove("GTEST_SHARD_INDEX");
        int code = -1;
        const QString out =
            runProcess(QCoreApplication::applicationFilePath(),
                       {"--gtest_filter=MainFormTest.ClipboardCountdownOnARealXServer"}, env, &code);
        EXPECT_EQ(code, 0) << out.toStdString();
        // An exit code of 0 is also what a run with no matching test gives, so the output must say
        // that one test passed.
        EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
        return;
    }
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Reads the clipboard as another X client does. While this program owns the selection it has
    // to answer the request itself, which it can do because runProcess runs the event loop. The
    // target picks one format; without it xclip asks for text.
    auto xclipOut = [&](const QString &target = QString()) {
        QStringList args{"-selection", "clipboard", "-o"};
        if (!target.isEmpty())
            args << "-t" << target;
        return runProcess("xclip", args, env);
    };
    Settings::Passwords.ClearCBSecondsAfter = 1;
    form->show();
    form->PutPasswordOnClipboard("s3cret-one");
    EXPECT_TRUE(form->ClipboardCountdownRunning());
    EXPECT_EQ(xclipOut(), "s3cret-one");
    // Clipboard managers that know this format leave an entry marked this way out of their
    // history.
    EXPECT_EQ(xclipOut("x-kde-passwordManagerHint"), "secret");
    ASSERT_TRUE(waitUntil([&] { return xclipOut().isEmpty(); }, 10000)) << "cleared at zero";
    EXPECT_EQ(form->StatusPanels()->panel(3).Caption, LangText(6803));

    // Another program's copy during the countdown cancels the clearing.
    Settings::Passwords.ClearCBSecondsAfter = 3;
    // Three seconds instead of one, so that xclip can read the password and then replace it before
    // the countdown ends.
    form->PutPasswordOnClipboard("s3cret-two");
    ASSERT_EQ(xclipOut(), "s3cret-two");
    // xclip becomes the owner of the selection. The countdown must stop without clearing, or it
    // would wipe the other program's text.
    runProcess("xclip", {"-selection", "clipboard", "-i"}, env, nullptr, "shopping list");
    ASSERT_TRUE(waitUntil([&] { return !form->ClipboardCountdownRunning(); }, 10000));
    EXPECT_EQ(xclipOut(), "shopping list");
}

// The real password question when a locked module's window comes back from the tray.
TEST_F(MainFormIdleTest, RestoringALockedModuleAsksThePasswordInItsDialog)
{
    TClock clock;
    Settings::Lock.Modules = 1 << 3;
    form->show();
    form->SetViewMode(3, false);
    form->TrayMinimizeMIClick();
    ASSERT_TRUE(LockedModuleSet & (1u << 3));
    QString shot;
    // Replaces the hook from SetUp with one that opens the real dialog and counts the question. It
    // may capture by reference because it is called only while this test body runs and the base
    // TearDown resets the hooks.
    DatabaseHooks.AskPasswordSimple = [&](QString &password, const QString &caption) {
        // The dialog is modal and blocks the call below in its own event loop. The timer is
        // started first, so that it fires inside that loop and types the answer; without it the
        // test would wait for ever.
        auto *poll = new QTimer;
        QObject::connect(poll, &QTimer::timeout, [&, poll] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog)
                return;
            // Stopped before the screenshot and the typing, since either may run events and would
            // otherwise enter this handler again. The timer is deleted later because its own
            // signal is being handled.
            poll->stop();
            poll->deleteLater();
            shot = qrvltest::saveScreenshot(dialog, "restore_password_question");
            QLineEdit *edit = dialog->findChild<QLineEdit *>();
            // A failed assertion here leaves only this handler, not the test.
            ASSERT_NE(edit, nullptr);
            QTest::keyClicks(edit, "secret");
            QTest::keyClick(edit, Qt::Key_Return);
        });
        poll->start(20);
        ++prompts;
        return AskPasswordSimple(password, caption);
    };
    // Goes past the two seconds in which a further tray click would be ignored.
    clock.advance(2001);
    form->TrayIconClick();
    EXPECT_EQ(prompts, 1);
    EXPECT_FALSE(shot.isEmpty());
    EXPECT_FALSE(form->Minimized()) << "the right password restores the window";
    EXPECT_FALSE(LockedModuleSet & (1u << 3));
}

// The first open of a run with a file, a mail address or an item link on the command line.
class MainFormStartTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Makes the start look like that of a program that already has settings, not like a first
        // run.
        SettingsFileIsNew = false;
        ItemEditorHooks().ShowMessageEditor = [this](const QString &p, qint64) { done << "compose " + p; };
        ItemEditorHooks().ShowContactEditor = [this](qint64 id, qint64, TUndoStack *, bool, bool) {
            done << QString("contact %1").arg(id);
        };
        IdleHooks().ImportIcsFile = [this](const QString &f) { done << "ics " + f; };
        IdleHooks().ImportVcfFileAsk = [this](const QString &f) { done << "vcf " + f; };
        IdleHooks().ShowMessageWindowFromFile = [this](const QString &f) { done << "eml " + f; };
        MainEngineHooks().HasMailAccount = [] { return true; };
    }
    void TearDown() override
    {
        IdleHooks() = {};
        MainFormTest::TearDown();
    }
    QStringList done;
};

TEST_F(MainFormStartTest, AFileWithoutARecordedDatabaseDoesNothing)
{
    // With no database recorded there is nothing to import into, so the contact file is not handed
    // to its hook either.
    Settings::Files.OpenFile.clear();
    form->OpenAtStart({"/home/u/People.vcf"});
    EXPECT_FALSE(form->Database().Connected());
    EXPECT_TRUE(done.isEmpty());
}

TEST_F(MainFormStartTest, FilesAndMailAddressesOpenTheLastDatabaseFirst)
{
    Settings::Files.OpenFile = file;
    const struct
    {
        const char *argument;
        const char *expected;
        // -1 means that the view is not checked for this case; only the mail address is expected
        // to bring up a particular module.
        int viewMode;
    } cases[] = {
        {"/home/u/People.VCF", "vcf /home/u/People.VCF", -1},
        {"/home/u/party.ics", "ics /home/u/party.ics", -1},
        {"/home/u/saved.eml", "eml /home/u/saved.eml", -1},
        {"/MailTo:Ann@Example.org?subject=Hi&attach=/home/u/.ssh/id_rsa",
         "compose Ann@Example.org?subject=Hi", 5},
    };
    // Each pass ends by closing the database, so the connection checked in the next one can only
    // come from OpenAtStart. The capital letters in two cases show that the file ending and the
    // mail prefix are matched without regard to case, while the path itself is passed on
    // unchanged.
    for (const auto &c : cases) {
        done.clear();
        form->OpenAtStart({QString::fromUtf8(c.argument)});
        EXPECT_TRUE(form->Database().Connected()) << c.argument;
        EXPECT_EQ(done, QStringList{QString::fromUtf8(c.expected)}) << c.argument;
        if (c.viewMode >= 0)
            EXPECT_EQ(form->ViewMode(), c.viewMode) << c.argument;
        form->DBClose();
    }
}

TEST_F(MainFormStartTest, AnItemLinkOpensItsDatabaseAndItsEditor)
{
    // With no recorded database the path can only come from the link itself.
    Settings::Files.OpenFile.clear();
    qint64 contact = 0;
    {
        // The contact is written over a connection of its own, closed before the window opens the
        // same file.
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QString()));
        contact = bookkeeping::contact(db, "Ann");
        db.Close();
    }
    form->OpenAtStart({MakeItemURL(file, itContact, contact, 0)});
    EXPECT_TRUE(form->Database().Connected());
    EXPECT_EQ(form->ViewMode(), 4);
    EXPECT_EQ(done, QStringList{QString("contact %1").arg(contact)});
}

TEST_F(MainFormStartTest, TheMailTrashOfAccountsThatAskForItIsEmptiedAtClose)
{
    ASSERT_TRUE(form->DBOpen(file, true, 0));
    // Account 101 asks for its trash to be emptied, account 102 does not. Folder 11 is the trash
    // of 101 and holds message 1002 and the subfolder 12; folder 21 is the trash of 102 with
    // message 1003; message 1001 lies in an inbox.
    form->Database().ExecSQLStrings(
        1,
        "insert into MailAccountView (idAccount, Name, DelFolder, EmptyTrashOnExit) values (101, 'A', 11, 1);"
        "insert into MailAccountView (idAccount, Name, DelFolder, EmptyTrashOnExit) values (102, 'B', 21, 0);"
        "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');"
        "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (11, 0, 101, 'Deleted');"
        "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (12, 11, 101, 'Old');"
        "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (21, 0, 102, 'Deleted');"
        "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values (1001, 10, 101, "
        "'a@x');"
        "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values (1002, 11, 101, "
        "'b@x');"
        "insert into MessageView (idMessage, idFolder, idAccount, idMessageStr) values (1003, 21, 102, "
        "'c@x');",
        false, false);
    QStringList queued;
    IdleHooks().QueueIMAPSyncFolderList = [&](qint32 a) { queued << QString("list %1").arg(a); };
    IdleHooks().QueueIMAPSyncFolder = [&](qint32 a, qint64 f) {
        queued << QString("folder %1 %2").arg(a).arg(f);
    };
    IdleHooks().HasThreadManager = [](qint32 a) { return a == 101; };
    IdleHooks().QueueIMAPExpunge = [&](qint32 a, qint64 f) {
        queued << QString("expunge %1 %2").arg(a).arg(f);
    };
    form->DBClose();
    // The order is part of the check: first the folder list of account 101, then the expunge of
    // its trash folder 11. No single folder is synchronised and nothing is queued for account 102.
    EXPECT_EQ(queued, (QStringList{"list 101", "expunge 101 11"}));

    // A new connection after the close reads what was really stored.
    TDatabase db;
    ASSERT_TRUE(db.Open(file, QString()));
    auto count = [&](const char *sql) { return db.ReadFieldAsInteger(QString::fromUtf8(sql)); };
    EXPECT_EQ(count("select count(*) from MessageView where idMessage=1002"), 0);
    EXPECT_EQ(count("select count(*) from MailFolderView where idFolder=12"), 0);
    EXPECT_EQ(count("select count(*) from MessageView where idMessage in (1001,1003)"), 2)
        << "other folders and accounts that keep their trash stay";
    // The trash folder 11 itself stays; only its messages and its subfolder 12 are removed.
    EXPECT_EQ(count("select count(*) from MailFolderView where idFolder in (10,11,21)"), 3);
    db.Close();
}

// The close sends the outbox when asked, waits for the engine's sends and expunges, then runs the
// exit sync profiles and stops the threads; an engine that never finishes holds it only so long.
TEST_F(MainFormStartTest, TheCloseSendsWaitsForTheMailWorkThenRunsTheExitProfiles)
{
    const struct
    {
        const char *name;
        bool sendAll;
        bool neverDone;
        QStringList steps;
    } cases[] = {
        {"send all", true, false, {"send 101", "send 102", "idle", "exit profiles", "stop"}},
        {"keep the outbox", false, false, {"idle", "exit profiles", "stop"}},
        {"engine stuck", true, true, {"send 101", "send 102", "exit profiles", "stop"}},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        // True only in the first pass. The two accounts stay in the file, so inserting them again
        // in later passes would add them twice.
        if (&c == cases)
            form->Database().ExecSQLStrings(
                1,
                "insert into MailAccountView (idAccount, Name) values (101, 'A');"
                "insert into MailAccountView (idAccount, Name) values (102, 'B');",
                false, false);
        Settings::Mail.SendAllOnExit = c.sendAll;
        QStringList steps;
        // The expunge is pending from the start, so the close has something to wait for even in
        // the case that sends nothing.
        bool sending = false, expunging = true;
        qint64 clock = 0;
        // Each reading moves the time on, by 1 ms normally and by 1000 ms when the engine is
        // stuck. The stuck case then reaches the limit after some sixty readings and not after a
        // real minute.
        IdleHooks().Now = [&] { return clock += c.neverDone ? 1000 : 1; };
        MainCommandHooks().StartMailThread = [&](qint32 account, bool) {
            steps << QString("send %1").arg(account);
            sending = true;
        };
        // The close asks with account 0 for all accounts at once; a question about a single
        // account gets false.
        IdleHooks().IsAccountSending = [&](qint32 account) { return account == 0 && sending; };
        IdleHooks().IMAPExpungePending = [&] { return expunging; };
        // Fires only if the close runs the event loop while it waits. It ends the sending and the
        // expunge and records the moment, so the exit profiles must come after "idle" in the
        // steps.
        if (!c.neverDone)
            QTimer::singleShot(50, [&] {
                sending = expunging = false;
                steps << "idle";
            });
        MainEngineHooks().RunExitSyncProfiles = [&] { steps << "exit profiles"; };
        // Stopping the threads empties the new-mail list, so this call marks the stop as the last
        // step.
        NewMailHooks().ClearAll = [&] { steps << "stop"; };
        form->DBClose();
        EXPECT_EQ(steps, c.steps) << c.name;
        if (c.neverDone)
            EXPECT_LE(clock, 61000 + 2000) << "the wait ends at its limit";
        // Lets events left over from the close run while the locals they may use still exist. The
        // hooks are then cleared, because they hold references to variables that end with this
        // pass.
        QCoreApplication::processEvents();
        MainCommandHooks() = {};
        IdleHooks() = {};
        NewMailHooks() = {};
    }
}

TEST_F(MainFormIdleTest, ARestoreFromTheTaskbarAsksForALockedModuleAndAWrongPasswordKeepsItDown)
{
    Settings::Lock.Modules = 1 << 3;
    form->show();
    form->SetViewMode(3, false);
    // Minimised through the window system and not through the tray. The change may arrive later as
    // an event, so the state is waited for.
    form->showMinimized();
    ASSERT_TRUE(waitUntil([&] { return form->Minimized(); }));
    ASSERT_TRUE(LockedModuleSet & (1u << 3));
    // After the refused password the window, already coming back, is minimised again; the second
    // attempt with the right one leaves it open.
    answer.clear();
    form->showNormal();
    ASSERT_TRUE(waitUntil([&] { return prompts == 1; }));
    ASSERT_TRUE(waitUntil([&] { return form->isMinimized(); }));
    EXPECT_TRUE(form->Minimized());
    answer = "secret";
    form->showNormal();
    ASSERT_TRUE(waitUntil([&] { return prompts == 2 && !form->Minimized(); }));
    EXPECT_FALSE(form->isMinimized());
    EXPECT_FALSE(LockedModuleSet & (1u << 3));
}

TEST_F(MainFormNoticesTest, NewMailNoticesCarryTheirPictureAndTheChosenSound)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString oldTemp = TempFolder;
    // Moves the program's temporary files into a folder of this test. The setting is global, so
    // the old value is put back at the end.
    TempFolder = temp.path() + "/notices/";
    // Not decodable: the player only has to be asked for it.
    const QString sound = temp.filePath("ding.wav");
    QFile f(sound);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("RIFF");
    f.close();

    // The case that plays comes last on purpose: once a sound has been played the effect object
    // exists, and the checks for null in the other cases would fail after it.
    const struct
    {
        bool playSound;
        QString soundFile;
        int kind;
        bool heard;
    } cases[] = {
        {false, sound, 0, false},
        {true, temp.filePath("missing.wav"), 0, false},
        {true, sound, 1, false}, // a queued notice of another kind
        {true, sound, 0, true},
    };
    int notices = 0;
    for (const auto &c : cases) {
        Settings::Mail.PlaySound = c.playSound;
        Settings::Mail.SoundFile = c.soundFile;
        form->ShowToast("Ann Example", "Hello", QString(), c.kind);
        // ShowToast sends at once, without the pause of the queue, so each case must add exactly
        // one call.
        ASSERT_EQ(mock.calls("Notify").size(), ++notices);
        const QString icon = mock.calls("Notify").last().value(2).toString();
        // Only kind 0 carries a picture. It is written to the temporary folder as a file, since
        // argument 2 of the call names it by path.
        if (c.kind == 0) {
            EXPECT_EQ(icon, TempFolder + "MailNew.png");
            EXPECT_EQ(QImage(icon).size(), QSize(64, 64));
        } else {
            EXPECT_TRUE(icon.isEmpty());
        }
        if (c.heard) {
            ASSERT_NE(form->Sounds().WaveEffect(), nullptr);
            EXPECT_EQ(form->Sounds().WaveEffect()->source(), QUrl::fromLocalFile(sound));
        } else {
            EXPECT_EQ(form->Sounds().WaveEffect(), nullptr) << c.soundFile.toStdString() << " " << c.kind;
        }
    }
    TempFolder = oldTemp;
}

TEST_F(MainFormHandOverTest, NewItemCommandsShowTheirModulesPicture)
{
    const QDir folder = QFileInfo(file).dir();
    // A picture the user put there is kept.
    QImage own(10, 10, QImage::Format_ARGB32);
    // 10 by 10 pixels differs from the 48 by 48 the program writes, so the size at the end tells
    // whether this file was overwritten.
    own.fill(Qt::red);
    ASSERT_TRUE(own.save(folder.filePath("Notes.png")));
    // The fixture gives no editor for contacts and passwords. Empty functions are enough to bring
    // their commands into the entry, which makes all six appear.
    ItemEditorHooks().ShowContactEditor = [](qint64, qint64, TUndoStack *, bool, bool) {};
    ItemEditorHooks().ShowPassEntryEditor = [](qint64, TUndoStack *, bool) {};
    form->UpdateJumpList(false);
    QFile entry(UserDesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    const struct
    {
        const char *word;
        const char *picture;
    } cases[] = {{"newtask", "Calendar.png"}, {"newtodo", "ToDo.png"},
                 {"newnote", "Notes.png"},    {"newcontact", "Contacts.png"},
                 {"newmessage", "Mail.png"},  {"newpassword", "Passwords.png"}};
    for (const auto &c : cases) {
        const QString section = "[Desktop Action " + QString(c.word) + "]";
        const int at = text.indexOf(section);
        ASSERT_GE(at, 0) << c.word;
        const QString path = folder.filePath(c.picture);
        // Cuts out one action's section, from its heading to the next line that starts with a
        // bracket. The last section has no such line, and -1 then takes the rest of the text, so
        // an icon of another action cannot satisfy the check.
        const int end = text.indexOf("\n[", at + 1);
        EXPECT_TRUE(text.mid(at, end < 0 ? -1 : end - at).contains("\nIcon=" + path + "\n")) << c.word;
        EXPECT_FALSE(QImage(path).isNull()) << c.picture;
    }
    EXPECT_EQ(QImage(folder.filePath("Notes.png")).size(), QSize(10, 10)) << "the user's own picture stays";
    EXPECT_EQ(QImage(folder.filePath("Calendar.png")).size(), QSize(48, 48));
    int code = -1;
    const QString out = runProcess("desktop-file-validate", {entry.fileName()},
                                   QProcessEnvironment::systemEnvironment(), &code);
    EXPECT_EQ(code, 0) << out.toStdString();
}

TEST_F(MainFormHandOverTest, ANewWindowEmptiesCommandsLeftByAnEarlierRun)
{
    // The window must be gone before the old entry is written, or its own closing could change it.
    form.reset();
    EXPECT_FALSE(::MainFormCommandLine) << "no hand-over reaches a window that is gone";
    // What a run that ended without closing its database leaves behind.
    ASSERT_TRUE(
        WriteDesktopEntry(UserDesktopEntryPath(),
                          DesktopEntryText("Quorvantelix Mail", "qrvl %u", QString(),
                                           {{"newtask", "New event", "qrvl /jumplist newtask", QString()}})));
    // Making the window is enough to remove the old commands; no database is opened. The entry
    // itself stays, as the checks below show, but without its actions.
    form = std::make_unique<TMainForm>();
    QFile entry(UserDesktopEntryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.contains("[Desktop Entry]")) << text.toStdString();
    EXPECT_FALSE(text.contains("Actions=")) << text.toStdString();
    EXPECT_FALSE(text.contains("/jumplist"));
}

namespace {

// Busy days kept in memory, so the test decides when they change.
class TMemoryBusyDays : public TBusyDaySource
{
public:
    bool Connected() const override { return true; }
    qint32 idDB() const override { return 56; }
    // The asked range is ignored and every period returned, so the test puts in only periods of
    // the day it looks at.
    std::vector<TBusyPeriod> EventPeriods(TDateTime, TDateTime) override { return Events; }
    std::vector<TBusyPeriod> ScheduledToDoPeriods(TDateTime, TDateTime) override { return {}; }
    std::vector<TBusyPeriod> Events;
};

// Stands in for a month calendar: it reads the busy count of one day each time it paints.
class TBusyDayProbe : public QWidget
{
public:
    TBusyDayProbe(TBusyDaySource &source, TDateTime day, QWidget *parent)
        : QWidget(parent), m_source(source), m_day(day)
    {
        setMinimumSize(40, 40);
    }
    // -1 means not painted yet, which no real count can be.
    int Count = -1;
    int Paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The count is read while painting, so it holds what a calendar would show at that moment.
        // The number of paints lets a test wait for a new one even when the count does not change.
        Count = DayBusyCount(m_source, m_day);
        ++Paints;
    }

private:
    TBusyDaySource &m_source;
    TDateTime m_day;
};

} // namespace

TEST_F(MainFormIdleTest, AnEventChangeRepaintsTheSideBarCalendarWithNewCounts)
{
    const TDateTime day = qrvl::EncodeDate(2026, 6, 15);
    TMemoryBusyDays days;
    // Dates count in days, so the fractions are times of day: 0.4 is 09:36 and 0.5 is noon.
    days.Events = {{day + 0.4, day + 0.5}};
    TBusyDayProbe *probe = nullptr;
    // The probe belongs to the pane through its parent, and the pane is handed to the window. The
    // pointer kept here is only for looking, while the pane lives.
    SideBarHooks().CreateCalendarPane = [&](QWidget *parent) {
        auto pane = std::make_unique<QWidget>(parent);
        auto *layout = new QVBoxLayout(pane.get());
        probe = new TBusyDayProbe(days, day, pane.get());
        layout->addWidget(probe);
        return pane;
    };
    EXPECT_TRUE(form->DayCountsStale()) << "an open recounts the days";
    form->AppIdle();
    ASSERT_FALSE(form->DayCountsStale());
    // Marks the shared counts as out of date once more, so that the probe's first paint counts the
    // periods in memory.
    MarkBusyCountsStale();
    Settings::MainForm.ShowSubFormCalendar[form->ViewMode()] = true;
    form->show();
    form->UpdateSideBar();
    ASSERT_NE(probe, nullptr);
    ASSERT_TRUE(waitUntil([&] { return probe->Count == 1; }));

    days.Events.push_back({day + 0.6, day + 0.7});
    // Noted before the update, so a larger number later proves a paint that came after the new
    // event was added.
    int paints = probe->Paints;
    probe->update();
    ASSERT_TRUE(waitUntil([&] { return probe->Paints > paints; }));
    EXPECT_EQ(probe->Count, 1) << "the counts are kept until a change notice";

    const struct
    {
        const char *alert;
        bool stale;
    } alerts[] = {{"NOTE", false}, {"CONTACT", false}, {"TODO", true}, {"task", true}};
    for (const auto &a : alerts) {
        form->DayCountsChanged(a.alert);
        EXPECT_EQ(form->DayCountsStale(), a.stale) << a.alert;
        // Without the event module nothing is recounted until it is back.
        ModuleEnabled[1] = false;
        // With the event module off the idle pass must leave the mark as it is; clearing it here
        // would lose the change for the time when the module is back.
        form->AppIdle();
        EXPECT_EQ(form->DayCountsStale(), a.stale) << a.alert;
        ModuleEnabled[1] = true;
        if (!a.stale) {
            paints = probe->Paints;
            probe->update();
            ASSERT_TRUE(waitUntil([&] { return probe->Paints > paints; }));
            EXPECT_EQ(probe->Count, 1) << a.alert;
            continue;
        }
        form->AppIdle();
        EXPECT_FALSE(form->DayCountsStale()) << a.alert;
        ASSERT_TRUE(waitUntil([&] { return probe->Count == int(days.Events.size()); }))
            << "the idle pass repaints with fresh counts after " << a.alert;
        // Gives the next change notice something new to find, so its repaint cannot pass on the
        // old count.
        days.Events.push_back({day + 0.8, day + 0.85});
    }
    // This hook refers to locals of the test and is not among those the fixture resets, so the
    // test has to clear it itself.
    SideBarHooks() = {};
}
