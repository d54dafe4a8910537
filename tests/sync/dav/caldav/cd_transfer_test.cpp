// The item lists of a calendar and their transfers: lookups and answer parsing without a server,
// then listing, parallel multiget, store and delete against radicale and xandikos, and the
// scripted origin for busy servers, answers without data and answers that are no multistatus.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "app/core/exception.h"
#include "app/utils/internet_http.h"
#include "tests/sync/dav/caldav/cd_peers.h"
#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <stdexcept>
#include <string_view>

#include <unistd.h>

namespace {

// The root element binds the D and C prefixes that the fragments of ctrResponse and ctrData use
// undeclared, so neither fragment parses as namespaced XML without this wrapper.
QByteArray ctrAnswer(const QString &responses)
{
    return (QStringLiteral("<?xml version=\"1.0\"?><D:multistatus xmlns:D=\"DAV:\" "
                           "xmlns:C=\"urn:ietf:params:xml:ns:caldav\">") +
            responses + QStringLiteral("</D:multistatus>"))
        .toUtf8();
}

// The data goes in as raw markup: an empty string gives an answer with an entity tag and a date
// but no calendar-data element. Nothing is escaped here, so an href with an ampersand would make
// the document malformed. The three-argument arg() fills the markers in one pass, so a percent
// sign in an href is not taken for a marker.
QString ctrResponse(const QString &href, const QString &etag, const QString &data)
{
    return QStringLiteral("<D:response><D:href>%1</D:href><D:propstat><D:prop><D:getetag>%2</D:getetag>"
                          "<D:getlastmodified>Sun, 06 Nov 1994 08:49:37 GMT</D:getlastmodified>%3</D:prop>"
                          "<D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>")
        .arg(href, etag, data);
}

// The component name fills both BEGIN and END, so the two match; VEVENT or VTODO decides whether
// the parser adds to the events or to the tasks.
QString ctrData(const QString &component, const QString &uid, const QString &summary)
{
    return QStringLiteral(
               "<C:calendar-data>BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:%1\r\nUID:%2\r\n"
               "DTSTART:20260301T090000Z\r\nSUMMARY:%3\r\nEND:%1\r\nEND:VCALENDAR\r\n</C:calendar-data>")
        .arg(component, uid, summary);
}

// Sockets this process holds open: a worker whose client is not freed with it keeps one.
int ctrOpenSockets()
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // The entries are symbolic links whose targets, such as socket:[123], are no files on disk. Qt
    // lists such dangling links only with QDir::System; without it the sockets would be missed.
    for (const QString &name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray path = QFile::encodeName(fds.filePath(name));
        // readlink writes no terminator, so the buffer starts zeroed and its last byte is never
        // offered. The descriptor that listed the directory is closed by now; its link fails with
        // -1 and is not counted.
        if (readlink(path.constData(), target, sizeof target - 1) > 0)
            count += std::string_view(target).starts_with("socket:");
    }
    return count;
}

// Two tasks share an href, at index 0 and 1, and both lookups must give the later one. An index
// outside the list raises, whether negative or equal to the count.
TEST(CdTransfer, LookupsFindTheLastMatchAndBadIndexesRaise)
{
    TCDCalendar calendar;
    TCDTask *first = calendar.AddTask();
    first->SetHref(QStringLiteral("http://h/c/one.ics"));
    TCDTask *second = calendar.AddTask();
    second->SetHref(QStringLiteral("http://h/c/one.ics"));
    calendar.AddTask()->SetHref(QStringLiteral("http://h/c/two.ics"));
    EXPECT_EQ(calendar.FindTaskByHref(second->Href), second);
    // The comparison respects case, so the same href in capitals finds nothing.
    EXPECT_EQ(calendar.FindTaskByHref(second->Href.toUpper()), nullptr);
    EXPECT_EQ(calendar.IndexOfTaskFileName(second->GetFileName()), 1);
    EXPECT_EQ(calendar.IndexOfTaskFileName(QStringLiteral("none")), -1);
    EXPECT_EQ(calendar.GetTaskCount(), 3);
    EXPECT_EQ(calendar.GetTask(0), first);
    EXPECT_THROW(calendar.GetTask(3), std::out_of_range);
    EXPECT_THROW(calendar.GetEvent(-1), std::out_of_range);
    EXPECT_THROW(calendar.GetItem(0), std::out_of_range);
}

// One answer document carries four cases: an event already known, a new to-do, the collection's
// own entry and an item without data. The parser is called directly, so no server is needed.
TEST(CdTransfer, AnswersFillEventsAndTasksAndMarkListedItems)
{
    TCDCalendar calendar;
    // The listed item and the known event are separate objects in separate lists, tied only by an
    // equal href. The answer fills the event and just marks the item as Loaded.
    TCDItem *listed = calendar.AddItem();
    listed->Href = QStringLiteral("/c/ev.ics");
    TCDEvent *known = calendar.AddEvent();
    known->Href = QStringLiteral("/c/ev.ics");
    calendar.ParseMultigetResponse(ctrAnswer(
        ctrResponse(QStringLiteral("/c/ev.ics"), QStringLiteral("\"1\""),
                    ctrData(QStringLiteral("VEVENT"), QStringLiteral("ev"), QStringLiteral("Meeting"))) +
        ctrResponse(QStringLiteral("/c/todo.ics"), QStringLiteral("\"2\""),
                    ctrData(QStringLiteral("VTODO"), QStringLiteral("todo"), QStringLiteral("Chore"))) +
        ctrResponse(QStringLiteral("/c/"), QString(), QString()) +
        ctrResponse(QStringLiteral("/c/gone.eml"), QStringLiteral("\"3\""), QString())));

    // The known event is updated in place; the to-do is new; the collection itself is skipped;
    // the answer without data is an event that is asked again.
    ASSERT_EQ(calendar.GetEventCount(), 2);
    // Read through the pointer taken before the parse, which shows that the object was filled and
    // not replaced.
    EXPECT_EQ(known->Summary, QStringLiteral("Meeting"));
    EXPECT_EQ(known->ETag, QStringLiteral("\"1\""));
    EXPECT_FALSE(known->DataMissing);
    EXPECT_GT(known->LastModified, 0);
    EXPECT_TRUE(listed->Loaded);
    ASSERT_EQ(calendar.GetTaskCount(), 1);
    EXPECT_EQ(calendar.GetTask(0)->Summary, QStringLiteral("Chore"));
    TCDEvent *missing = calendar.FindEventByHref(QStringLiteral("/c/gone.eml"));
    ASSERT_NE(missing, nullptr);
    EXPECT_TRUE(missing->DataMissing);
    EXPECT_TRUE(missing->NeedsMultiget);
    // The extension comes from the hrefs in the answer: two .ics items came first, and the last
    // item, gone.eml, leaves its own.
    EXPECT_EQ(calendar.ItemExt, QStringLiteral(".eml"));

    // Well-formed XML with another root and text that is no XML at all must both raise. CstRaised
    // gives the exception's text, or an empty string when nothing was raised.
    EXPECT_FALSE(CstRaised([&] { calendar.ParseMultigetResponse("<html>busy</html>"); }).isEmpty());
    EXPECT_FALSE(CstRaised([&] { calendar.ParseMultigetResponse("not xml at all"); }).isEmpty());
}

// LoadItemList empties the lists before it looks at the URL, so even a failed call discards the
// events and items held so far.
TEST(CdTransfer, EmptyBaseURLRaisesAfterTheListsAreEmptied)
{
    TCDCalendar calendar;
    calendar.AddEvent();
    calendar.AddItem();
    EXPECT_EQ(CstRaised([&] { calendar.LoadItemList(); }), QStringLiteral("Base URL can not be empty"));
    EXPECT_EQ(calendar.GetEventCount(), 0);
    EXPECT_EQ(calendar.GetItemCount(), 0);
}

// Tests on this fixture reach the real servers through peers->at(server, path) and the scripted
// origin through script(path); seen(path) returns the requests which that origin recorded.
class CdTransferServer : public CstPeerTest
{
protected:
    // A listed entry flagged for the next multiget.
    static void flag(TCDCalendar &calendar, const QString &href)
    {
        // The entry has no entity tag and did not come from a listing, so a test can choose
        // exactly which hrefs are requested, including ones that the server would never list.
        TCDItem *item = calendar.AddItem();
        item->Href = href;
        item->NeedsMultiget = true;
    }
};

const char *const ctrServers[] = {"radicale", "xandikos"};

// An event stored twice on the server and a pending copy of it with the first entity tag (in etag),
// which the server refuses with 412.
TCDEvent *ctrStaleCopy(TCDCalendar &calendar, QString &etag)
{
    // Store(false) sends at once and Store(true) only marks the event for the next StoreEvents.
    // The second store gives the resource a new tag, so the one saved after the first is out of
    // date.
    TCDEvent *event = calendar.AddEvent();
    event->SetSummary(QStringLiteral("first"));
    event->Store(false);
    etag = event->ETag;
    event->SetSummary(QStringLiteral("second"));
    event->Store(false);
    TCDEvent *stale = calendar.AddEvent();
    // The copy shares the Href with the original and claims to exist on the server, so its store
    // is a replacement bound to the old tag. The calendar now holds two events for one resource;
    // both belong to its list.
    stale->SetICalText(event->GetICalText());
    stale->Href = event->Href;
    stale->ETag = etag;
    stale->ExistsOnServer = true;
    stale->Store(true);
    return stale;
}

// The whole life of a collection runs in one test, each stage building on the state the previous
// one left: store, list, fetch, delete some, change some, delete the rest.
TEST_F(CdTransferServer, HundredsStoredListedFetchedChangedAndDeletedInParallel)
{
    const int count = 300;
    for (const char *server : ctrServers) {
        SCOPED_TRACE(server);
        auto base = CstClient(peers->at(server, QStringLiteral("/")));
        auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Many"), 0, clNone)->Href);

        for (int i = 0; i < count; ++i) {
            TCDEvent *event = calendar->AddEvent();
            // The markup characters must survive the way to the server and back inside the XML
            // answer; the check on event 299 below reads them again.
            event->SetSummary(QStringLiteral("event %1 & <more>").arg(i));
            event->Store(true);
        }
        TCDTask *task = calendar->AddTask();
        task->SetSummary(QStringLiteral("the one task"));
        task->Store(true);
        std::vector<int> progressDone;
        // The total is 300 although a task is pending too, because StoreEvents covers the event
        // list alone.
        calendar->OnProgress = [&](TCDCalendar *sender, int done, int total, bool &) {
            EXPECT_EQ(sender, calendar.get());
            EXPECT_EQ(total, count);
            progressDone.push_back(done);
        };
        calendar->StoreEvents(4);
        // The handler expects a total of 300, which the following run over a single task would not
        // meet.
        calendar->OnProgress = nullptr;
        calendar->StoreTasks(2);
        ASSERT_FALSE(progressDone.empty());
        // Equal neighbours pass: progress may repeat a value but must not go backwards.
        EXPECT_TRUE(std::is_sorted(progressDone.begin(), progressDone.end()));
        for (const auto &event : calendar->Events()) {
            EXPECT_FALSE(event->Modified);
            EXPECT_TRUE(event->ExistsOnServer);
            EXPECT_TRUE(event->StoreResult.isEmpty());
        }

        // Listing replaces the contents of the calendar: afterwards there are 301 items (300
        // events and the to-do) and no events, so event pointers from before this call must not be
        // used.
        calendar->LoadItemList();
        ASSERT_EQ(calendar->GetItemCount(), count + 1);
        EXPECT_EQ(calendar->GetEventCount(), 0);
        for (int i = 0; i < calendar->GetItemCount(); ++i) {
            TCDItem *item = calendar->GetItem(i);
            EXPECT_TRUE(item->DataMissing && item->ExistsOnServer);
            EXPECT_FALSE(item->ETag.isEmpty());
            item->NeedsMultiget = true;
        }
        if (QByteArray(server) == "radicale") // xandikos lists no getlastmodified
            EXPECT_GT(calendar->GetItem(0)->LastModified, 0);
        // 301 flagged items in batches of 50 make seven requests, six full ones and one with a
        // single href, shared by four workers.
        calendar->MultigetItems(4, 50);
        ASSERT_EQ(calendar->GetEventCount(), count);
        ASSERT_EQ(calendar->GetTaskCount(), 1);
        EXPECT_EQ(calendar->GetTask(0)->Summary, QStringLiteral("the one task"));
        // A set of summaries shows that the parallel answers were not mixed up: had two events
        // received the same text, its size would be below 300.
        QSet<QString> summaries;
        for (const auto &event : calendar->Events()) {
            EXPECT_FALSE(event->DataMissing);
            EXPECT_FALSE(event->NeedsMultiget);
            summaries.insert(event->Summary);
        }
        EXPECT_EQ(summaries.size(), count);
        EXPECT_TRUE(summaries.contains(QStringLiteral("event 299 & <more>")));
        for (int i = 0; i < calendar->GetItemCount(); ++i)
            EXPECT_TRUE(calendar->GetItem(i)->Loaded) << calendar->GetItem(i)->Href.toStdString();

        // A hundred listed items deleted by the workers, with their listed entity tags.
        for (int i = 0; i < 100; ++i)
            calendar->GetItem(i)->Delete(true);
        // The run removes the deleted items from the item list, 301 - 100 = 201, but leaves the
        // fetched events with the same hrefs in the event list.
        calendar->StoreItems(4);
        EXPECT_EQ(calendar->GetItemCount(), count + 1 - 100);

        // Changes of fetched events go back with their entity tags, which the answers renew.
        // The listing comes in the server's own order (xandikos: none in particular), so the one
        // to-do may sit anywhere among the items; every other listed item is a fetched event.
        std::vector<TCDEvent *> changed;
        // Going through the remaining items, not the event list, picks events that still exist on
        // the server. With a single to-do among them, the loop looks at no more than 21 items to
        // find 20 events.
        for (int i = 0; changed.size() < 20; ++i) {
            ASSERT_LT(i, calendar->GetItemCount());
            const QString href = calendar->GetItem(i)->Href;
            TCDEvent *event = calendar->FindEventByHref(href);
            if (!event) {
                // An href without an event must be the to-do; anything else means that a fetched
                // item got lost.
                ASSERT_NE(calendar->FindTaskByHref(href), nullptr) << href.toStdString();
                continue;
            }
            event->SetSummary(QStringLiteral("changed %1").arg(i));
            event->Store(true);
            changed.push_back(event);
        }
        // Copied before the run, because a successful store overwrites the event's tag with the
        // one from the answer.
        const QString oldTag = changed[0]->ETag;
        calendar->StoreEvents(4);
        EXPECT_NE(changed[0]->ETag, oldTag);
        EXPECT_FALSE(changed[0]->ETag.isEmpty());

        // All events deleted, also those already gone (a 404 counts as deleted).
        for (int i = 0; i < calendar->GetEventCount(); ++i)
            calendar->GetEvent(i)->Delete(true);
        calendar->GetTask(0)->Delete(true);
        // Of the 300 events, 99 or 100 are already gone from the server, depending on whether the
        // to-do was among the first hundred items.
        calendar->StoreEvents(4);
        calendar->StoreTasks(1);
        EXPECT_EQ(calendar->GetEventCount(), 0);
        EXPECT_EQ(calendar->GetTaskCount(), 0);
        // A fresh listing asks the server itself, since empty local lists would not prove that the
        // resources are gone.
        calendar->LoadItemList();
        EXPECT_EQ(calendar->GetItemCount(), 0);
        calendar->DeleteCalendar();
    }
}

struct CtrStoreRun
{
    int workers, items;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CtrStoreRun; otherwise failures show the raw bytes of the parameter.
void PrintTo(const CtrStoreRun &c, std::ostream *out)
{
    *out << c.workers << " workers, " << c.items << " items";
}

// The parameter comes in through WithParamInterface because the base already derives from
// testing::Test; TestWithParam would add a second such base.
class CdTransferStoreRun : public CdTransferServer, public ::testing::WithParamInterface<CtrStoreRun>
{
};

// Each pending event is sent, whatever the worker count, and so is each deletion afterwards.
TEST_P(CdTransferStoreRun, EveryPendingItemReachesTheServer)
{
    const CtrStoreRun c = GetParam();
    auto base = CstClient(peers->at("radicale", QStringLiteral("/")));
    auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Run"), 0, clNone)->Href);
    // The count comes from the radicale process and not from the calendar under test, so an error
    // in the calendar's own bookkeeping cannot hide a lost item.
    ASSERT_EQ(CstRadicaleItemCount(*peers->process, calendar->URL()), 0);
    for (int i = 0; i < c.items; ++i) {
        TCDEvent *event = calendar->AddEvent();
        event->SetSummary(QStringLiteral("run item %1").arg(i));
        event->Store(true);
    }
    EXPECT_EQ(CstRaised([&] { calendar->StoreEvents(c.workers); }), QString());
    EXPECT_EQ(CstRadicaleItemCount(*peers->process, calendar->URL()), c.items);
    // Unfinished events are summed up, so a broken run reports one number instead of hundreds of
    // failures.
    int left = 0;
    for (const auto &event : calendar->Events())
        left += event->Modified || !event->StoreResult.isEmpty() || !event->ExistsOnServer;
    EXPECT_EQ(left, 0);

    // Delete(true) only marks the event, so the list keeps its length during this loop; the
    // following run sends the deletions and removes the entries.
    for (const auto &event : calendar->Events())
        event->Delete(true);
    EXPECT_EQ(CstRaised([&] { calendar->StoreEvents(c.workers); }), QString());
    EXPECT_EQ(CstRadicaleItemCount(*peers->process, calendar->URL()), 0);
    EXPECT_EQ(calendar->GetEventCount(), 0);
    calendar->DeleteCalendar();
}

// One test each, so that the long ones run in different shards.
INSTANTIATE_TEST_SUITE_P(WorkersAndItems, CdTransferStoreRun,
                         ::testing::Values(CtrStoreRun{1, 10}, CtrStoreRun{1, 40}, CtrStoreRun{1, 300},
                                           CtrStoreRun{4, 10}, CtrStoreRun{4, 40}, CtrStoreRun{4, 300}),
                         [](const ::testing::TestParamInfo<CtrStoreRun> &info) {
                             // GoogleTest accepts only letters, digits and underscores here and
                             // needs unique names; four workers with 300 items become w4_items300.
                             return "w" + std::to_string(info.param.workers) + "_items" +
                                    std::to_string(info.param.items);
                         });

// The same refusal is met twice: the first run has no handler and raises it, the second has one
// and passes it there.
TEST_F(CdTransferServer, StaleEntityTagFailsTheRunOrGoesToTheHandler)
{
    for (const char *server : ctrServers) {
        SCOPED_TRACE(server);
        auto base = CstClient(peers->at(server, QStringLiteral("/")));
        auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Stale"), 0, clNone)->Href);
        // A copy with the first entity tag is refused; the run raises the item's result text.
        QString etag;
        TCDEvent *stale = ctrStaleCopy(*calendar, etag);
        // The text begins with the refused tag on a line of its own, followed by the server's
        // answer with its 412. The item keeps the same text in StoreResult and stays Modified.
        const QString raised = CstRaised([&] { calendar->StoreEvents(2); });
        EXPECT_TRUE(raised.startsWith(etag + QStringLiteral("\r\n"))) << raised.toStdString();
        EXPECT_TRUE(raised.contains(QLatin1StringView("412"))) << raised.toStdString();
        EXPECT_EQ(stale->StoreResult, raised);
        EXPECT_TRUE(stale->Modified);

        // A later run counts it as done and does not send it again; the handler takes the error.
        TCDItem *reported = nullptr;
        // With a handler set the run no longer raises. The text equals the first run's because it
        // is the stored result, not a new answer.
        calendar->OnStoreError = [&](TCDItem *item, const QString &text) {
            reported = item;
            EXPECT_EQ(text, raised);
        };
        EXPECT_EQ(CstRaised([&] { calendar->StoreEvents(2); }), QString());
        EXPECT_EQ(reported, stale);
        calendar->DeleteCalendar();
    }
}

// A refused item in the middle of a run keeps none of the others back, on one worker or several:
// each of them reaches the server and the run raises the refusal.
TEST_F(CdTransferServer, ARefusedItemInTheMiddleOfAStoreRunStopsNoOther)
{
    const int before = 12, after = 12;
    auto base = CstClient(peers->at("radicale", QStringLiteral("/")));
    // One worker has to carry on after the refusal itself; with four, the others could cover for
    // one that stopped.
    for (int workers : {1, 4}) {
        SCOPED_TRACE(testing::Message() << workers << " workers");
        auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Refusal"), 0, clNone)->Href);
        auto addPending = [&](int count, const QString &name) {
            for (int i = 0; i < count; ++i) {
                TCDEvent *event = calendar->AddEvent();
                event->SetSummary(name.arg(i));
                event->Store(true);
            }
        };
        addPending(before, QStringLiteral("before %1"));
        QString etag;
        // Called between the two batches so that the refused copy lies in the middle: 12 pending
        // events and the stored original come before it, 12 pending ones after.
        TCDEvent *stale = ctrStaleCopy(*calendar, etag);
        addPending(after, QStringLiteral("after %1"));
        // Only the original from ctrStaleCopy is on the server so far; the pending events have not
        // been sent.
        ASSERT_EQ(CstRadicaleItemCount(*peers->process, calendar->URL()), 1);

        const QString raised = CstRaised([&] { calendar->StoreEvents(workers); });
        EXPECT_TRUE(raised.startsWith(etag + QStringLiteral("\r\n"))) << raised.toStdString();
        EXPECT_TRUE(raised.contains(QLatin1StringView("412"))) << raised.toStdString();
        EXPECT_EQ(stale->StoreResult, raised);
        EXPECT_TRUE(stale->Modified);
        // 1 + 12 + 12 = 25: the refused copy adds nothing, as it shares its resource with the
        // original.
        EXPECT_EQ(CstRadicaleItemCount(*peers->process, calendar->URL()), 1 + before + after);
        int left = 0;
        for (const auto &event : calendar->Events())
            if (event.get() != stale)
                left += event->Modified || !event->StoreResult.isEmpty() || !event->ExistsOnServer;
        EXPECT_EQ(left, 0);
        calendar->DeleteCalendar();
    }
}

TEST_F(CdTransferServer, WorkersCloseTheirConnectionsWhenTheRunEnds)
{
    for (const char *server : ctrServers) {
        SCOPED_TRACE(server);
        auto base = CstClient(peers->at(server, QStringLiteral("/")));
        auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Sockets"), 0, clNone)->Href);
        // The main client keeps at most one connection to the server between its requests.
        calendar->LoadItemList();
        // Taken after a request, so that a connection kept by the main client is already counted.
        // The bound at the end still allows one socket more than this.
        const int before = ctrOpenSockets();
        // A count of zero would mean that the descriptors cannot be read, and the final comparison
        // would then pass without proving anything.
        ASSERT_GT(before, 0);
        for (int i = 0; i < 60; ++i)
            calendar->AddEvent()->Store(true);
        calendar->StoreEvents(4);
        calendar->LoadItemList();
        ASSERT_EQ(calendar->GetItemCount(), 60);
        for (int i = 0; i < calendar->GetItemCount(); ++i)
            calendar->GetItem(i)->NeedsMultiget = true;
        // 60 items in batches of five give the 12 multigets.
        calendar->MultigetItems(4, 5);
        ASSERT_EQ(calendar->GetEventCount(), 60);
        for (int i = 0; i < calendar->GetItemCount(); ++i)
            calendar->GetItem(i)->Delete(true);
        calendar->StoreItems(4);
        // 60 stores, 12 multigets and 60 deletes ran on workers of their own; none stays open.
        EXPECT_LE(ctrOpenSockets(), before + 1);
        calendar->DeleteCalendar();
    }
}

// An ampersand is legal in a URL path but has to be written as an entity in the XML body of the
// multiget; sent raw, it would make the request malformed.
TEST_F(CdTransferServer, HrefsWithMarkupCharactersAreEscapedInTheBody)
{
    for (const char *server : ctrServers) {
        SCOPED_TRACE(server);
        auto base = CstClient(peers->at(server, QStringLiteral("/")));
        auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Marks"), 0, clNone)->Href);
        TCDEvent *event = calendar->AddEvent();
        event->SetSummary(QStringLiteral("ampersand"));
        // Setting Href before the first store fixes the resource name, which would otherwise not
        // contain the character under test.
        event->Href = calendar->URL() + QStringLiteral("a&b.ics");
        event->Store(false);
        // The flagged href is the bare path while the stored event holds the full URL. The two do
        // not match, so the fetched event is added as a second one, at index 1, instead of
        // updating the first.
        flag(*calendar, QUrl(calendar->URL()).path() + QStringLiteral("a&b.ics"));
        EXPECT_EQ(CstRaised([&] { calendar->MultigetItems(1, 10); }), QString());
        ASSERT_EQ(calendar->GetEventCount(), 2);
        EXPECT_EQ(calendar->GetEvent(1)->Summary, QStringLiteral("ampersand"));
        calendar->DeleteCalendar();
    }
}

struct CtrScripted
{
    // Serves three times: as the address of the calendar, as the start of the item's href and as
    // the key for the recorded requests.
    const char *path;
    const char *raisedStart; // empty: the run succeeds
    int reports;             // REPORTs the peer saw
};

TEST_F(CdTransferServer, ScriptedAnswersRetryFailOrAskAgainOnce)
{
    // The first two rows pin the limit of six attempts: one path succeeds on the sixth, the other
    // still answers 503 then and the run gives up. A 404 or an unreadable answer is final after
    // one request.
    const CtrScripted cases[] = {
        {"/calitems/busy5/", "", 6},
        {"/calitems/busy6/", "Error loading items: HTTP/1.1 503", 6},
        {"/cal404/", "Error loading items: HTTP/1.1 404", 1},
        {"/calitems/garbage/", "Error loading items: ", 1},
    };
    for (const CtrScripted &c : cases) {
        SCOPED_TRACE(c.path);
        auto calendar = CstClient(script(QString::fromLatin1(c.path)));
        flag(*calendar, QString::fromLatin1(c.path) + QStringLiteral("one.ics"));
        const QString raised = CstRaised([&] { calendar->MultigetItems(4, 50); });
        if (*c.raisedStart)
            EXPECT_TRUE(raised.startsWith(QString::fromLatin1(c.raisedStart))) << raised.toStdString();
        else
            EXPECT_EQ(raised, QString());
        int reports = 0;
        for (const auto &entry : seen(QString::fromLatin1(c.path)))
            reports +=
                entry.toObject().value(QStringLiteral("method")).toString() == QStringLiteral("REPORT");
        EXPECT_EQ(reports, c.reports);
    }
}

TEST_F(CdTransferServer, AnItemListingThatIsNoMultistatusFails)
{
    // Each entry pairs a scripted path with the exact text that must be raised, and a failed
    // listing must leave no items behind.
    for (const CstListing &c : cstListings) {
        SCOPED_TRACE(c.path);
        auto calendar = CstClient(script(QString::fromLatin1(c.path)));
        EXPECT_EQ(CstRaised([&] { calendar->LoadItemList(); }), QString::fromLatin1(c.raised));
        EXPECT_EQ(calendar->GetItemCount(), 0);
    }
}

// The first answer lacks the data, so the event is asked again; the second lacks it too, and the
// run stops there with two requests made. DataMissing stays set, while the entity tag is taken
// over even without data.
TEST_F(CdTransferServer, ScriptedAnswerWithoutDataIsAskedOnceMore)
{
    const QString path = QStringLiteral("/calitems/nodata/");
    auto calendar = CstClient(script(path));
    TCDEvent *event = calendar->AddEvent();
    event->Href = path + QStringLiteral("one.ics");
    event->NeedsMultiget = true;
    calendar->MultigetEvents(2, 10);
    ASSERT_EQ(calendar->GetEventCount(), 1);
    EXPECT_TRUE(event->DataMissing);
    // A cleared flag is what ends the repetition; were it still set, the next run would ask for
    // the same event again.
    EXPECT_FALSE(event->NeedsMultiget);
    EXPECT_EQ(event->ETag, QStringLiteral("\"e1\""));
    EXPECT_EQ(seen(path).size(), 2);
}

TEST_F(CdTransferServer, BatchesAndWorkersFollowTheLimits)
{
    struct Case
    {
        int flagged;
        int batchSize;
        std::vector<int> batches; // hrefs per REPORT, sorted
    };
    // 120 hrefs at 50 each give 50, 50 and 20. A batch size of 2000 is cut to 1000, so 1005 hrefs
    // give 1000 and 5. With nothing flagged, no request is sent.
    const Case cases[] = {
        {120, 50, {20, 50, 50}},
        {1005, 2000, {5, 1000}},
        {0, 50, {}},
    };
    int run = 0;
    for (const Case &c : cases) {
        // A path of its own for each case keeps the recorded requests of the cases apart.
        const QString path = QStringLiteral("/calitems/batch%1/").arg(run++);
        SCOPED_TRACE(path.toStdString());
        auto calendar = CstClient(script(path));
        for (int i = 0; i < c.flagged; ++i)
            flag(*calendar, path + QStringLiteral("item%1.ics").arg(i));
        // Added last, so its index equals the number of flagged items; the final check uses that
        // to show it was not fetched.
        calendar->AddItem()->Href = path + QStringLiteral("unflagged.ics");
        calendar->MultigetItems(3, quint16(c.batchSize));
        std::vector<int> batches;
        for (const auto &entry : seen(path)) {
            const QByteArray body =
                QByteArray::fromHex(entry.toObject().value(QStringLiteral("body")).toString().toLatin1());
            // Counts opening tags in the recorded body, which the peer reports as hex digits; each
            // tag stands for one requested item.
            batches.push_back(int(body.count("<D:href")));
        }
        // The workers run in parallel, so the order in which the batches arrive is not fixed.
        std::sort(batches.begin(), batches.end());
        EXPECT_EQ(batches, c.batches);
        EXPECT_EQ(calendar->GetEventCount(), c.flagged);
        EXPECT_FALSE(calendar->GetItem(c.flagged)->Loaded);
    }
}

TEST_F(CdTransferServer, NoMoreWorkersAtOnceThanAsked)
{
    const QString path = QStringLiteral("/calitems/slow/");
    auto calendar = CstClient(script(path));
    for (int i = 0; i < 40; ++i)
        flag(*calendar, path + QStringLiteral("item%1.ics").arg(i));
    // 40 items in batches of four make ten requests, enough to keep three workers busy for several
    // rounds.
    calendar->MultigetItems(3, 4);
    EXPECT_EQ(calendar->GetEventCount(), 40);
    EXPECT_EQ(seen(path).size(), 10);
    THTTPClient reader;
    // The scripted origin itself tells how many requests it had open at once. At most three shows
    // that the limit holds, at least two that the workers really overlap.
    const int most = reader.GetText(script(path + QStringLiteral("most-at-once"))).toInt();
    EXPECT_LE(most, 3);
    // Each answer takes a second: the second worker has started long before the first is done.
    EXPECT_GE(most, 2);
}

TEST_F(CdTransferServer, CancelFromTheProgressHandlerEndsTheRunAfterItsWorkers)
{
    auto base = CstClient(peers->at("radicale", QStringLiteral("/")));
    auto calendar = CstClient(base->CreateCalendar(QStringLiteral("Cancel"), 0, clNone)->Href);
    for (int i = 0; i < 40; ++i)
        calendar->AddEvent()->Store(true);
    int passes = 0;
    // AbortWorkers cuts the running requests short and the cancel flag ends the run. The handler
    // must not be called again after that, hence the single pass.
    calendar->OnProgress = [&](TCDCalendar *sender, int, int, bool &cancel) {
        ++passes;
        sender->AbortWorkers();
        cancel = true;
    };
    calendar->StoreEvents(2);
    EXPECT_EQ(passes, 1);
    int stored = 0, pending = 0;
    for (const auto &event : calendar->Events()) {
        // No event may still refer to a worker once StoreEvents has returned.
        EXPECT_EQ(event->StoreThread, nullptr);
        stored += !event->Modified;
        // Each of the two workers may complete one request before the abort reaches it, so at most
        // 2 of the 40 are stored and at least 38 stay pending.
        pending += event->Modified;
    }
    // Requests cut short leave their items pending (no result text), for a later run to send.
    EXPECT_LE(stored, 2);
    EXPECT_GE(pending, 38);
    for (const auto &event : calendar->Events())
        EXPECT_EQ(event->StoreResult, QString());
    // Left in place, the handler would cancel the second run as well.
    calendar->OnProgress = nullptr;
    calendar->StoreEvents(4);
    for (const auto &event : calendar->Events())
        EXPECT_FALSE(event->Modified);
    calendar->DeleteCalendar();
    // Destroyed here: a worker left running would touch freed memory (the sanitizer builds).
    calendar.reset();
}

} // namespace
