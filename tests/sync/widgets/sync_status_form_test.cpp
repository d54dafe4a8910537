// The sync status window over the real registry and profiles of a real database: rows come and
// go with the runs, failures wrap and link, the window shows and closes itself as the user would
// expect, and Stop reaches only its row's run.

#include "sync/widgets/sync_status_form.h"

#include "tests/items/english_texts.h"
#include "tests/sync/framework/sync_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "tests/common/screenshot.h"

#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

using namespace synctest;

// Feeds the window's decision logic with made-up ticks, without a window, a timer or a thread.
TEST(SyncStatusWindowState, OpensAndClosesItselfAsTheRunsGo)
{
    using S = TSyncStatusWindowState;
    // What one tick sees, and the action it must answer with.
    struct Step
    {
        bool visible;
        int failures;
        int running;
        bool statusBar;
        bool terminating;
        S::TAction expected;
    };
    struct Case
    {
        const char *name;
        bool openedByUser;
        std::vector<Step> steps;
    };
    // The steps of a case build on each other. With the status bar shown, the first tick already
    // takes note of the failure, so hiding the bar in the second step does not open the window for
    // it. A tick without failures wipes that note, which is why the next failure shows the window
    // again. Quitting outweighs the user having opened the window.
    const Case cases[] = {
        {"a sound run ends: the window closes",
         false,
         {{true, 0, 1, true, false, S::taNone}, {true, 0, 0, true, false, S::taClose}}},
        {"opened by the user: it stays", true, {{true, 0, 0, true, false, S::taNone}}},
        {"opened by the user, quitting: it closes", true, {{true, 0, 0, true, true, S::taClose}}},
        {"a failure with the status bar shown: stays hidden",
         false,
         {{false, 1, 0, true, false, S::taNone}, {false, 1, 0, false, false, S::taNone}}},
        {"a failure with the status bar hidden: shows once",
         false,
         {{false, 1, 0, false, false, S::taShow}, {false, 1, 0, false, false, S::taNone}}},
        {"failures gone while hidden: a new one shows again",
         false,
         {{false, 1, 0, false, false, S::taShow},
          {false, 0, 1, false, false, S::taNone},
          {false, 1, 0, false, false, S::taShow}}},
        {"a failure keeps a visible window open", false, {{true, 1, 0, true, false, S::taNone}}},
    };
    for (const Case &c : cases) {
        // One state for all steps of a case, and a new one for the next case.
        S state;
        if (c.openedByUser)
            state.SetOpenedByUser();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step &s = c.steps[i];
            EXPECT_EQ(state.Tick(s.visible, s.failures, s.running, s.statusBar, s.terminating), s.expected)
                << c.name << " step " << i;
        }
    }
}

// Follows one failure through closing and restarting. Closing the window while a failure stands is
// remembered, and the same failure then no longer opens it. ClearClosedAfterError() lifts this for
// a single showing: the tick after it answers taShow, the one after that taNone again.
TEST(SyncStatusWindowState, ClosedAfterAFailureItStaysClosedUntilAFreshStart)
{
    TSyncStatusWindowState state;
    EXPECT_EQ(state.Tick(false, 1, 0, false, false), TSyncStatusWindowState::taShow);
    state.Closed();
    EXPECT_TRUE(state.ClosedAfterError());
    EXPECT_EQ(state.Tick(false, 1, 0, false, false), TSyncStatusWindowState::taNone);
    state.ClearClosedAfterError(); // a fresh start, whose run fails at once
    EXPECT_EQ(state.Tick(false, 1, 0, false, false), TSyncStatusWindowState::taShow);
    EXPECT_EQ(state.Tick(false, 1, 0, false, false), TSyncStatusWindowState::taNone);
}

TEST(SyncStatusLayout, RowHeightsAndColumnWidths)
{
    struct Case
    {
        int text;
        bool first;
        int expected;
    };
    // The numbers fit a text height plus 8, held between one default row (24) and three (72), with
    // 2 more for the first row. So 10 gives 24, 20 gives 28, 40 in the first row gives 40 + 8 + 2
    // = 50, and 500 is cut to 72, or 74 in the first row.
    const Case cases[] = {
        {10, false, 24}, {20, false, 28}, {40, true, 50}, {500, false, 72}, {500, true, 74}};
    for (const Case &c : cases)
        EXPECT_EQ(SyncStatusRowHeight(c.text, 24, c.first), c.expected) << c.text;
    // Each width takes 16 bits, the first column the lowest: 220 + 240 * 65536 + 100 * 65536 *
    // 65536 = 429512458460. A width of 0 must survive the round trip, as it stands for a closed
    // column.
    EXPECT_EQ(UnpackSyncStatusColumns(429512458460), (std::array<int, 3>{220, 240, 100}));
    EXPECT_EQ(UnpackSyncStatusColumns(PackSyncStatusColumns({0, 310, 90})), (std::array<int, 3>{0, 310, 90}));
    EXPECT_EQ(PackSyncStatusColumns({220, 240, 100}), 429512458460);
}

// Runs the real window over the real registry. The window is created through a hook, where the
// test puts its own answers in place of the main window's.
class SyncStatusForm : public SyncProfilesTest
{
protected:
    void SetUp() override
    {
        SyncProfilesTest::SetUp();
        // The widths and the hook must be in place before OpenSyncRegistry(), which creates the
        // window.
        Settings::MainForm.StatThreadsColumns = 429512458460;
        SyncFrameworkHooks().CreateStatusWindow = [this] {
            TThreadsStatFormHooks hooks;
            // Collects the numbers sent to the status bar. The tests below see -id for a failed
            // profile followed by -1, and -3 once a sound run has ended.
            hooks.ShowAccountError = [this](int Id) { warnings << Id; };
            hooks.StatusBarVisible = [this] { return statusBarVisible; };
            hooks.Terminating = [this] { return terminating; };
            auto window = std::make_unique<TThreadsStatForm>(hooks);
            // The registry takes the window over; the fixture keeps a plain pointer, which is
            // valid only as long as the registry is open.
            form = window.get();
            return window;
        };
        OpenSyncRegistry();
        ASSERT_NE(form, nullptr);
        form->resize(600, 220);
    }
    void TearDown() override
    {
        form = nullptr;
        SyncProfilesTest::TearDown();
    }
    int rows() const { return form->Model()->rowCount(); }
    QRect rowRect(int Row, int Column) const
    {
        return form->ThreadsVT()->visualRect(form->Model()->index(Row, Column));
    }

    EnglishTexts english;
    TThreadsStatForm *form = nullptr;
    QList<int> warnings;
    // Read through the hooks whenever the window asks, so a test can change both in the middle of
    // its run.
    bool statusBarVisible = true;
    bool terminating = false;
};

TEST_F(SyncStatusForm, ASoundRunLeavesAtTheNextTickAndTheWindowClosesItself)
{
    EXPECT_EQ(form->Timer1()->interval(), 250);
    // With false the window does not count as opened by the user; otherwise it would stay open at
    // the end of this test.
    form->ShowStatus(false);
    EXPECT_EQ(form->windowTitle(), LangText(1039));
    EXPECT_EQ(form->HideBtn()->text(), LangText(6302));
    EXPECT_EQ(form->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("STATUS"));
    // Another language while it is shown: the window takes its texts at once.
    LanguageTexts[LanguageTextIDs.indexOf(QStringLiteral("4215"))] =
        QStringLiteral("Profil|Zustand|Fortschritt");
    QEvent changed(WM_LANGUAGECHANGED);
    // sendEvent() delivers at once, so the new header can be checked on the next line.
    QCoreApplication::sendEvent(form, &changed);
    EXPECT_EQ(form->Model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("ZUSTAND"));
    // The word "hold" makes the test engine keep the run going until Release is set, which gives
    // the test a run that is certain to be unfinished.
    const qint32 id = addProfile(QStringLiteral("Office"), stOwnCloud, QStringLiteral("hold"));
    StartSyncThread(id, false);
    ASSERT_EQ(rows(), 1);
    ASSERT_TRUE(waitForRecord(id));
    // The tick is called directly, here and in most tests below, so it happens at a known point
    // and not whenever 250 ms have passed.
    form->Timer1Timer();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->Model()->data(form->Model()->index(0, 0), Qt::DisplayRole).toString(),
              QStringLiteral("Office"));
    engines->Release.SetEvent();
    ASSERT_TRUE(waitFinished(id));
    form->Timer1Timer();
    EXPECT_EQ(rows(), 0);
    // The finished run has left the registry as well as the list.
    EXPECT_TRUE(threadsOf(id).empty());
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(warnings.last(), -3);
}

// The one test that leaves the tick to the real timer, and so shows that it is running and
// connected.
TEST_F(SyncStatusForm, TheTimerAloneTakesARunThatEndedWellAway)
{
    form->ShowStatus(false);
    const qint32 id = addProfile(QStringLiteral("Office"), stOwnCloud, QStringLiteral("ok"));
    StartSyncThread(id, false);
    // Four ticks at the most: the timer's own, with time to spare on a loaded machine.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->isVisible(); }));
    EXPECT_EQ(rows(), 0);
}

TEST_F(SyncStatusForm, AFailureWrapsUpToThreeRowsWithItsLinkAndIsSignalledInTheStatusBar)
{
    form->ShowStatus(true);
    // What follows "fail:" becomes the failure's text. It is long enough to need more than three
    // lines and has an address in the middle.
    const QString failure =
        QStringLiteral("fail:The server https://dav.example.org/remote.php/webdav/ refused the login. ") +
        QStringLiteral(
            "Check the user name and the password of this profile in the options, then start the sync "
            "again. If it still fails, the server's administrator can tell whether the account is "
            "locked or the address has changed since the profile was made.");
    const qint32 id = addProfile(QStringLiteral("Cloud"), stOwnCloud, failure);
    const qint32 other = addProfile(QStringLiteral("Home"), stOwnCloud, QStringLiteral("run"));
    StartSyncThread(id, false);
    StartSyncThread(other, false);
    ASSERT_TRUE(waitFinished(id));
    ASSERT_TRUE(waitForRecord(other));
    form->Timer1Timer();
    EXPECT_TRUE(warnings.contains(-id));
    // The failed profile is reported by its own number first, then the general failure signal.
    EXPECT_EQ(warnings.last(), -1);
    EXPECT_TRUE(statusBarVisible);
    // The test does not rely on the order here and looks up which of the two rows has failed.
    const int failedRow = form->ThreadOfRow(0) == threadOf(id) ? 0 : 1;
    ASSERT_EQ(form->ThreadOfRow(failedRow), threadOf(id));
    // The row grows with its text after a paint, to three default rows at the most.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rowRect(failedRow, 1).height() > 30; }));
    // 3 * 24 + 2 = 74 is the largest height the layout allows for a first row, and 24 + 2 is that
    // of a row with a short text.
    EXPECT_LE(rowRect(failedRow, 1).height(), 3 * 24 + 2);
    EXPECT_LE(rowRect(1 - failedRow, 1).height(), 24 + 2);
    // The address in the failure is a link; the text around it is none.
    const QRect cell = rowRect(failedRow, 1);
    // Where the address falls depends on font and wrapping, so the cell is searched in steps of 4
    // pixels until a point answers with a link.
    QString link;
    for (int y = cell.top(); y < cell.bottom() && link.isEmpty(); y += 4)
        for (int x = cell.left(); x < cell.right() && link.isEmpty(); x += 4)
            link = form->StatusLinkAt(QPoint(x, y));
    EXPECT_EQ(link, QStringLiteral("https://dav.example.org/remote.php/webdav/"));
    EXPECT_TRUE(form->StatusLinkAt(QPoint(cell.left() + 12, cell.top() + 10)).isEmpty()); // "The server"
    qrvltest::saveScreenshot(form, QStringLiteral("sync_status_window"));
}

// The window is never opened by the test itself: the tick after the failure does it. Hiding it
// while the failure stands keeps it closed for that failure, and starting the profile again clears
// this.
TEST_F(SyncStatusForm, WithTheStatusBarHiddenAFailureOpensTheWindowOnce)
{
    statusBarVisible = false;
    const qint32 id = addProfile(QStringLiteral("Cloud"), stOwnCloud, QStringLiteral("fail:Refused"));
    StartSyncThread(id, false);
    ASSERT_TRUE(waitFinished(id));
    form->Timer1Timer();
    ASSERT_TRUE(form->isVisible());
    form->HideBtn()->click();
    EXPECT_FALSE(form->isVisible());
    // Two ticks, to show that it stays closed and does not merely skip one.
    form->Timer1Timer();
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible()); // the same failure does not open it again
    StartSyncThread(id, false);      // a fresh run that fails again does
    ASSERT_TRUE(waitFinished(id));
    form->Timer1Timer();
    EXPECT_TRUE(form->isVisible());
}

TEST_F(SyncStatusForm, WithTheStatusBarShownAFailureLeavesTheWindowHidden)
{
    const qint32 id = addProfile(QStringLiteral("Cloud"), stOwnCloud, QStringLiteral("fail:Refused"));
    StartSyncThread(id, false);
    ASSERT_TRUE(waitFinished(id));
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible());
    // The whole list is compared, so a signal sent twice, or in another order, would fail here.
    EXPECT_EQ(warnings, (QList<int>{-id, -1}));
}

TEST_F(SyncStatusForm, StopIsEnabledForAFocusedRowAndStopsOnlyItsRun)
{
    // An engine text of "run" keeps the run going until it is stopped, so both are still busy when
    // the button is pressed.
    const qint32 first = addProfile(QStringLiteral("First"), stOwnCloud, QStringLiteral("run"));
    const qint32 second = addProfile(QStringLiteral("Second"), stOwnCloud, QStringLiteral("run"));
    StartSyncThread(first, false);
    StartSyncThread(second, false);
    form->ShowStatus(true);
    // No row has the focus yet, so there is no run that Stop could mean.
    EXPECT_FALSE(form->StopBtn()->isEnabled());
    ASSERT_EQ(form->ThreadOfRow(0), threadOf(second)); // the newest on top
    // The newest run is on top, so row 1 is the first profile.
    QTest::mouseClick(form->ThreadsVT()->viewport(), Qt::LeftButton, {}, rowRect(1, 0).center());
    ASSERT_TRUE(form->StopBtn()->isEnabled());
    form->StopBtn()->click();
    ASSERT_TRUE(waitFinished(first));
    EXPECT_TRUE(threadOf(first)->Terminated());
    EXPECT_FALSE(threadOf(second)->Terminated());
    // Ends the second run too, so none is left busy when the test is over.
    form->StopAllBtn()->click();
    ASSERT_TRUE(waitFinished(second));
}

// Both answers are tried on the same run: No must leave window and run as they were, and only then
// can Yes close the one and stop the other.
TEST_F(SyncStatusForm, QuittingWithARunBusyAsksAndNoKeepsTheWindowOpen)
{
    const qint32 id = addProfile(QStringLiteral("Busy"), stOwnCloud, QStringLiteral("run"));
    StartSyncThread(id, false);
    ASSERT_TRUE(waitForRecord(id));
    form->ShowStatus(true);
    terminating = true;
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        QTimer reply;
        // close() does not return while its question is open, so the reply comes from a timer that
        // ticks inside the message box's loop.
        QObject::connect(&reply, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The text kept in asked also marks the question as answered, so a later tick does not
            // click again.
            if (!asked.isEmpty() || !box || !box->isVisible())
                return;
            asked = box->text();
            box->button(answer)->click();
        });
        reply.start(5);
        form->close();
        reply.stop();
        EXPECT_EQ(asked, LangText(1040));
        if (answer == QMessageBox::No) {
            EXPECT_TRUE(form->isVisible());
            EXPECT_FALSE(threadOf(id)->Terminated());
        }
    }
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(threadOf(id)->Terminated());
}

TEST_F(SyncStatusForm, ClosingTheDatabaseWaitsModallyUntilTheRunsHaveEndedFailedOrNot)
{
    const qint32 id = addProfile(QStringLiteral("Busy"), stOwnCloud, QStringLiteral("hold"));
    const qint32 failed = addProfile(QStringLiteral("Failed"), stOwnCloud, QStringLiteral("fail:Refused"));
    // Returns at once with nothing running. If it did not, the test would hang here, before the
    // guard below is set.
    form->ShowModalUntilDone(false); // nothing runs: no window
    EXPECT_FALSE(form->isVisible());
    StartSyncThread(failed, false);
    StartSyncThread(id, false);
    ASSERT_TRUE(waitFinished(failed));
    ASSERT_TRUE(waitForRecord(id));
    // Both flags start as the opposite of what is expected, so the checks also fail when the
    // callback has never run.
    bool modal = false;
    bool hideEnabled = true;
    // Runs as soon as the modal loop turns. It looks at the window while the wait is on, and then
    // lets the held run end, which is what ends the wait.
    QTimer::singleShot(0, [&] {
        modal = form->isVisible() && QApplication::activeModalWidget() == form;
        hideEnabled = form->HideBtn()->isEnabled();
        engines->Release.SetEvent();
    });
    // Should the wait not end by itself, the test ends it and says so rather than hang.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        // done() leaves the modal loop, so the checks below are still reached.
        form->done(QDialog::Rejected);
    });
    guard.start(20000);
    form->ShowModalUntilDone(false);
    guard.stop();
    EXPECT_FALSE(stuck);
    EXPECT_TRUE(modal);
    // While the database waits to be closed the user cannot hide the window; the button must work
    // again afterwards.
    EXPECT_FALSE(hideEnabled);
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(form->HideBtn()->isEnabled());
    // The run may already have been taken out of the registry, or still be listed as finished;
    // both mean the wait was long enough.
    EXPECT_TRUE(threadOf(id) == nullptr || threadOf(id)->Finished());
    EXPECT_FALSE(threadOf(failed)->StatusText().isEmpty()); // still listed, and the wait is over
}

TEST_F(SyncStatusForm, AStoredWidthOfZeroKeepsItsColumnClosed)
{
    // SetUp() has already opened a window with other widths. The stored ones are read when a
    // window is created, so the registry is closed and opened again.
    StopSyncScheduler();
    Settings::MainForm.StatThreadsColumns = PackSyncStatusColumns({0, 300, 80});
    OpenSyncRegistry();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->ThreadsVT()->header()->sectionSize(0), 0);
    EXPECT_EQ(form->ThreadsVT()->header()->sectionSize(1), 300);
    form->ThreadsVT()->header()->resizeSection(1, 260);
    // The widths are written back as the window goes. The closed column must be stored as 0 again,
    // next to the 260 just set.
    StopSyncScheduler(); // the window goes and keeps its widths
    EXPECT_EQ(UnpackSyncStatusColumns(Settings::MainForm.StatThreadsColumns),
              (std::array<int, 3>{0, 260, 80}));
    // The window went with the scheduler, so the pointer must not be used any more.
    form = nullptr;
}

// A phone's thread that only waits is listed but does not count as running, so the window may
// close over it. The second half shows the reverse: while the thread handles a message, the tick
// leaves the window open.
TEST_F(SyncStatusForm, APhoneWaitingForItsDeviceDoesNotKeepTheWindowOpen)
{
    const qint32 phone = addProfile(QStringLiteral("Phone"), stiPhone, QString());
    StartSyncThread(phone, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return threadOf(phone)->Waiting(); }));
    form->ShowStatus(false);
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows(), 1); // still listed: it runs, only it waits
    // Once it handles a message it counts as running again.
    dynamic_cast<TSynchrThread *>(threadOf(phone))->PostThreadMessage({BusyMessage, 0, 0, {}});
    ASSERT_TRUE(qrvltest::waitUntil([] { return engines->HandlingMessage == 1; }));
    // The window closed itself above, so it has to be shown again before the second tick can prove
    // anything.
    form->ShowStatus(false);
    form->Timer1Timer();
    EXPECT_TRUE(form->isVisible());
    // Lets the handler return, so the thread can end when the test does.
    engines->Release.SetEvent();
}

// Between the phone's answers its thread idles in its loop: while a session with the phone is open
// that must not let the window close itself; once the run is over it no longer keeps it open.
TEST_F(SyncStatusForm, APhoneInASessionKeepsTheWindowOpenUntilTheRunEnds)
{
    const qint32 phone = addProfile(QStringLiteral("Phone"), stiPhone, QString());
    StartSyncThread(phone, false);
    // The thread is idle in its loop from here on, so only the session can make a difference to
    // the ticks below.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return threadOf(phone)->Waiting(); }));
    form->ShowStatus(false);
    // Told from another thread, as the phone's thread tells it.
    std::thread([] { SetSyncStatusWaitingHidden(false); }).join();
    form->Timer1Timer();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->State().WaitingHidden());
    std::thread([] { SetSyncStatusWaitingHidden(true); }).join();
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(rows(), 1); // the thread goes on waiting for the next connection
}

// Two phones in a run at once: the first to finish leaves the window to the other's run.
TEST_F(SyncStatusForm, TheWindowWaitsForTheLastOfTwoPhoneSessions)
{
    const qint32 phone = addProfile(QStringLiteral("Phone"), stiPhone, QString());
    StartSyncThread(phone, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return threadOf(phone)->Waiting(); }));
    form->ShowStatus(false);
    // Two sessions opened and one closed leave 2 - 1 = 1 open, so the window must stay. A plain
    // flag would already read hidden after the first close.
    std::thread([] {
        SetSyncStatusWaitingHidden(false);
        SetSyncStatusWaitingHidden(false);
        SetSyncStatusWaitingHidden(true);
    }).join();
    form->Timer1Timer();
    EXPECT_TRUE(form->isVisible()) << "one phone is still in its run";
    EXPECT_FALSE(form->State().WaitingHidden());
    std::thread([] { SetSyncStatusWaitingHidden(true); }).join();
    form->Timer1Timer();
    EXPECT_FALSE(form->isVisible());
    // A close told once too often does not keep a later session from counting.
    std::thread([] {
        // The count is already 0 here. Were it to fall to -1, the opening after it would bring it
        // to 0 only, and the session would go unnoticed.
        SetSyncStatusWaitingHidden(true);
        SetSyncStatusWaitingHidden(false);
    }).join();
    EXPECT_FALSE(form->State().WaitingHidden());
    // Closes the session opened above, so the test ends with none open.
    SetSyncStatusWaitingHidden(true);
}

// The program ends while a phone is in the middle of a run: the thread, stopped and waited for,
// still closes its session with the window on its way out.
TEST_F(SyncStatusForm, StoppingEverythingWaitsForAPhoneThatClosesItsSessionOnTheWayOut)
{
    // The session is closed only after the message loop has been told to end, which is when the
    // main thread is already inside StopSyncScheduler() waiting for this thread. If that call
    // needed the main thread to answer, neither could go on.
    SyncEngineHooks().iPhoneSyncRun = [](TDB &, TThreadParam &Profile, TSynchrThread &Thread) {
        OpenStatus(Profile.Name(), 0, true);
        SetSyncStatusWaitingHidden(false);
        Thread.RunMessageLoop();
        SetSyncStatusWaitingHidden(true);
        CloseStatus();
    };
    const qint32 phone = addProfile(QStringLiteral("Phone"), stiPhone, QString());
    StartSyncThread(phone, false);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return threadOf(phone)->Waiting(); }));
    form = nullptr; // goes with the scheduler
    // Should the two wait for each other, the test ends here rather than hang.
    std::mutex mutex;
    std::condition_variable done;
    bool stopped = false;
    // A blocked main thread cannot report a failure itself, so another thread watches and aborts
    // the whole program after 60 seconds.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> lock(mutex);
        // The condition is also checked before waiting, so a stop that finished before this thread
        // got here is not missed.
        if (!done.wait_for(lock, std::chrono::seconds(60), [&] { return stopped; })) {
            std::fprintf(stderr, "the stop and the phone's thread wait for each other\n");
            std::abort();
        }
    });
    StopSyncScheduler();
    {
        // The flag is set under the mutex the watchdog waits with. The block ends before
        // notify_all(), so the woken thread can take the lock straight away.
        std::lock_guard<std::mutex> guard(mutex);
        stopped = true;
    }
    done.notify_all();
    // A std::thread must be joined before it is destroyed, or the program is terminated.
    watchdog.join();
    // With the scheduler stopped the registry itself is gone, not merely empty.
    EXPECT_EQ(SyncThreadList(), nullptr);
}

TEST_F(SyncStatusForm, AnAndroidRowHidesWhileItsServerWaitsForThePhone)
{
    // A plain sync thread is enough here, as the run below plays the server's part itself.
    SyncEngineHooks().NewAndroidSyncThread = [](qint32 ID, const TDB &Connection, bool Background) {
        return std::make_unique<TSynchrThread>(ID, Connection, Background);
    };
    SyncEngineHooks().AndroidSyncRun = [](TDB &, TThreadParam &Profile, TSynchrThread &Thread) {
        OpenStatus(Profile.Name(), 0, true);
        // The handler keeps this pointer. That holds because it is called only from within
        // RunMessageLoop(), which returns before CloseStatus().
        TStatus *status = FindThreadStatus(CurrentStatusThreadId());
        status->Finished = true; // the server waits for the phone
        // Stands for the phone making contact: the status counts as unfinished again, and the row
        // must come back.
        Thread.SetMessageHandler(WM_USER + 1000,
                                 [status](const TThreadMessage &) { status->Finished = false; });
        Thread.RunMessageLoop();
        CloseStatus();
    };
    const qint32 id = addProfile(QStringLiteral("Android"), stAndroid, QString());
    const qint32 other = addProfile(QStringLiteral("Cloud"), stOwnCloud, QStringLiteral("run"));
    // Opened as by the user, so the ticks below do not close the window.
    form->ShowStatus(true);
    StartSyncThread(other, false);
    StartSyncThread(id, false);
    // Waits for both: the thread idle in its loop and its status open, so that the tick finds the
    // row in its waiting state.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return threadOf(id)->Waiting() && threadOf(id)->GetStatusInfo(); }));
    form->Timer1Timer();
    // Started last, so it is on top; the other run is in row 1 and must stay visible throughout.
    ASSERT_EQ(form->ThreadOfRow(0), threadOf(id));
    EXPECT_TRUE(form->ThreadsVT()->isRowHidden(0, QModelIndex()));
    EXPECT_FALSE(form->ThreadsVT()->isRowHidden(1, QModelIndex()));
    dynamic_cast<TSynchrThread *>(threadOf(id))->PostThreadMessage({WM_USER + 1000, 0, 0, {}});
    // The message is handled on the other thread, so its effect is waited for before the tick that
    // shows the row again.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !threadOf(id)->StatusSnapshot().Finished; }));
    form->Timer1Timer();
    EXPECT_FALSE(form->ThreadsVT()->isRowHidden(0, QModelIndex()));
}

} // namespace
