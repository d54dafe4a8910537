#include "mail/model/mail_events.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

class MailEventsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Receivers die with the test; whatever they left queued is dropped with them.
        QCoreApplication::processEvents();
    }
    TMailEvents &events = TMailEvents::Instance();
};

TEST_F(MailEventsTest, NothingIsPostedWithoutAReceiver)
{
    EXPECT_FALSE(events.HasReceiver(TMailEventKind::meListReload));
    EXPECT_FALSE(events.PostListReload(7));
}

TEST_F(MailEventsTest, EightPostingThreadsReachTheReceiverOnItsThread)
{
    constexpr int Threads = 8;
    constexpr int PerThread = 500;
    QObject window;
    std::map<qint64, int> countsByFolder;
    int total = 0;
    bool allOnUiThread = true;
    QEventLoop loop;
    events.SetReceiver(TMailEventKind::meFolderChanged, &window, [&](const TMailEvent &event) {
        allOnUiThread = allOnUiThread && QThread::currentThread() == window.thread();
        EXPECT_EQ(event.Kind, TMailEventKind::meFolderChanged);
        EXPECT_EQ(event.A, 0);
        ++countsByFolder[event.B];
        if (++total == Threads * PerThread)
            loop.quit();
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < Threads; ++t)
        posters.emplace_back([this, t] {
            for (int i = 0; i < PerThread; ++i)
                events.PostFolderChanged(0, 100 + t);
        });
    for (std::thread &poster : posters)
        poster.join();
    if (total < Threads * PerThread)
        loop.exec();
    EXPECT_TRUE(allOnUiThread);
    EXPECT_EQ(total, Threads * PerThread);
    for (int t = 0; t < Threads; ++t)
        EXPECT_EQ(countsByFolder[100 + t], PerThread);
}

TEST_F(MailEventsTest, AReceiverDestroyedWhileEventsWaitGetsNone)
{
    int delivered = 0;
    auto pane = std::make_unique<QObject>();
    events.SetReceiver(TMailEventKind::meTodayNewMail, pane.get(), [&](const TMailEvent &) { ++delivered; });
    // Posters keep going while the receiver goes away on the user-interface thread.
    std::atomic<bool> stop{false};
    std::atomic<int> accepted{0};
    std::vector<std::thread> posters;
    for (int t = 0; t < 8; ++t)
        posters.emplace_back([&] {
            while (!stop.load())
                if (events.PostTodayNewMail(5))
                    ++accepted;
        });
    while (accepted.load() < 1000)
        QThread::yieldCurrentThread();
    pane.reset();
    stop = true;
    for (std::thread &poster : posters)
        poster.join();
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(events.HasReceiver(TMailEventKind::meTodayNewMail));
    EXPECT_FALSE(events.PostTodayNewMail(5));
}

TEST_F(MailEventsTest, EachKindGoesToItsOwnReceiver)
{
    QObject mailView, mainWindow;
    std::vector<TMailEvent> seenByView, seenByMain;
    const auto toView = [&](const TMailEvent &event) { seenByView.push_back(event); };
    events.SetReceiver(TMailEventKind::meListReload, &mailView, toView);
    events.SetReceiver(TMailEventKind::meMessageChanged, &mailView, toView);
    events.SetReceiver(TMailEventKind::meUnreadChanged, &mainWindow,
                       [&](const TMailEvent &event) { seenByMain.push_back(event); });
    const qint64 messageId = 0x0700112233445566;
    EXPECT_TRUE(events.PostListReload(123));
    EXPECT_TRUE(events.PostMessageChanged(messageId));
    EXPECT_TRUE(events.PostUnreadChanged());
    EXPECT_TRUE(seenByView.empty()); // queued, not run inside Post
    QCoreApplication::processEvents();
    ASSERT_EQ(seenByView.size(), 2u);
    EXPECT_EQ(seenByView[0].Kind, TMailEventKind::meListReload);
    EXPECT_EQ(seenByView[0].A, 123);
    EXPECT_EQ(seenByView[1].Kind, TMailEventKind::meMessageChanged);
    EXPECT_EQ(seenByView[1].A, messageId);
    ASSERT_EQ(seenByMain.size(), 1u);
    EXPECT_EQ(seenByMain[0].Kind, TMailEventKind::meUnreadChanged);

    events.ClearReceiver(TMailEventKind::meListReload, &mainWindow); // not its receiver: stays
    EXPECT_TRUE(events.HasReceiver(TMailEventKind::meListReload));
    events.ClearReceiver(TMailEventKind::meListReload, &mailView);
    EXPECT_FALSE(events.PostListReload(1));
}

TEST_F(MailEventsTest, ANewReceiverReplacesTheOldOneAndOutlivesIt)
{
    int oldSeen = 0, newSeen = 0;
    auto oldPane = std::make_unique<QObject>();
    QObject newPane;
    events.SetReceiver(TMailEventKind::meTodayNewMail, oldPane.get(), [&](const TMailEvent &) { ++oldSeen; });
    events.SetReceiver(TMailEventKind::meTodayNewMail, &newPane, [&](const TMailEvent &) { ++newSeen; });
    oldPane.reset(); // must not unregister the new receiver
    EXPECT_TRUE(events.PostTodayNewMail(9));
    QCoreApplication::processEvents();
    EXPECT_EQ(oldSeen, 0);
    EXPECT_EQ(newSeen, 1);
}

} // namespace
