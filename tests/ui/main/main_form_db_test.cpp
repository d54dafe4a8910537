/*
 * Drives the main form through the life of a database: opening, creating, saving under another
 * name, closing, and opening at program start. The tests call DBOpen, DBClose or a menu action,
 * then read the effects from the settings, from the form's state or through a second connection to
 * the file. Prompts are scripted: a test fills answers, openName or saveName beforehand and reads
 * the shown messages from asked. Settings, hooks and LockedModuleSet are globals shared with the
 * code under test, so a test sets them before the step that consults them. Several tests close and
 * reopen the same file, because the effect they check shows up on the next open.
 */
#include "tests/ui/main/main_form_fixture.h"

#include "app/core/ansi.h"
#include "app/utils/file_utils.h"
#include "db/column_cipher.h"
#include "db/db_password_change.h"
#include "db/engine/ib_sql.h"
#include "items/core/database_params.h"
#include "items/core/item_types.h"
#include "items/modules/notes.h"
#include "items/modules/recurrence.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "platform/desktop/desktop_entry.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/core/bookkeeping_rows.h"

#include <QMenu>
#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <chrono>
#include <future>

using bookkeeping::exec;
using bookkeeping::exists;

namespace {

// Gives the database file a data password, its text columns enciphered the way a change leaves them.
void setDataPassword(QString File, const QString &Password)
{
    // The file is opened with an empty password, so the helper expects one that has no data
    // password yet, and the tests run it before the form opens the file. A failed ASSERT_TRUE
    // leaves just this function and not the calling test.
    TDatabase db;
    ASSERT_TRUE(db.Open(File, QString()));
    ChangePassword(db, Password, craRijndael_128, {});
    db.Close();
}

} // namespace

TEST_F(MainFormTest, OpeningTheOpenDatabaseAgainSaysSoAndLeavesItOpen)
{
    // The third argument picks the module to show: an open with 3 ends in view mode 3 in the
    // module slot test below.
    ASSERT_TRUE(form->DBOpen(file, true, 2));
    TSyncForm *shown = form->ActiveForm();
    EXPECT_TRUE(form->DBOpen(file));
    // Comparing the whole list proves that exactly one message was shown, and the same form
    // pointer afterwards proves that the active module was not replaced by a new one.
    EXPECT_EQ(asked, QStringList{LangText(190)});
    EXPECT_EQ(form->ActiveForm(), shown);
    EXPECT_TRUE(form->Database().Connected());
    // An empty name is refused even while a database is open.
    EXPECT_FALSE(form->DBOpen(QString()));
}

TEST_F(MainFormTest, AFailedOpenLeavesTheWindowClosed)
{
    EXPECT_FALSE(form->DBOpen(dir.path() + "/missing.qrvl"));
    EXPECT_FALSE(form->Database().Connected());
    // isVisibleTo tells whether the panel would show if the form did, so the check works although
    // the form itself has not been shown.
    EXPECT_TRUE(form->CenterPanel()->isVisibleTo(form.get()));
    EXPECT_EQ(form->SlotCount(), 0);
}

// On a first start the database opens while the language question is up and the window is not
// shown yet: the View and Go menus must come with the work area all the same.
TEST_F(MainFormTest, ADatabaseOpenedBeforeTheWindowShowsBringsTheViewAndGoMenus)
{
    ASSERT_FALSE(form->isVisible());
    ASSERT_TRUE(form->DBOpen(file));
    // The visible flag belongs to the menu's action and not to the window, so it can be read while
    // the form is still hidden. It is read again after show() because showing the window must not
    // lose it.
    for (const char *name : {"ViewMI", "GoMI"})
        EXPECT_TRUE(form->TopMenu(QLatin1String(name))->menuAction()->isVisible()) << name;
    form->show();
    for (const char *name : {"ViewMI", "GoMI"})
        EXPECT_TRUE(form->TopMenu(QLatin1String(name))->menuAction()->isVisible()) << name;
    form->DBClose();
    for (const char *name : {"ViewMI", "GoMI"})
        EXPECT_FALSE(form->TopMenu(QLatin1String(name))->menuAction()->isVisible()) << name;
}

TEST_F(MainFormTest, CloseFreesTheModulesAndRemembersItAndOpenRecordsTheRecentFile)
{
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_FALSE(Settings::Files.FileClosed);
    EXPECT_EQ(Settings::Files.OpenFile, file);
    EXPECT_EQ(Settings::Files.Recent, QStringList{file});
    // Brings the action states up to date at once, so the checks below do not depend on the event
    // loop having run.
    form->UpdateActions();
    EXPECT_TRUE(form->Action("FileClose")->isEnabled());
    EXPECT_TRUE(form->Action("FileSaveAs")->isEnabled());
    EXPECT_TRUE(form->Action("FileHistory1")->isVisible());
    // The entry text is the slot number, a space and the recorded name. With one recent file the
    // second slot stays hidden.
    EXPECT_EQ(form->Action("FileHistory1")->text(), "1 " + file);
    EXPECT_FALSE(form->Action("FileHistory2")->isVisible());

    form->Action("FileClose")->trigger();
    EXPECT_FALSE(form->Database().Connected());
    EXPECT_TRUE(Settings::Files.FileClosed);
    EXPECT_EQ(form->SlotCount(), 0);
    EXPECT_EQ(form->ActiveForm(), nullptr);
    EXPECT_EQ(form->windowTitle(), ProgramTitle);
    // No UpdateActions call stands between the close and this check, so the close itself has to
    // leave the action disabled.
    EXPECT_FALSE(form->Action("FileClose")->isEnabled());
}

TEST_F(MainFormTest, RecentFilesListTheLastOpenedFirstAndOfferToDropMissingOnes)
{
    const QString second = dir.path() + "/second.qrvl";
    ASSERT_TRUE(QFile::copy(file, second));
    // A database in the database folder is listed by its name alone.
    QDir().mkpath(DatabaseFolder);
    // DatabaseFolder is joined without a slash, unlike dir.path(), so its value has to end with
    // one.
    const QString third = DatabaseFolder + "third.qrvl";
    ASSERT_TRUE(QFile::copy(file, third));
    ASSERT_TRUE(form->DBOpen(file));
    ASSERT_TRUE(form->DBOpen(second));
    ASSERT_TRUE(form->DBOpen(third));
    // Each open puts its file in front, so opening file, second, third gives third, second, file.
    EXPECT_EQ(Settings::Files.Recent, (QStringList{"third.qrvl", second, file}));
    EXPECT_EQ(Settings::Files.OpenFile, "third.qrvl");

    form->UpdateActions();
    // Slot 3 holds the oldest entry, file. Opening it moves it to the front and shifts the other
    // two down, which leaves second in slot 3 for the next step.
    form->Action("FileHistory3")->trigger();
    EXPECT_EQ(form->Database().DatabaseName(), file);
    EXPECT_EQ(Settings::Files.Recent, (QStringList{file, "third.qrvl", second}));

    ASSERT_TRUE(QFile::remove(second));
    // Answering No keeps the missing file in the list, so its size stays 3 and the same slot can
    // be triggered again. Answering Yes drops the entry. In both cases the open database is left
    // alone.
    answers = {IDNO};
    form->Action("FileHistory3")->trigger();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(second));
    EXPECT_EQ(Settings::Files.Recent.size(), 3);
    answers = {IDYES};
    form->Action("FileHistory3")->trigger();
    EXPECT_EQ(Settings::Files.Recent, (QStringList{file, "third.qrvl"}));
    EXPECT_EQ(form->Database().DatabaseName(), file);
}

TEST_F(MainFormTest, ANewDatabaseIsTemporaryAndDeletedWhenTheUserDoesNotKeepIt)
{
    form->Action("FileNew")->trigger();
    ASSERT_TRUE(form->Database().Connected());
    const QString temp = form->Database().DatabaseName();
    EXPECT_TRUE(IsTemporaryFile(temp));
    EXPECT_TRUE(temp.startsWith(DatabaseFolder));
    EXPECT_TRUE(Settings::Files.FileNew);
    // A temporary database is not a recent file.
    EXPECT_FALSE(Settings::Files.Recent.contains(QFileInfo(temp).fileName()));

    // Cancel makes CheckSaveTempDB return false and the temporary database stays open. The message
    // list is compared here, before the close below asks a second time and adds to it.
    answers = {IDCANCEL};
    EXPECT_FALSE(form->CheckSaveTempDB());
    EXPECT_TRUE(form->Database().Connected());
    EXPECT_EQ(asked, QStringList{LangText(191)});

    // With No the close goes ahead and the temporary file is deleted with it.
    answers = {IDNO};
    form->Action("FileClose")->trigger();
    EXPECT_FALSE(form->Database().Connected());
    EXPECT_FALSE(QFile::exists(temp));
}

TEST_F(MainFormTest, ANewDatabaseKeptWithYesIsSavedUnderTheChosenName)
{
    form->Action("FileNew")->trigger();
    const QString temp = form->Database().DatabaseName();
    // A marker value written before the save. Reading it back from the kept file at the end proves
    // that the content was carried over and not just a file created.
    WriteDatabaseParam(form->Database(), "MainFormTest", "kept");
    saveName = dir.path() + "/kept.qrvl";
    // The close asks, gets Yes, and then takes the target from saveName. Afterwards the temporary
    // file is gone, FileNew is reset, and the chosen name heads the recent list.
    answers = {IDYES};
    form->Action("FileClose")->trigger();
    EXPECT_FALSE(form->Database().Connected());
    EXPECT_FALSE(QFile::exists(temp));
    ASSERT_TRUE(QFile::exists(saveName));
    EXPECT_FALSE(Settings::Files.FileNew);
    EXPECT_EQ(Settings::Files.Recent.value(0), saveName);
    ASSERT_TRUE(form->DBOpen(saveName));
    EXPECT_EQ(ReadDatabaseParam(form->Database(), "MainFormTest"), "kept");
}

TEST_F(MainFormTest, SaveAsCopiesTheFileAndWorksOnTheCopy)
{
    ASSERT_TRUE(form->DBOpen(file));
    saveName = dir.path() + "/copy.qrvl";
    // The unnamed QFile is destroyed at the end of the statement and closes the file, so an empty
    // file already sits at the target name when the action runs.
    QFile(saveName).open(QIODevice::WriteOnly); // an existing file is overwritten
    form->Action("FileSaveAs")->trigger();
    EXPECT_EQ(form->Database().DatabaseName(), saveName);
    EXPECT_EQ(form->windowTitle(), saveName + " - " + ProgramTitle);
    EXPECT_EQ(Settings::Files.Recent.value(0), saveName);
    EXPECT_EQ(Settings::Files.LastDir, dir.path());
    EXPECT_TRUE(QFile::exists(file)); // the original stays
    // Written after the switch to the copy, so it must turn up in the copy and not in the
    // original. The form closes first, and the original is then read through a connection of its
    // own.
    WriteDatabaseParam(form->Database(), "MainFormTest", "copy only");
    form->DBClose();

    TDatabase original;
    ASSERT_TRUE(original.Open(file, QString()));
    // A parameter that was never written reads as an empty string.
    EXPECT_EQ(ReadDatabaseParam(original, "MainFormTest"), "");
    original.Close();
    ASSERT_TRUE(form->DBOpen(saveName));
    EXPECT_EQ(ReadDatabaseParam(form->Database(), "MainFormTest"), "copy only");

    // A cancelled dialog changes nothing.
    saveName.clear();
    EXPECT_FALSE(form->DBSaveAs());
    EXPECT_EQ(form->Database().DatabaseName(), dir.path() + "/copy.qrvl");
}

TEST_F(MainFormTest, FileOpenAsksForTheFileAndRemembersItsFolder)
{
    // An empty openName plays the cancelled dialog: the action then opens nothing.
    openName.clear();
    form->Action("FileOpenMI")->trigger();
    EXPECT_FALSE(form->Database().Connected());
    openName = file;
    form->Action("FileOpenMI")->trigger();
    EXPECT_TRUE(form->Database().Connected());
    EXPECT_EQ(Settings::Files.LastDir, dir.path());
}

TEST_F(MainFormTest, AVanishedFileStopsTheSave)
{
    ASSERT_TRUE(form->DBOpen(file));
    const QString moved = dir.path() + "/moved.qrvl";
    // The file is renamed while the form still has it open. The connection stays, but the path it
    // was opened under no longer exists, and DBSave has to notice that.
    ASSERT_TRUE(QFile::rename(file, moved));
    form->DBSave();
    EXPECT_EQ(asked, QStringList{LangText(198)});
    // Puts the file back under its own name while the form still has the database open, so the
    // path is valid again when the test ends.
    ASSERT_TRUE(QFile::rename(moved, file));
}

TEST_F(MainFormTest, TrashIsEmptiedAtCloseOnlyWithDeleteDaysZero)
{
    ASSERT_TRUE(form->DBOpen(file));
    TDB &db = form->Database();
    const qint64 old = bookkeeping::contact(db, "Old");
    const qint64 recent = bookkeeping::contact(db, "Recent");
    // The last argument is the age in days of the deletion. With DeleteDays at 5 the contact
    // trashed 10 days ago is gone after the reopen, while the one trashed 1 day ago is still
    // there.
    bookkeeping::trash(db, old, 10);
    bookkeeping::trash(db, recent, 1);
    Settings::Trash.DeleteDays = 5;
    form->DBClose();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_FALSE(exists(form->Database(), old));
    EXPECT_TRUE(exists(form->Database(), recent));

    // With 0 no age protects a trashed contact, so the one from 1 day ago goes too. The live
    // contact was never trashed and shows that nothing outside the trash is touched.
    Settings::Trash.DeleteDays = 0;
    const qint64 live = bookkeeping::contact(form->Database(), "Live");
    form->DBClose();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_FALSE(exists(form->Database(), recent));
    EXPECT_TRUE(exists(form->Database(), live));
}

TEST_F(MainFormTest, ChangesPostedByAnotherConnectionReachTheWindow)
{
    // The idle pass takes the flag to repaint the trash button; with the trash off the flag stays for
    // the test to see.
    Settings::Trash.Enabled = false;
    ASSERT_TRUE(form->DBOpen(file));
    // Cleared after the open, so that a flag raised by the open is not taken for the change made
    // below.
    form->setItemsChanged(false);
    // The contact is written through a second connection, so the form did not make the change
    // itself and has to be told of it.
    auto other = CloneDBConnection(form->Database());
    bookkeeping::contact(*other, "From elsewhere");
    // The notification arrives through the event loop, so events must be processed while waiting.
    // The loop ends as soon as both flags are set; the 20 seconds are just an upper limit, after
    // which the checks below fail.
    QDeadlineTimer deadline(20000);
    while (!(form->ItemsChanged() && form->ContactsChanged()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(form->ItemsChanged());
    EXPECT_TRUE(form->ContactsChanged());
}

TEST_F(MainFormTest, ThreadsStartAfterOpenAndStopBeforeClose)
{
    // The hooks append to one list, so the final comparison checks the order of the calls as well
    // as their number.
    QStringList calls;
    MainEngineHooks().StartAutoMailCheck = [&] { calls << "mail"; };
    MainEngineHooks().StartSyncScheduler = [&](bool startup) {
        calls << (startup ? "sync startup" : "sync");
    };
    MainEngineHooks().WaitForSyncThreads = [&](bool hidden) {
        calls << QString("wait for sync, window %1").arg(hidden ? "hidden" : "shown");
    };
    // Records whether the database is still connected when the scheduler is stopped. The expected
    // "stop open" means that the threads stop before the connection closes.
    MainEngineHooks().StopSyncScheduler = [&] {
        calls << QString("stop %1").arg(form->Database().Connected() ? "open" : "closed");
    };
    ASSERT_TRUE(form->DBOpen(file));
    form->DBClose();
    EXPECT_EQ(calls, (QStringList{"mail", "sync startup", "wait for sync, window hidden", "stop open"}));
    calls.clear();
    // The second round differs just in the window being shown, which must change the argument of
    // the wait hook and nothing else.
    form->show();
    ASSERT_TRUE(form->DBOpen(file));
    form->DBClose();
    EXPECT_EQ(calls, (QStringList{"mail", "sync startup", "wait for sync, window shown", "stop open"}));
}

// A backup that still runs when the threads stop holds its own connection to the file: the close
// waits for it, and says why in a status window while the window keeps being served.
TEST_F(MainFormTest, StoppingTheThreadsWaitsForARunningBackupInAStatusWindow)
{
    Settings::Backup.FolderType = 0;
    Settings::Backup.Folder.clear();
    ASSERT_TRUE(form->DBOpen(file));
    ASSERT_TRUE(form->Database().BackupServiceEnabled());
    // The backup ends only once the status window has been shown: a close that blocks without it
    // would never see it end.
    std::promise<void> shown;
    // The lambda below is stored in a hook and has to be copyable. A std::future can only be
    // moved, so a shared_future is captured by value instead.
    std::shared_future<void> released = shown.get_future().share();
    DatabaseHooks.WriteDatabaseParam = [released](TDB &Db, const QString &Name, const QString &Value,
                                                  qint64 Parent) {
        // Holds the backup's write until the status window has appeared, then passes the call on
        // to the real function. The time limit keeps a close that never shows the window from
        // hanging the test: the write goes on after 20 seconds and the checks below fail.
        released.wait_for(std::chrono::seconds(20));
        WriteDatabaseParam(Db, Name, Value, Parent);
    };
    QStringList texts;
    // Stands in for the real status window. It notes the texts it is given, and its first ShowFor
    // releases the waiting backup, which in turn lets DBStopThreads return.
    class TRecordingWindow : public IStatusWindow
    {
    public:
        TRecordingWindow(QStringList &texts, std::promise<void> &shown) : m_texts(texts), m_shown(shown) {}
        void ShowFor(TStatus &status, bool) override
        {
            m_texts << status.Text();
            // A promise may be set just once, and a second set_value throws. The flag lets
            // repeated ShowFor calls through without that.
            if (!m_visible)
                m_shown.set_value();
            m_visible = true;
        }
        void SetText(const QString &text) override { m_texts << text; }
        void SetBarPosition(int) override {}
        void SetBarRange(int) override {}
        bool IsVisible() const override { return m_visible; }

    private:
        QStringList &m_texts;
        std::promise<void> &m_shown;
        bool m_visible = false;
    };
    StatusWindowFactory = [&] { return std::make_unique<TRecordingWindow>(texts, shown); };
    // The backup has to be running before DBStopThreads is called, or there would be nothing to
    // wait for.
    ASSERT_TRUE(form->Database().CheckStartBackup(true));
    // The 1 ms timer can fire only while DBStopThreads processes events, so a count above 0 proves
    // that the wait does not block the window.
    int served = 0;
    QTimer ticks;
    QObject::connect(&ticks, &QTimer::timeout, [&] { ++served; });
    ticks.start(1);
    form->DBStopThreads();
    // The factory refers to locals of this test, so it is taken out before they are destroyed.
    StatusWindowFactory = nullptr;
    EXPECT_FALSE(form->Database().BackupRunning());
    EXPECT_TRUE(texts.contains(LangText(2615))) << texts.join(" | ").toStdString();
    EXPECT_GT(served, 0) << "events are served while the backup ends";
    EXPECT_FALSE(StatusWindowVisible());
}

// The close clears the status line and the launcher's commands before it sends and syncs, so
// what fails on the way out is what the user sees afterwards; a focused editor lets go first.
TEST_F(MainFormTest, TheCloseClearsTheStatusLineFirstAndKeepsWhatFailsOnTheWayOut)
{
    ItemEditorHooks().ShowContactEditor = [](qint64, qint64, TUndoStack *, bool, bool) {};
    auto editor = new QLineEdit(form.get());
    form->show();
    ASSERT_TRUE(form->DBOpen(file));
    form->activateWindow();
    editor->setFocus();
    // The window system grants focus asynchronously, so the test waits for it. Without real focus
    // here the later check that the editor lost it would prove nothing.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->hasFocus(); }));
    form->StatusbarText(QStringLiteral("Checked 3 folders"), 7, true);
    ASSERT_EQ(form->StatusTextCount(), 1);
    // Reads the desktop entry from disk on each call, so it reflects what is written at that
    // moment. A file that cannot be opened counts as having no commands.
    auto launcherCommands = [] {
        QFile entry(UserDesktopEntryPath());
        return entry.open(QIODevice::ReadOnly) && QString::fromUtf8(entry.readAll()).contains("/jumplist");
    };
    ASSERT_TRUE(launcherCommands());
    // The starting values are the opposite of what is expected, so the checks fail if the exit
    // hook never runs.
    struct
    {
        int texts = -1;
        bool launcher = true;
        bool focused = true;
    } midway;
    // Runs in the middle of the close: it first takes the snapshot and then posts a new message.
    // The count therefore goes from 1 before the close to 0 here and back to 1, and that last one
    // is the failure text.
    MainEngineHooks().RunExitSyncProfiles = [&] {
        midway = {form->StatusTextCount(), launcherCommands(), editor->hasFocus()};
        form->StatusbarText(QStringLiteral("Exit profile failed"), 8, false);
    };
    form->DBClose();
    EXPECT_EQ(midway.texts, 0);
    EXPECT_FALSE(midway.launcher);
    EXPECT_FALSE(midway.focused);
    EXPECT_EQ(form->StatusTextCount(), 1) << "the failure on the way out stays shown";
    EXPECT_FALSE(launcherCommands());
}

TEST_F(MainFormTest, PasswordCheckComparesWithTheDataPassword)
{
    setDataPassword(file, "secret");
    QString answer = "secret";
    int prompts = 0;
    // Answers the password prompt with whatever the test has put in answer. An empty answer
    // returns false, as a cancelled prompt does.
    DatabaseHooks.AskPasswordSimple = [&](QString &password, const QString &) {
        ++prompts;
        password = answer;
        return !answer.isEmpty();
    };
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_TRUE(form->DBCheckPassword(false));
    answer = "wrong";
    EXPECT_FALSE(form->DBCheckPassword(true));
    EXPECT_EQ(asked, QStringList{LangText(93)});
    answer.clear();
    EXPECT_FALSE(form->DBCheckPassword(false));
    EXPECT_EQ(asked.size(), 1); // a cancelled prompt says nothing

    // A locked module asks before it shows; a refused password leaves the module shown.
    form->setViewMode(0);
    // LockedModuleSet is a bit mask indexed by view mode, so 1u << 3, which is 8, locks the module
    // of view mode 3.
    LockedModuleSet = 1u << 3;
    // answer is still empty from the cancelled prompt above, so the switch is refused: the view
    // mode stays 0 and the lock bit stays set. With the right password the same call shows the
    // module and clears the bit.
    form->setViewMode(3);
    EXPECT_EQ(form->ViewMode(), 0);
    EXPECT_EQ(LockedModuleSet, 1u << 3);
    answer = "secret";
    form->setViewMode(3);
    EXPECT_EQ(form->ViewMode(), 3);
    EXPECT_EQ(LockedModuleSet, 0u);
}

TEST_F(MainFormTest, ModuleSlotsAfterAnOpenShowTheModuleWithoutAskingAndClearTheLocks)
{
    setDataPassword(file, "secret");
    int prompts = 0;
    DatabaseHooks.AskPasswordSimple = [&](QString &password, const QString &) {
        ++prompts;
        password = "secret";
        return true;
    };
    ASSERT_TRUE(form->DBOpen(file, true, 3));
    // The open itself may prompt for the data password, so the count is taken after it.
    // CreateModuleSlots must not add to it, although the module it shows has just been locked.
    const int atOpen = prompts;
    LockedModuleSet = 1u << 3;
    form->CreateModuleSlots();
    EXPECT_EQ(prompts, atOpen);
    EXPECT_EQ(form->ViewMode(), 3);
    EXPECT_EQ(LockedModuleSet, 0u);
}

// The icons hidden in the last run are dropped from every note at the next open, once: the setting
// comes back on, so a later open keeps the icons set since.
TEST_F(MainFormTest, HiddenNoteIconsAreDroppedOnceAtTheNextOpen)
{
    ASSERT_TRUE(form->DBOpen(file));
    TDB &db = form->Database();
    const qint64 note = NewItemID(itNote);
    // The note is inserted directly with icon 7 and hung under the default tree. The values in the
    // braces fill :P0 and :P1 in that order.
    exec(db,
         "insert into Notes (idNote,ReadAccess,WriteAccess,Status,idNoteTree,Title,IconIndex) "
         "values(:P0,-1,-1,0,:P1,'Iconic',7)",
         {note, TNoteList(&db).DefaultidTree()});
    const QString icon = "select IconIndex from Notes where idNote=:P0";
    form->DBClose();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->Database().ReadFieldAsInteger(icon, note), 7) << "icons shown: kept";
    form->DBClose();

    // The setting is off for one open: the icon goes from 7 to -1 and the setting is true again.
    // The 4 written afterwards then has to survive another close and open.
    Settings::Notes.ShowIcon = false;
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->Database().ReadFieldAsInteger(icon, note), -1);
    EXPECT_TRUE(Settings::Notes.ShowIcon);
    exec(form->Database(), "update Notes set IconIndex=4 where idNote=:P0", {note});
    form->DBClose();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->Database().ReadFieldAsInteger(icon, note), 4);
}

// Every open starts the day state afresh: the day counts are recounted, and the calendar moves to
// now unless the caller keeps its date (the reopen after an idle lock).
TEST_F(MainFormTest, AnOpenRecountsTheDaysAndMovesTheCalendarToNowWhenAsked)
{
    // The first round asks for the calendar move, the second keeps the date. Day counts must be
    // stale in both.
    for (const bool reset : {true, false}) {
        QList<TDateTime> moved;
        CalendarHooks().SetCalendarCurrentDate = [&](TDateTime when) { moved << when; };
        // The clock is not fixed, so the new calendar date is checked against a reading taken
        // before the open and another taken after it.
        const TDateTime before = NowDateTime();
        ASSERT_TRUE(form->DBOpen(file, reset));
        EXPECT_TRUE(form->DayCountsStale()) << reset;
        if (reset) {
            ASSERT_EQ(moved.size(), 1);
            EXPECT_GE(moved[0], before);
            EXPECT_LE(moved[0], NowDateTime());
        } else {
            EXPECT_TRUE(moved.isEmpty());
        }
        form->DBClose();
    }
    // The hook set in the loop refers to that round's moved list, which no longer exists here, so
    // the hooks are emptied.
    CalendarHooks() = {};
}

// A floating to-do left behind on an earlier day moves to today as the database opens, not only
// when the idle pass sees the date change: a database opened later on the same day counts too.
TEST_F(MainFormTest, FloatingToDosComeForwardAtOpen)
{
    // Date values count in days: today - 3 is midnight three days ago, and 17:30 adds 17.5 / 24,
    // about 0.729.
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    const auto savedToday = RepeatEnvironment().Today;
    qint64 id = 0;
    {
        TDatabase db;
        ASSERT_TRUE(db.Open(file, QString()));
        // Sets the recurrence code's idea of today three days back, so the to-do is stored as if
        // on its own due day.
        RepeatEnvironment().Today = [=] { return today - 3; };
        TToDoList list(&db, false);
        TToDo *item = list.AddNew();
        item->SetTitle("Floating");
        item->SetDueDate(today - 3 + qrvl::EncodeTime(17, 30));
        item->SetFloating(true);
        list.Store(false);
        id = item->idItem();
        db.Close();
    }
    // Must be restored before the form opens the file. Otherwise the due day would still count as
    // today and there would be nothing to move.
    RepeatEnvironment().Today = savedToday;
    ASSERT_TRUE(form->DBOpen(file));
    // Just the day moves forward by three; the time of 17:30 stays.
    EXPECT_DOUBLE_EQ(
        form->Database().ReadFieldAsDateTime("select EndTime from ToDoEditView where idToDo=:P0", id),
        today + qrvl::EncodeTime(17, 30));
}

// The shared-calendar categories are found by their deciphered names: under a data password a
// pattern would have been compared with cipher bytes, in which "%" and "_" match anything.
TEST_F(MainFormTest, SharedCalendarCategoriesGoAtCloseAndNoOtherCategory)
{
    setDataPassword(file, "secret");
    DatabaseHooks.AskPasswordSimple = [](QString &password, const QString &) {
        password = "secret";
        return true;
    };
    ASSERT_TRUE(form->DBOpen(file));
    TDB &db = form->Database();
    const qint64 shared = NewItemID(itCalendar), other = shared + 1, wild = shared + 2;
    const QString insert = "insert into Categories (idCategory,Name,Color,CategoryIndex) values(:P0,:P1,0,0)";
    exec(db, insert, {shared, QString("_$googleshared$_team")});
    exec(db, insert, {other, QString("Work")});
    // This name contains the shared marker but does not begin with it. A search that accepts the
    // marker anywhere would delete the category, so its count of 1 at the end shows that the
    // position matters.
    exec(db, insert, {wild, QString("%_$googleshared$_")});
    // The id is cut to 32 bits once and the cut value is used for both the calendar and its tasks,
    // so the rows match.
    const qint64 calendar = qint32(NewItemID(itCalendar));
    exec(db,
         "insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
         "values(:P0,1,-1,-1,1,'C')",
         {calendar});
    const qint64 sharedEvent = NewItemID(itTask), otherEvent = NewItemID(itTask);
    const QString task = "insert into Tasks (idTask,ReadAccess,WriteAccess,idCreator,idEditor,Title,Calendar,"
                         "Category) values(:P0,-1,-1,1,1,'Event',:P1,:P2)";
    // Both events lie in the same calendar and differ in their category. When one goes and the
    // other stays, the category must be the reason.
    exec(db, task, {sharedEvent, calendar, shared});
    exec(db, task, {otherEvent, calendar, other});
    form->DBClose();

    ASSERT_TRUE(form->DBOpen(file));
    TDB &again = form->Database();
    const QString category = "select count(*) from Categories where idCategory=:P0";
    EXPECT_EQ(again.ReadFieldAsInteger(category, shared), 0);
    EXPECT_EQ(again.ReadFieldAsInteger(category, other), 1);
    EXPECT_EQ(again.ReadFieldAsInteger(category, wild), 1);
    const QString event = "select count(*) from Tasks where idTask=:P0";
    EXPECT_EQ(again.ReadFieldAsInteger(event, sharedEvent), 0);
    EXPECT_EQ(again.ReadFieldAsInteger(event, otherEvent), 1);
}

TEST_F(MainFormTest, MeetingRefreshTokenIsNotStoredPlainWithoutADataPassword)
{
    ASSERT_TRUE(form->DBOpen(file));
    // The values are set in memory only; the close below is what writes them to the database.
    form->DatabaseState().MeetEMail = "ann@example.org";
    form->DatabaseState().MeetRefreshToken = "1//refresh-secret";
    form->DBClose();
    // A plain connection shows the parameter as it is stored. It must hold something, but not the
    // readable token, while the form's next open has to give back the original text.
    TDatabase raw;
    ASSERT_TRUE(raw.Open(file, QString()));
    const QString stored = ReadDatabaseParam(raw, "TasksGoogleMeetRefreshToken");
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains("refresh-secret"));
    raw.Close();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->DatabaseState().MeetRefreshToken, "1//refresh-secret");
    form->DBClose();

    // A token stored plain by an older version still reads.
    TDatabase older;
    ASSERT_TRUE(older.Open(file, QString()));
    WriteDatabaseParam(older, "TasksGoogleMeetRefreshToken", "old-plain");
    older.Close();
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_EQ(form->DatabaseState().MeetRefreshToken, "old-plain");
}

TEST_F(MainFormTest, TheFirstStartCreatesTheSampleDatabaseAndLaterStartsOpenTheLastOne)
{
    // Plays a start without an earlier settings file. OpenAtStart gets an empty argument list and
    // has to create the sample itself.
    SettingsFileIsNew = true;
    form->show();
    form->OpenAtStart({});
    const QString sample = DatabaseFolder + "test.qrvl";
    ASSERT_TRUE(form->Database().Connected());
    EXPECT_EQ(form->Database().DatabaseName(), sample);
    EXPECT_TRUE(SettingsFileIsNew); // the account chooser and the sample data follow
    EXPECT_EQ(Settings::Files.OpenFile, "test.qrvl");
    EXPECT_EQ(form->SlotCount(), 8);
    qrvltest::saveScreenshot(form.get(), "main_window_first_start");
    form->DBClose();

    // The sample exists now: it is opened, and the first start is over.
    form->OpenAtStart({"/autorun"});
    EXPECT_EQ(form->Database().DatabaseName(), sample);
    EXPECT_FALSE(SettingsFileIsNew);
    form->DBClose();

    // Later starts: the last database, or the one named on the command line.
    Settings::Files.OpenFile = "test.qrvl";
    form->OpenAtStart({});
    EXPECT_EQ(form->Database().DatabaseName(), sample);
    // A database named on the command line wins over the remembered one and becomes the remembered
    // one itself.
    form->OpenAtStart({file});
    EXPECT_EQ(form->Database().DatabaseName(), file);
    EXPECT_EQ(Settings::Files.OpenFile, file);
    form->DBClose();
    // This argument does not lead to another database, so the start falls back to
    // Settings::Files.OpenFile, which the previous start set to file.
    form->OpenAtStart({"something.else"});
    EXPECT_EQ(form->Database().DatabaseName(), file);
}

TEST_F(MainFormTest, ChangesStillArriveAfterSaveAs)
{
    // The idle pass takes the flag to repaint the trash button; with the trash off the flag stays for
    // the test to see.
    Settings::Trash.Enabled = false;
    ASSERT_TRUE(form->DBOpen(file));
    saveName = dir.path() + "/moved.qrvl";
    ASSERT_TRUE(form->DBSaveAs());
    // Cleared after the save, so that a flag raised by moving to the new file does not end the
    // wait below too early.
    form->setItemsChanged(false);
    // The clone is made after the move and so works on the new file. The change reaches the form
    // only if its notifications were set up again for that file.
    auto other = CloneDBConnection(form->Database());
    bookkeeping::contact(*other, "After the move");
    QDeadlineTimer deadline(20000);
    while (!form->ItemsChanged() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(form->ItemsChanged());
}
