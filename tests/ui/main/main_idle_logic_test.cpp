// The decisions of the idle pass, tray, notices, clipboard countdown, unlock questions and hand-over,
// as tables with the clock passed in.

#include "ui/main/main_idle_logic.h"

#include "app/start/settings.h"

#include <gtest/gtest.h>

#include <vector>

TEST(IdleLock, ActionByState)
{
    // Milliseconds, the unit of all ticks here. An interval of 5 therefore means 300000.
    const qint64 minute = 60000;
    struct Case
    {
        const char *name;
        // The interval is in minutes. A mask of -1 stands for the whole database, while 0x18 has
        // bits 3 and 4 set and stands for those two modules.
        int interval, mask;
        // Seven flags in a row are filled by position, so two swapped values would still compile.
        // Keep this order in step with the rows and with the assignments below.
        bool password, enabled, connected, closed, reopen, hidePrivate, hiddenEverywhere;
        // Time since the last input. The rows that test a blocking flag use 50 minutes, far beyond
        // the interval, so only that flag can explain the None.
        qint64 idle;
        TIdleLockAction expected;
    } cases[] = {
        {"interval 0 never locks", 0, -1, true, true, true, false, false, true, false, 99 * minute,
         TIdleLockAction::None},
        {"whole database after N minutes", 5, -1, true, true, true, false, false, false, false,
         5 * minute + 1, TIdleLockAction::CloseDatabase},
        {"not at exactly N minutes", 5, -1, true, true, true, false, false, false, false, 5 * minute,
         TIdleLockAction::None},
        {"no password no lock", 5, -1, false, true, true, false, false, false, false, 50 * minute,
         TIdleLockAction::None},
        {"a modal dialog is up", 5, -1, true, false, true, false, false, false, false, 50 * minute,
         TIdleLockAction::None},
        {"already closed by the lock", 5, -1, true, true, false, true, false, false, false, 50 * minute,
         TIdleLockAction::None},
        {"reopen pending", 5, -1, true, true, true, false, true, false, false, 50 * minute,
         TIdleLockAction::None},
        {"modules only: private hides", 5, 0x18, true, true, true, false, false, true, false, 6 * minute,
         TIdleLockAction::HidePrivate},
        {"modules only: already hidden", 5, 0x18, true, true, true, false, false, true, true, 6 * minute,
         TIdleLockAction::None},
        {"modules only, setting off", 5, 0x18, true, true, true, false, false, false, false, 6 * minute,
         TIdleLockAction::None},
    };
    for (const Case &c : cases) {
        TIdleLockState s;
        s.Interval = c.interval;
        s.ModuleLockMask = c.mask;
        s.HasPassword = c.password;
        s.WindowEnabled = c.enabled;
        s.Connected = c.connected;
        s.ClosedByIdleLock = c.closed;
        s.ReopenAfterLock = c.reopen;
        s.HidePrivateOnLock = c.hidePrivate;
        s.PrivateHiddenEverywhere = c.hiddenEverywhere;
        s.LastInputTick = 1000;
        // At 5 minutes the clock reads 301000 and nothing happens. One millisecond later the
        // database closes, so the limit itself does not count as passed.
        s.Now = 1000 + c.idle;
        EXPECT_EQ(IdleLockAction(s), c.expected) << c.name;
    }
}

// A bit in the result stands for a module to lock. Module 4 keeps its leaving time of 0
// throughout, so what spares it in the first two calls is being the shown one.
TEST(IdleLock, ModulesLockOnceLeftLongerThanTheInterval)
{
    std::array<qint64, 8> left{};
    left.fill(0);
    left[3] = 10 * 60000; // notes left at minute 10
    // Interval 0: every protected module but the shown one locks at once.
    EXPECT_EQ(ModulesToLock(0x18, 4, left, 10 * 60000, 0, true), 0x08u);
    // Notes were left 4 minutes ago, which is less than 5, and module 4 is shown, so no bit is
    // set.
    EXPECT_EQ(ModulesToLock(0x18, 4, left, 14 * 60000, 5, true), 0u);
    // Module 1 is shown now. Notes have been left for 5 minutes and 1 ms and module 4 for over 15
    // minutes, so both lock: 0x08 and 0x10 make 0x18.
    EXPECT_EQ(ModulesToLock(0x18, 1, left, 15 * 60000 + 1, 5, true), 0x18u);
    EXPECT_EQ(ModulesToLock(0x18, 1, left, 99 * 60000, 5, false), 0u) << "no password, nothing locks";
}

TEST(IdleLock, InputAsksForTheReopenOnlyAfterAPauseAndNotWhileMinimized)
{
    TInputTracker t;
    t.ClosedByIdleLock = true;
    t.LastInputTick = 1000;
    // Only 50 ms after the input at 1000, so it counts as part of the same movement and does not
    // ask for the reopen.
    t.Input(1050, 5, false);
    EXPECT_FALSE(t.ReopenAfterLock) << "within 100 ms of the last input";
    t.Input(1300, 5, true);
    EXPECT_FALSE(t.ReopenAfterLock) << "minimized";
    // Input to a minimized window still moves the tick forward, even though it asks for nothing.
    EXPECT_EQ(t.LastInputTick, 1300);
    // 200 ms after the last input and no longer minimized, so both conditions hold.
    t.Input(1500, 5, false);
    EXPECT_TRUE(t.ReopenAfterLock);
    // A fresh tracker with interval 0: the tick keeps its starting value of 0 although input came
    // at 5000.
    TInputTracker off;
    off.Input(5000, 0, false);
    EXPECT_EQ(off.LastInputTick, 0) << "no idle lock, no tracking";
}

// The two seconds run from the last accepted click. The one at 12000 counts although another came
// 1 ms before it, because the rejected clicks at 10500 and 11999 do not extend the wait.
TEST(TrayClicks, ClicksWithinTwoSecondsCountOnce)
{
    TTrayClickGate gate;
    const struct
    {
        qint64 at;
        bool accepted;
    } clicks[] = {{10000, true}, {10500, false}, {11999, false},
                  {12000, true}, {12001, false}, {20000, true}};
    for (const auto &c : clicks)
        EXPECT_EQ(gate.Accept(c.at), c.accepted) << c.at;
}

// The queue as its timer drives it: three notices queued together appear at 5, 10 and 15 s and the
// timer stops at 20 s.
TEST(NoticeQueue, ThreeQueuedNoticesAppearFiveSecondsApart)
{
    TToastQueue q;
    q.Push("a", "1");
    q.Push("b", "2");
    q.Push("c", "3");
    qint64 now = 0;
    QList<QPair<qint64, QString>> shown;
    qint64 stoppedAt = -1;
    ASSERT_TRUE(q.Running());
    while (q.Running()) {
        // The clock moves before Fire, as a timer first fires when its interval has run out. The
        // first notice is therefore due at 5000 and not at 0.
        now += TToastQueue::ShowInterval;
        // Gives nothing on the fourth call, when the queue is empty. That call is the one that
        // stops the timer, so the last notice also keeps its full five seconds.
        if (const auto e = q.Fire())
            shown.append({now, e->Title});
        if (!q.Running())
            stoppedAt = now;
    }
    const QList<QPair<qint64, QString>> expected{{5000, "a"}, {10000, "b"}, {15000, "c"}};
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(stoppedAt, 20000);
    EXPECT_EQ(q.Interval(), TToastQueue::ShowInterval) << "idle again";
}

TEST(NewMailNotices, BatchByOptions)
{
    struct Case
    {
        const char *name;
        QStringList ids;
        bool individual;
        bool privately;
        QStringList expected; // "id" or "#count"
    } cases[] = {
        {"one message, individual off: nothing", {"m1"}, false, false, {}},
        {"several, individual off: the summary only", {"m1", "m2", "m3"}, false, false, {"#3"}},
        {"one message, individual on", {"m1"}, true, false, {"m1"}},
        {"several, individual on: first, then the summary", {"m1", "m2"}, true, false, {"m1", "#2"}},
        {"locked: one message shows only the count", {"m1"}, true, true, {"#1"}},
        {"locked: several show only the count", {"m1", "m2"}, true, true, {"#2"}},
    };
    for (const Case &c : cases) {
        TNewMailBatch b;
        // True tells the caller to start the timer, since there is something new and no timer is
        // running yet.
        ASSERT_TRUE(b.Add(c.ids, false)) << c.name;
        EXPECT_EQ(b.Interval(), TNewMailBatch::Armed);
        TNewMailBatch::TOptions o;
        o.ShowIndividual = c.individual;
        o.Private = c.privately;
        QStringList shown;
        int runs = 0;
        // The limit of 10 ends the loop if a batch never finishes, so a fault shows as a failed
        // comparison and not as a hanging test.
        while (b.TimerShouldRun() && ++runs < 10) {
            // An empty MessageId marks the summary, which is written as # and the count. With m1
            // and m2 shown individually the run gives m1 and then #2: the summary counts the whole
            // batch, including the message already shown.
            if (const auto n = b.Fire(o))
                shown << (n->MessageId.isEmpty() ? QString("#%1").arg(n->Count) : n->MessageId);
        }
        EXPECT_EQ(shown, c.expected) << c.name;
        EXPECT_EQ(b.Interval(), TNewMailBatch::Idle) << c.name;
        // The ids are remembered after the batch is done, so the same list brings no second notice
        // and no new timer.
        EXPECT_FALSE(b.Add(c.ids, false)) << c.name << ": a message is announced once";
    }
}

TEST(NewMailNotices, MailArrivingDuringTheBatchShowsTheLatest)
{
    TNewMailBatch b;
    ASSERT_TRUE(b.Add({"m1"}, false));
    // The options stay at their defaults, under which single messages are shown.
    TNewMailBatch::TOptions o;
    auto n = b.Fire(o);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->MessageId, "m1");
    // Already known, m1 is not taken twice, while m2 joins the running batch. The result is false
    // because the timer runs already, not because nothing was added.
    EXPECT_FALSE(b.Add({"m1", "m2"}, true)) << "the running timer is not restarted";
    n = b.Fire(o);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->MessageId, "m2");
    n = b.Fire(o);
    ASSERT_TRUE(n);
    // The summary counts m1 and m2, both of which have been shown by now.
    EXPECT_EQ(n->Count, 2);
    EXPECT_FALSE(b.TimerShouldRun());
}

TEST(ClipboardCountdown, StepsRestartAndCancel)
{
    TClipboardCountdown c;
    EXPECT_FALSE(c.Start(0)) << "0 switches clearing off";
    ASSERT_TRUE(c.Start(2));
    using S = TClipboardCountdown::TStep;
    EXPECT_EQ(c.Tick(), S::ShowSeconds);
    // The first tick shows the full number, so a setting of 2 gives two ticks with seconds and
    // clears on the third.
    EXPECT_EQ(c.SecondsLeft(), 2);
    EXPECT_EQ(c.Tick(), S::ShowSeconds);
    // A second password restarts from the full setting.
    ASSERT_TRUE(c.Start(2));
    EXPECT_EQ(c.Tick(), S::ShowSeconds);
    EXPECT_EQ(c.SecondsLeft(), 2);
    EXPECT_EQ(c.Tick(), S::ShowSeconds);
    EXPECT_EQ(c.Tick(), S::Clear);
    // After the clearing come nine quiet ticks, and the tenth stops the countdown. From the
    // restart that makes 2 + 1 + 9 + 1 = 13 ticks.
    for (int i = 1; i <= 9; ++i)
        EXPECT_EQ(c.Tick(), S::Nothing) << i;
    EXPECT_EQ(c.Tick(), S::Stop);
    EXPECT_FALSE(c.Active());

    // The same object can be started again after it has stopped.
    ASSERT_TRUE(c.Start(5));
    c.Tick();
    // What would be cleared is no longer on the clipboard, so the next tick stops and Clear never
    // comes.
    c.ClipboardChanged();
    EXPECT_EQ(c.Tick(), S::Stop) << "another copy cancels the clearing";
}

// The password is asked for in two rows. In both the module is not locked and holds private items,
// and it is either hidden or not the current one. Every locked row is allowed, whatever the other
// flags say.
TEST(UnlockPrivateItems, Decisions)
{
    const struct
    {
        bool hidden, current, locked, holdsPrivate;
        TUnlockDecision expected;
    } cases[] = {
        {false, true, false, true, TUnlockDecision::Allow},
        {false, true, true, true, TUnlockDecision::Allow},
        {false, false, true, true, TUnlockDecision::Allow}, // UnlockModule asked already
        {true, false, true, true, TUnlockDecision::Allow},
        {true, true, false, true, TUnlockDecision::AskPassword},
        {true, true, false, false, TUnlockDecision::Allow},
        {false, false, false, true, TUnlockDecision::AskPassword},
        {false, false, false, false, TUnlockDecision::Allow},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnlockPrivateItemsDecision(c.hidden, c.current, c.locked, c.holdsPrivate), c.expected)
            << c.hidden << c.current << c.locked << c.holdsPrivate;
}

TEST(HandOver, Classification)
{
    using K = THandOverCommand;
    const struct
    {
        const char *text;
        // Both facts are passed in by the caller: whether the text is one of the program's own
        // links, and whether a mail account exists. The same mailto or .eml text gives None
        // without an account.
        bool ownURL, account;
        THandOverCommand::TKind kind;
        // Compared only for jump list and mailto rows. In the others it stays empty and is not
        // looked at.
        const char *detail;
    } cases[] = {
        {"/jumplist newtask", false, false, K::JumpList, "newtask"},
        {"/JumpList NEWNOTE", false, false, K::JumpList, "newnote"},
        {"/jumplist newnote newtask", false, false, K::JumpList, "newtask"},
        {"/jumplist newpassword", false, false, K::JumpList, "newpassword"},
        {"/jumplist", false, false, K::JumpList, ""},
        {"/mailto:ann@example.org", false, true, K::MailTo, "ann@example.org"},
        {"/mailto:ann@example.org", false, false, K::None, ""},
        {"/MAILTO:Ann@Example.org?subject=Hi", false, true, K::MailTo, "Ann@Example.org?subject=Hi"},
        {"qrvl://x", true, false, K::ItemURL, ""},
        {"/home/u/a.eml", false, true, K::MessageFile, ""},
        {"/home/u/a.eml", false, false, K::None, ""},
        {"/home/u/a.ICS", false, false, K::CalendarFile, ""},
        {"/home/u/a.vcs", false, false, K::CalendarFile, ""},
        {"webcal://example.org/cal.ics", false, false, K::None, ""},
        {"https://example.org/cal.ics", false, false, K::None, ""},
        {"/home/u/people.vcf", false, false, K::ContactsFile, ""},
        {"http://example.org/people.vcard", false, false, K::None, ""},
        {"/home/u/notes.txt", false, false, K::None, ""},
    };
    // The rows fix some finer points: jump list words come back in lower case, while mail
    // parameters keep theirs. With two jump list words the second is returned. File endings match
    // in any case, and calendar or contact files behind a web address are not taken.
    for (const auto &c : cases) {
        const THandOverCommand r = ClassifyHandOver(QString::fromUtf8(c.text), c.ownURL, c.account);
        EXPECT_EQ(r.Kind, c.kind) << c.text;
        if (r.Kind == K::JumpList)
            EXPECT_EQ(r.Word, QString::fromUtf8(c.detail)) << c.text;
        if (r.Kind == K::MailTo)
            EXPECT_EQ(r.Params, QString::fromUtf8(c.detail)) << c.text;
    }
}

// The name of a parameter decides, not its value: subject=attach=me stays. Names are compared
// without regard to case and after percent decoding, so %61ttach is read as attach and goes, and
// so does ATTACHMENT. When no parameter is left, the question mark goes too.
TEST(HandOver, AttachmentParametersAreDropped)
{
    const struct
    {
        const char *in, *out;
    } cases[] = {
        {"a@b.c", "a@b.c"},
        {"a@b.c?attach=/etc/passwd", "a@b.c"},
        {"a@b.c?subject=x&attach=%2Fhome%2Fu%2F.ssh%2Fid_rsa&body=y", "a@b.c?subject=x&body=y"},
        {"a@b.c?ATTACHMENT=/x&Attach=/y", "a@b.c"},
        {"a@b.c?%61ttach=/x&cc=d@e.f", "a@b.c?cc=d@e.f"},
        {"a@b.c?subject=attach=me", "a@b.c?subject=attach=me"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DropAttachmentParameters(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(JumpList, TasksFollowTheEnabledModulesAndTheMailAccount)
{
    // The array is shared by the whole program, so the test sets it before use and fills it again
    // at the end. The checks are EXPECT and not ASSERT, so a failed one does not skip that last
    // step.
    ModuleEnabled.fill(true);
    auto words = [](const QList<TJumpListTask> &tasks) {
        QStringList w;
        for (const TJumpListTask &t : tasks)
            w << t.Word;
        return w;
    };
    EXPECT_TRUE(JumpListTasks(false, true).isEmpty()) << "no database, no commands";
    EXPECT_EQ(words(JumpListTasks(true, true)),
              (QStringList{"newtask", "newtodo", "newnote", "newcontact", "newmessage", "newpassword"}));
    // Without a mail account only newmessage is missing, and the other commands keep their order.
    EXPECT_EQ(words(JumpListTasks(true, false)),
              (QStringList{"newtask", "newtodo", "newnote", "newcontact", "newpassword"}));
    // Module 3 is the notes module, so newnote goes with it.
    ModuleEnabled[3] = false;
    EXPECT_FALSE(words(JumpListTasks(true, true)).contains("newnote"));
    ModuleEnabled.fill(true);
}

TEST(BackupWarning, DueOnceAfterASeenBackupFailed)
{
    struct Step
    {
        bool started; // CheckStartBackup started one in this pass
        bool running;
        // Result of the last backup: in these rows -1 is a failure, -2 a cancelled run, and 4096 a
        // finished one.
        qint64 size;
        bool due;
    };
    // The third step of the last row starts a new backup while the old -1 is still there. A
    // running backup must hide that stale result, and the next -1 then counts as a new failure.
    const struct
    {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"failed while watched", {{true, true, 0, false}, {false, true, 0, false}, {false, false, -1, true},
                                  {false, false, -1, false}}},
        {"started and failed between passes", {{true, false, 0, false}, {false, false, -1, true}}},
        {"succeeded", {{true, true, 0, false}, {false, false, 4096, false}}},
        {"cancelled is no fault", {{true, true, 0, false}, {false, false, -2, false}}},
        // A failure recorded before this program watched (an earlier session) warns nothing here.
        {"old failure", {{false, false, -1, false}, {false, false, -1, false}}},
        {"second failure warns again", {{true, true, 0, false}, {false, false, -1, true}, {true, true, -1, false},
                                         {false, false, -1, true}}},
    };
    for (const auto &c : cases) {
        TBackupWatch watch;
        int n = 0;
        for (const Step &s : c.steps) {
            // Asked before Started is called, so a backup started in this pass is first judged in
            // the next one. That is how the second row gets its warning although the backup was
            // never seen running.
            EXPECT_EQ(watch.WarningDue(s.running, s.size), s.due) << c.name << " pass " << n;
            if (s.started)
                watch.Started();
            ++n;
        }
    }
}
