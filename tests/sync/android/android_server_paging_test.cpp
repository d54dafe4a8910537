// The desktop's lists go out in pages of 50 operations, each page after the app's reply to the
// one before; the app's statuses settle the pending operations. A bare client plays the app from
// inside the server's wait.

#include "tests/sync/android/android_server_rig.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <memory>

namespace {

using androidtest::TBareClient;
using androidtest::TTestOutgoing;

// Finds the numbers by their text, in document order, without parsing the XML. The result is empty
// for a command that has none.
QList<qint64> opNums(const QByteArray &Command)
{
    QList<qint64> numbers;
    static const QRegularExpression number(QStringLiteral("<opNum>(\\d+)</opNum>"));
    for (const QRegularExpressionMatch &m : number.globalMatch(QString::fromUtf8(Command)))
        numbers << m.captured(1).toLongLong();
    return numbers;
}

// Builds the app's reply with code 0 for each number, in the order given. Extra goes in front, so
// odd statuses are met before the real ones.
QByteArray statuses(int Type, const QList<qint64> &Numbers, const QByteArray &Extra = {})
{
    QByteArray body;
    for (qint64 n : Numbers)
        body += "<status><opNum>" + QByteArray::number(n) + "</opNum><code>0</code></status>";
    return "<command><type>" + QByteArray::number(Type) + "</type><id>0</id><statuses>" + Extra + body +
           "</statuses></command>";
}

// Runs server and app on one thread. SendList blocks until the app has answered, so the app's part
// has to run inside the callback the server makes while it waits.
struct TListRun
{
    androidtest::TServerRig<> Rig;
    std::unique_ptr<TBareClient> App;
    // Owns the records; the server's list holds plain pointers to them.
    std::vector<std::unique_ptr<TTestOutgoing>> Records;
    // Pages as the app got them: their opNums.
    QList<QList<qint64>> Pages;
    // Per page: how many records had been settled when its first record was written.
    QList<int> SettledBefore;
    int Sent = 0;

    explicit TListRun(int Count)
    {
        App = std::make_unique<TBareClient>(Rig.Port());
        for (int i = 0; i < Count; ++i) {
            auto record = std::make_unique<TTestOutgoing>();
            record->Name = QStringLiteral("Contact %1").arg(i);
            record->Op = i % 3;
            record->OnWrite = [this, i] {
                // True for records 0, 50 and 100, the first of each page.
                if (i % TAndroidServer::PageSize == 0)
                    SettledBefore << settled();
            };
            // Moving the unique_ptr afterwards does not move the record, so this pointer stays
            // valid.
            Rig.App.ContactOps.Records.push_back(record.get());
            Records.push_back(std::move(record));
        }
    }
    // The app connects and says hello.
    bool Greet()
    {
        // The order matters: the hello goes out once the connection is accepted, and version 10,
        // which helloCommand sends, shows that it was read.
        return Rig.ServeUntil([&] { return Rig.App.IsClientConnected(); }) &&
               App->Send(androidtest::helloCommand()) &&
               Rig.ServeUntil([&] { return Rig.App.SyncVersion == 10; });
    }
    int settled() const
    {
        int n = 0;
        // Adds up settlements, not settled records: one settled twice counts twice and would show
        // in the totals.
        for (const auto &record : Records)
            n += record->Settled;
        return n;
    }
    // Answers each page that came with Answer(page's opNums) while the server waits.
    void Play(const std::function<QByteArray(const QList<qint64> &)> &Answer)
    {
        // Replaces the server's callback, so it must poll by itself or no page would go out and no
        // reply come in.
        Rig.App.OnProcessMessages = [this, Answer] {
            Rig.App.Poll(20);
            App->ReadWaiting();
            // One read can bring several commands, so all complete ones are taken; an empty result
            // ends the loop.
            for (QByteArray command = App->TakeCommand(); !command.isEmpty(); command = App->TakeCommand()) {
                // Passes over other commands, such as the server info that answers the hello.
                if (!command.contains("<type>3</type>"))
                    continue;
                Pages << opNums(command);
                App->Send(Answer(Pages.last()));
            }
        };
    }
};

TEST(AndroidServerPagingTest, AHundredAndTwentyOperationsGoAsFiftyFiftyAndTwenty)
{
    TListRun run(120);
    ASSERT_TRUE(run.Greet());
    int sentEvents = 0;
    QList<int> progress;
    run.Rig.App.OnContactsSent = [&](TAndroidServer *) { ++sentEvents; };
    run.Rig.App.OnContactsSendProgress = [&](int Done, int Total, bool &) {
        progress << Done;
        EXPECT_EQ(Total, 120);
    };
    run.Play([](const QList<qint64> &Numbers) { return statuses(3, Numbers); });
    // Taken as the base because the test should not depend on where the numbering starts.
    const qint64 before = run.Rig.App.OpNum;
    run.Rig.App.SendList(3, run.Rig.App.ContactOps, run.Rig.App.OnContactsSendProgress, true);
    EXPECT_FALSE(run.Rig.App.Waiting);
    ASSERT_EQ(run.Pages.size(), 3);
    EXPECT_EQ(run.Pages[0].size(), 50);
    EXPECT_EQ(run.Pages[1].size(), 50);
    EXPECT_EQ(run.Pages[2].size(), 20);
    // The second page's first record is written with 50 settled and the third's with 100, so no
    // page is built ahead of the replies.
    EXPECT_EQ(run.SettledBefore, (QList<int>{0, 50, 100})) << "each page after the reply to the one before";
    // Running totals, one call per page: 50, 50 + 50, 100 + 20.
    EXPECT_EQ(progress, (QList<int>{50, 100, 120}));
    EXPECT_EQ(run.Pages[0].first(), before + 1);
    EXPECT_EQ(run.Pages[2].last(), before + 120);
    // Numbering runs on across pages without gaps, one number per operation.
    EXPECT_EQ(run.Rig.App.OpNum, before + 120);
    EXPECT_TRUE(run.Rig.App.ContactOps.Pending.empty());
    EXPECT_EQ(sentEvents, 1);
    EXPECT_EQ(run.settled(), 120);
}

TEST(AndroidServerPagingTest, AStatusForAnOperationNotPendingIsIgnored)
{
    TListRun run(3);
    ASSERT_TRUE(run.Greet());
    // Unknown numbers, one that is no number, and each real one twice.
    run.Play([](const QList<qint64> &Numbers) {
        // Numbers + Numbers joins the list to itself, so three operations get six statuses. The
        // first three settle them; the other three find nothing pending.
        return statuses(3, Numbers + Numbers,
                        "<status><opNum>999999</opNum><code>0</code></status>"
                        "<status><opNum>x</opNum><code>0</code></status><status><code>0</code></status>");
    });
    run.Rig.App.SendList(3, run.Rig.App.ContactOps, nullptr, true);
    ASSERT_EQ(run.Pages.size(), 1);
    for (const auto &record : run.Records)
        EXPECT_EQ(record->Settled, 1);
    EXPECT_TRUE(run.Rig.App.ContactOps.Pending.empty());
}

// Sixty records make pages of 50 and 10. Each reply lacks one status, which does not hold back the
// second page but leaves 1 + 1 = 2 operations pending at the end.
TEST(AndroidServerPagingTest, AnAppThatLeavesOperationsUnansweredIsCutOffAfterTwoMinutes)
{
    TListRun run(60);
    ASSERT_TRUE(run.Greet());
    // The first status of each page never comes.
    run.Play([&](const QList<qint64> &Numbers) {
        run.Rig.Now += 1000;
        return statuses(3, Numbers.mid(1));
    });
    // A copy of the handler Play installed, taken before the next line replaces it, so that the
    // new one can call it.
    const auto play = run.Rig.App.OnProcessMessages;
    run.Rig.App.OnProcessMessages = [&] {
        play();
        // Once both pages have been answered, every pass of the wait adds a minute, so the limit
        // of 120 seconds is passed after a few passes without real waiting.
        if (run.Pages.size() == 2)
            run.Rig.Now += 60 * 1000;
    };
    // Must return although two operations are never answered; the timeout is what ends its wait.
    run.Rig.App.SendList(3, run.Rig.App.ContactOps, nullptr, true);
    EXPECT_EQ(run.Pages.size(), 2);
    EXPECT_EQ(run.Rig.App.ContactOps.Pending.size(), 2u);
    EXPECT_EQ(run.Rig.Logged("sent no replies within 120 seconds: connection closed"), 1)
        << run.Rig.Lines.join('\n').toStdString();
    EXPECT_FALSE(run.Rig.App.IsClientConnected());
    EXPECT_FALSE(run.Rig.App.Waiting);
}

} // namespace
