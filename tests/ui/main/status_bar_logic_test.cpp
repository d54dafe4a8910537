/*
 * Checks the logic behind the status bar without any window: how panel widths are shared out,
 * which panel lies under a point, and which text the line shows. Worker reports go into a
 * TStatusTexts list, a tick picks one entry from it, and StatusTick decides whether that entry may
 * replace the current line. Account failures take a separate path through TAccountErrors, which
 * writes the line directly and keeps the ids that failed. Most tests are tables of cases; in the
 * account error table the steps share one state and must run in order. The last test runs reports
 * and ticks on several threads at once.
 */
#include "ui/main/status_bar_logic.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString Connecting = QStringLiteral("Connecting");
const QString Hint = QStringLiteral("Click for details");

// A chooser for Pick, which passes the number of entries and takes back an index. This one settles
// on index 0, so the result does not hang on chance.
int first(int)
{
    return 0;
}

// The order matters: one mail account by name, several accounts, one profile by name, then the
// hint. The name replaces %s, so "Account %s failed" becomes "Account Home failed".
TAccountErrors::TTexts texts()
{
    return {QStringLiteral("Account %s failed"), QStringLiteral("Several accounts failed"),
            QStringLiteral("Profile %s failed"), Hint};
}

} // namespace

// The line panel gets what the others leave. In the "narrow" case they need 118 + 50 + 35 + 10 =
// 213 of 150, so the line is 0 and the count loses the missing 63, leaving 55. In "far too narrow"
// 173 are missing, more than the count has: it stops at 0 and the others keep their widths,
// although they no longer fit.
TEST(StatusBarLogic, PanelWidths)
{
    struct Case
    {
        const char *name;
        // Measured text widths are taken as they are and just the fixed parts grow with the scale.
        // A count text of 100 gives 100 + 18 = 118 at scale 1.0 and 100 + 27 = 127 at 1.5; the
        // online panel's 35 becomes 52.5, rounded up to 53.
        TStatusWidthInput in;
        // In the order count, reminders, line, online, spacer. Widths of extra notes panels are
        // not part of the result but are taken off the line: 60 + 90 = 150 in the "notes panels"
        // case.
        TStatusWidths out;
    } cases[] = {
        {"wide", {800, 100, true, 10, true, {}, 1.0}, {118, 50, 800 - 118 - 50 - 35 - 10, 35, 10}},
        {"no count, no reminders", {800, 0, false, 10, true, {}, 1.0}, {0, 0, 800 - 45, 35, 10}},
        {"online hidden", {500, 50, false, 0, false, {}, 1.0}, {68, 0, 500 - 68 - 10, 0, 10}},
        // Too narrow: the line goes, the count gives up the shortage.
        {"narrow", {150, 100, true, 10, true, {}, 1.0}, {118 - 63, 50, 0, 35, 10}},
        {"far too narrow", {40, 100, true, 10, true, {}, 1.0}, {0, 50, 0, 35, 10}},
        {"exact fit", {213, 100, true, 10, true, {}, 1.0}, {118, 50, 0, 35, 10}},
        {"notes panels", {600, 100, false, 0, true, {60, 90}, 1.0}, {118, 0, 600 - 118 - 150 - 45, 35, 10}},
        {"scaled", {1000, 100, true, 10, true, {}, 1.5}, {127, 70, 1000 - 127 - 70 - 53 - 15, 53, 15}},
    };
    for (const Case &c : cases) {
        const TStatusWidths w = StatusPanelWidths(c.in);
        EXPECT_EQ(w.Count, c.out.Count) << c.name;
        EXPECT_EQ(w.Reminders, c.out.Reminders) << c.name;
        EXPECT_EQ(w.Line, c.out.Line) << c.name;
        EXPECT_EQ(w.Online, c.out.Online) << c.name;
        EXPECT_EQ(w.Spacer, c.out.Spacer) << c.name;
    }
}

TEST(StatusBarLogic, InsetsAndHitTest)
{
    struct Case
    {
        // The same index can mean different panels, since two extra ones may stand in the middle:
        // the inset of 9 belongs to the last but one, index 4 of 6 and index 6 of 8.
        int panel, count;
        double scale;
        int inset;
    } cases[] = {{1, 6, 1.0, 8}, {2, 6, 1.0, 8}, {3, 6, 1.0, 0}, {4, 6, 1.0, 9}, {5, 6, 1.0, 0},
                 {3, 8, 1.0, 8}, {5, 8, 1.0, 6}, {6, 8, 1.0, 9}, {4, 8, 1.0, 0}, {1, 6, 2.0, 16}};
    for (const Case &c : cases)
        EXPECT_EQ(StatusPanelInset(c.panel, c.count, c.scale), c.inset) << c.panel << "/" << c.count;

    // The panels end at 0, 50, 50, 150, 185 and 195. A right edge belongs to the next panel, and
    // panels of width 0 are never hit: x = 50 skips panel 2 and gives 3. Points before 0 or from
    // 195 on give -1.
    const std::vector<int> widths = {0, 50, 0, 100, 35, 10};
    struct Hit
    {
        int x, panel;
    } hits[] = {{-1, -1}, {0, 1}, {49, 1}, {50, 3}, {149, 3}, {150, 4}, {185, 5}, {195, -1}};
    for (const Hit &h : hits)
        EXPECT_EQ(StatusPanelAt(widths, h.x), h.panel) << h.x;
}

TEST(StatusBarLogic, RecordKeysByThreadAndKind)
{
    TStatusTexts list(Connecting);
    // An entry's key is the kind and the thread id: true gives "M11", false "S11". A mail thread
    // and a sync thread with equal ids therefore keep separate entries, while a second report
    // under the same key replaces the first.
    EXPECT_TRUE(list.Record(QStringLiteral("  Receiving 3 of 9  "), 11, true));
    EXPECT_TRUE(list.Record(QStringLiteral("Uploading"), 11, false)); // sync thread of the same id
    EXPECT_EQ(list.Count(), 2);
    list.Record(QStringLiteral("Receiving 4 of 9"), 11, true);
    EXPECT_EQ(list.Count(), 2);
    TStatusTexts::TPick pick = list.Pick(true, first);
    EXPECT_EQ(pick.Name, QStringLiteral("M11"));
    EXPECT_EQ(pick.Value, QStringLiteral("Receiving 4 of 9"));
    // n is the number of entries, so n - 1 picks the last one.
    pick = list.Pick(true, [](int n) { return n - 1; });
    EXPECT_EQ(pick.Name, QStringLiteral("S11"));

    // An empty report removes its entry while others remain; the last one stays for the tick.
    list.Record(QString(), 11, true);
    EXPECT_EQ(list.Count(), 1);
    list.Record(QString(), 11, false);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_TRUE(list.Pick(true, first).Any);
    // With false as first argument the pick brings nothing, and the entry that was left is gone
    // afterwards.
    EXPECT_FALSE(list.Pick(false, first).Any);
    EXPECT_EQ(list.Count(), 0);
}

TEST(StatusBarLogic, RandomPickCoversEveryEntry)
{
    TStatusTexts list;
    list.Record(QStringLiteral("a"), 1, true);
    list.Record(QStringLiteral("b"), 2, true);
    list.Record(QStringLiteral("c"), 3, false);
    QStringList seen;
    for (int i = 0; i < 3; ++i) {
        const TStatusTexts::TPick pick = list.Pick(true, [i](int n) {
            // The chooser sees 3 every time, so a pick does not take its entry out of the list.
            EXPECT_EQ(n, 3);
            return i;
        });
        seen << pick.Value;
    }
    EXPECT_EQ(seen, (QStringList{"a", "b", "c"}));
}

TEST(StatusBarLogic, ConnectingNoticeShowsOncePerCaption)
{
    TStatusTexts list(Connecting);
    // The caption is the part before the colon, here "Home". Record returns true when the report
    // was taken.
    EXPECT_TRUE(list.Record(QStringLiteral("Home: Connecting to imap.example"), 5, true));
    EXPECT_EQ(list.ConnectingShowedFor(), QStringLiteral("Home"));
    // Refused although it comes from another thread: the caption alone decides. No entry is made
    // for thread 6, so the count stays at 1.
    EXPECT_FALSE(list.Record(QStringLiteral("Home: Connecting to imap.example"), 6, true));
    EXPECT_EQ(list.Count(), 1);
    // Another caption, and a caption that only contains the first one, are new.
    EXPECT_TRUE(list.Record(QStringLiteral("Homework: Connecting"), 7, true));
    EXPECT_EQ(list.ConnectingShowedFor(), QStringLiteral("Home\nHomework"));
    // The notice at the very start has no caption: not a connecting notice of anyone.
    EXPECT_TRUE(list.Record(QStringLiteral("Connecting"), 8, true));
    EXPECT_TRUE(list.Record(QStringLiteral("Connecting"), 8, true));
    // After this "Home" counts as new, and the report of thread 6 that was refused above is
    // accepted.
    list.ForgetConnecting();
    EXPECT_TRUE(list.Record(QStringLiteral("Home: Connecting to imap.example"), 6, true));
}

TEST(StatusBarLogic, TickStates)
{
    // The first letter of Name decides the line's tag: M gives slMailActivity, S gives
    // slSyncStatus. The value is indented by five spaces and ends in "..." just once, so
    // "Receiving" gains the dots and "Uploading..." stays as it is.
    const TStatusTexts::TPick mail{true, QStringLiteral("M3"), QStringLiteral("Receiving")};
    const TStatusTexts::TPick sync{true, QStringLiteral("S4"), QStringLiteral("Uploading...")};
    const TStatusTexts::TPick none{};
    const TStatusLine failure{QStringLiteral("     ") + StatusWarningSign + QStringLiteral(" Home failed"),
                              Hint, slMailActivity};
    const TStatusLine countdown{QStringLiteral("Clipboard clears in 9 s"), QString(), 0};
    struct Case
    {
        const char *name;
        TStatusTexts::TPick pick;
        bool countdown;
        TStatusLine current;
        bool failed;
        TTickAction action;
        // Filled for ShowEntry alone. For Keep, Stop and ShowFailure the result's line is empty
        // and the action tells the caller what to do.
        TStatusLine line;
    } cases[] = {
        {"mail entry",
         mail,
         false,
         {},
         false,
         TTickAction::ShowEntry,
         {QStringLiteral("     Receiving..."), Hint, slMailActivity}},
        {"sync entry keeps its dots",
         sync,
         false,
         {},
         false,
         TTickAction::ShowEntry,
         {QStringLiteral("     Uploading..."), Hint, slSyncStatus}},
        {"countdown not overwritten", mail, true, countdown, false, TTickAction::Keep, {}},
        {"failure not overwritten", mail, false, failure, true, TTickAction::Keep, {}},
        {"quiet: stop",
         none,
         false,
         {QStringLiteral("     Receiving..."), Hint, slMailActivity},
         false,
         TTickAction::Stop,
         {}},
        {"quiet with failures", none, false, {}, true, TTickAction::ShowFailure, {}},
    };
    for (const Case &c : cases) {
        const TTickResult r = StatusTick(c.pick, c.countdown, c.current, c.failed, Hint);
        EXPECT_EQ(r.Action, c.action) << c.name;
        EXPECT_EQ(r.Line, c.line) << c.name;
    }
}

TEST(StatusBarLogic, AccountErrorTexts)
{
    TAccountErrors errors;
    // Unknown ids give an empty name, which leads to the generic text.
    errors.MailAccountName = [](int id) {
        return id == 1 ? QStringLiteral("Home") : id == 2 ? QStringLiteral("Work") : QString();
    };
    errors.ProfileName = [](int id) { return id == 9 ? QStringLiteral("Cloud") : QString(); };
    const QString prefix = QStringLiteral("     ") + StatusWarningSign + u' ';
    TStatusLine line;

    // The steps build on each other: errors and line carry over from one to the next, so moving a
    // step changes what the later ones must expect.
    struct Step
    {
        const char *name;
        // A positive id is a mail account and -9 stands for profile 9. Three negative values are
        // commands instead: -1 shows the recorded failures again, -2 clears the mail failures, -3
        // the sync failures.
        int id;
        QString caption;
        int tag;
        // The failures recorded after the step, oldest first and without duplicates: id 1 reported
        // twice stays {1}.
        std::vector<int> ids;
    } steps[] = {
        {"first mail failure names it", 1, prefix + "Account Home failed", slMailActivity, {1}},
        {"same again", 1, prefix + "Account Home failed", slMailActivity, {1}},
        {"a second is generic", 2, prefix + "Several accounts failed", slMailActivity, {1, 2}},
        {"a profile", -9, prefix + "Several accounts failed", slSyncStatus, {1, 2, -9}},
        {"clear mail: a sync failure stays, the line shows sync",
         -2,
         prefix + "Several accounts failed",
         slSyncStatus,
         {-9}},
        {"show again names the last", -1, prefix + "Profile Cloud failed", slSyncStatus, {-9}},
        {"unknown profile is generic and not recorded",
         -20,
         prefix + "Several accounts failed",
         slSyncStatus,
         {-9}},
        {"clear sync empties the line", -3, QString(), slNothing, {}},
        {"-1 without failures clears", -1, QString(), slNothing, {}},
    };
    for (const Step &s : steps) {
        errors.Show(s.id, line, false, texts());
        EXPECT_EQ(line.Caption, s.caption) << s.name;
        EXPECT_EQ(line.Tag, s.tag) << s.name;
        // As a vector: Qt compares an emptied list with an empty one by a memcmp given a null
        // pointer.
        EXPECT_EQ(std::vector<int>(errors.Ids().cbegin(), errors.Ids().cend()), s.ids) << s.name;
        EXPECT_EQ(line.Hint, s.caption.isEmpty() ? QString() : Hint) << s.name;
    }
}

TEST(StatusBarLogic, AccountErrorsLeaveTheCountdownAndOtherLinesAlone)
{
    TAccountErrors errors;
    errors.MailAccountName = [](int) { return QStringLiteral("Home"); };
    TStatusLine countdown{QStringLiteral("Clipboard clears in 5 s"), QString(), 0};
    // While the countdown runs the failure is neither shown nor recorded; Show returns false.
    EXPECT_FALSE(errors.Show(1, countdown, true, texts()));
    EXPECT_EQ(countdown.Caption, QStringLiteral("Clipboard clears in 5 s"));
    EXPECT_TRUE(errors.Ids().isEmpty());

    // Clearing mail failures leaves a worker line that is no failure.
    TStatusLine worker{QStringLiteral("     Receiving..."), Hint, slMailActivity};
    errors.Show(1, worker, false, texts());
    // Stands for a worker's report that has replaced the failure text. It has the same tag as a
    // mail failure, so the tag alone cannot tell the two apart.
    worker = {QStringLiteral("     Receiving..."), Hint, slMailActivity};
    EXPECT_FALSE(errors.Show(-2, worker, false, texts()));
    EXPECT_EQ(worker.Caption, QStringLiteral("     Receiving..."));
    EXPECT_TRUE(errors.Ids().isEmpty());
}

// Workers report while the user-interface thread ticks; the connecting names are written by the
// workers too, so a run under ThreadSanitizer shows any access outside the lock.
TEST(StatusBarLogic, FourWorkersReportWhileTheTickRuns)
{
    TStatusTexts list(Connecting);
    std::atomic<bool> stop{false};
    std::vector<std::thread> workers;
    // Even t report as mail and odd t as sync, which gives the keys M0, S1, M2 and S3. That is why
    // at most 4 entries can be left at the end.
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&list, t] {
            for (int i = 0; i < 2000; ++i) {
                list.Record(QStringLiteral("Account%1: Connecting").arg(i % 7), quintptr(t), t % 2 == 0);
                list.Record(QStringLiteral("step %1").arg(i), quintptr(t), t % 2 == 0);
                if (i % 50 == 0)
                    list.Record(QString(), quintptr(t), t % 2 == 0);
            }
        });
    std::thread tick([&] {
        int n = 0;
        while (!stop) {
            // Every tenth pick passes false, so the list is also emptied while workers write to
            // it. k / 2 is a valid index for any k from 1 up: 1 gives 0, 4 gives 2.
            const TStatusTexts::TPick pick = list.Pick(++n % 10 != 0, [](int k) { return k / 2; });
            if (pick.Any)
                EXPECT_TRUE(pick.Name.startsWith(u'M') || pick.Name.startsWith(u'S'));
            if (n % 25 == 0)
                list.ForgetConnecting();
        }
    });
    // The workers are joined before stop is set, so the tick thread keeps picking as long as
    // reports come in. It has to be joined too: destroying a running std::thread ends the program.
    for (std::thread &w : workers)
        w.join();
    stop = true;
    tick.join();
    EXPECT_LE(list.Count(), 4);
    // Empty parts are skipped because no names may be left after ForgetConnecting; splitting an
    // empty string would otherwise give one empty name and fail the check. A name torn by a data
    // race would not start with "Account".
    const QStringList names = list.ConnectingShowedFor().split(u'\n', Qt::SkipEmptyParts);
    for (const QString &name : names)
        EXPECT_TRUE(name.startsWith(QLatin1String("Account"))) << name.toStdString();
}
