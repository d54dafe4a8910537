/*
 * Exercises the usage statistics sender against local web peers that log the requests they get.
 * Each fixture test posts through its own TUsageStats with a date set by hand, waits for the posts
 * to finish, then reads its messages back from the shared log. The wait has to come before the
 * read, since a post may still be under way when the call returns.
 */
#include "app/utils/usage_stats.h"

#include "web_peers.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

class UsageStats : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { peers = new WebPeers; }
    static void TearDownTestSuite()
    {
        delete peers;
        peers = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp makes the test body be skipped, so nothing is posted to peers
        // that are not running.
        ASSERT_TRUE(peers->started()) << "the local web peers did not start";
        settings.StoreStatistics = true;
        settings.VersionText = "12.5 77";
        settings.InstallId = 4242;
        // Each test posts to its own path so that the shared log tells them apart.
        settings.Endpoint =
            peers->url("/api/1.0/?test=") +
            QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // The JSON messages this test posted, oldest first, with their raw text.
    QList<std::pair<QJsonObject, QString>> posted() const
    {
        QList<std::pair<QJsonObject, QString>> out;
        for (const auto &entry : peers->log()) {
            const QJsonObject o = entry.toObject();
            // The logged path must include the query, because the endpoint ends with the test name
            // and a bare path would not match its end.
            if (o.value("method").toString() != "POST" ||
                !settings.Endpoint.endsWith(o.value("path").toString()))
                continue;
            EXPECT_EQ(o.value("contentType").toString(), "application/json; charset=UTF-8");
            const QString body = o.value("body").toString();
            out.append({QJsonDocument::fromJson(body.toUtf8()).object(), body});
        }
        return out;
    }

    static WebPeers *peers;
    TUsageStatsSettings settings;
    QDate day{2026, 3, 14};
    // The clock reads day through this on each call, so changing day moves the sender to another
    // date. day is declared first and thus set before the clock can run.
    TUsageStats stats{[this] { return day; }};
};
WebPeers *UsageStats::peers = nullptr;

TEST_F(UsageStats, NothingLeavesUnlessTurnedOnAndOnline)
{
    TUsageStatsSettings defaults;
    EXPECT_FALSE(defaults.StoreStatistics);
    defaults.Endpoint = settings.Endpoint;
    EXPECT_FALSE(stats.PostUsageEvent("Module", "1", "", defaults));
    // This copy has statistics on and a valid endpoint, so Offline alone must stop the post.
    TUsageStatsSettings offline = settings;
    offline.Offline = true;
    EXPECT_FALSE(stats.PostUsageEvent("Module", "1", "", offline));
    EXPECT_EQ(stats.SentTodayCount(), 0);
    ASSERT_TRUE(stats.WaitForPosts(10000));
    EXPECT_TRUE(posted().isEmpty());
}

TEST_F(UsageStats, InitOnceThenEventsOncePerDay)
{
    EXPECT_TRUE(stats.PostUsageEvent("Import", "vCard", QString::fromUtf8("Müller"), settings));
    ASSERT_TRUE(stats.WaitForPosts(10000));
    // The text does not make an event new: name and value match the first call, so "again" is
    // refused, while the new value "CSV" below passes.
    EXPECT_FALSE(stats.PostUsageEvent("Import", "vCard", "again", settings));
    EXPECT_TRUE(stats.PostUsageEvent("Import", "CSV", "", settings));
    ASSERT_TRUE(stats.WaitForPosts(10000));

    const auto messages = posted();
    // Two accepted calls give three messages, as the first one also sends init.
    ASSERT_EQ(messages.size(), 3);
    const QJsonObject init = messages[0].first;
    EXPECT_EQ(init.value("name").toString(), "init");
    EXPECT_EQ(init.value("params").toObject().value("iduser").toInt(), 4242);
    EXPECT_EQ(init.value("params").toObject().value("computerhash").toInt(), 4242);

    const QJsonObject first = messages[1].first.value("params").toObject();
    EXPECT_EQ(messages[1].first.value("name").toString(), "event");
    EXPECT_EQ(first.value("iduser").toInt(), 4242);
    EXPECT_EQ(first.value("prog").toString(), "QRVLMail");
    EXPECT_EQ(first.value("progversion").toString(), "12.5 77");
    EXPECT_EQ(first.value("eventname").toString(), "Import");
    EXPECT_EQ(first.value("eventvalue").toString(), "vCard");
    EXPECT_EQ(first.value("eventtext").toString(), QString::fromUtf8("Müller"));
    EXPECT_TRUE(messages[1].second.contains("\\u00fc")) << "non-ASCII text goes out as \\u escapes";

    const QJsonObject second = messages[2].first.value("params").toObject();
    EXPECT_EQ(second.value("eventvalue").toString(), "CSV");
    // An empty text drops the key instead of sending an empty string.
    EXPECT_FALSE(second.contains("eventtext"));
}

TEST_F(UsageStats, NextDaySendsAgainAndForgetsTheOldDay)
{
    EXPECT_TRUE(stats.PostUsageEvent("Sync", "", "", settings));
    EXPECT_TRUE(stats.PostUsageEvent("Backup", "", "", settings));
    // The init sent along with the first event is not counted.
    EXPECT_EQ(stats.SentTodayCount(), 2);
    day = day.addDays(1);
    EXPECT_TRUE(stats.PostUsageEvent("Sync", "", "", settings));
    EXPECT_EQ(stats.SentTodayCount(), 1);
    ASSERT_TRUE(stats.WaitForPosts(10000));
    int syncEvents = 0;
    for (const auto &m : posted())
        syncEvents += m.first.value("params").toObject().value("eventname").toString() == "Sync";
    EXPECT_EQ(syncEvents, 2);
}

TEST_F(UsageStats, EmptyNamePostsOnlyTheDueInit)
{
    EXPECT_TRUE(stats.PostUsageEvent("", "", "", settings));
    ASSERT_TRUE(stats.WaitForPosts(10000));
    day = day.addDays(1);
    // True does not mean that a message went out: the second day adds none, as init is not due
    // again with a new date.
    EXPECT_TRUE(stats.PostUsageEvent("", "", "", settings));
    ASSERT_TRUE(stats.WaitForPosts(10000));
    const auto messages = posted();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].first.value("name").toString(), "init");
}

TEST(UsageStatsVersion, BuildNumberOnlyForReleases)
{
    // The build number is added when it is not zero and the version has no suffix such as "Beta 2"
    // or "RC1".
    EXPECT_EQ(UsageVersionText("12.5", 301), "12.5 301");
    EXPECT_EQ(UsageVersionText("12.5", 0), "12.5");
    EXPECT_EQ(UsageVersionText("12.5 Beta 2", 301), "12.5 Beta 2");
    EXPECT_EQ(UsageVersionText("12.5 RC1", 301), "12.5 RC1");
}

} // namespace
