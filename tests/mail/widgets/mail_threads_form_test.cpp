// The mail activity window against scripted mail threads: what it lists, when it opens and
// closes by itself, stopping threads, links in state texts, collapsed managers.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/items/english_texts.h"

#include "mail/engine/mail_activity.h"
#include "mail/widgets/mail_threads_form.h"
#include "mail/widgets/mail_threads_logic.h"

#include "app/start/settings.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A mail thread without a thread behind it: the window reads these fields through the interface,
// and a test changes them between two refreshes to play the next state.
struct FakeThread : TMailActivityThread
{
    FakeThread(TMailThreadKind kind, qint32 account, QString name, QString caption)
        : kind(kind), account(account), name(std::move(name)), caption(std::move(caption))
    {
    }
    TMailThreadKind Kind() const override { return kind; }
    qint32 AccountId() const override { return account; }
    QString AccountName() const override { return name; }
    QString Caption() const override { return caption; }
    double Progress() const override { return progress; }
    QString StateText() const override { return state; }
    bool HasError() const override { return error; }
    bool IsWorking() const override { return working; }
    bool Finished() const override { return finished; }
    bool Cancelled() const override { return cancelled; }
    // Only records the request. The run keeps its working flag and its workers are not told, so a
    // test can see exactly which threads the window cancelled.
    void Cancel() override { cancelled = true; }
    // Hands out plain pointers; the workers stay owned by this object and the pointers last only
    // as long as it does.
    std::vector<TMailActivityThread *> Workers() const override
    {
        std::vector<TMailActivityThread *> list;
        for (const auto &w : workers)
            list.push_back(w.get());
        return list;
    }

    TMailThreadKind kind;
    qint32 account;
    QString name, caption, state;
    // Starts below the range from 0 to 1 that the tests use for real progress.
    double progress = -1;
    bool error = false, working = true, finished = false, cancelled = false;
    std::vector<std::unique_ptr<FakeThread>> workers;
};

struct FakeSource : TMailActivitySource
{
    std::vector<TMailActivityThread *> Threads() const override
    {
        std::vector<TMailActivityThread *> list;
        for (const auto &t : threads)
            list.push_back(t.get());
        return list;
    }
    // The returned pointer stays valid when more threads are added, because the vector moves only
    // the owning pointers and not the threads. It ends when the entry is removed from threads.
    FakeThread *add(TMailThreadKind kind, qint32 account, const QString &name, const QString &caption)
    {
        threads.push_back(std::make_unique<FakeThread>(kind, account, name, caption));
        return threads.back().get();
    }
    std::vector<std::unique_ptr<FakeThread>> threads;
};

// Holds the scripted source and the hooks that each form is built with. The forms are locals of
// the tests, so they are gone before the source they point to.
class MailThreadsFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The collapsed accounts are a global setting that the window writes to. It is saved and
        // emptied here and put back in TearDown, so that no test sees the choices of another.
        savedCollapsed = Settings::MailCollapsedAccounts;
        Settings::MailCollapsedAccounts.clear();
        hooks.ShowAccountError = [this](qint32 id) { accountErrors.push_back(id); };
        // Reads the member at each call, so a test can show or hide the status bar while a form
        // exists.
        hooks.StatusBarVisible = [this] { return statusBar; };
    }
    void TearDown() override { Settings::MailCollapsedAccounts = savedCollapsed; }

    // A manager with two workers, a receive run at work and a failed send run.
    void script()
    {
        manager =
            source.add(mtkManager, 101, QStringLiteral("Office (IMAP)"), QStringLiteral("Synchronising"));
        manager->state = QStringLiteral("2 folders left");
        manager->progress = 0.5;
        // The first worker is "Inbox 1" at 0.3 with 120 of 500 headers, the second "Inbox 2" at
        // 0.7 with 320 of 500.
        for (int i = 0; i < 2; ++i) {
            manager->workers.push_back(std::make_unique<FakeThread>(mtkWorker, 101, QString(),
                                                                    QStringLiteral("Inbox %1").arg(i + 1)));
            manager->workers.back()->progress = 0.3 + 0.4 * i;
            manager->workers.back()->state =
                QStringLiteral("Fetching headers (%1 of 500)").arg(120 + 200 * i);
        }
        receive =
            source.add(mtkReceive, 102, QStringLiteral("Home (POP3)"), QStringLiteral("Receiving mail"));
        receive->state = QStringLiteral("Message 3 of 10");
        receive->progress = 0.3;
        failed = source.add(mtkSend, 103, QStringLiteral("Club"), QStringLiteral("Sending mail"));
        // The failed run is neither working nor finished; its error flag alone keeps it in the
        // list.
        failed->working = false;
        failed->error = true;
        // Carries both a link and a closing part in brackets, long enough to wrap in the state
        // column.
        failed->state =
            QStringLiteral("Login failed, see https://example.com/help (535 authentication failed)");
    }
    // Captions of the top rows only, read from column 1 the way the view reads them; workers are
    // not included.
    QStringList topCaptions(TMailThreadsForm &form)
    {
        QStringList list;
        for (const auto &c : form.Model()->root()->children)
            list << form.Model()->data(form.Model()->indexOf(c.get(), 1), Qt::DisplayRole).toString();
        return list;
    }

    EnglishTexts english;
    FakeSource source;
    TMailThreadsFormHooks hooks;
    std::vector<qint32> accountErrors;
    bool statusBar = true;
    FakeThread *manager = nullptr, *receive = nullptr, *failed = nullptr;
    QStringList savedCollapsed;
};

TEST_F(MailThreadsFormTest, ShowsRunsManagersWorkersAndTheFailedRun)
{
    script();
    TMailThreadsForm form(&source, hooks);
    form.ShowMailActivity(false);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Mail activity"));
    EXPECT_EQ(form.Model()->headerData(3, Qt::Horizontal, Qt::DisplayRole).toString(),
              QStringLiteral("STATE"));
    EXPECT_EQ(topCaptions(form), (QStringList{"Synchronising", "Receiving mail", "Sending mail"}));
    TTreeNode *managerNode = form.Model()->root()->child(0);
    ASSERT_EQ(managerNode->childCount(), 2);
    // A manager is opened by the window itself, as its account is not among the collapsed ones.
    EXPECT_TRUE(form.ThreadsVT()->isExpanded(form.Model()->indexOf(managerNode)));
    EXPECT_EQ(form.Model()->data(form.Model()->indexOf(managerNode->child(1), 3), Qt::DisplayRole).toString(),
              QStringLiteral("Fetching headers (320 of 500)"));
    EXPECT_EQ(form.Model()->data(form.Model()->indexOf(managerNode->child(0), 0), Qt::DisplayRole).toString(),
              QString())
        << "workers show no account";
    // The long state text lays its row out again after its first paint.
    const QModelIndex failedState = form.Model()->indexOf(form.Model()->root()->child(2), 3);
    const QModelIndex runState = form.Model()->indexOf(form.Model()->root()->child(1), 3);
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return form.ThreadsVT()->visualRect(failedState).height() >
               form.ThreadsVT()->visualRect(runState).height();
    }));
    qrvltest::saveScreenshot(&form, QStringLiteral("mail_activity_window"));

    // A run that ends without error leaves at the next refresh; the failed one stays.
    receive->working = false;
    receive->finished = true;
    // Only the working flag is cleared here, not finished, and that is enough for the worker's row
    // to go.
    manager->workers[0]->working = false;
    // The timer's slot is called directly, so the refresh happens here and now and the test need
    // not wait for it.
    form.Timer1Timer();
    EXPECT_EQ(topCaptions(form), (QStringList{"Synchronising", "Sending mail"}));
    EXPECT_EQ(form.Model()->root()->child(0)->childCount(), 1);
    // The status bar hears of the failed account, then of "some error".
    ASSERT_GE(accountErrors.size(), 2u);
    EXPECT_EQ(accountErrors[accountErrors.size() - 2], 103);
    EXPECT_EQ(accountErrors.back(), -1);
}

// A certificate error as a run reports it (host, cause, issuer, fingerprint) is read whole in the
// window as it opens: the state column takes the window's remaining width, the row grows to the
// whole wrapped text, and the tip holds it too.
TEST_F(MailThreadsFormTest, LongErrorIsReadWhole)
{
    script();
    // Replaces the scripted text before the form exists, so the window has to get the height right
    // from its opening on.
    failed->state = QStringLiteral("The certificate of smtp.example.org was not accepted: unable to get "
                                   "local issuer certificate (issued by "
                                   "CN=Untrusted Test CA, SHA-256 fingerprint "
                                   "F4:15:C4:E2:82:92:CB:BD:23:87:90:0A:56:1A:64:50:93:AD:F3:7C:"
                                   "3F:D1:88:BB:02:AB:31:CB:A1:71:0D:6E)");
    TMailThreadsForm form(&source, hooks);
    form.ShowMailActivity(false);
    const QModelIndex cell = form.Model()->indexOf(form.Model()->root()->child(2), 3);
    EXPECT_EQ(form.Model()->data(cell, Qt::ToolTipRole).toString(), failed->state);
    // What the text needs at the column's width, laid out as the window lays it out.
    const auto needed = [&] {
        const QRect rect = form.ThreadsVT()->visualRect(cell);
        QImage scratch(1, 1, QImage::Format_ARGB32);
        QPainter painter(&scratch);
        painter.setFont(form.ThreadsVT()->font());
        return PaintTagText(painter, ThreadStateTagText(failed->state, false),
                            QRect(0, 0, rect.width() - 3 - 16, 10000),
                            DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    };
    // Polls until the row is at least 8 pixels higher than its text; the height settles only while
    // events are handled.
    EXPECT_TRUE(qrvltest::waitUntil([&] {
        return form.ThreadsVT()->visualRect(cell).height() >= needed() + 8;
    })) << form.ThreadsVT()->visualRect(cell).height()
        << " for " << needed();
    // QRect::right() is the last pixel inside the rectangle, hence the viewport width less one.
    EXPECT_EQ(form.ThreadsVT()->visualRect(cell).right(), form.ThreadsVT()->viewport()->width() - 1);
    EXPECT_GT(needed(), 4 * (ListRowHeight + 2)) << "a text longer than four rows";
    qrvltest::saveScreenshot(&form, QStringLiteral("mail_activity_long_error"));
}

TEST_F(MailThreadsFormTest, StopOneAndStopAll)
{
    script();
    TMailThreadsForm form(&source, hooks);
    form.ShowMailActivity(false);
    // Nothing is selected yet, so there is nothing to stop.
    EXPECT_FALSE(form.StopBtn()->isEnabled());
    TTreeNode *worker = form.Model()->root()->child(0)->child(1);
    form.ThreadsVT()->setCurrentIndex(form.Model()->indexOf(worker, 1));
    ASSERT_TRUE(form.StopBtn()->isEnabled());
    QTest::mouseClick(form.StopBtn(), Qt::LeftButton);
    // Stopping a selected worker reaches that one alone, neither its neighbour nor the manager
    // above it.
    EXPECT_TRUE(manager->workers[1]->cancelled);
    EXPECT_FALSE(manager->workers[0]->cancelled);
    EXPECT_FALSE(manager->cancelled);
    QTest::mouseClick(form.StopAll(), Qt::LeftButton);
    // Stopping everything also cancels the failed run, although it is no longer working.
    EXPECT_TRUE(manager->cancelled && receive->cancelled && failed->cancelled);
}

TEST_F(MailThreadsFormTest, ErrorsOpenTheWindowOnlyWhileTheStatusBarIsHidden)
{
    script();
    // With the other runs idle, the failed one is the only thing left that could open the window.
    receive->working = false;
    manager->working = false;
    for (auto &w : manager->workers)
        w->working = false;
    {
        // This form gets its own block, so that the second form below starts with no memory of
        // these refreshes.
        TMailThreadsForm form(&source, hooks);
        statusBar = true;
        form.Timer1Timer();
        form.Timer1Timer();
        EXPECT_FALSE(form.isVisible()) << "the status bar shows the error instead";
    }
    statusBar = false;
    TMailThreadsForm form(&source, hooks);
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
    // The idle runs are not listed although their finished flag was never set; not working and
    // having no error is enough to drop them.
    EXPECT_EQ(topCaptions(form), QStringList{"Sending mail"});
    // Hiding the window while an error is shown counts as having seen it. The next refresh finds
    // the same error and must not open the window again.
    QTest::mouseClick(form.HideBtn(), Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible()) << "closed while errors were shown: stays closed";

    // A new run: the engine drops the failed run, and a new failure opens the window again.
    form.RunStarted();
    // Destroys the scripted threads, so manager, receive and failed point to nothing from here on
    // and must not be used. With no error left, the next refresh keeps the window hidden, and its
    // opening after that is due to the new failure alone.
    source.threads.clear();
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible());
    FakeThread *again = source.add(mtkReceive, 104, QStringLiteral("Club"), QStringLiteral("Receiving mail"));
    again->working = false;
    again->error = true;
    again->state = QStringLiteral("Connection refused");
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
}

TEST_F(MailThreadsFormTest, IdleWindowClosesUnlessOpenedToStay)
{
    FakeThread *run = source.add(mtkReceive, 101, QStringLiteral("Home"), QStringLiteral("Receiving mail"));
    TMailThreadsForm form(&source, hooks);
    form.ShowMailActivity(false);
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible());
    // The run ends without an error. The next refresh finds the list empty and closes the window,
    // as it was opened with false.
    run->working = false;
    run->finished = true;
    form.Timer1Timer();
    EXPECT_FALSE(form.isVisible());

    // Opening with true marks the window to stay, which the refresh respects even though no run is
    // listed.
    form.ShowMailActivity(true);
    form.Timer1Timer();
    EXPECT_TRUE(form.isVisible()) << "opened on request: stays open while idle";
    EXPECT_TRUE(form.Model()->root()->children.empty());
}

TEST_F(MailThreadsFormTest, CollapsedManagersStayCollapsedUnlessFailed)
{
    script();
    TMailThreadsForm form(&source, hooks);
    form.ShowMailActivity(false);
    // Looked up again after each refresh below instead of being kept, since a refresh may change
    // the tree and leave an old index stale.
    const QModelIndex index = form.Model()->indexOf(form.Model()->root()->child(0));
    form.ThreadsVT()->collapse(index);
    // The user's choice is stored at once, as the account number in text form.
    EXPECT_TRUE(Settings::MailCollapsedAccounts.contains(QStringLiteral("101")));
    form.RefreshTree();
    EXPECT_FALSE(form.ThreadsVT()->isExpanded(form.Model()->indexOf(form.Model()->root()->child(0))));
    // An error overrules the collapsed state, so that the failing account is in view.
    manager->error = true;
    form.RefreshTree();
    EXPECT_TRUE(form.ThreadsVT()->isExpanded(form.Model()->indexOf(form.Model()->root()->child(0))));
    EXPECT_TRUE(Settings::MailCollapsedAccounts.contains(QStringLiteral("101")))
        << "a refresh is no user choice";
    // The manager is already open because of its error, and expanding an open row does nothing in
    // a Qt tree view. Closing it first makes the next call a real change, which then removes the
    // account from the setting.
    form.ThreadsVT()->collapse(form.Model()->indexOf(form.Model()->root()->child(0)));
    form.ThreadsVT()->expand(form.Model()->indexOf(form.Model()->root()->child(0)));
    EXPECT_FALSE(Settings::MailCollapsedAccounts.contains(QStringLiteral("101")));
}

TEST_F(MailThreadsFormTest, StateTextsLinkAndGrey)
{
    // A bracketed part at the end of the text is greyed, with a lighter grey when the flag is
    // true. In "(a) b" the brackets are not at the end, so that text comes back unchanged.
    EXPECT_EQ(ThreadStateTagText(QStringLiteral("Done (3 new)"), false),
              QStringLiteral("Done <font color=\"#999999\">(3 new)</font>"));
    EXPECT_EQ(ThreadStateTagText(QStringLiteral("Done (3 new)"), true),
              QStringLiteral("Done <font color=\"#DDDDDD\">(3 new)</font>"));
    EXPECT_EQ(ThreadStateTagText(QStringLiteral("(a) b"), false), QStringLiteral("(a) b"));
    EXPECT_TRUE(ThreadStateTagText(QStringLiteral("see https://example.com/x"), false).contains("<a "));

    script();
    TMailThreadsForm form(&source, hooks);
    form.ShowMailActivity(false);
    const QModelIndex cell = form.Model()->indexOf(form.Model()->root()->child(2), 3);
    // The link wraps to the second line: the row grows after its first paint.
    QString link;
    // Searches the state cell in steps of 2 pixels until a link is hit. The cell's rectangle is
    // read again on every poll, since the row may have grown and the link moved with it.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const QRect rect = form.ThreadsVT()->visualRect(cell);
        for (int y = rect.top(); y < rect.bottom() && link.isEmpty(); y += 2)
            for (int x = rect.left(); x < rect.right() && link.isEmpty(); x += 2)
                link = form.LinkAt(x, y);
        return !link.isEmpty();
    }));
    EXPECT_EQ(link, QStringLiteral("https://example.com/help"));
    const QModelIndex captionCell = form.Model()->indexOf(form.Model()->root()->child(1), 1);
    const QRect captionRect = form.ThreadsVT()->visualRect(captionCell);
    // The caption of another row has no link, so the same lookup must come back empty there.
    EXPECT_TRUE(form.LinkAt(captionRect.center().x(), captionRect.center().y()).isEmpty());
}

TEST(MailThreadsLogic, RowHeightHoldsTheWholeState)
{
    // With rows of 26 and a margin of 5, the height is the text plus 10, at least 26 and at most
    // 12 * 26 = 312; the first row then gets 2 more. So 14 gives 24 and is raised to 26, 60 gives
    // 70, 150 in the first row gives 162, and 1000 is cut to 312 or 314.
    const struct
    {
        int text, first, expected;
    } cases[] = {
        {0, false, 26},     // an empty state keeps one line
        {14, false, 26},    // one line of text
        {60, false, 70},    // several lines: text and the margins
        {150, true, 162},   // more than four rows, with the first row's 2 pixels
        {1000, false, 312}, // at most twelve rows
        {1000, true, 314},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ThreadRowHeight(c.text, 26, 5, c.first), c.expected) << c.text << " " << c.first;
}

TEST(MailThreadsLogic, ImagesAndColumnWidths)
{
    // The flags are set one after another and never cleared, so each step shows which state wins.
    // Full progress gives image 2 with or without finished, cancelling brings back 0 in spite of
    // full progress, and an error beats them all with 4.
    FakeThread t(mtkSend, 1, "a", "b");
    EXPECT_EQ(ThreadImageIndex(t), 1);
    t.kind = mtkWorker;
    t.progress = 0.5;
    EXPECT_EQ(ThreadImageIndex(t), 0);
    t.progress = 1;
    EXPECT_EQ(ThreadImageIndex(t), 2);
    t.finished = true;
    EXPECT_EQ(ThreadImageIndex(t), 2);
    t.cancelled = true;
    EXPECT_EQ(ThreadImageIndex(t), 0);
    t.error = true;
    EXPECT_EQ(ThreadImageIndex(t), 4);

    // Zero stands for widths that were never stored and gives the defaults, not four columns of no
    // width.
    EXPECT_EQ(UnpackThreadColumnWidths(0), DefaultThreadColumnWidths);
    const std::array<int, 4> widths{150, 300, 90, 400};
    const qint64 packed = PackThreadColumnWidths(widths);
    // Each width takes 16 bits, the first column lowest. The widening to qint64 has to come before
    // the shift, because shifting an int by 32 or 48 bits is undefined.
    EXPECT_EQ(packed, qint64(150) | qint64(300) << 16 | qint64(90) << 32 | qint64(400) << 48);
    EXPECT_EQ(UnpackThreadColumnWidths(packed), widths);
}

} // namespace
