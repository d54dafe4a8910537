// The categories and events of an Android profile synced with the test app over 127.0.0.1 on a
// real database: both ways, the requests and sends a page at a time, repeated runs, the profile's
// calendar, and an app that leaves in the middle of either pass.

#include "tests/sync/android/android_sync_run_rig.h"
#include "tests/sync/android/android_event_fixtures.h"

#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_series.h"
#include "items/modules/event_list.h"
#include "sync/android/android_sync_events.h"
#include "sync/android/android_sync_scheme.h"
#include "sync/framework/sync_items.h"

namespace {

using namespace androidrun;

// The app's ClientID (fake_android.py).
constexpr qint32 AppClient = 4711;

class AndroidEventsSyncTest : public AndroidSyncRunTest
{
protected:
    void SetUp() override
    {
        AndroidSyncRunTest::SetUp();
        InstallAndroidEventPasses();
        // The connected user may edit categories.
        CategoriesReadOnly = false;
        calendar = EnsureDefaultCalendar(*db, 1, false);
    }

    void TearDown() override
    {
        AndroidSyncRunTest::TearDown();
        CategoriesReadOnly = true;
    }

    qint64 addEvent(const QString &Title, TDateTime Start, const std::function<void(TTask &)> &More = {})
    {
        return androidevents::storeEvent(*db, calendar, Title, Start, More);
    }
    // The calendar's events by title.
    std::map<QString, TTask *> events(TTaskList &List, qint32 Calendar = 0)
    {
        List.LoadCalendar(Calendar ? Calendar : calendar);
        std::map<QString, TTask *> byTitle;
        for (int i = 0; i < List.Count(); ++i)
            if (TTask *event = List.Get(i))
                byTitle[event->Title()] = event;
        return byTitle;
    }
    int mappings(qint32 Database)
    {
        TSyncInfoList map(db.get(), stAndroid);
        map.Load(AppClient, Database);
        return map.Count();
    }
    // The app's records of a kind after the run, by subject or text.
    std::map<QString, QJsonObject> appRecords(const char *Kind, const char *Name = "subject")
    {
        return appStoreRecords(Kind, Name);
    }
    // What the app was asked for by ids (ids per request), or sent of events in lists 19
    // (operations per page; the category pages left out).
    std::vector<int> pages(const char *Key)
    {
        std::vector<int> sizes;
        for (const QJsonValue &value : received()) {
            const QJsonObject e = value.toObject();
            if (!e.contains(Key))
                continue;
            int events = 0;
            for (const QJsonValue &op : e.value(Key).toArray())
                events +=
                    op.isString() || op.toObject().value("fields").toObject().contains("subject") ? 1 : 0;
            if (events)
                sizes.push_back(events);
        }
        return sizes;
    }
    bool waitForDisconnect()
    {
        return qrvltest::waitUntil([&] { return thread->StatusText() == LangText(4292); });
    }

    qint32 calendar = 0;
};

QJsonObject phoneEvent(const QString &Id, const QString &Subject, const QString &Starts, const QString &Ends,
                       const QJsonObject &More = {})
{
    QJsonObject event{{"id", Id}, {"subject", Subject}, {"starts", Starts}, {"ends", Ends}};
    for (auto it = More.begin(); it != More.end(); ++it)
        event.insert(it.key(), it.value());
    return event;
}

QString day(int Offset, const char *Time = "10:00:00")
{
    return QDate::currentDate().addDays(Offset).toString(Qt::ISODate) + QLatin1Char(' ') +
           QLatin1String(Time);
}

// A local time as the app writes it (UTC).
QString utcText(TDateTime Local)
{
    return qrvl::DateTimeToQDateTime(Local, Qt::LocalTime)
        .toUTC()
        .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

TEST_F(AndroidEventsSyncTest, CategoriesAndEventsGoBothWaysAndARepeatedRunCarriesNothing)
{
    // Built-in category 5 matches the phone's 5 whatever the names; "Work" matches by name only.
    qint32 work = 0;
    int programCategories = 0;
    {
        TCategoryList categories(db.get());
        categories.Load({ctCategory});
        ASSERT_NE(categories.FindCategory(5), nullptr);
        TCategory *byName = categories.AddNew();
        byName->SetName(QStringLiteral("Work"));
        categories.Store(false);
        work = byName->idCategory();
        programCategories = categories.Count();
    }
    ASSERT_NE(work, 5);
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    addEvent(QStringLiteral("Desk"), today + 2 + 9.0 / 24, [&](TTask &Event) {
        Event.Category().SetidCategory(work);
        Event.SetPriority(-3);
    });
    addEvent(QStringLiteral("Holiday"), today + 5, [&](TTask &Event) {
        Event.SetAllDay(true);
        Event.SetStartTime(today + 5);
        Event.SetEndTime(today + 7);
    });

    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    const QJsonArray categories{QJsonObject{{"id", "5"},
                                            {"text", "Chores"},
                                            {"lastModified", QDateTime::currentDateTimeUtc().toString(
                                                                 QStringLiteral("yyyy-MM-dd hh:mm:ss"))}},
                                QJsonObject{{"id", "500"}, {"text", "Work"}}};
    const QJsonArray phone{
        phoneEvent("20", "Dentist", day(3), day(3, "11:00:00"), {{"categoryId", "500"}, {"priority", "5"}}),
        phoneEvent("21", "Trip", day(10, "00:00:00"), day(11, "00:00:00"), {{"allDay", "1"}}),
    };
    ASSERT_TRUE(startApp(0, QJsonObject{{"categories", categories}, {"events", phone}}))
        << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    TTaskList list(db.get(), false);
    auto local = events(list);
    ASSERT_EQ(local.count("Dentist"), 1u);
    EXPECT_EQ(local["Dentist"]->Category().idCategory(), work);
    EXPECT_EQ(local["Dentist"]->Priority(), -3);
    ASSERT_EQ(local.count("Trip"), 1u);
    EXPECT_TRUE(local["Trip"]->AllDay());
    // The phone's last day is the 11th: here the event ends at the midnight after it.
    EXPECT_EQ(qrvl::DateOf(local["Trip"]->StartTime()), QDate::currentDate().addDays(10));
    EXPECT_EQ(qrvl::DateOf(local["Trip"]->EndTime()), QDate::currentDate().addDays(12));

    auto sent = appRecords("events");
    ASSERT_EQ(sent.count("Desk"), 1u) << QJsonDocument(received()).toJson().toStdString();
    EXPECT_EQ(sent["Desk"].value("categoryId").toString(), QStringLiteral("500"));
    // Program -3 goes up as the app's value that comes back as -3.
    EXPECT_EQ(sent["Desk"].value("priority").toString(), QStringLiteral("5"));
    // An event without completion has none on the phone either.
    EXPECT_EQ(sent["Desk"].value("completion").toString(), QStringLiteral("0"));
    ASSERT_EQ(sent.count("Holiday"), 1u);
    EXPECT_EQ(sent["Holiday"].value("allDay").toString(), QStringLiteral("1"));
    EXPECT_EQ(sent["Holiday"].value("starts").toString().left(10),
              QDate::currentDate().addDays(5).toString(Qt::ISODate));
    EXPECT_EQ(sent["Holiday"].value("ends").toString().left(10),
              QDate::currentDate().addDays(6).toString(Qt::ISODate));
    // The app's category 5 is the program's, whose name the later change (the app's) gives it;
    // no category is made twice on either side.
    TCategoryList after(db.get());
    after.Load({ctCategory});
    EXPECT_EQ(after.Count(), programCategories) << [&] {
        QString all;
        for (int i = 0; i < after.Count(); ++i)
            all += QStringLiteral("%1:%2 ").arg(after.Get(i)->idCategory()).arg(after.Get(i)->Name());
        for (const auto &[k, v] : appRecords("categories", "text"))
            all += QStringLiteral("| %1:%2 ").arg(v.value("id").toString(), k);
        return all.toStdString();
    }();
    ASSERT_NE(after.FindCategory(5), nullptr);
    EXPECT_EQ(after.FindCategory(5)->Name(), QStringLiteral("Chores"));
    auto appCategories = appRecords("categories", "text");
    EXPECT_EQ(int(appCategories.size()), programCategories);
    EXPECT_EQ(appCategories.count("Work"), 1u);
    EXPECT_EQ(appCategories["Chores"].value("id").toString(), QStringLiteral("5"));
    EXPECT_EQ(mappings(AnSMapCategories), programCategories);
    EXPECT_EQ(mappings(AnSMapEvents), 4);

    // The mappings hold the ids the app keeps the new events under.
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapEvents);
    EXPECT_GE(map.IndexOfSyncInfo(sent["Desk"].value("id").toString().toLongLong(), false), 0) << [&] {
        QString all;
        for (int m = 0; m < map.Count(); ++m)
            all += QStringLiteral("%1>%2 ").arg(map.Get(m)->idRecord()).arg(map.Get(m)->idLocalRecord());
        return (all + QJsonDocument(sent["Desk"]).toJson()).toStdString();
    }();

    // Nothing changed since: the next run asks for nothing by id and sends nothing.
    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    const QStringList second = commands().mid(before);
    EXPECT_EQ(second, (QStringList{"4/7", "23/2", "18/2", "4/2"}));
    TTaskList again(db.get(), false);
    EXPECT_EQ(events(again).size(), 4u);
}

// A user who may not edit categories takes none of the app's: neither a new one nor a change.
TEST_F(AndroidEventsSyncTest, WithoutTheRightToEditCategoriesTheAppsCategoriesAreNotTaken)
{
    CategoriesReadOnly = true;
    QString before;
    {
        TCategoryList categories(db.get());
        categories.Load({ctCategory});
        ASSERT_NE(categories.FindCategory(5), nullptr);
        before = categories.FindCategory(5)->Name();
    }
    const QString now = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QJsonArray categories{QJsonObject{{"id", "5"}, {"text", "Chores"}, {"lastModified", now}},
                                QJsonObject{{"id", "600"}, {"text", "Garden"}, {"lastModified", now}}};
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"categories", categories}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    TCategoryList after(db.get());
    after.Load({ctCategory});
    EXPECT_EQ(after.FindCategory(5)->Name(), before);
    EXPECT_EQ(after.IndexOfCategory(QStringLiteral("Garden")), -1);
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapCategories);
    EXPECT_EQ(map.IndexOfSyncInfo(600, false), -1) << "no mapping to a category that was never made";
}

TEST_F(AndroidEventsSyncTest, ManyNewEventsAreAskedForAndSentFiftyAtATime)
{
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    for (int i = 0; i < 120; ++i)
        addEvent(QStringLiteral("Here %1").arg(i), today + 1 + i / 24.0);
    QJsonArray phone;
    for (int i = 0; i < 120; ++i)
        phone.append(phoneEvent(QString::number(100 + i), QStringLiteral("There %1").arg(i),
                                day(40, "08:00:00"), day(40, "09:00:00")));
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"events", phone}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty())
        << thread->StatusText().toStdString() << " " << commands().join(" ").toStdString();
    EXPECT_EQ(pages("ids"), (std::vector<int>{50, 50, 20}));
    EXPECT_EQ(pages("ops"), (std::vector<int>{50, 50, 20}));
    TTaskList list(db.get(), false);
    EXPECT_EQ(events(list).size(), 240u);
    EXPECT_EQ(mappings(AnSMapEvents), 240);
}

TEST_F(AndroidEventsSyncTest, AChangedProfileCalendarMakesItsEventsNew)
{
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    addEvent(QStringLiteral("Standup"), today + 1 + 9.0 / 24);
    // A calendar that no longer exists, and mappings of an earlier calendar's event.
    const qint32 profile = addProfile({itTask}, AppUUID, [](TThreadParam &p) {
        p.Params().SetValue(QStringLiteral("idCalendar"), QStringLiteral("987654"));
    });
    androidevents::storeEventMapping(*db, AppClient, 31, 123456);
    ASSERT_TRUE(startRun(profile));
    const QJsonArray phone{
        phoneEvent("31", "Standup", utcText(today + 1 + 9.0 / 24), utcText(today + 1 + 10.0 / 24))};
    ASSERT_TRUE(startApp(0, QJsonObject{{"events", phone}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(storedParams(profile).Value(QStringLiteral("idCalendar")), QString::number(calendar));
    // The phone's event is the program's by start, end and title: neither side gets a copy.
    TTaskList list(db.get(), false);
    EXPECT_EQ(events(list).size(), 1u);
    EXPECT_EQ(appRecords("events").size(), 1u);
    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapEvents);
    ASSERT_EQ(map.Count(), 1);
    EXPECT_EQ(map.Get(0)->idRecord(), 31);
    EXPECT_NE(map.Get(0)->idLocalRecord(), 123456);
}

// An event changed on both sides since the last run is offered in the change list; what the user
// decides is what both sides keep, and a list closed without a decision changes nothing.
TEST_F(AndroidEventsSyncTest, AConflictGoesToTheChangeList)
{
    enum THow { Confirmed, Cancelled, Skipped };
    for (const THow how : {Confirmed, Cancelled, Skipped}) {
        SCOPED_TRACE(int(how));
        TearDown();
        SetUp();
        const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
        const qint64 local = addEvent(QStringLiteral("Meeting"), today + 1 + 9.0 / 24);
        const qint32 profile = addProfile({itTask}, AppUUID);
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
        ASSERT_TRUE(syncOnce(1));
        auto onPhone = appRecords("events");
        ASSERT_EQ(onPhone.count("Meeting"), 1u);

        // Both sides change it, the phone later.
        {
            TTaskList list(db.get(), false);
            list.Load(QString::number(local));
            auto *event = dynamic_cast<TTask *>(list.FindItem(local));
            ASSERT_NE(event, nullptr);
            event->SetTitle(QStringLiteral("Meeting here"));
            list.Store(false);
        }
        QJsonObject changed = onPhone["Meeting"];
        changed["subject"] = QStringLiteral("Meeting on the phone");
        changed["lastModified"] =
            QDateTime::currentDateTimeUtc().addSecs(120).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        ASSERT_TRUE(startApp(0, QJsonObject{{"events", QJsonArray{changed}}})) << app->Errors().toStdString();

        int offered = 0;
        int preset = -1;
        QString caption;
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &Captions,
                                                   const QString &) {
            offered = int(Items.size());
            caption = Captions;
            if (Items.empty())
                return false;
            preset = Items[0].Action;
            Items[0].Action = how == Skipped ? saSkip : saTakePhone;
            return how != Cancelled;
        };
        ASSERT_TRUE(syncOnce(1));
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(preset, saTakePhone) << "the later change is offered";
        EXPECT_EQ(caption, LangText(1208).replace(QLatin1String("%s"), QLatin1String("My Android")));
        TTaskList list(db.get(), false);
        list.Load(QString::number(local));
        auto *event = dynamic_cast<TTask *>(list.FindItem(local));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Title(),
                  how == Confirmed ? QStringLiteral("Meeting on the phone") : QStringLiteral("Meeting here"));
        EXPECT_EQ(appRecords("events").count("Meeting on the phone"), 1u);

        // Undecided, the pair is offered again by the next run.
        offered = 0;
        ASSERT_TRUE(syncOnce(2));
        EXPECT_EQ(offered, how == Confirmed ? 0 : 1);
    }
}

// A daily series from the phone with one occurrence moved: the program holds it as one series
// with the moved occurrence under its head, and the next run carries nothing back.
TEST_F(AndroidEventsSyncTest, ASeriesWithAMovedOccurrenceKeepsItsShape)
{
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    const TDateTime first = today + 2 + 8.0 / 24;
    const QJsonObject head = phoneEvent(
        "30", "Yoga", utcText(first), utcText(first + 1.0 / 24),
        {{"repeating", "1"},
         {"idParent", "30"},
         {"recurrence", QJsonObject{{"recType", "0"},
                                    {"recStartDate", QDate::currentDate().addDays(2).toString(Qt::ISODate)},
                                    {"recNumber", "1"},
                                    {"recRange", "0"},
                                    {"recOcurrences", "4"}}}});
    const QJsonObject moved =
        phoneEvent("31", "Yoga", utcText(first + 1 + 3.0 / 24), utcText(first + 1 + 4.0 / 24),
                   {{"repeating", "2"}, {"idParent", "30"}});
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{{"events", QJsonArray{head, moved}}})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    TSyncInfoList map(db.get(), stAndroid);
    map.Load(AppClient, AnSMapEvents);
    const int h = map.IndexOfSyncInfo(30, false), o = map.IndexOfSyncInfo(31, false);
    ASSERT_GE(h, 0);
    ASSERT_GE(o, 0);
    TTaskList list(db.get(), false);
    list.Load(QStringLiteral("%1,%2").arg(map.Get(h)->idLocalRecord()).arg(map.Get(o)->idLocalRecord()));
    auto *headHere = dynamic_cast<TTask *>(list.FindItem(map.Get(h)->idLocalRecord()));
    auto *movedHere = dynamic_cast<TTask *>(list.FindItem(map.Get(o)->idLocalRecord()));
    ASSERT_NE(headHere, nullptr);
    ASSERT_NE(movedHere, nullptr);
    EXPECT_EQ(headHere->idParent(), headHere->idItem());
    EXPECT_EQ(movedHere->idParent(), headHere->idItem());
    EXPECT_NEAR(movedHere->StartTime(), first + 1 + 3.0 / 24, 1.0 / 86400);
    headHere->RepeatInfo().Load(*db);
    EXPECT_EQ(headHere->RepeatInfo().RepeatType(), rtDaily);
    EXPECT_EQ(headHere->RepeatInfo().OccurCount(), 4);

    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_EQ(commands().mid(before), (QStringList{"4/7", "23/2", "18/2", "4/2"}))
        << QJsonDocument(received()).toJson().toStdString();
}

// A series of the program with a moved occurrence goes up as its head with the rule and the moved
// occurrence under it; the rows the rule generates stay here.
TEST_F(AndroidEventsSyncTest, AProgramSeriesGoesUpAsItsHeadAndItsMovedOccurrence)
{
    const TDateTime day = qrvl::DateToDateTime(QDate::currentDate()) + 2;
    {
        TTaskList list(db.get(), false);
        list.SetDefaultidCalendar(calendar);
        TTask *head = list.AddNew();
        head->SetTitle(QStringLiteral("Standup"));
        head->SetStartTime(day + 9.0 / 24);
        head->SetEndTime(day + 10.0 / 24);
        TTaskRepeatInfo &rule = head->RepeatInfo();
        rule.SetStartDate(day);
        rule.SetRepeatType(rtDaily);
        rule.SetRepeatEndType(retOccurrence);
        rule.SetOccurCount(4);
        rule.Store(*db, false);
        rule.LoadToExceptions();
        const int changed = rule.AddChangingException(day + 1);
        TTask *moved = rule.Exceptions()[size_t(changed)].Task;
        ASSERT_NE(moved, nullptr);
        moved->SetStartTime(day + 1 + 14.0 / 24);
        moved->SetEndTime(day + 1 + 15.0 / 24);
        rule.AddDeletedException(day + 2);
        rule.StoreFromExceptions(false);
    }
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    EXPECT_TRUE(thread->StatusText().isEmpty()) << thread->StatusText().toStdString();

    QJsonArray sent;
    for (const QJsonValue &value : [&] {
             app->Command("dump", "dumped", 10000);
             QFile file(store);
             return file.open(QIODevice::ReadOnly)
                        ? QJsonDocument::fromJson(file.readAll()).object().value("events").toArray()
                        : QJsonArray();
         }())
        sent.append(value);
    ASSERT_EQ(sent.size(), 2) << QJsonDocument(sent).toJson().toStdString();
    QJsonObject head, moved;
    for (const QJsonValue &value : sent)
        (value["idParent"] == value["id"] ? head : moved) = value.toObject();
    EXPECT_EQ(head.value("starts").toString(), utcText(day + 9.0 / 24));
    EXPECT_TRUE(head.value("raw").toString().contains("<recOcurrences>4</recOcurrences>"))
        << head.value("raw").toString().toStdString();
    EXPECT_EQ(moved.value("idParent"), head.value("id"));
    EXPECT_EQ(moved.value("starts").toString(), utcText(day + 1 + 14.0 / 24));

    const int before = int(received().size());
    ASSERT_TRUE(syncOnce(2));
    EXPECT_EQ(commands().mid(before), (QStringList{"4/7", "23/2", "18/2", "4/2"}));
}

// The user stops the run in the change list: nothing of the pass is kept, neither the choice nor
// the app's new event; the next run starts from the last stored state.
TEST_F(AndroidEventsSyncTest, AStopInTheSecondPassKeepsNothingOfIt)
{
    const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
    const qint64 local = addEvent(QStringLiteral("Meeting"), today + 1 + 9.0 / 24);
    ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
    ASSERT_TRUE(startApp(0, QJsonObject{})) << app->Errors().toStdString();
    ASSERT_TRUE(syncOnce(1));
    QJsonObject changed = appRecords("events")["Meeting"];
    {
        TTaskList list(db.get(), false);
        list.Load(QString::number(local));
        auto *event = dynamic_cast<TTask *>(list.FindItem(local));
        ASSERT_NE(event, nullptr);
        event->SetTitle(QStringLiteral("Meeting here"));
        list.Store(false);
    }
    changed["subject"] = QStringLiteral("Meeting on the phone");
    changed["lastModified"] =
        QDateTime::currentDateTimeUtc().addSecs(120).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QJsonArray phone{changed, phoneEvent("50", "Lunch", day(4), day(4, "13:00:00"))};
    ASSERT_TRUE(startApp(0, QJsonObject{{"events", phone}})) << app->Errors().toStdString();
    std::atomic<bool> shown{false};
    SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &,
                                               const QString &) {
        for (TSyncItems &item : Items)
            item.Action = saTakePhone;
        thread->GetStatusInfo()->Cancel = true;
        shown = true;
        return true;
    };
    ASSERT_TRUE(app->Command("connect", "connected", 10000));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return shown.load(); }));
    // The app goes away; the run has nothing more to do with it.
    app.reset();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !thread->StatusText().isEmpty(); }));
    TTaskList list(db.get(), false);
    auto here = events(list);
    EXPECT_EQ(here.count("Meeting here"), 1u);
    EXPECT_EQ(here.count("Lunch"), 0u);
    EXPECT_EQ(mappings(AnSMapEvents), 1);
}

// An app that leaves while the first pass waits for its records, or while the second pass's
// changes go up, leaves nothing of that pass stored; the next run starts from there.
TEST_F(AndroidEventsSyncTest, AnAppLeavingInEitherPassLeavesNothingStored)
{
    for (const char *how : {"close-on=18/0", "close-mid-page"}) {
        SCOPED_TRACE(how);
        TearDown();
        SetUp();
        const TDateTime today = qrvl::DateToDateTime(QDate::currentDate());
        addEvent(QStringLiteral("Here"), today + 1 + 9.0 / 24);
        const QJsonArray phone{phoneEvent("40", "There", day(2), day(2, "11:00:00")),
                               phoneEvent("41", "Elsewhere", day(3), day(3, "11:00:00"))};
        ASSERT_TRUE(startRun(addProfile({itTask}, AppUUID)));
        ASSERT_TRUE(startApp(0, QJsonObject{{"events", phone}})) << app->Errors().toStdString();
        ASSERT_TRUE(app->Command(QByteArray("connect ") + how, "connected", 10000));
        ASSERT_TRUE(waitForDisconnect()) << thread->StatusText().toStdString();
        TTaskList list(db.get(), false);
        EXPECT_EQ(events(list).size(), 1u);
        EXPECT_EQ(mappings(AnSMapEvents), 0);
        EXPECT_EQ(appRecords("events").size(), 2u);

        ASSERT_TRUE(syncOnce(1));
        TTaskList after(db.get(), false);
        EXPECT_EQ(events(after).size(), 3u);
        EXPECT_EQ(mappings(AnSMapEvents), 3);
        EXPECT_EQ(appRecords("events").size(), 3u);
    }
}

} // namespace
