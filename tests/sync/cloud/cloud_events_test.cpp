// The events worker of cloud runs between two fresh databases through radicale behind both server
// layouts, in both collection modes: a weekly series with a moved and a deleted occurrence and an
// event with seven reminders go from A to B and back, repeated runs copy nothing twice, events
// outside the date window stay as they are on both sides, and an upload the server refuses after
// the commit leaves the mappings of what it took. What the server holds is read from radicale's
// own storage, the series by python3-icalendar.

#include "sync/cloud/cloud_calendar.h"
#include "sync/cloud/cloud_events.h"
#include "tests/items/event_series_maker.h"
#include "tests/sync/cloud/cloud_items_fixture.h"
#include "tests/sync/cloud/contacts_stand_in.h"

#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/reminders.h"
#include "tests/sync/cloud/vevent_facts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <utility>
#include <tuple>

namespace {

const QString cevUser = QString::fromLatin1(crtUser);

QString cevLabel(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value).toString(QStringLiteral("yyyyMMdd'T'HHmm"));
}

class CloudEvents : public CloudItemsFixture,
                    public ::testing::WithParamInterface<std::tuple<TSyncType, bool>>
{
protected:
    void SetUp() override
    {
        CloudItemsFixture::SetUp();
        savedMaker = CalendarWorkerMaker();
    }
    void TearDown() override
    {
        CalendarWorkerMaker() = savedMaker;
        CloudItemsFixture::TearDown();
    }

    TSyncType kind() const { return std::get<0>(GetParam()); }
    bool multi() const { return std::get<1>(GetParam()); }

    qint32 profile(TDB &db, TSyncDirection direction = sd2Way)
    {
        const qint32 id = addProfile(db, kind(), direction, true, true, {itTask});
        if (multi()) {
            setParam(db, id, "SyncCalendars", QStringLiteral("1"));
            EnsureAccount(db, id, QStringLiteral("Cloud"));
        }
        return id;
    }
    qint32 account(qint32 profile) const { return multi() ? profile : 1; }
    // The calendar the events of the profile go into.
    qint32 calendar(TDB &db, qint32 profile)
    {
        if (!multi()) {
            TTaskList list(&db, false);
            return list.DefaultidCalendar();
        }
        TCalendarList list(&db);
        list.LoadAccount(profile);
        TCalendar *c = list.AddNew();
        c->SetName(QStringLiteral("Work"));
        c->SetColor(0x0000FF);
        list.Store(false);
        return c->idCalendar();
    }

    static TDateTime nextMonday(int afterDays)
    {
        QDate d = QDate::currentDate().addDays(afterDays);
        while (d.dayOfWeek() != 1)
            d = d.addDays(1);
        return qrvl::DateToDateTime(d);
    }

    qint64 makeEvent(TDB &db, qint32 idCalendar, const QString &title, TDateTime start, int reminders = 0)
    {
        TTaskList list(&db, false);
        TTask *event = list.AddNew();
        event->SetidCalendar(idCalendar);
        event->SetTitle(title);
        event->SetStartTime(start);
        event->SetEndTime(start + 1.0 / 24);
        for (int i = 0; i < reminders; ++i) {
            TReminder *r = event->Reminders().AddNew();
            r->SetTime(start - (i + 1) * 10.0 / 1440);
            r->SetMessageType(1);
            r->SetMessageText(QStringLiteral("Reminder %1").arg(i));
        }
        event->Store(false);
        return event->idItem();
    }

    // Every live event of the account: start|end|title|reminder count, sorted.
    static QStringList rows(TDB &db, qint32 idAccount)
    {
        TTaskList list(&db, false);
        list.LoadAccount(idAccount, 0, 0);
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i) {
            TTask *e = list.Get(i);
            lines << cevLabel(e->StartTime()) + u'|' + cevLabel(e->EndTime()) + u'|' + e->Title() + u'|' +
                         QString::number(e->Reminders().Count());
        }
        lines.sort();
        return lines;
    }
    int mappingCount(TDB &db, qint32 profile) const
    {
        TSyncInfoList list(&db, kind());
        list.Load(profile, CloudEventsIDDatabase);
        return list.Count();
    }
    QString urlOf(const QString &path) const { return CloudItemsFixture::urlOf(kind(), path); }
    void renameOnServer(const QString &path, const QString &from, const QString &to) const
    {
        CloudItemsFixture::renameOnServer(kind(), path, from, to);
    }
    static void retitle(TDB &db, qint32 idAccount, const QString &from, const QString &to)
    {
        TTaskList list(&db, false);
        list.LoadAccount(idAccount, 0, 0);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Title() == from) {
                list.Get(i)->SetTitle(to);
                list.Get(i)->Store(false);
            }
    }
    // As if a while had gone since the profile's last run.
    static void later(TDB &db, qint32 profile)
    {
        setParam(db, profile, "TaskLastSync", FormatiCalDateTime(now() - 1.0 / 24));
    }

    // "First" synced from A, then edited there and joined by a new "Second"; the server file of
    // "First".
    void syncFirstThenChange(qint32 pa, QString &first)
    {
        const qint32 ca = calendar(*a, pa);
        makeEvent(*a, ca, QStringLiteral("First"), std::floor(now()) + 3 + 9.0 / 24);
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
        first = serverFileOf(QStringLiteral("First"));
        ASSERT_FALSE(first.isEmpty());
        retitle(*a, account(pa), QStringLiteral("First"), QStringLiteral("First, edited"));
        makeEvent(*a, ca, QStringLiteral("Second"), std::floor(now()) + 4 + 9.0 / 24);
    }

    TCalendarWorkerMaker savedMaker;
};

TEST_P(CloudEvents, ASeriesAndRemindersGoFromAToBAndBackWithoutDuplicates)
{
    const qint32 pa = profile(*a);
    const qint32 ca = calendar(*a, pa);
    MakePlanningSeries(*a, ca, nextMonday(14));
    makeEvent(*a, ca, QStringLiteral("Dentist"), nextMonday(20) + 10.0 / 24, 7);
    const QStringList atA = rows(*a, account(pa));
    ASSERT_EQ(atA.size(), 6) << "five occurrences and the dentist";
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();

    ASSERT_EQ(serverFiles().size(), 2);
    const QString seriesFile = serverFileOf(QStringLiteral("Planning"));
    ASSERT_FALSE(seriesFile.isEmpty());
    const QStringList facts = VEventFacts(seriesFile);
    EXPECT_EQ(facts.filter(QRegularExpression(QStringLiteral("^master RRULE=FREQ=WEEKLY"))).size(), 1)
        << facts.join(u'\n').toStdString();
    EXPECT_EQ(facts.filter(QRegularExpression(QStringLiteral("^master EXDATE="))).size(), 1);
    EXPECT_EQ(
        facts.filter(QRegularExpression(QStringLiteral("^instance .* SUMMARY=Planning \\(moved\\)"))).size(),
        1);
    const QByteArray dentist = bytes(serverFileOf(QStringLiteral("Dentist")));
    EXPECT_EQ(dentist.count("BEGIN:VALARM"), 5);
    EXPECT_EQ(dentist.count("-MESSAGETEXT:Reminder "), 7) << dentist.toStdString();

    const qint32 pb = profile(*b);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    QStringList atB = rows(*b, account(pb));
    // What comes down keeps the five alarms as reminders.
    QStringList expected = atA;
    expected.replaceInStrings(QStringLiteral("Dentist|7"), QStringLiteral("Dentist|5"));
    EXPECT_EQ(atB.join(u'\n').toStdString(), expected.join(u'\n').toStdString());

    // B moves the dentist an hour; A gets it.
    {
        TTaskList list(b.get(), false);
        list.LoadAccount(account(pb), 0, 0);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Title() == QLatin1String("Dentist")) {
                list.Get(i)->SetStartTime(list.Get(i)->StartTime() + 1.0 / 24);
                list.Get(i)->SetEndTime(list.Get(i)->EndTime() + 1.0 / 24);
                list.Get(i)->Store(false);
            }
    }
    later(*b, pb);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    // The server's change time of B's upload lies well after A's last run.
    {
        QFile moved(serverFileOf(QStringLiteral("Dentist")));
        ASSERT_TRUE(moved.open(QIODevice::ReadWrite));
        ASSERT_TRUE(
            moved.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
    }
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    atB = rows(*b, account(pb));
    EXPECT_EQ(rows(*a, account(pa)).join(u'\n').toStdString(), atB.join(u'\n').toStdString());
    EXPECT_NE(atB, expected) << "the move went through";

    // Runs without change copy nothing twice.
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(run(*a, pa), QString());
        ASSERT_EQ(run(*b, pb), QString());
    }
    EXPECT_EQ(rows(*a, account(pa)).join(u'\n').toStdString(), atB.join(u'\n').toStdString());
    EXPECT_EQ(rows(*b, account(pb)).join(u'\n').toStdString(), atB.join(u'\n').toStdString());
    EXPECT_EQ(serverFiles().size(), 2);
    EXPECT_EQ(mappingCount(*a, pa), 2);
    EXPECT_EQ(mappingCount(*b, pb), 2);
}

// The local list holds only the window: a mapped event before it must not look deleted, whether
// its collection kept its ctag (its mapping would become a placeholder) or another client changed
// it (its item is listed).
TEST_P(CloudEvents, AMappedEventOutsideTheWindowIsLeftAloneOnBothSides)
{
    const qint32 pa = profile(*a);
    const qint32 ca = calendar(*a, pa);
    makeEvent(*a, ca, QStringLiteral("Old"), std::floor(now()) - 30 + 9.0 / 24);
    makeEvent(*a, ca, QStringLiteral("Soon"), std::floor(now()) + 10 + 9.0 / 24);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QString old = serverFileOf(QStringLiteral("Old"));
    ASSERT_FALSE(old.isEmpty());
    ASSERT_EQ(mappingCount(*a, pa), 2);
    setParam(*a, pa, "DateRangeFrom", QStringLiteral("10"));

    struct TCase
    {
        const char *Name;
        std::function<void()> Change;
        const char *ServerTitle, *LocalTitle;
    };
    const TCase cases[] = {
        {"collection unchanged, the old event edited here",
         [&] { retitle(*a, account(pa), QStringLiteral("Old"), QStringLiteral("Old, edited")); }, "Old",
         "Old, edited"},
        {"the old item edited by another client",
         [&] { renameOnServer(old, QStringLiteral("Old"), QStringLiteral("Old elsewhere")); },
         "Old elsewhere", "Old, edited"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        c.Change();
        later(*a, pa);
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
        EXPECT_EQ(serverFileOf(QString::fromLatin1(c.ServerTitle)), old) << "the server item stays as it is";
        EXPECT_EQ(serverFiles().size(), 2);
        EXPECT_EQ(mappingCount(*a, pa), 2) << "the mapping is kept";
        EXPECT_EQ(rows(*a, account(pa)).filter(QString::fromLatin1(c.LocalTitle) + u'|').size(), 1);
    }

    // Back in the window, the change made here meets the other client's.
    setParam(*a, pa, "DateRangeFrom", QString());
    later(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(rows(*a, account(pa)).size(), 2);
    EXPECT_EQ(serverFiles().size(), 2);
}

// Only from the server: an event changed here while its collection kept its ctag comes down again
// from the server, read first through its placeholder, which carries no data of its own.
TEST_P(CloudEvents, OnlyFromTheServerALocalChangeComesBackThroughItsPlaceholder)
{
    const qint32 pa = profile(*a);
    makeEvent(*a, calendar(*a, pa), QStringLiteral("Lunch"), std::floor(now()) + 3 + 12.0 / 24);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const qint32 pb = profile(*b, sdToQRVL);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    ASSERT_EQ(rows(*b, account(pb)).filter(QStringLiteral("|Lunch|")).size(), 1);

    retitle(*b, account(pb), QStringLiteral("Lunch"), QStringLiteral("Lunch moved"));
    later(*b, pb);
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    const QStringList atB = rows(*b, account(pb));
    EXPECT_EQ(atB.filter(QStringLiteral("|Lunch|")).size(), 1) << atB.join(u'\n').toStdString();
    EXPECT_EQ(atB.size(), 1);
    EXPECT_EQ(serverFiles().size(), 1);
}

// The server refuses one upload of the batch (its item changed since the listing): the run fails,
// but what the server took keeps its mapping, so nothing comes back twice.
TEST_P(CloudEvents, AFailedBatchStoreKeepsTheMappingsOfWhatTheServerTook)
{
    const qint32 pa = profile(*a);
    QString first;
    ASSERT_NO_FATAL_FAILURE(syncFirstThenChange(pa, first));
    later(*a, pa);
    // Another client's edit makes the collection listed; its second one comes after the listing.
    renameOnServer(first, QStringLiteral("First"), QStringLiteral("First elsewhere"));
    bool raced = false;
    CalendarWorkerMaker() = [&](TOwnCloudSyncThread &run) {
        return std::make_unique<TRacedCalendarSync>(run, [&] {
            if (!std::exchange(raced, true))
                renameOnServer(first, QStringLiteral("First elsewhere"), QStringLiteral("First again"));
        });
    };
    EXPECT_NE(run(*a, pa), QString()) << "the refused upload fails the run";
    ASSERT_TRUE(raced);
    CalendarWorkerMaker() = savedMaker;
    EXPECT_EQ(serverFiles().size(), 2) << "Second went up";
    EXPECT_EQ(mappingCount(*a, pa), 2) << "and keeps its mapping";

    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(serverFiles().size(), 2);
    EXPECT_EQ(mappingCount(*a, pa), 2);
    EXPECT_EQ(rows(*a, account(pa)).size(), 2);
    EXPECT_EQ(rows(*a, account(pa)).filter(QStringLiteral("|Second|")).size(), 1);
}

// The events worker stopped by the user between two of its phases.
class TStoppedEventsSync : public TTasksSyncThread
{
public:
    TStoppedEventsSync(TOwnCloudSyncThread &Run, TEventsPhase At) : TTasksSyncThread(Run), m_at(At) {}

protected:
    bool Continue(TEventsPhase Phase) override
    {
        if (Phase == m_at)
            FOwner.Cancel();
        return TTasksSyncThread::Continue(Phase);
    }

private:
    TEventsPhase m_at;
};

// A stop anywhere before the commit leaves the database, the server and the mappings as they were;
// the next run does the whole work once.
TEST_P(CloudEvents, AStopInEachPhaseStoresNothing)
{
    // Something for every phase: a change here, a new event here, a new item of another client.
    const qint32 pa = profile(*a);
    QString first;
    ASSERT_NO_FATAL_FAILURE(syncFirstThenChange(pa, first));
    ASSERT_NO_FATAL_FAILURE(putForeignCopy(kind(), first, "First", QStringLiteral("Foreign")));
    later(*a, pa);
    const QStringList localBefore = rows(*a, account(pa));
    QStringList serverBefore;
    for (const QString &path : serverFiles())
        serverBefore << QString::fromUtf8(bytes(path));

    for (const TEventsPhase phase :
         {TEventsPhase::ServerItems, TEventsPhase::LocalEvents, TEventsPhase::Mappings,
          TEventsPhase::LocalChanges, TEventsPhase::Multiget, TEventsPhase::ServerPass,
          TEventsPhase::NewLocal, TEventsPhase::LocalStore}) {
        SCOPED_TRACE(int(phase));
        SetCloudStandInWorker(TCloudKind::Events, [phase](TOwnCloudSyncThread &run) {
            return std::make_unique<TStoppedEventsSync>(run, phase);
        });
        run(*a, pa);
        SetCloudStandInWorker(TCloudKind::Events, {});
        EXPECT_EQ(rows(*a, account(pa)), localBefore);
        QStringList serverNow;
        for (const QString &path : serverFiles())
            serverNow << QString::fromUtf8(bytes(path));
        EXPECT_EQ(serverNow, serverBefore);
        EXPECT_EQ(mappingCount(*a, pa), 1);
    }

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList after = rows(*a, account(pa));
    EXPECT_EQ(after.filter(QRegularExpression(QStringLiteral("\\|(First, edited|Second|Foreign)\\|"))).size(),
              3)
        << after.join(u'\n').toStdString();
    EXPECT_EQ(after.size(), 3);
    EXPECT_EQ(serverFiles().size(), 3);
    EXPECT_EQ(mappingCount(*a, pa), 3);
}

// What the events worker's own progress record held when its thread had ended.
struct TSeenStatus
{
    bool Had = false;
    QString Title, Text;
    int Step = -1, Count = 0;
    bool Finished = false;
    float Progress = -1;
};

class TWatchedEventsSync : public TTasksSyncThread
{
public:
    TWatchedEventsSync(TOwnCloudSyncThread &Run, TSeenStatus &Seen) : TTasksSyncThread(Run), m_seen(Seen) {}
    ~TWatchedEventsSync() override
    {
        WaitUntilDone();
        StopAndWait();
        if (const TStatus *status = GetStatusInfo()) {
            m_seen.Had = true;
            m_seen.Title = status->Title;
            m_seen.Text = status->FText;
            m_seen.Step = status->ProgressStep;
            m_seen.Count = status->ProgressCount;
            m_seen.Finished = status->Finished;
            m_seen.Progress = status->Progress();
        }
    }

private:
    TSeenStatus &m_seen;
};

// The worker shows its merge in a record of its own: the calendar text, eleven steps, finished at
// its end. A whole merge takes its steps (the two of the start, the local events, the mappings, the
// multiget, the new events, the commit, the stored mappings, the batch store); a run with nothing
// to do leaves before the first.
TEST_P(CloudEvents, TheWorkersOwnRecordCountsItsSteps)
{
    const qint32 pa = profile(*a);
    const qint32 ca = calendar(*a, pa);
    makeEvent(*a, ca, QStringLiteral("First"), std::floor(now()) + 2 + 9.0 / 24);
    makeEvent(*a, ca, QStringLiteral("Second"), std::floor(now()) + 3 + 9.0 / 24, 2);
    struct TCase
    {
        const char *Name;
        int Steps;
    };
    for (const TCase &c : {TCase{"first run", 9}, TCase{"no change", 0}}) {
        SCOPED_TRACE(c.Name);
        if (c.Steps == 0) {
            // A change in the second the last sync is stamped with counts; the first run's own
            // writes stand there, so the quiet run is one whose last sync came well after them.
            const TDateTime latest =
                a->ReadFieldAsDateTime(QStringLiteral("select Max(LastChanged) from TaskEditView"));
            setParam(*a, pa, "TaskLastSync", FormatiCalDateTime(latest + 2.0 / 86400));
        }
        TSeenStatus seen;
        SetCloudStandInWorker(TCloudKind::Events, [&seen](TOwnCloudSyncThread &run) {
            return std::make_unique<TWatchedEventsSync>(run, seen);
        });
        const QString failure = run(*a, pa);
        SetCloudStandInWorker(TCloudKind::Events, {});
        ASSERT_EQ(failure, QString()) << logs().toStdString();
        ASSERT_TRUE(seen.Had);
        EXPECT_EQ(seen.Title, QStringLiteral("Cloud"));
        EXPECT_EQ(seen.Text, QStringLiteral("Merging calendar..."));
        EXPECT_EQ(seen.Count, 11);
        EXPECT_EQ(seen.Step, c.Steps);
        EXPECT_TRUE(seen.Finished);
        EXPECT_EQ(seen.Progress, 1.0f);
    }
    EXPECT_EQ(serverFiles().size(), 2);
    EXPECT_EQ(mappingCount(*a, pa), 2);
}

// An event deleted here goes from the server too, whether its collection kept its ctag (the
// mapping stands in for the item) or another client's change had it listed.
TEST_P(CloudEvents, AnEventDeletedHereIsDeletedOnTheServer)
{
    const qint32 pa = profile(*a);
    const qint32 ca = calendar(*a, pa);
    const qint64 gone = makeEvent(*a, ca, QStringLiteral("Gone"), std::floor(now()) + 3 + 9.0 / 24);
    const qint64 listed = makeEvent(*a, ca, QStringLiteral("Listed"), std::floor(now()) + 4 + 9.0 / 24);
    makeEvent(*a, ca, QStringLiteral("Kept"), std::floor(now()) + 5 + 9.0 / 24);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(serverFiles().size(), 3);

    struct TCase
    {
        const char *Name;
        qint64 Event;
        bool OtherClient;
    };
    for (const TCase &c :
         {TCase{"collection unchanged", gone, false}, TCase{"collection listed", listed, true}}) {
        SCOPED_TRACE(c.Name);
        const QString kept = serverFileOf(QStringLiteral("Kept"));
        if (c.OtherClient)
            renameOnServer(kept, QStringLiteral("Kept"), QStringLiteral("Kept"));
        TTaskList list(a.get(), false);
        list.LoadAccount(account(pa), 0, 0);
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->idItem() == c.Event)
                DeleteTaskOrSeries(list.Get(i), true, true, false);
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
        EXPECT_EQ(serverFileOf(QStringLiteral("Kept")), kept);
    }
    EXPECT_EQ(serverFiles().size(), 1);
    EXPECT_EQ(mappingCount(*a, pa), 1);
}

// Another client's series, hand-written without any line of ours, comes down once with its moved
// and its excluded occurrence, and the runs after it neither copy it again nor rewrite it.
TEST_P(CloudEvents, AnotherClientsSeriesComesDownOnce)
{
    const qint32 pa = profile(*a);
    calendar(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QDir root(peers->work(QStringLiteral("caldav/radicale-data/collection-root/") + cevUser));
    const QStringList collections = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(collections.size(), 1) << collections.join(u',').toStdString();
    QFile fixture(QStringLiteral(QRVL_FIXTURES_DIR "/caldav/foreign_event.ics"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray foreign = fixture.readAll();
    int code = 0;
    curl(QStringLiteral("PUT"), calendarHome(kind()) + collections.first() + QStringLiteral("/standup.ics"),
         foreign, QStringLiteral("text/calendar"), QString(), &code);
    ASSERT_EQ(code, 201);
    const QString path = root.filePath(collections.first() + QStringLiteral("/standup.ics"));
    const QByteArray stored = bytes(path);

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList came = rows(*a, account(pa));
    EXPECT_EQ(came.size(), 7) << came.join(u'\n').toStdString();
    EXPECT_EQ(came.filter(QStringLiteral("|Team stand-up (moved to Tuesday)|")).size(), 1)
        << came.join(u'\n').toStdString();
    EXPECT_EQ(came.filter(QStringLiteral("|Team stand-up, weekly|")).size(), 6);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(rows(*a, account(pa)), came);
    EXPECT_EQ(serverFiles(), QStringList{path});
    EXPECT_EQ(bytes(path), stored) << "nothing changed here, so nothing went up";
    EXPECT_EQ(mappingCount(*a, pa), 1);
}

// The events worker waits for the contacts (their dates' events) only until the contacts worker
// ends: one stopped on its own holds neither the events nor the run up.
TEST_P(CloudEvents, AContactsWorkerStoppedOnItsOwnDoesNotHoldTheEventsUp)
{
    const qint32 pa = profile(*a);
    {
        TThreadParamList list(a.get());
        list.Load(pa);
        list.FindParam(pa)->SetItemTypes({itTask, itContact});
        list.FindParam(pa)->Store(false);
    }
    makeEvent(*a, calendar(*a, pa), QStringLiteral("First"), std::floor(now()) + 2 + 9.0 / 24);
    SetCloudStandInWorker(TCloudKind::Contacts, [](TOwnCloudSyncThread &run) {
        return std::make_unique<TContactsWithoutResults>(run);
    });
    const QString failure = run(*a, pa);
    SetCloudStandInWorker(TCloudKind::Contacts, {});
    EXPECT_EQ(failure, QString()) << logs().toStdString();
    EXPECT_EQ(serverFiles().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(BothServersBothModes, CloudEvents,
                         ::testing::Combine(::testing::Values(stOwnCloud, stQRVLCloud), ::testing::Bool()),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param) == stOwnCloud ? "SelfHosted"
                                                                                      : "Service") +
                                    (std::get<1>(info.param) ? "Multi" : "One");
                         });

} // namespace
