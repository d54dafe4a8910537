/*
 * Drives the status bar of a real main window through its panels, its text timer and its click
 * handler. Worker texts come in through StatusbarTextHook or StatusbarText, are kept by the form,
 * and reach the line panel when StatusTextTimerTimer runs, which the tests call by hand. Account
 * failures and the clipboard countdown compete with them for that one line. Clicks leave through
 * StatusBarHooks, whose replacements write a word into opened, so a test reads there what a click
 * would have brought up. The hooks are shared by the whole program and have to be set and cleared
 * around each test.
 */
#include "tests/ui/main/main_form_fixture.h"

#include "tests/common/wait_until.h"

#include "app/core/progress_status.h"
#include "mail/model/mail_services.h"
#include "tests/common/screenshot.h"
#include "ui/main/status_bar_hooks.h"
#include "ui/main/status_bar_logic.h"
#include "ui/main/status_panels.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>
#include <QPixmap>
#include <QTest>

#include <thread>
#include <vector>

namespace {

// The hooks answer from members of the fixture, so a test steers the bar by changing workers and
// reads the outcome from opened.
class MainFormStatusTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // Reads the member at each call, so a test can end the workers halfway by setting workers
        // to false.
        StatusBarHooks().WorkersRunning = [this] { return workers; };
        // Account 1 is the one with a name. Any other id gives an empty string.
        StatusBarHooks().MailAccountName = [](int id) {
            return id == 1 ? QStringLiteral("Home") : QString();
        };
        // The flag tells a click on a failure from a click on an ordinary worker text, and each
        // leaves its own word in opened.
        StatusBarHooks().ShowMailActivity = [this](bool failures) {
            opened << (failures ? "mail failures" : "mail");
        };
        StatusBarHooks().ShowSyncStatus = [this] { opened << "sync"; };
        StatusBarHooks().PopUpReminders = [this] { opened << "reminders"; };
        form->show();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    }
    void TearDown() override
    {
        // Most of these lambdas hold this, so they must go while the fixture still exists and
        // before the window is torn down. A late tick or click would otherwise call into a
        // destroyed object.
        StatusBarHooks() = {};
        MainFormTest::TearDown();
    }
    TStatusPanels &bar() { return *form->StatusPanels(); }
    const TStatusPanels::TPanel &line() { return bar().panel(spLine); }
    // Counts from the end: with ten panels the index is 8. Adding a panel behind this one shifts
    // the index and breaks the tests that use it.
    int onlinePanel() { return bar().count() - 2; }

    bool workers = true;
    QStringList opened;
};

} // namespace

// Four workers with the ids 100 to 103 report at once. One text is kept for each, so the count is
// 4 in whatever order the threads finish.
TEST_F(MainFormStatusTest, WorkerReportsFromOtherThreadsReachTheLineOnTheTick)
{
    EXPECT_FALSE(form->StatusTextRunning());
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Through the hook the workers use.
            StatusbarTextHook(quintptr(100 + t), QStringLiteral("Receiving %1 of 9").arg(t), true);
        });
    for (std::thread &t : threads)
        t.join();
    // After the join every report has been made, but the timer may start a little later, so the
    // test polls for it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->StatusTextRunning(); }));
    EXPECT_EQ(form->StatusTextCount(), 4);

    form->StatusTextTimerTimer();
    // Which worker's text wins is left open, so only the parts common to all four are checked.
    // Worker 2 would give five blanks and then "Receiving 2 of 9...", with the dots added by the
    // form.
    EXPECT_TRUE(line().Caption.startsWith(QLatin1String("     Receiving "))) << line().Caption.toStdString();
    EXPECT_TRUE(line().Caption.endsWith(QLatin1String(" of 9...")));
    EXPECT_EQ(line().Tag, slMailActivity);
    EXPECT_EQ(line().Hint, LangText(8666));
    EXPECT_GT(line().Width, 0);

    // A click on the line opens the mail activity window.
    form->StatusBar1Click(spLine);
    EXPECT_EQ(opened, QStringList{"mail"});

    // The workers end: the next tick clears the line and stops the timer.
    workers = false;
    form->StatusTextTimerTimer();
    EXPECT_TRUE(line().Caption.isEmpty());
    EXPECT_EQ(line().Tag, slNothing);
    EXPECT_FALSE(form->StatusTextRunning());
    // The kept texts go together with the caption, so nothing old can come back on a later tick.
    EXPECT_EQ(form->StatusTextCount(), 0);
}

TEST_F(MainFormStatusTest, FailuresStayUntilClickedAndWorkersDoNotOverwriteThem)
{
    form->ShowAccountError(1);
    // Five blanks, the warning sign, one blank, then text 8660 with its %s replaced by the name
    // from the hook. Unlike a worker text it gets no dots at the end.
    EXPECT_EQ(line().Caption, QStringLiteral("     ") + StatusWarningSign + QStringLiteral(" ") +
                                  LangText(8660).replace(QLatin1String("%s"), QStringLiteral("Home")));
    EXPECT_EQ(line().Tag, slMailActivity);

    // The worker's text arrives after the failure, and the tick must still leave the failure on
    // the line.
    form->StatusbarText(QStringLiteral("Sending"), 7, true);
    form->StatusTextTimerTimer();
    EXPECT_TRUE(line().Caption.contains(StatusWarningSign));

    // Without workers the failure shows again rather than clearing.
    workers = false;
    form->StatusTextTimerTimer();
    EXPECT_TRUE(line().Caption.contains(StatusWarningSign));

    form->StatusBar1Click(spLine);
    EXPECT_EQ(opened, QStringList{"mail failures"});
    EXPECT_TRUE(line().Caption.isEmpty());

    // The engine's hook reaches the bar too.
    MailServices::ShowAccountError(1);
    EXPECT_TRUE(line().Caption.contains(StatusWarningSign));
}

// The countdown holds the line against both a tick and a new failure. An empty text releases it,
// and the next tick shows the worker text that was kept meanwhile.
TEST_F(MainFormStatusTest, ClipboardCountdownKeepsTheLine)
{
    form->SetClipboardCountdown(QStringLiteral("Clipboard clears in 10 s"));
    form->StatusbarText(QStringLiteral("Sending"), 7, true);
    form->StatusTextTimerTimer();
    EXPECT_EQ(line().Caption, QStringLiteral("Clipboard clears in 10 s"));
    form->ShowAccountError(1);
    EXPECT_EQ(line().Caption, QStringLiteral("Clipboard clears in 10 s"));
    form->SetClipboardCountdown(QString());
    form->StatusTextTimerTimer();
    EXPECT_EQ(line().Caption, QStringLiteral("     Sending..."));
}

TEST_F(MainFormStatusTest, CheckOnlineAsksOnlyWhileOffline)
{
    struct Case
    {
        const char *name;
        bool offline;
        // Replies for the question box, taken from the front. The online row has none because no
        // question may come up.
        std::deque<int> answers;
        bool result;
        bool asked;
        bool offlineAfter;
    } cases[] = {
        {"online", false, {}, true, false, false},
        {"offline, user says no", true, {IDNO}, false, true, true},
        {"offline, user says yes", true, {IDYES}, true, true, false},
        {"offline, box closed", true, {IDCANCEL}, false, true, true},
    };
    for (const Case &c : cases) {
        // Sets the starting state anew for every row, since a yes in an earlier row leaves the
        // form online.
        form->SetOffline(c.offline, true);
        // The list of questions grows over the whole test, so it is emptied just before the call
        // that is checked.
        asked.clear();
        answers = c.answers;
        EXPECT_EQ(form->CheckOnline(nullptr, true), c.result) << c.name;
        EXPECT_EQ(asked, c.asked ? QStringList{LangText(8573)} : QStringList()) << c.name;
        EXPECT_EQ(form->Offline(), c.offlineAfter) << c.name;
        // The mail services keep a flag of their own, which has to agree with the form after every
        // answer.
        EXPECT_EQ(MailServices::OfflineMode.load(), c.offlineAfter) << c.name;
    }
}

// Text 8575 holds both hints: part 0 for online and part 1 for offline.
TEST_F(MainFormStatusTest, OnlinePanelSwitchesAndShowsTheState)
{
    ASSERT_TRUE(form->DBOpen(file));
    form->SetOffline(false, true);
    EXPECT_EQ(bar().panel(onlinePanel()).Image, TStatusPanels::OnlineImage);
    EXPECT_EQ(bar().panel(onlinePanel()).Hint, LangTextPart(8575, 0));
    form->StatusBar1Click(onlinePanel());
    EXPECT_TRUE(form->Offline());
    EXPECT_EQ(bar().panel(onlinePanel()).Image, TStatusPanels::OfflineImage);
    EXPECT_EQ(bar().panel(onlinePanel()).Hint, LangTextPart(8575, 1));

    // The state survives a reopen of the database (stored by the switch).
    form->DBClose();
    // Opened without setting a state, so being offline can only come from what was stored.
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_TRUE(form->Offline());
    form->StatusBar1Click(onlinePanel());
    EXPECT_FALSE(form->Offline());

    // Switched off in the menu: no image, no width, a click does nothing.
    Settings::Statusbar.OnlineStatusShow = false;
    // The setting takes effect when the bar is laid out, so the resize handler is called by hand
    // after the change.
    form->StatusBar1Resize();
    EXPECT_EQ(bar().panel(onlinePanel()).Width, 0);
    EXPECT_EQ(bar().panel(onlinePanel()).Image, TStatusPanels::NoImage);
    form->StatusBar1Click(onlinePanel());
    EXPECT_FALSE(form->Offline());
}

// The setting alone is not enough: with no database the panel has no width and ignores clicks.
// Opening and closing the database lay the bar out without a further call from the test.
TEST_F(MainFormStatusTest, RemindersPanelNeedsADatabase)
{
    Settings::Statusbar.RemindersShow = true;
    form->StatusBar1Resize();
    EXPECT_EQ(bar().panel(spReminders).Width, 0);
    form->StatusBar1Click(spReminders);
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_TRUE(form->DBOpen(file));
    EXPECT_GT(bar().panel(spReminders).Width, 0);
    EXPECT_EQ(bar().panel(spReminders).Caption, QStringLiteral("0"));
    form->StatusBar1Click(spReminders);
    EXPECT_EQ(opened, QStringList{"reminders"});
    form->DBClose();
    EXPECT_EQ(bar().panel(spReminders).Width, 0);
}

TEST_F(MainFormStatusTest, NarrowWindowHidesTheLine)
{
    form->resize(900, 600);
    form->SetStatusPanelText(spCount, QStringLiteral("1234 items, 12 selected, 800 unread"));
    // Waits until the line really has a width. Without this starting point, the width of 0 checked
    // below would prove nothing.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar().width() >= 600 && bar().panel(spLine).Width > 0; }));
    // A count text wider than the bar: the line goes and the count panel takes what is left.
    form->SetStatusPanelText(spCount, QString(400, u'8'));
    EXPECT_EQ(bar().panel(spLine).Width, 0);
    EXPECT_GT(bar().panel(spCount).Width, 0);
    int total = 0;
    // The widths must add up to the bar exactly, so the long count text pushes nothing past the
    // edge.
    for (int w : bar().widths())
        total += w;
    EXPECT_EQ(total, bar().width());
    // The whole text would need its own advance plus 18 pixels. Anything smaller shows that the
    // panel was cut.
    EXPECT_LT(bar().panel(spCount).Width, bar().fontMetrics().horizontalAdvance(QString(400, u'8')) + 18);
}

TEST_F(MainFormStatusTest, ContextMenuShowsTheModuleSwitches)
{
    ASSERT_TRUE(form->DBOpen(file));
    QMenu *menu = form->StatusMenu();
    struct Case
    {
        int module;
        QStringList visible;
    } cases[] = {
        {0, {"UnreadInViewMI", "RemindersMI", "OnlineStatusMI"}},
        {5, {"ItemsInViewMI", "SelectedInViewMI", "UnreadInViewMI", "RemindersMI", "OnlineStatusMI"}},
        {3,
         {"ItemsInViewMI", "SelectedInViewMI", "RemindersMI", "WordCountMI", "CreModDateMI", "ZoomSliderMI",
          "ZoomMI", "OnlineStatusMI"}},
        {2, {"ItemsInViewMI", "SelectedInViewMI", "DurationMI", "RemindersMI", "OnlineStatusMI"}},
    };
    for (const Case &c : cases) {
        form->setViewMode(c.module);
        // The items are shown or hidden when the menu is about to open, so the signal is sent by
        // hand for each module and no menu has to pop up.
        emit menu->aboutToShow();
        QStringList shown;
        for (QAction *a : menu->actions())
            if (a->isVisible() && !a->isSeparator() && a->objectName() != QLatin1String("HideStatusbarMI"))
                shown << a->objectName();
        // Unread shows in mail only; Today keeps it out as well.
        if (c.module == 0)
            EXPECT_EQ(shown, (QStringList{"RemindersMI", "OnlineStatusMI"})) << c.module;
        else
            EXPECT_EQ(shown, c.visible) << c.module;
    }
    // A click inverts the setting; the reminders switch lays the bar out again.
    Settings::Statusbar.RemindersShow = true;
    form->StatusBar1Resize();
    EXPECT_GT(bar().panel(spReminders).Width, 0);
    emit menu->aboutToShow();
    QAction *reminders = menu->findChild<QAction *>(QStringLiteral("RemindersMI"));
    // The check mark follows the setting at aboutToShow, so the trigger below turns it from true
    // to false.
    EXPECT_TRUE(reminders->isChecked());
    reminders->trigger();
    EXPECT_FALSE(Settings::Statusbar.RemindersShow);
    EXPECT_EQ(bar().panel(spReminders).Width, 0);

    menu->findChild<QAction *>(QStringLiteral("HideStatusbarMI"))->trigger();
    EXPECT_FALSE(Settings::MainForm.StatusBar);
    EXPECT_FALSE(form->statusBar()->isVisible());
}

TEST_F(MainFormStatusTest, Screenshots)
{
    ASSERT_TRUE(form->DBOpen(file));
    form->resize(1000, 500);
    Settings::Statusbar.RemindersShow = true;
    form->SetStatusPanelText(spCount, QStringLiteral("42 items, 3 selected"));
    form->SetStatusPanelText(spReminders, QStringLiteral("2"));
    form->SetOffline(false, true);
    form->StatusbarText(QStringLiteral("Home: Receiving 3 of 12"), 5, true);
    form->StatusTextTimerTimer();
    EXPECT_EQ(line().Caption, QStringLiteral("     Home: Receiving 3 of 12..."));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_form_statusbar_worker"));

    // The failure replaces the worker's text without waiting for a tick, and going offline does
    // not remove it.
    form->ShowAccountError(1);
    form->SetOffline(true, true);
    EXPECT_TRUE(line().Caption.contains(StatusWarningSign));
    qrvltest::saveScreenshot(form.get(), QStringLiteral("main_form_statusbar_failure_offline"));
}

TEST_F(MainFormStatusTest, NetworkCommandsLookDisabledWhileOffline)
{
    QPixmap picture(16, 16);
    // A strong blue with a saturation of about 219 out of 255, so greying shows as a clear drop.
    // Pixel 8, 8 lies in the middle of the picture.
    picture.fill(QColor(0x20, 0x80, 0xE0));
    auto *send = new QAction(QIcon(picture), QStringLiteral("Send and receive"), form.get());
    // The action is made after the window, so the form has to find marked actions when it switches
    // and not only when it is built.
    send->setProperty("needsNetwork", true);
    const QRgb online = send->icon().pixmap(16).toImage().pixel(8, 8);
    form->SetOffline(true, true);
    const QRgb offline = send->icon().pixmap(16).toImage().pixel(8, 8);
    EXPECT_NE(offline, online);
    EXPECT_LT(QColor(offline).saturation(), QColor(online).saturation());
    // Still usable: going online is asked when it runs.
    EXPECT_TRUE(send->isEnabled());
    form->SetOffline(false, true);
    // The exact colour returns, so the original icon must survive the time spent offline.
    EXPECT_EQ(send->icon().pixmap(16).toImage().pixel(8, 8), online);
}

TEST_F(MainFormStatusTest, LateReportsAfterTheWindowWentAreDropped)
{
    form.reset();
    // A worker still running when the window goes: its report reaches nothing.
    std::thread([] { StatusbarTextHook(9, QStringLiteral("Sending"), true); }).join();
    form = std::make_unique<TMainForm>();
    // The report sent while there was no window was not saved up for the next one.
    EXPECT_EQ(form->StatusTextCount(), 0);
    std::thread([] { StatusbarTextHook(9, QStringLiteral("Sending"), true); }).join();
    // The hook serves the second window as it did the first. The count is right straight after the
    // join, without waiting for the timer.
    EXPECT_EQ(form->StatusTextCount(), 1);
}
