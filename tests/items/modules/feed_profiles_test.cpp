// Removing and renaming calendar subscriptions through their sync profiles, against a database
// made from the schema script.

#include "items/modules/calendar_list.h"
#include "items/modules/feed_profiles.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"
#include "tests/items/fresh_database.h"

#include "items/core/sync_profiles.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

// The hook stands in for stopping real sync threads and notes each id it is given, so a test can
// compare the profiles stopped with the profiles deleted.
class FeedProfiles : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The hook holds this fixture's address, so it must be taken away again before the fixture
        // ends.
        SetStopSyncThreadHook([this](int id) { stopped << id; });
    }
    void TearDown() override
    {
        SetStopSyncThreadHook({});
        FreshDatabaseTest::TearDown();
    }
    // The parameters are text with one Name=Value per line, separated by CR LF. Which feed a
    // profile belongs to is written there and nowhere else in these tests.
    qint32 profile(const QString &name, const QString &params)
    {
        TThreadParamList list(fresh.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stiCalFeed);
        p->SetName(name);
        p->SetURL(QStringLiteral("https://feeds.example.org/") + name);
        p->Params().SetText(params);
        p->Store(false);
        return p->idThreadParam();
    }
    // Makes the calendar without any profile; the tests tie the two together by writing the id
    // into a profile's parameters.
    qint32 calendar(const QString &name)
    {
        TCalendarList list(fresh.get());
        TCalendar *c = list.AddNew();
        c->SetName(name);
        c->SetCalendarType(ctSubscription);
        c->Store(false);
        return c->idCalendar();
    }
    qint32 todoList(const QString &name)
    {
        TToDoListInfoList lists(fresh.get());
        TTreeInfo *l = lists.AddNew();
        l->SetName(name);
        l->SetIsSubscription(true);
        l->Store(false);
        // The tree id is narrowed to 32 bits, the width in which the tests pass feed ids and write
        // them into TreeID.
        return qint32(l->idTree());
    }
    // Loads a new list on each call, so the result is what the database holds now.
    QSet<qint32> profiles()
    {
        TThreadParamList list(fresh.get());
        list.LoadAll();
        QSet<qint32> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.Get(i)->idThreadParam();
        return ids;
    }
    bool calendarExists(qint32 id)
    {
        return fresh->ReadFieldAsInteger(
                   QStringLiteral("select count(*) from Calendars where idCalendar=:P0"), id) == 1;
    }
    // A list keeps order and repeats. The test below compares it as a set, so a profile stopped
    // twice would go unnoticed there.
    QList<int> stopped;
};

TEST_F(FeedProfiles, DeletingRemovesExactlyTheProfilesThatNameTheFeed)
{
    const qint32 feed = calendar(QStringLiteral("Holidays"));
    const qint32 otherFeed = calendar(QStringLiteral("Football"));
    const qint32 byCalendar =
        profile(QStringLiteral("by-calendar"), QStringLiteral("idCalendar=%1\r\nColor=255").arg(feed));
    // The same number under TreeID names the feed as well, so this profile must go together with
    // the one above.
    const qint32 byTree = profile(QStringLiteral("by-tree"), QStringLiteral("TreeID=%1").arg(feed));
    const qint32 other = profile(QStringLiteral("other"), QStringLiteral("idCalendar=%1").arg(otherFeed));
    // Ids that merely begin or end with the feed's digits name another feed.
    const qint32 longer =
        profile(QStringLiteral("longer"), QStringLiteral("idCalendar=") + QString::number(feed) + u'0');
    // The right number under another key: a search for the bare digits would wrongly take this
    // profile too.
    const qint32 elsewhere = profile(QStringLiteral("elsewhere"), QStringLiteral("CategoryID=%1").arg(feed));

    // True means that at least one profile was removed; the second call finds none and returns
    // false.
    EXPECT_TRUE(DeleteFeedSyncProfiles(*fresh, feed));
    // With a feed id of 12, the profile holding idCalendar=120 must survive, so the whole value
    // has to match and not its beginning.
    EXPECT_EQ(profiles(), (QSet<qint32>{other, longer, elsewhere}));
    EXPECT_EQ(QSet<int>(stopped.begin(), stopped.end()), (QSet<int>{byCalendar, byTree}));
    EXPECT_FALSE(calendarExists(feed)) << "the profile with a colour made the calendar";
    EXPECT_TRUE(calendarExists(otherFeed));

    // Emptied so that the check below sees just the stops made by the next two calls.
    stopped.clear();
    EXPECT_FALSE(DeleteFeedSyncProfiles(*fresh, feed)) << "nothing names it any more";
    // An id of 0 names no feed and must delete nothing.
    EXPECT_FALSE(DeleteFeedSyncProfiles(*fresh, 0));
    EXPECT_TRUE(stopped.isEmpty());
    EXPECT_EQ(profiles().size(), 3);
}

TEST_F(FeedProfiles, RenamingReachesProfileCalendarAndToDoList)
{
    const qint32 feed = calendar(QStringLiteral("Holidays"));
    const qint32 list = todoList(QStringLiteral("Holiday tasks"));
    const qint32 calendarProfile =
        profile(QStringLiteral("Holidays"), QStringLiteral("idCalendar=%1\r\nColor=255").arg(feed));
    const qint32 listProfile =
        profile(QStringLiteral("Holiday tasks"), QStringLiteral("TreeID=%1").arg(list));
    // Names the id next to the feed's, to show that the update stays with the exact id.
    const qint32 other = profile(QStringLiteral("Untouched"), QStringLiteral("idCalendar=%1").arg(feed + 1));
    // Profiles keep the colour as decimal text, so 0x808000 is expected there as 8421376.
    constexpr qint32 Teal = 0x808000;

    const struct
    {
        const char *name;
        qint32 id, profile;
        QString newName;
    } cases[] = {
        {"calendar feed", feed, calendarProfile, QStringLiteral("Public holidays ✓")},
        {"to-do list feed", list, listProfile, QStringLiteral("Feiertage")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One call takes either kind of id, a calendar's or a to-do list's, and must reach both
        // the profile and the container it names.
        UpdateFeedNameAndColor(*fresh, c.id, c.newName, Teal);
        // The write transaction must be finished on return; one left open would draw the caller's
        // next writes into it.
        EXPECT_FALSE(fresh->InTransaction(1));
        TThreadParamList profiles(fresh.get());
        profiles.Load(c.profile);
        ASSERT_EQ(profiles.Count(), 1);
        EXPECT_EQ(profiles.Get(0)->Name(), c.newName);
        // The calendar's profile had Color=255, which is replaced; the list's profile had no Color
        // line, so here it has to be added.
        EXPECT_EQ(profiles.Get(0)->Params().Value(QStringLiteral("Color")), QString::number(Teal));
    }

    // Read through a new list, so the tick mark in the name has made the way into the table and
    // back.
    TCalendarList calendars(fresh.get());
    calendars.Load(QString::number(feed));
    ASSERT_EQ(calendars.Count(), 1);
    EXPECT_EQ(calendars.Get(0)->Name(), QStringLiteral("Public holidays ✓"));
    EXPECT_EQ(calendars.Get(0)->Color(), Teal);

    TToDoListInfoList lists(fresh.get());
    lists.Load(QString::number(list));
    ASSERT_EQ(lists.Count(), 1);
    EXPECT_EQ(lists.Items(0)->Name(), QStringLiteral("Feiertage"));
    EXPECT_EQ(lists.Items(0)->Color(), Teal);
    EXPECT_TRUE(lists.Items(0)->IsSubscription()) << "still read-only as a subscription";

    TThreadParamList untouched(fresh.get());
    untouched.Load(other);
    ASSERT_EQ(untouched.Count(), 1);
    EXPECT_EQ(untouched.Get(0)->Name(), QStringLiteral("Untouched"));
    // This profile was made without a colour, so an empty value shows that it was not touched.
    EXPECT_TRUE(untouched.Get(0)->Params().Value(QStringLiteral("Color")).isEmpty());
}

TEST_F(FeedProfiles, AContainerParameterThatIsNoNumberRenamesNothingElse)
{
    const qint32 feed = calendar(QStringLiteral("Holidays"));
    // Gives the loop at the end a list that could be renamed by mistake.
    todoList(QStringLiteral("Errands"));
    // The calendar id is good but the TreeID is no number. Put into a where clause as it stands,
    // the text would be a condition true for every row, and every to-do list would take the new
    // name.
    const qint32 damaged =
        profile(QStringLiteral("damaged"), QStringLiteral("idCalendar=%1\r\nTreeID=1 or 1=1").arg(feed));
    UpdateFeedNameAndColor(*fresh, feed, QStringLiteral("Renamed"), 1);
    TThreadParamList profiles(fresh.get());
    profiles.Load(damaged);
    ASSERT_EQ(profiles.Count(), 1);
    // The bad TreeID does not stop the rest: the profile is still found by its calendar id and
    // renamed.
    EXPECT_EQ(profiles.Get(0)->Name(), QStringLiteral("Renamed"));
    TToDoListInfoList lists(fresh.get());
    lists.Load();
    // Without a list the loop would check nothing and the test would pass for no reason.
    ASSERT_GT(lists.Count(), 0);
    for (int i = 0; i < lists.Count(); ++i)
        EXPECT_NE(lists.Items(i)->Name(), QStringLiteral("Renamed"));
}

} // namespace
