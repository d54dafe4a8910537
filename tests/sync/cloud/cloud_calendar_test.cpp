// The calendar worker of cloud runs against radicale behind both server layouts: the two modes,
// the collection merges of calendars and to-do lists, the decisions whether events need a sync,
// the item phase of a changed collection, and the ctags a run stores (or, failing, does not).
// Collections and items of "another client" are made with curl; what the server holds is read
// back from radicale's own storage and answers.

#include "sync/cloud/cloud_calendar.h"
#include "tests/sync/cloud/cloud_run_fixture.h"

#include "app/utils/digests.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/sync_info.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_item.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>

namespace {

// What the test's item kind saw at the end of its calendar phase, read after the run.
struct TSeen
{
    bool Ran = false;
    bool EventsNeedSync = false, ToDosNeedSync = false;
    // Client URL: items listed, events read with data (their summaries), mapped events known
    // without data (their file names).
    std::map<QString, int> Listed;
    std::map<QString, QStringList> Fetched, Known;
    // FindCollection of the ids asked for: the client's URL, empty for none.
    std::map<qint64, QString> Found;
};
std::mutex seenLock;
TSeen seen;
std::vector<qint64> asked;

// A kind that takes the events and to-dos this worker lists, as the item workers will.
class TTakingCalendarSync : public TCalendarSyncThread
{
public:
    using TCalendarSyncThread::TCalendarSyncThread;

protected:
    bool TakesItems(TItemType Type) const override { return Type == itTask || Type == itToDo; }
    void ExecuteSync() override
    {
        TCalendarSyncThread::ExecuteSync();
        std::lock_guard guard(seenLock);
        seen.Ran = true;
        seen.EventsNeedSync = EventsNeedSync();
        seen.ToDosNeedSync = ToDosNeedSync();
        for (TCDCalendar *client : Collections()) {
            if (client->GetItemCount() > 0)
                seen.Listed[client->URL()] = client->GetItemCount();
            for (const auto &event : client->Events())
                (event->DataMissing ? seen.Known : seen.Fetched)[client->URL()]
                    << (event->DataMissing ? event->GetFileName() : event->Summary);
        }
        for (const qint64 id : asked) {
            TCDCalendar *found = FindCollection(id);
            seen.Found[id] = found ? found->URL() : QString();
        }
    }
};

// A kind that fails once its calendar phase is done, as an item worker may.
class TFailingCalendarSync : public TCalendarSyncThread
{
public:
    using TCalendarSyncThread::TCalendarSyncThread;

protected:
    void ExecuteSync() override
    {
        TCalendarSyncThread::ExecuteSync();
        throw ECloudSyncError(QStringLiteral("Failed after the calendars"));
    }
};

const QString user = QString::fromLatin1(crtUser);

class CloudCalendar : public CloudRunFixture, public ::testing::WithParamInterface<TSyncType>
{
protected:
    void SetUp() override
    {
        CloudRunFixture::SetUp();
        savedMaker = CalendarWorkerMaker();
        std::lock_guard guard(seenLock);
        seen = TSeen();
        asked.clear();
    }
    void TearDown() override
    {
        CalendarWorkerMaker() = savedMaker;
        CloudRunFixture::TearDown();
    }
    void useTakingKind()
    {
        CalendarWorkerMaker() = [](TOwnCloudSyncThread &run) {
            return std::make_unique<TTakingCalendarSync>(run);
        };
    }
    static TSeen lastSeen()
    {
        std::lock_guard guard(seenLock);
        TSeen copy = seen;
        seen = TSeen();
        return copy;
    }

    TSyncType kind() const { return GetParam(); }
    // The calendar home of the layout, as the program's clients name it.
    QString home() const { return calendarHome(kind()); }
    qint32 profile(TDB &db, TItemTypes types = {itTask}, bool multi = false,
                   TSyncDirection direction = sd2Way, bool deleteItems = true)
    {
        const qint32 id = addProfile(db, kind(), direction, deleteItems, true, types);
        if (multi)
            setParam(db, id, "SyncCalendars", QStringLiteral("1"));
        return id;
    }
    static QString param(TDB &db, qint32 id, const char *name)
    {
        TThreadParamList list(&db);
        list.Load(id);
        return list.FindParam(id)->Params().Value(QLatin1String(name));
    }

    // A collection of another client below the home: its URL.
    QString makeCollection(const QString &segment, const QString &name, const QString &color,
                           const QStringList &components = {QStringLiteral("VEVENT")})
    {
        QString comps;
        for (const QString &c : components)
            comps += QStringLiteral("<C:comp name=\"%1\"/>").arg(c);
        const QByteArray body =
            QStringLiteral(
                "<?xml version=\"1.0\" encoding=\"utf-8\"?><C:mkcalendar xmlns:D=\"DAV:\" "
                "xmlns:C=\"urn:ietf:params:xml:ns:caldav\" xmlns:I=\"http://apple.com/ns/ical/\"><D:set>"
                "<D:prop><D:displayname>%1</D:displayname><I:calendar-color>%2</I:calendar-color>"
                "<C:supported-calendar-component-set>%3</C:supported-calendar-component-set></D:prop>"
                "</D:set></C:mkcalendar>")
                .arg(name, color, comps)
                .toUtf8();
        int code = 0;
        const QString url = home() + segment + u'/';
        curl(QStringLiteral("MKCALENDAR"), url, body, QStringLiteral("application/xml"), QString(), &code);
        EXPECT_EQ(code, 201) << segment.toStdString();
        return url;
    }
    // Another client names the collection anew; the status code.
    int renameOnServer(const QString &collection, const QString &name) const
    {
        int code = 0;
        curl(QStringLiteral("PROPPATCH"), collection,
             QStringLiteral("<?xml version=\"1.0\"?><D:propertyupdate xmlns:D=\"DAV:\"><D:set><D:prop>"
                            "<D:displayname>%1</D:displayname></D:prop></D:set></D:propertyupdate>")
                 .arg(name)
                 .toUtf8(),
             QStringLiteral("application/xml"), QString(), &code);
        return code;
    }
    void putEvent(const QString &collection, const QString &file, const QString &summary)
    {
        const QByteArray ics =
            QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//curl by hand//EN\r\n"
                           "BEGIN:VEVENT\r\nUID:%1\r\nDTSTAMP:20260105T080000Z\r\n"
                           "DTSTART:20260105T090000Z\r\nDTEND:20260105T100000Z\r\n"
                           "SUMMARY:%2\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
                .arg(file, summary)
                .toUtf8();
        int code = 0;
        curl(QStringLiteral("PUT"), collection + file + QStringLiteral(".ics"), ics,
             QStringLiteral("text/calendar"), QString(), &code);
        EXPECT_EQ(code, 201) << file.toStdString();
    }
    QString serverCTag(const QString &collection) const
    {
        const QByteArray body = "<?xml version=\"1.0\"?><D:propfind xmlns:D=\"DAV:\" "
                                "xmlns:CS=\"http://calendarserver.org/ns/\"><D:prop><CS:getctag/></D:prop>"
                                "</D:propfind>";
        const QString answer =
            QString::fromUtf8(curl(QStringLiteral("PROPFIND"), collection, body,
                                   QStringLiteral("application/xml"), QStringLiteral("0")));
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("getctag[^>]*>([^<]*)<")).match(answer);
        EXPECT_TRUE(m.hasMatch()) << answer.toStdString();
        return m.captured(1).replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    }
    // The server's collections by their folder name, from radicale's own storage: name, colour and
    // components.
    struct TServerCollection
    {
        QString Name, Color, Components;
    };
    std::map<QString, TServerCollection> serverCollections() const
    {
        std::map<QString, TServerCollection> out;
        QDir dir(peers->work(QStringLiteral("caldav/radicale-data/collection-root/") + user));
        for (const QString &segment : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile props(dir.filePath(segment + QStringLiteral("/.Radicale.props")));
            if (!props.open(QIODevice::ReadOnly))
                continue;
            const QJsonObject o = QJsonDocument::fromJson(props.readAll()).object();
            if (o.value(QStringLiteral("tag")).toString() != QLatin1String("VCALENDAR"))
                continue;
            out[segment] = {o.value(QStringLiteral("D:displayname")).toString(),
                            o.value(QStringLiteral("ICAL:calendar-color")).toString(),
                            o.value(QStringLiteral("C:supported-calendar-component-set")).toString()};
        }
        return out;
    }
    QStringList serverNames() const
    {
        QStringList names;
        for (const auto &[segment, c] : serverCollections())
            names << c.Name;
        names.sort();
        return names;
    }

    // The calendars of an account, by name.
    struct TLocalCalendar
    {
        qint64 ID;
        qint32 Color;
        bool ReadOnly;
    };
    static std::map<QString, TLocalCalendar> calendars(TDB &db, qint32 account)
    {
        TCalendarList list(&db);
        list.LoadAccount(account);
        std::map<QString, TLocalCalendar> out;
        for (int i = 0; i < list.Count(); ++i)
            out[list.Get(i)->Name()] = {list.Get(i)->idItem(), list.Get(i)->Color(),
                                        list.Get(i)->IsReadOnly()};
        return out;
    }
    static qint64 addCalendar(TDB &db, qint32 account, const QString &name, qint32 color)
    {
        TCalendarList list(&db);
        list.LoadAccount(account);
        TCalendar *c = list.AddNew();
        c->SetName(name);
        c->SetColor(color);
        list.Store(false);
        return c->idItem();
    }

    // Requests on the items of a collection: its listing, reads and writes.
    static QStringList itemRequests(const QStringList &requests, const QString &collectionPath)
    {
        QStringList out;
        for (const QString &line : requests) {
            const QStringList f = line.split(u' ');
            if (f.size() < 2)
                continue;
            const bool below = f[1].startsWith(collectionPath) && f[1] != collectionPath;
            const bool listing =
                f[1] == collectionPath && f[0] == QLatin1String("PROPFIND") && f.value(2) == u"1";
            const bool report = f[0] == QLatin1String("REPORT") && f[1].startsWith(collectionPath);
            if (report || below || listing)
                out << line;
        }
        return out;
    }

    TCalendarWorkerMaker savedMaker;
};

QString pathOf(const QString &url)
{
    return QUrl(url).path();
}

TEST(CloudCalendarIdentities, CTagListsCollectionIDsAndHashes)
{
    struct Case
    {
        std::map<QString, QString> lines;
    };
    const Case cases[] = {
        {{}},
        {{{QStringLiteral("http://h/dav/u/a/"), QStringLiteral("\"3f-1\"")}}},
        {{{QStringLiteral("http://h/dav/u/b/"), QStringLiteral("x,y z")},
          {QStringLiteral("http://h/dav/u/a/"), QString()}}},
    };
    for (const Case &c : cases) {
        TCTagList list;
        for (const auto &[reference, ctag] : c.lines)
            list.Set(reference, ctag);
        TCTagList back;
        back.SetText(list.Text());
        EXPECT_TRUE(back == list) << list.Text().toStdString();
        for (const auto &[reference, ctag] : c.lines)
            EXPECT_EQ(back.Value(reference), ctag);
    }
    TCTagList sorted;
    sorted.Set(QStringLiteral("http://h/b/"), QStringLiteral("2"));
    sorted.Set(QStringLiteral("http://h/a/"), QStringLiteral("1"));
    EXPECT_EQ(sorted.Text(), QStringLiteral("http://h/a/=1,http://h/b/=2"));

    EXPECT_EQ(CollectionID(QString()), 0);
    EXPECT_EQ(CollectionID(QStringLiteral("http://h/dav/u/work/")), TextHashID(QStringLiteral("work")));
    EXPECT_EQ(CollectionID(QStringLiteral("/dav/u/work")), TextHashID(QStringLiteral("work")));
    EXPECT_NE(CollectionHash(QStringLiteral("Work"), 0xFF), CollectionHash(QStringLiteral("Work"), 0xFF00));
    EXPECT_NE(CollectionHash(QStringLiteral("Work"), 0xFF), CollectionHash(QStringLiteral("Home"), 0xFF));
    EXPECT_EQ(CollectionHash(QStringLiteral("Work"), 0xFF),
              qint32(quint64(TextHashID(QStringLiteral("Work|255"))) & 0xFFFFFFFFu));

    EXPECT_EQ(CollectionItemFileName(QStringLiteral("/remote.php/dav/u/c/ab-1.ics")), QStringLiteral("ab-1"));
    EXPECT_EQ(CollectionItemFileName(QStringLiteral("http://h/dav/u/c/ab%20c")), QStringLiteral("ab%20c"));
    EXPECT_EQ(CollectionItemFileName(QStringLiteral("http://h/dav/u/c/a.b.ics")), QStringLiteral("a.b"));

    EXPECT_EQ(CalDAVRootOfURL(QStringLiteral("https://h:8443/")),
              QStringLiteral("https://h:8443/remote.php/dav/"));
    EXPECT_EQ(CalDAVRootOfURL(QStringLiteral("https://h/Remote.PHP/webdav/x")),
              QStringLiteral("https://h/Remote.PHP/dav/"));
    EXPECT_EQ(CalDAVRootOfURL(QStringLiteral("https://h/caldav/")), QStringLiteral("https://h/caldav/"));
}

// The one collection is made on the first run, found by name by every later run and database, and
// its ctag as the run left it is stored; a failed run stores none.
TEST_P(CloudCalendar, OneCollectionModeKeepsQuorvantelixAndStoresItsCTagOnlyAfterAGoodRun)
{
    const qint32 pa = profile(*a);
    ASSERT_EQ(run(*a, pa), QString());
    auto collections = serverCollections();
    ASSERT_EQ(collections.size(), 1u);
    const QString segment = collections.begin()->first;
    EXPECT_EQ(collections.begin()->second.Name, QStringLiteral("Quorvantelix"));
    const QString url = home() + segment + u'/';
    TCTagList stored;
    stored.SetText(param(*a, pa, "TaskCTag"));
    EXPECT_EQ(stored.Value(url), serverCTag(url)) << param(*a, pa, "TaskCTag").toStdString();

    const qint32 pb = profile(*b);
    ASSERT_EQ(run(*b, pb), QString());
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(serverNames(), QStringList{QStringLiteral("Quorvantelix")});

    // Another client changes the collection; a run that fails keeps the ctag of before.
    const QString before = param(*a, pa, "TaskCTag");
    putEvent(url, QStringLiteral("other-1"), QStringLiteral("From elsewhere"));
    ASSERT_NE(serverCTag(url), stored.Value(url));
    CalendarWorkerMaker() = [](TOwnCloudSyncThread &run) {
        return std::make_unique<TFailingCalendarSync>(run);
    };
    EXPECT_EQ(run(*a, pa), QStringLiteral("Failed after the calendars"));
    EXPECT_EQ(param(*a, pa, "TaskCTag").toStdString(), before.toStdString());

    CalendarWorkerMaker() = savedMaker;
    ASSERT_EQ(run(*a, pa), QString());
    stored.SetText(param(*a, pa, "TaskCTag"));
    EXPECT_EQ(stored.Value(url), serverCTag(url));
}

// Multi-collection mode: a collection and a new local calendar of the same name pair without
// copying either colour; the others are made on the other side, a birthdays collection read-only.
TEST_P(CloudCalendar, MultiCollectionModeMergesCalendarsWithCollections)
{
    const qint32 pa = profile(*a, {itTask}, true);
    EnsureAccount(*a, pa, QStringLiteral("Cloud"));
    const qint64 work = addCalendar(*a, pa, QStringLiteral("Work"), 0x0000FF);
    addCalendar(*a, pa, QStringLiteral("Sport"), 0x00FF00);
    const QString workURL =
        makeCollection(QStringLiteral("work-elsewhere"), QStringLiteral("Work"), QStringLiteral("#0000FF"));
    makeCollection(QStringLiteral("contact_birthdays"), QStringLiteral("Birthdays"),
                   QStringLiteral("#FFAA00"));
    makeCollection(QStringLiteral("journal"), QStringLiteral("Journal"), QStringLiteral("#123456"),
                   {QStringLiteral("VJOURNAL")});
    ASSERT_EQ(run(*a, pa), QString());

    auto local = calendars(*a, pa);
    ASSERT_EQ(local.count(QStringLiteral("Work")), 1u);
    EXPECT_EQ(local[QStringLiteral("Work")].ID, work);
    EXPECT_EQ(local[QStringLiteral("Work")].Color, 0x0000FF) << "the local colour stays";
    ASSERT_EQ(local.count(QStringLiteral("Birthdays")), 1u);
    EXPECT_TRUE(local[QStringLiteral("Birthdays")].ReadOnly);
    EXPECT_EQ(local[QStringLiteral("Birthdays")].Color, 0x00AAFF);
    EXPECT_EQ(local.count(QStringLiteral("Journal")), 0u) << "a collection of neither kind is not a calendar";
    EXPECT_EQ(local.size(), 3u);
    const auto server = serverCollections();
    EXPECT_EQ(server.at(QStringLiteral("work-elsewhere")).Color, QStringLiteral("#0000FF"))
        << "the server colour stays";
    EXPECT_EQ(serverNames(), (QStringList{QStringLiteral("Birthdays"), QStringLiteral("Journal"),
                                          QStringLiteral("Sport"), QStringLiteral("Work")}));
    TCTagList stored;
    stored.SetText(param(*a, pa, "TaskCTag"));
    EXPECT_TRUE(stored.Has(workURL));
    EXPECT_FALSE(stored.Has(home() + QStringLiteral("journal/"))) << param(*a, pa, "TaskCTag").toStdString();

    // The second database gets the same calendars; a repeated run changes nothing.
    const qint32 pb = profile(*b, {itTask}, true);
    ASSERT_EQ(run(*b, pb), QString());
    auto other = calendars(*b, pb);
    EXPECT_EQ(other.size(), 3u);
    EXPECT_EQ(other[QStringLiteral("Sport")].Color, 0x00FF00);
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(serverCollections().size(), 4u);
    EXPECT_EQ(calendars(*a, pa).size(), 3u);

    // A birthdays calendar renamed here is renamed back: its collection is never written, nor
    // deleted with its calendar.
    {
        TCalendarList list(a.get());
        list.LoadAccount(pa);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Name() == QLatin1String("Birthdays"))
                list.Get(i)->SetName(QStringLiteral("Mine"));
        list.Store(false);
    }
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(serverCollections().at(QStringLiteral("contact_birthdays")).Name, QStringLiteral("Birthdays"));
    EXPECT_EQ(calendars(*a, pa).count(QStringLiteral("Birthdays")), 1u);
    {
        TCalendarList list(a.get());
        list.LoadAccount(pa);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Name() == QLatin1String("Birthdays"))
                list.DeleteItem(list.Get(i), true, false);
    }
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(serverCollections().count(QStringLiteral("contact_birthdays")), 1u);

    // A calendar renamed and recoloured here goes up once, and stays so.
    {
        TCalendarList list(a.get());
        list.LoadAccount(pa);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Name() == QLatin1String("Sport")) {
                list.Get(i)->SetName(QStringLiteral("Running"));
                list.Get(i)->SetColor(0x336699);
            }
        list.Store(false);
    }
    ASSERT_EQ(run(*a, pa), QString());
    const TRequests before = mark();
    ASSERT_EQ(run(*a, pa), QString());
    for (const QString &line : requestsSince(before, home()))
        EXPECT_FALSE(line.startsWith(QLatin1String("PROPPATCH"))) << line.toStdString();
    // Once up, that change is done: another client's rename afterwards comes down.
    QString running;
    for (const auto &[segment, c] : serverCollections())
        if (c.Name == QLatin1String("Running"))
            running = segment;
    ASSERT_FALSE(running.isEmpty()) << serverNames().join(u',').toStdString();
    ASSERT_EQ(renameOnServer(home() + running + u'/', QStringLiteral("Jogging")), 207);
    ASSERT_EQ(run(*a, pa), QString());
    EXPECT_EQ(calendars(*a, pa).count(QStringLiteral("Jogging")), 1u);
    EXPECT_EQ(serverCollections().at(running).Name, QStringLiteral("Jogging"));
    ASSERT_EQ(renameOnServer(home() + running + u'/', QStringLiteral("Running")), 207);
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    auto renamed = calendars(*b, pb);
    ASSERT_EQ(renamed.count(QStringLiteral("Running")), 1u);
    EXPECT_EQ(renamed[QStringLiteral("Running")].Color, 0x336699);
    EXPECT_EQ(renamed.count(QStringLiteral("Sport")), 0u);
}

// Direction and delete setting: an account without calendars sending to the server makes one; an
// unmapped event collection stays on the server while an unmapped to-do collection goes.
TEST_P(CloudCalendar, OnlyToTheServerMakesACalendarAndDeletesOnlyUnmappedToDoCollections)
{
    const qint32 pa = profile(*a, {itTask, itToDo}, true, sdFromQRVL, true);
    makeCollection(QStringLiteral("foreign-events"), QStringLiteral("Foreign events"),
                   QStringLiteral("#FF0000"));
    makeCollection(QStringLiteral("foreign-todos"), QStringLiteral("Foreign to-dos"),
                   QStringLiteral("#00FF00"), {QStringLiteral("VTODO")});
    ASSERT_EQ(run(*a, pa), QString());
    const auto local = calendars(*a, pa);
    ASSERT_EQ(local.size(), 1u);
    const auto server = serverCollections();
    EXPECT_EQ(server.count(QStringLiteral("foreign-events")), 1u);
    EXPECT_EQ(server.count(QStringLiteral("foreign-todos")), 0u);
    QStringList names = serverNames();
    EXPECT_TRUE(names.contains(local.begin()->first)) << names.join(u',').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Foreign events")));
}

// To-do lists travel both as rows of the lists' file and as to-do collections; in the second
// database each list comes once, its collection paired with the list the file made.
TEST_P(CloudCalendar, ToDoListsBecomeToDoCollectionsAndComeDownOnce)
{
    auto lists = [](TDB &db, qint32 account) {
        TToDoListInfoList list(&db);
        list.LoadAccount(account);
        QStringList names;
        for (int i = 0; i < list.Count(); ++i)
            names << list.Items(i)->Name();
        names.sort();
        return names;
    };
    const qint32 pa = profile(*a, {itToDo}, true);
    EnsureAccount(*a, pa, QStringLiteral("Cloud"));
    {
        TToDoListInfoList list(a.get());
        list.LoadAccount(pa);
        list.AddNew()->SetName(QStringLiteral("Shopping"));
        list.Store(false);
    }
    ASSERT_EQ(run(*a, pa), QString());
    const QStringList here = lists(*a, pa);
    ASSERT_TRUE(here.contains(QStringLiteral("Shopping"))) << here.join(u',').toStdString();
    QStringList toDoCollections;
    for (const auto &[segment, c] : serverCollections()) {
        EXPECT_EQ(c.Components, QStringLiteral("VTODO")) << c.Name.toStdString();
        toDoCollections << c.Name;
    }
    toDoCollections.sort();
    EXPECT_EQ(toDoCollections, here);

    // The second database's own account starts with a default list of its own, which goes up too.
    const qint32 pb = profile(*b, {itToDo}, true);
    ASSERT_EQ(run(*b, pb), QString());
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_EQ(run(*b, pb), QString());
    const QStringList there = lists(*b, pb);
    EXPECT_EQ(there.count(QStringLiteral("Shopping")), 1) << there.join(u',').toStdString();
    EXPECT_EQ(QSet<QString>(there.begin(), there.end()).size(), there.size()) << "no list comes twice";
    EXPECT_EQ(lists(*a, pa), there);
    EXPECT_EQ(serverNames(), there);
}

// A collection that holds neither events nor to-dos gets a client but is never listed; an event
// collection of a first run is.
TEST_P(CloudCalendar, ACollectionOfNeitherKindIsNeverListed)
{
    useTakingKind();
    const qint32 pa = profile(*a, {itTask, itToDo}, true);
    const QString events =
        makeCollection(QStringLiteral("events"), QStringLiteral("Events"), QStringLiteral("#FF0000"));
    const QString journal = makeCollection(QStringLiteral("journal"), QStringLiteral("Journal"),
                                           QStringLiteral("#00FF00"), {QStringLiteral("VJOURNAL")});
    putEvent(events, QStringLiteral("e-1"), QStringLiteral("Listed"));
    const TRequests before = mark();
    ASSERT_EQ(run(*a, pa), QString());
    const QStringList requests = requestsSince(before, home());
    const TSeen s = lastSeen();
    EXPECT_EQ(s.Listed.count(events), 1u);
    EXPECT_EQ(s.Listed.count(journal), 0u);
    EXPECT_FALSE(itemRequests(requests, pathOf(events)).isEmpty());
    EXPECT_EQ(itemRequests(requests, pathOf(journal)).join(u'\n').toStdString(), "");
    EXPECT_FALSE(param(*a, pa, "TaskCTag").contains(journal));
    EXPECT_FALSE(param(*a, pa, "ToDoCTag").contains(journal));

    // The item workers find a calendar's collection through its mapping; an unknown id has none.
    const auto local = calendars(*a, pa);
    ASSERT_EQ(local.count(QStringLiteral("Events")), 1u);
    const qint64 mapped = local.at(QStringLiteral("Events")).ID;
    const qint64 unmapped = addCalendar(*b, 1, QStringLiteral("Elsewhere"), 0);
    {
        std::lock_guard guard(seenLock);
        asked = {mapped, unmapped};
    }
    ASSERT_EQ(run(*a, pa), QString());
    const TSeen again = lastSeen();
    EXPECT_EQ(again.Found.at(mapped), events);
    EXPECT_EQ(again.Found.at(unmapped), QString());
}

// Whether events need a sync, and which collections are listed, on a stage the events worker
// would leave: one mapped event on the server and here, the stored ctag and the last sync.
TEST_P(CloudCalendar, NeedSyncDecisionsAndTheRunWithoutChangesAsksForNoItem)
{
    useTakingKind();
    const qint32 pa = profile(*a);
    ASSERT_EQ(run(*a, pa), QString());
    const auto collections = serverCollections();
    ASSERT_EQ(collections.size(), 1u);
    const QString url = home() + collections.begin()->first + u'/';
    putEvent(url, QStringLiteral("mapped-1"), QStringLiteral("Mapped"));
    EXPECT_TRUE(lastSeen().EventsNeedSync);
    ASSERT_EQ(run(*a, pa), QString());
    {
        const TSeen s = lastSeen();
        EXPECT_TRUE(s.EventsNeedSync);
        EXPECT_EQ(s.Fetched.at(url), QStringList{QStringLiteral("Mapped")}) << "an unmapped item is read";
    }

    const qint32 calendar = qint32(addCalendar(*a, 1, QStringLiteral("Home"), 0x00FF00));
    TTaskList list(a.get(), false);
    TTask *event = list.AddNew();
    event->SetidCalendar(calendar);
    event->SetTitle(QStringLiteral("Mapped"));
    event->SetStartTime(now());
    event->SetEndTime(now() + 1.0 / 24);
    event->Store(false);
    const qint64 eventID = event->idItem();
    TSyncInfoList mappings(a.get(), kind());
    mappings.Load(pa, CloudEventsIDDatabase);
    mappings.Add(TextHashID(QStringLiteral("mapped-1")), eventID, calendar, QStringLiteral("mapped-1"),
                 QString());
    mappings.Store(true, false);
    // The last sync relative to the latest local change as it is when the case begins: the
    // events worker of a run that read the other client's item stores that event here too.
    const auto lastSyncFromLatest = [&](double seconds) {
        const TDateTime latest =
            a->ReadFieldAsDateTime(QStringLiteral("select Max(LastChanged) from Tasks where Status=0"));
        setParam(*a, pa, "TaskLastSync", FormatiCalDateTime(latest + seconds / 86400));
    };

    struct Case
    {
        const char *name;
        std::function<void()> stage;
        bool needSync, listed;
        // The events worker sends the local deletion of the mapped event, and nothing else.
        bool deletesMapped = false;
    };
    const Case cases[] = {
        {"nothing changed", [&] { lastSyncFromLatest(2); }, false, false},
        {"the collection's ctag changed",
         [&] { putEvent(url, QStringLiteral("other-2"), QStringLiteral("Another client")); }, true, true},
        {"nothing changed again", [&] { lastSyncFromLatest(2); }, false, false},
        {"a local change over a second after the last sync", [&] { lastSyncFromLatest(-2); }, true, false},
        // The stored time is rounded to the nearest second: the change may have come after the run.
        {"a local change in the second of the last sync", [&] { lastSyncFromLatest(0); }, true, false},
        {"the last sync two seconds after the change", [&] { lastSyncFromLatest(2); }, false, false},
        {"an event only deleted here",
         [&] {
             a->ExecSQLStrings(1, QStringLiteral("update Tasks set Status=1 where idTask=%1").arg(eventID),
                               false, false);
         },
         true, false, true},
    };
    // The stage the events worker leaves: the mapped item known, the last sync after its change.
    lastSyncFromLatest(2);
    ASSERT_EQ(run(*a, pa), QString());
    lastSeen();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.stage();
        const TRequests before = mark();
        ASSERT_EQ(run(*a, pa), QString());
        const QStringList items = itemRequests(requestsSince(before, home()), pathOf(url));
        const TSeen s = lastSeen();
        ASSERT_TRUE(s.Ran);
        EXPECT_EQ(s.EventsNeedSync, c.needSync);
        EXPECT_EQ(s.Listed.count(url) > 0, c.listed);
        if (c.listed) {
            EXPECT_EQ(s.Known.at(url), QStringList{QStringLiteral("mapped-1")})
                << "a mapped item is not read";
            EXPECT_EQ(s.Fetched.at(url), QStringList{QStringLiteral("Another client")});
            EXPECT_FALSE(items.isEmpty());
        } else if (c.deletesMapped) {
            ASSERT_FALSE(items.isEmpty());
            for (const QString &line : items)
                EXPECT_TRUE(line.startsWith(QLatin1String("DELETE ")) &&
                            line.contains(QLatin1String("/mapped-1.ics")))
                    << line.toStdString();
            EXPECT_TRUE(items.last().endsWith(QLatin1String(" 200")) ||
                        items.last().endsWith(QLatin1String(" 204")))
                << items.last().toStdString();
        } else {
            EXPECT_EQ(items.join(u'\n').toStdString(), "") << "no item request without a changed collection";
        }
    }
}

// The to-dos' last sync is stored rounded to the nearest second as well: a to-do changed in that
// second may have changed after the run, and needs a sync.
TEST_P(CloudCalendar, ToDosNeedASyncForAChangeInTheSecondOfTheLastSync)
{
    useTakingKind();
    const qint32 pa = profile(*a, {itToDo});
    ASSERT_EQ(run(*a, pa), QString());
    const qint32 listID = EnsureDefaultToDoList(a.get(), 1, false);
    ASSERT_GT(listID, 0);
    TToDoList list(a.get(), false);
    TToDo *todo = list.AddNew();
    todo->SetidList(listID);
    todo->SetTitle(QStringLiteral("Call back"));
    todo->Store(false);
    TSyncInfoList mappings(a.get(), kind());
    mappings.Load(pa, CloudToDosIDDatabase);
    mappings.Add(TextHashID(QStringLiteral("todo-1")), todo->idItem(), listID, QStringLiteral("todo-1"),
                 QString());
    mappings.Store(true, false);
    // With the mapping the run stores the collection's ctag; the cases below change only the time.
    ASSERT_EQ(run(*a, pa), QString());
    ASSERT_TRUE(lastSeen().ToDosNeedSync);
    const auto lastSyncFromLatest = [&](double seconds) {
        TDateTime latest = 0;
        for (const char *sql : {"select Max(LastChanged) from ToDoListEditView",
                                "select Max(LastChanged) from ToDoEditView where Status=0"})
            latest = std::max(latest, a->ReadFieldAsDateTime(QLatin1String(sql)));
        setParam(*a, pa, "ToDoLastSync", FormatiCalDateTime(latest + seconds / 86400));
    };
    const struct
    {
        const char *name;
        double seconds;
        bool needSync;
    } cases[] = {
        {"the last sync two seconds after the change", 2, false},
        {"a change in the second of the last sync", 0, true},
        {"a change over a second after the last sync", -2, true},
        {"the last sync after the change again", 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        lastSyncFromLatest(c.seconds);
        ASSERT_EQ(run(*a, pa), QString());
        const TSeen s = lastSeen();
        ASSERT_TRUE(s.Ran);
        EXPECT_EQ(s.ToDosNeedSync, c.needSync);
    }
}

// A calendar worker whose run has no worker that takes its to-dos.
class TEventsOnlyCalendarSync : public TCalendarSyncThread
{
public:
    using TCalendarSyncThread::TCalendarSyncThread;

protected:
    bool TakesItems(TItemType Type) const override { return Type == itTask; }
};

// Sending only to the server with deletes, an item the server has and the program does not map
// goes, but only when this run syncs every kind the collection may hold: the one collection holds
// to-dos too, and an item may be one nobody here takes.
TEST_P(CloudCalendar, AnUnknownItemGoesOnlyWhenEveryKindOfItsCollectionIsTaken)
{
    ASSERT_EQ(run(*a, profile(*a)), QString());
    const auto collections = serverCollections();
    ASSERT_EQ(collections.size(), 1u);
    const QString segment = collections.begin()->first;
    const QString url = home() + segment + u'/';
    struct Case
    {
        const char *name;
        bool taking;
        TItemTypes types;
        bool deleted;
    };
    const Case cases[] = {
        {"nobody takes the to-dos", false, {itTask, itToDo}, false},
        {"only events are synced", true, {itTask}, false},
        {"events and to-dos are synced", true, {itTask, itToDo}, true},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.taking)
            useTakingKind();
        else
            CalendarWorkerMaker() = [](TOwnCloudSyncThread &run) {
                return std::make_unique<TEventsOnlyCalendarSync>(run);
            };
        const QString file = QStringLiteral("foreign-%1").arg(++n);
        putEvent(url, file, QStringLiteral("Foreign"));
        const QString stored = peers->work(
            QStringLiteral("caldav/radicale-data/collection-root/%1/%2/%3.ics").arg(user, segment, file));
        ASSERT_TRUE(QFile::exists(stored));
        ASSERT_EQ(run(*a, profile(*a, c.types, false, sdFromQRVL, true)), QString());
        EXPECT_EQ(!QFile::exists(stored), c.deleted);
    }
}

INSTANTIATE_TEST_SUITE_P(BothServers, CloudCalendar, ::testing::Values(stOwnCloud, stQRVLCloud),
                         [](const ::testing::TestParamInfo<TSyncType> &info) {
                             return info.param == stQRVLCloud ? std::string("Service")
                                                              : std::string("SelfHosted");
                         });

} // namespace
