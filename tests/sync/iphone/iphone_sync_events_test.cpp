// The calendars, categories and events of a phone run on its own sync thread against the test
// phone (tests/servers/fake_iphone.py) over 127.0.0.1, on a real database: both ways field by
// field, the merge rules of a mapped event, conflicts, the edges of the date range, refused
// records and a phone gone in the middle of a send.

#include "sync/iphone/iphone_sync.h"

#include "tests/sync/iphone/iphone_sync_rig.h"

#include "app/core/datetime.h"
#include "app/start/settings.h"
#include "app/utils/digests.h"
#include "items/core/categories.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_events.h"
#include "sync/iphone/iphone_sync_pass.h"

#include <QDateTime>

#include <cmath>
#include <utility>

namespace {

using namespace iphonetest;

// Runs the sync thread on a fresh database against a phone process and compares the events,
// calendars and mappings left on both sides. A test stores a profile, starts the thread with
// startRun and the phone with startPhone, and syncOnce takes them through a sync; its number goes
// up while the same phone runs and begins at 1 again with a new one. Between syncs the tests
// change either side, often restarting the phone with other records or the thread with another
// direction. The last tests call the pairing, hash, conflict and range rules directly, without
// thread or phone.
constexpr double Second = 1.0 / 86400.0;

// A day this many days from today at hour:minute UTC, as the test phone writes times.
QJsonArray phoneTime(int Days, int Hour, int Minute)
{
    // The day is taken from the local calendar while hour and minute are meant as UTC, so the
    // local time of the same event can fall on a neighbouring day. Compare through localOf and not
    // by the numbers.
    const QDate day = QDate::currentDate().addDays(Days);
    return {day.year(), day.month(), day.day(), Hour, Minute};
}
QDateTime utcOf(const QJsonArray &Parts)
{
    // Reads the first five numbers by position, so it fits what phoneTime builds; the seconds of a
    // phoneStamp would be ignored.
    return QDateTime(QDate(Parts[0].toInt(), Parts[1].toInt(), Parts[2].toInt()),
                     QTime(Parts[3].toInt(), Parts[4].toInt()), Qt::UTC);
}
TDateTime localOf(const QJsonArray &Parts)
{
    // Events are stored here in local time, so this gives the value to expect in the database for
    // a time the phone wrote.
    return qrvl::QDateTimeToDateTime(utcOf(Parts).toLocalTime());
}
// A local time as the phone's change stamp.
QJsonArray phoneStamp(TDateTime Local)
{
    // The parts of a second are dropped below, so a stamp can lie up to a second before the time
    // passed in. Tests near a time limit have to allow for that.
    const QDateTime utc = qrvl::DateTimeToQDateTime(Local).toUTC();
    return {utc.date().year(), utc.date().month(),  utc.date().day(),
            utc.time().hour(), utc.time().minute(), utc.time().second()};
}

QJsonObject workCalendar()
{
    // The colour is red, green, blue, and "default" makes this the phone's default calendar.
    return {{"recordId", "c1"}, {"title", "Work"}, {"default", 1}, {"color", QJsonArray{10, 20, 30}}};
}

QJsonObject meeting(const QString &Title = QStringLiteral("Meeting"))
{
    // The id stays e1 whatever the title, so meeting("Phone title") is the same record after a
    // change and not a second event. Twenty days ahead keeps it away from the edges of the date
    // range.
    return {{"recordId", "e1"},
            {"title", Title},
            {"calendarId", "c1"},
            {"starts", phoneTime(20, 10, 0)},
            {"ends", phoneTime(20, 11, 0)}};
}

class iPhoneSyncEventsTest : public iPhoneSyncRig
{
protected:
    // The user's right to edit categories, which a sign-in reads.
    void SetUp() override
    {
        iPhoneSyncRig::SetUp();
        // The flag lives outside the fixture, so its old value is kept and put back in TearDown;
        // otherwise the tests that run afterwards would inherit it.
        m_categoriesReadOnly = std::exchange(CategoriesReadOnly, false);
    }
    void TearDown() override
    {
        iPhoneSyncRig::TearDown();
        CategoriesReadOnly = m_categoriesReadOnly;
    }
    std::unique_ptr<TTaskList> storedEvents()
    {
        // Reads the database anew at each call, so it shows what the sync thread has stored by
        // then. A second load adds the repeating events.
        auto list = std::make_unique<TTaskList>(db.get(), false);
        list->LoadAccount(1, 0, 0);
        list->LoadRepeating(true);
        return list;
    }
    // The live events' titles, sorted.
    QStringList storedTitles()
    {
        QStringList titles;
        auto list = storedEvents();
        for (int i = 0; i < list->Count(); ++i)
            if (TTask *event = list->Get(i))
                titles << event->Title();
        // Sorted, so that the comparisons do not depend on the order in which the records were
        // stored.
        titles.sort();
        return titles;
    }
    TTask *find(TTaskList &List, const QString &Title)
    {
        // Exact match, upper and lower case included; the first hit counts and nullptr means none.
        // The pointer is an entry of List, so callers keep the list alive while they use it.
        for (int i = 0; i < List.Count(); ++i)
            if (TTask *event = List.Get(i); event && event->Title() == Title)
                return event;
        return nullptr;
    }
    QStringList phoneTitles()
    {
        QStringList titles;
        for (const QJsonValue &e : dump().value("events").toArray())
            titles << e.toObject().value("title").toString();
        titles.sort();
        return titles;
    }
    // Gives an empty object when no event has the title, so a test that relies on the event checks
    // isEmpty or a field that must be there.
    QJsonObject phoneEvent(const QString &Title)
    {
        for (const QJsonValue &e : dump().value("events").toArray())
            if (e.toObject().value("title").toString() == Title)
                return e.toObject();
        return {};
    }
    TDateTime eventMappingTime()
    {
        TSyncInfoList map(db.get(), stiPhone);
        map.Load(iPhoneSyncDeviceId(PhoneUUID), iPSMapEvents);
        // 0 stands for anything but exactly one mapping, so callers assert that the result is not
        // 0 before they calculate with it.
        return map.Count() == 1 ? map.Get(0)->LastChanged() : 0;
    }
    // An event made here, an hour at noon in five days.
    void addDentist()
    {
        TTaskList list(db.get(), false);
        TTask *event = list.AddNew();
        event->SetTitle(QStringLiteral("Dentist"));
        event->SetStartTime(qrvl::DateToDateTime(QDate::currentDate().addDays(5)) + 0.5);
        // Times count in days, so this is one hour.
        event->SetEndTime(event->StartTime() + 1.0 / 24);
        list.Store(false);
    }
    // Gives the one event mapping a stored time half way through a second, so that the phone's
    // whole-second stamps and its clock offset (under a second) cannot carry a change across the
    // tolerance.
    TDateTime pinEventMappingTime()
    {
        TSyncInfoList map(db.get(), stiPhone);
        map.Load(iPhoneSyncDeviceId(PhoneUUID), iPSMapEvents);
        if (map.Count() != 1)
            return 0;
        map.Get(0)->SetChanged(true);
        // Rounds down to the second and adds 2.5: a clock at 100.7 s gives 102.5 s. A phone change
        // 11 s later is stamped 113, which is 10.5 s after the mapping, and one 9 s later is
        // stamped 111, which is 8.5 s after it. The half second keeps the two on their own sides
        // of the tolerance.
        map.Get(0)->SetStampNotBefore((std::floor(NowDateTime() * 86400.0) + 2.5) / 86400.0);
        map.Store(false, false);
        // Read back from the database, so the caller calculates with the time the sync will find
        // and not with the one asked for.
        return eventMappingTime();
    }
    // Stops the thread and starts it again with the profile's direction changed.
    bool restartWith(qint32 Profile, TSyncDirection Direction, bool DeleteItems)
    {
        // The old thread has to be gone before the profile is changed; the new one then starts
        // with the stored values.
        thread.reset();
        TThreadParamList list(db.get());
        list.Load(Profile);
        // Loading by the profile's id should give one entry; with any other number there is
        // nothing certain to change and the caller's ASSERT stops the test.
        if (list.Count() != 1)
            return false;
        list.Get(0)->SetDirection(Direction);
        list.Get(0)->SetDeleteItems(DeleteItems);
        list.Get(0)->Store(false);
        return startRun(Profile);
    }

    bool m_categoriesReadOnly = true;
};

TEST_F(iPhoneSyncEventsTest, CalendarsAndEventsComeInAndGoOutToAnEmptyPhoneFieldByField)
{
    struct TCase
    {
        const char *Name;
        const char *Setting;
    };
    // The phone's calendars can become categories or calendars here, chosen by the profile. Both
    // ways must bring the same events, so the whole exchange runs once for each.
    const TCase cases[] = {{"with categories", "CreateCal=1"}, {"with calendars", "SyncCalendars=1"}};
    const QJsonObject review{{"recordId", "e1"},
                             {"title", "Review"},
                             {"calendarId", "c1"},
                             {"starts", phoneTime(20, 9, 0)},
                             {"ends", phoneTime(20, 10, 30)},
                             {"location", "Room 4"},
                             {"notes", "Bring the\nfigures"},
                             {"alarms", QJsonArray{QJsonObject{{"relativeOffset", -900}}}},
                             {"organizer", QJsonObject{{"name", "Ada"}, {"url", "mailto:ada@example.org"}}},
                             {"attendees", QJsonArray{QJsonObject{{"name", "Charles"},
                                                                  {"role", 1},
                                                                  {"status", 2},
                                                                  {"type", 1},
                                                                  {"url", "mailto:c@example.org"}}}}};
    // Weekly on the day it starts; the phone counts 1 Sunday ... 7 Saturday.
    const int standupWeekDay = QDate::currentDate().addDays(21).dayOfWeek();
    // Qt counts 1 Monday to 7 Sunday. The remainder by 7 plus 1 turns Monday 1 into 2, Saturday 6
    // into 7 and Sunday 7 into 1.
    const QString standupDay = QString::number(standupWeekDay % 7 + 1);
    const QJsonObject standup{
        {"recordId", "e2"},
        {"title", "Standup"},
        {"calendarId", "c1"},
        {"starts", phoneTime(21, 8, 0)},
        {"ends", phoneTime(21, 8, 15)},
        {"rules",
         QJsonArray{QJsonObject{
             {"frequency", 1}, {"interval", 1}, {"weekdays", QJsonArray{standupDay}}, {"endCount", 5}}}}};
    // Read-only on the phone: neither the calendar nor its events take part.
    const QJsonObject holiday{{"recordId", "e3"},
                              {"title", "Holiday"},
                              {"calendarId", "c2"},
                              {"starts", phoneTime(22, 0, 0)},
                              {"ends", phoneTime(22, 23, 0)}};
    const QJsonObject holidays{
        {"recordId", "c2"}, {"title", "Holidays"}, {"color", QJsonArray{200, 0, 0}}, {"readOnly", 1}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A port and a database of its own for each case, so that no mapping or connection of the
        // case before can play a part.
        port = freePort();
        db = openAsSysdba(freshSchemaFile());
        const bool calendarMode = QString::fromLatin1(c.Setting).startsWith("SyncCalendars");
        const qint32 profile =
            addProfile({itTask}, PhoneUUID, sd2Way, false, QString(), {QString::fromLatin1(c.Setting)});
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar(), holidays}},
                                {"events", QJsonArray{review, standup, holiday}}}));
        ASSERT_TRUE(syncOnce(1));
        // Type 6 with id 0 is the first request for events, which shows that the phone was really
        // asked.
        EXPECT_TRUE(commands().contains("6/0"));

        EXPECT_EQ(storedTitles(), (QStringList{"Review", "Standup"}));
        // Stored with red in the lowest byte: 30 * 65536 + 20 * 256 + 10 = 1971210 for the phone's
        // 10, 20, 30.
        const qint32 workColor = (30 << 16) | (20 << 8) | 10;
        qint32 idWork = 0;
        if (calendarMode) {
            TCalendarList calendars(db.get());
            calendars.LoadAccount(1);
            for (int i = 0; i < calendars.Count(); ++i) {
                EXPECT_NE(calendars.Get(i)->Name(), "Holidays");
                if (calendars.Get(i)->Name() == "Work") {
                    idWork = calendars.Get(i)->idCalendar();
                    EXPECT_EQ(calendars.Get(i)->Color(), workColor);
                }
            }
            // One mapping for two calendars on the phone: the read-only one is not mapped either.
            EXPECT_EQ(mappings(iPSMapCalendars), 1);
        } else {
            TCategoryList categories(db.get());
            categories.Load();
            ASSERT_GE(categories.IndexOfCategory(QStringLiteral("Work")), 0);
            EXPECT_LT(categories.IndexOfCategory(QStringLiteral("Holidays")), 0);
            TCategory *work = categories.Get(categories.IndexOfCategory(QStringLiteral("Work")));
            EXPECT_EQ(work->Color(), workColor);
            idWork = work->idCategory();
            EXPECT_EQ(mappings(iPSMapCategories), 1);
        }
        ASSERT_NE(idWork, 0);
        EXPECT_EQ(mappings(iPSMapEvents), 2);
        {
            auto events = storedEvents();
            TTask *r = find(*events, "Review");
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->Location(), "Room 4");
            // A line break is a single \n on the phone and \r\n here. The way out has to turn it
            // back, which is checked on the empty phone further down.
            EXPECT_EQ(r->Text(), "Bring the\r\nfigures");
            EXPECT_NEAR(r->StartTime(), localOf(review["starts"].toArray()), Second);
            EXPECT_NEAR(r->EndTime(), localOf(review["ends"].toArray()), Second);
            // The phone gives the alarm as seconds relative to the start, -900 being a quarter of
            // an hour before it; here the reminder is a point in time.
            EXPECT_NEAR(r->Reminder().Time(), r->StartTime() - 15 * 60 * Second, Second);
            EXPECT_EQ(calendarMode ? r->idCalendar() : r->Category().idCategory(), idWork);
            TTask *s = find(*events, "Standup");
            ASSERT_NE(s, nullptr);
            // The repeat rule is loaded by a call of its own before its fields are read.
            s->RepeatInfo().Load(*db);
            EXPECT_EQ(s->RepeatInfo().RepeatType(), rtWeekly);
            EXPECT_EQ(s->RepeatInfo().OccurCount(), 5);
            // Monday in bit 0.
            EXPECT_EQ(s->RepeatInfo().WeekMask(), 1 << (standupWeekDay - 1));
            // A change here goes to the phone, which keeps the participants only it knows.
            r->SetTitle(QStringLiteral("Review moved"));
            // Stored before the next sync, since the thread sees the change only through the
            // database.
            r->Store(false);
        }
        ASSERT_TRUE(syncOnce(2));
        const QJsonObject moved = phoneEvent("Review moved");
        ASSERT_FALSE(moved.isEmpty());
        // Still e1: the change went into the phone's record and did not make a second one.
        EXPECT_EQ(moved.value("recordId").toString(), "e1");
        EXPECT_EQ(moved.value("attendees").toArray().size(), 1);
        EXPECT_EQ(moved.value("organizer").toObject().value("name").toString(), "Ada");

        // An empty phone, and a profile that sends what it has.
        phone.reset();
        // This direction must send events that were mapped to the earlier phone's records,
        // although the new phone knows none of those ids. Deleting is off as well.
        ASSERT_TRUE(restartWith(profile, sdFromQRVL, false));
        ASSERT_TRUE(startPhone({}));
        ASSERT_TRUE(syncOnce(1));
        const QJsonObject out = dump();
        // The new phone gives out ids of its own, so the calendar is found by its title and its id
        // is then compared with the events' calendarId.
        QString workId;
        for (const QJsonValue &v : out.value("calendars").toArray())
            if (v.toObject().value("title").toString() == "Work") {
                workId = v.toObject().value("recordId").toString();
                EXPECT_EQ(v.toObject().value("color").toArray(), (QJsonArray{10, 20, 30}));
            }
        ASSERT_FALSE(workId.isEmpty());
        EXPECT_EQ(phoneTitles(), (QStringList{"Review moved", "Standup"}));
        const QJsonObject r = phoneEvent("Review moved");
        EXPECT_EQ(r.value("calendarId").toString(), workId);
        // The same UTC numbers as at the beginning, after a way through local time and back.
        EXPECT_EQ(r.value("starts").toArray(), review["starts"].toArray());
        EXPECT_EQ(r.value("ends").toArray(), review["ends"].toArray());
        EXPECT_EQ(r.value("location").toString(), "Room 4");
        EXPECT_EQ(r.value("notes").toString(), "Bring the\nfigures");
        EXPECT_EQ(r.value("alarms").toArray(), (QJsonArray{QJsonObject{{"relativeOffset", -900}}}));
        const QJsonObject s = phoneEvent("Standup");
        EXPECT_EQ(s.value("calendarId").toString(), workId);
        EXPECT_EQ(s.value("starts").toArray(), standup["starts"].toArray());
        ASSERT_EQ(s.value("rules").toArray().size(), 1);
        const QJsonObject rule = s.value("rules").toArray().first().toObject();
        EXPECT_EQ(rule.value("frequency").toInt(), 1);
        EXPECT_EQ(rule.value("interval").toInt(), 1);
        EXPECT_EQ(rule.value("weekdays").toArray(), (QJsonArray{standupDay}));
        EXPECT_EQ(rule.value("endCount").toInt(), 5);
        // Still two: sending the events again replaced their mappings and did not add to them.
        EXPECT_EQ(mappings(iPSMapEvents), 2);
        // The thread goes first, before the next round gives port and db new values under it.
        thread.reset();
        phone.reset();
    }
}

// What happens to the mapped event between the two runs: changed on the phone, changed here,
// deleted on the phone, deleted here.
enum TChange { chPhone, chLocal, chPhoneGone, chLocalGone };

TEST_F(iPhoneSyncEventsTest, AMappedEventFollowsTheDirectionTheDeletionSettingAndTheTolerance)
{
    struct TCase
    {
        TSyncDirection Direction;
        // Whether a deletion on one side may be carried over to the other.
        bool DeleteItems;
        TChange Change;
        int Seconds; // the phone's change after the mapping was stored
        // Afterwards; empty: no live event on that side.
        const char *Local;
        const char *Phone;
    };
    // A phone change counts at 11 s but not at 9 s, where both titles stay as they are. A change
    // on the side the direction does not read from is overwritten: with sdFromQRVL the phone's
    // title goes back to "Meeting", with sdToQRVL the local one does. Deletions work alike:
    // two-way with deleting on removes both, with deleting off the other side keeps its event, and
    // a deletion on the side that is not read is made good from the other.
    const TCase cases[] = {
        {sd2Way, false, chPhone, 11, "Phone title", "Phone title"},
        {sd2Way, true, chPhone, 11, "Phone title", "Phone title"},
        {sd2Way, false, chPhone, 9, "Meeting", "Phone title"},
        {sdToQRVL, false, chPhone, 11, "Phone title", "Phone title"},
        {sdToQRVL, false, chPhone, 9, "Meeting", "Phone title"},
        {sdFromQRVL, false, chPhone, 11, "Meeting", "Meeting"},
        {sdFromQRVL, false, chPhone, 9, "Meeting", "Phone title"},
        {sd2Way, false, chLocal, 0, "Local title", "Local title"},
        {sdFromQRVL, false, chLocal, 0, "Local title", "Local title"},
        {sdToQRVL, false, chLocal, 0, "Meeting", "Meeting"},
        {sd2Way, true, chPhoneGone, 0, "", ""},
        {sd2Way, false, chPhoneGone, 0, "Meeting", ""},
        {sdToQRVL, true, chPhoneGone, 0, "", ""},
        {sdFromQRVL, true, chPhoneGone, 0, "Meeting", "Meeting"},
        {sd2Way, true, chLocalGone, 0, "", ""},
        {sd2Way, false, chLocalGone, 0, "", "Meeting"},
        {sdFromQRVL, true, chLocalGone, 0, "", ""},
        {sdToQRVL, true, chLocalGone, 0, "Meeting", "Meeting"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << int(c.Direction) << " delete " << c.DeleteItems
                                        << " change " << int(c.Change) << " after " << c.Seconds << " s");
        port = freePort();
        db = openAsSysdba(freshSchemaFile());
        const qint32 profile = addProfile({itTask}, PhoneUUID);
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(
            startPhone({{"calendars", QJsonArray{workCalendar()}}, {"events", QJsonArray{meeting()}}}));
        ASSERT_TRUE(syncOnce(1));
        // The first sync made the mapping. The thread has to stop here, or it could still be at
        // work while the mapping time is set below.
        thread.reset();
        ASSERT_EQ(mappings(iPSMapEvents), 1);

        // Stays the unchanged meeting for the local changes, so that only one side differs.
        QJsonArray phoneEvents{meeting()};
        if (c.Change == chPhone) {
            const TDateTime mapTime = pinEventMappingTime();
            ASSERT_NE(mapTime, 0);
            QJsonObject changed = meeting("Phone title");
            // The stamp is taken from the mapping's stored time and not from the clock, so the
            // time the test itself needs has no influence.
            changed["dateModified"] = phoneStamp(mapTime + c.Seconds * Second);
            phoneEvents = {changed};
        } else if (c.Change == chPhoneGone) {
            phoneEvents = {};
        } else {
            auto events = storedEvents();
            TTask *event = find(*events, "Meeting");
            ASSERT_NE(event, nullptr);
            if (c.Change == chLocal) {
                event->SetTitle(QStringLiteral("Local title"));
                event->Store(false);
            } else {
                DeleteTaskOrSeries(event, true, true, false);
            }
        }
        phone.reset();
        // The first run used the profile as addProfile made it; the direction and deletion setting
        // under test apply from here on.
        ASSERT_TRUE(restartWith(profile, c.Direction, c.DeleteItems));
        ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar()}}, {"events", phoneEvents}}));
        ASSERT_TRUE(syncOnce(1));
        const QString local = QString::fromLatin1(c.Local);
        const QString onPhone = QString::fromLatin1(c.Phone);
        // An empty name has to become an empty list. A list holding one empty title would ask for
        // an event without a title.
        EXPECT_EQ(storedTitles(), local.isEmpty() ? QStringList{} : QStringList{local});
        EXPECT_EQ(phoneTitles(), onPhone.isEmpty() ? QStringList{} : QStringList{onPhone});
        thread.reset();
        phone.reset();
    }
}

TEST_F(iPhoneSyncEventsTest, AnEventChangedOnBothSidesIsDecidedByTheUserOrTheSetting)
{
    struct TCase
    {
        const char *Name;
        // With this setting the later change wins and nobody is asked.
        bool Replace; // "ConflictReplace"
        bool Confirm; // the user's OK
        // The choice the prompt hook writes into each item; it has an effect only if the user also
        // confirms.
        int Action;
        const char *Local, *Phone;
        int Asked; // times the change list came, over two runs
    };
    const TCase cases[] = {
        {"phone wins", false, true, saTakePhone, "Phone title", "Phone title", 1},
        {"local wins", false, true, saKeepLocal, "Local title", "Local title", 1},
        {"cancelled: both stay and it comes back", false, false, saTakePhone, "Local title", "Phone title",
         2},
        // The phone's change is the later one.
        {"the later change wins unasked", true, true, saKeepLocal, "Phone title", "Phone title", 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        port = freePort();
        db = openAsSysdba(freshSchemaFile());
        Settings::Sync.ConflictReplace = c.Replace;
        int asked = 0;
        // Stands in for the user: it sets the choice on the items and returns whether OK was
        // pressed. It refers to variables of this round, so it is taken out again after the thread
        // has stopped.
        SyncPromptHooks().ShowSyncChangeList = [&](std::vector<TSyncItems> &Items, const QString &Captions,
                                                   const QString &Text) {
            ++asked;
            EXPECT_EQ(Captions, "This computer\rMy phone");
            EXPECT_EQ(Text, LangText(1204));
            // Only the event changed on both sides may be offered; the unchanged calendar must not
            // appear in the list.
            EXPECT_EQ(Items.size(), 1u);
            for (TSyncItems &item : Items) {
                EXPECT_NE(item.PhoneEvent, nullptr);
                EXPECT_TRUE(item.ShortText.contains("Phone title")) << item.ShortText.toStdString();
                item.Action = c.Action;
            }
            // With false the choice made above must be ignored, which is why the cancelled case
            // sets saTakePhone and still expects both titles to stay.
            return c.Confirm;
        };
        ASSERT_TRUE(startRun(addProfile({itTask}, PhoneUUID)));
        ASSERT_TRUE(
            startPhone({{"calendars", QJsonArray{workCalendar()}}, {"events", QJsonArray{meeting()}}}));
        ASSERT_TRUE(syncOnce(1));
        const TDateTime mapTime = eventMappingTime();
        ASSERT_NE(mapTime, 0);
        {
            auto events = storedEvents();
            TTask *event = find(*events, "Meeting");
            ASSERT_NE(event, nullptr);
            event->SetTitle(QStringLiteral("Local title"));
            event->Store(false);
        }
        QJsonObject changed = meeting("Phone title");
        // A minute ahead puts the phone's change clearly past the tolerance and also after the
        // local one, so the phone must win when the later change decides.
        changed["dateModified"] = phoneStamp(NowDateTime() + 60 * Second);
        const QJsonObject changedPhone{{"calendars", QJsonArray{workCalendar()}},
                                       {"events", QJsonArray{changed}}};
        phone.reset();
        ASSERT_TRUE(startPhone(changedPhone));
        ASSERT_TRUE(syncOnce(1));
        // The same phone records once more: a conflict left open has to be put to the user again,
        // which makes two questions in the cancelled case.
        if (!c.Confirm) {
            phone.reset();
            ASSERT_TRUE(startPhone(changedPhone));
            ASSERT_TRUE(syncOnce(1));
        }
        EXPECT_EQ(asked, c.Asked);
        EXPECT_EQ(storedTitles(), QStringList{QString::fromLatin1(c.Local)});
        EXPECT_EQ(phoneTitles(), QStringList{QString::fromLatin1(c.Phone)});
        thread.reset();
        phone.reset();
        // The hook is removed only after thread and phone have ended, so that no call can meet
        // variables of a finished round.
        SyncPromptHooks() = {};
    }
    // The setting is global, and the last case has switched it on.
    Settings::Sync.ConflictReplace = false;
}

TEST_F(iPhoneSyncEventsTest, AnEventPastTheRangeOnOneSideIsNeitherDeletedNorMadeAgain)
{
    struct TCase
    {
        const char *Name;
        TSyncDirection Direction;
        // The event's day: the first day of the range, which the test phone leaves out, or the
        // last, which it sends but this side does not load.
        bool FirstDay;
    };
    const TCase cases[] = {{"missing on the phone, two-way", sd2Way, true},
                           {"missing on the phone, to this computer", sdToQRVL, true},
                           {"missing on the phone, to the phone", sdFromQRVL, true},
                           {"missing here, two-way", sd2Way, false},
                           {"missing here, to this computer", sdToQRVL, false},
                           {"missing here, to the phone", sdFromQRVL, false}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        port = freePort();
        db = openAsSysdba(freshSchemaFile());
        // Ten days off lies well inside the first run's 30 days, and exactly on the first or last
        // day once the range is cut to 10. One side then no longer delivers the event although its
        // mapping is still there.
        const int day = c.FirstDay ? -10 : 10;
        QJsonObject edge = meeting("At the edge");
        edge["starts"] = phoneTime(day, 12, 0);
        edge["ends"] = phoneTime(day, 13, 0);
        const QJsonObject records{{"calendars", QJsonArray{workCalendar()}}, {"events", QJsonArray{edge}}};
        // Mapped while the range was wider.
        const qint32 profile =
            addProfile({itTask}, PhoneUUID, sd2Way, true, QString(), {"DateRangeFrom=30", "DateRangeTo=30"});
        ASSERT_TRUE(startRun(profile));
        ASSERT_TRUE(startPhone(records));
        ASSERT_TRUE(syncOnce(1));
        ASSERT_EQ(mappings(iPSMapEvents), 1);
        // The profile is edited with the thread stopped, so the next start picks up the narrow
        // range.
        thread.reset();
        {
            TThreadParamList list(db.get());
            list.Load(profile);
            ASSERT_EQ(list.Count(), 1);
            list.Get(0)->Params().SetValue(QStringLiteral("DateRangeFrom"), QStringLiteral("10"));
            list.Get(0)->Params().SetValue(QStringLiteral("DateRangeTo"), QStringLiteral("10"));
            // Has to be stored here, because restartWith loads the profile from the database again
            // before it sets the direction.
            list.Get(0)->Store(false);
        }
        // Deleting is on, since this is the setting under which an event absent on one side could
        // be taken for a deleted one.
        ASSERT_TRUE(restartWith(profile, c.Direction, true));
        ASSERT_TRUE(syncOnce(2));
        EXPECT_EQ(storedTitles(), QStringList{"At the edge"});
        EXPECT_EQ(phoneTitles(), QStringList{"At the edge"});
        // With the mapping gone, the event would look new in a later run and could be made a
        // second time.
        EXPECT_EQ(mappings(iPSMapEvents), 1);
        thread.reset();
        phone.reset();
    }
}

TEST_F(iPhoneSyncEventsTest, AnEventThePhoneRefusedIsNotDeletedLater)
{
    const qint32 profile = addProfile({itTask}, PhoneUUID, sd2Way, true);
    ASSERT_TRUE(startRun(profile));
    addDentist();
    ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar()}}}));
    // With this switch the phone's status leaves out the new record's id, so the event has gone
    // out without a known counterpart.
    ASSERT_TRUE(syncOnce(1, "no-record-id"));
    EXPECT_EQ(mappings(iPSMapEvents), 0) << "a mapping without the phone's id";
    // The next run, with DeleteItems, against a phone that kept nothing of it.
    phone.reset();
    // Had a mapping been kept, the event would now look deleted on the phone, and with deleting on
    // it would go here too. Without one it is just a new event and is sent again.
    ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar()}}}));
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(storedTitles(), QStringList{"Dentist"});
    EXPECT_EQ(mappings(iPSMapEvents), 1);
}

TEST_F(iPhoneSyncEventsTest, APhoneGoneInTheMiddleOfTheSendLeavesNoMappingAndTheNextRunPairs)
{
    // Categories are made from the phone's calendars, so the broken run has two kinds of mapping
    // it could wrongly leave behind.
    ASSERT_TRUE(startRun(addProfile({itTask}, PhoneUUID, sd2Way, false, QString(), {"CreateCal=1"})));
    addDentist();
    ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar()}}, {"events", QJsonArray{meeting()}}}));
    // Sent to the phone directly, because this connection breaks off and has no regular end to
    // wait for.
    ASSERT_TRUE(phone->Command("connect close-mid-batch", "connected", 10000));
    // First the send must have begun, then the thread must be waiting for a phone again. Looking
    // at the mappings before both have happened could find a run still in progress.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return commands().contains("7/0"); }));
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return thread->GetStatusText().contains("Waiting for connection"); }));
    // Losing the phone ends the pass but not the thread, which has to serve the next connection.
    EXPECT_FALSE(thread->Finished());
    EXPECT_EQ(mappings(iPSMapEvents), 0);
    EXPECT_EQ(mappings(iPSMapCategories), 0);
    // The broken connection is not counted, so this is sync number 1 although the phone connects
    // for the second time.
    ASSERT_TRUE(syncOnce(1));
    // Each title once on either side: what the broken run had already copied is recognised by its
    // content and paired, not copied again.
    EXPECT_EQ(storedTitles(), (QStringList{"Dentist", "Meeting"}));
    EXPECT_EQ(phoneTitles(), (QStringList{"Dentist", "Meeting"}));
    EXPECT_EQ(mappings(iPSMapEvents), 2);
}

TEST_F(iPhoneSyncEventsTest, AUserWhoMayNotEditCategoriesLeavesThePhonesCalendarsAlone)
{
    // Set before the thread starts; SetUp had cleared it, and TearDown restores the value from
    // before the test.
    CategoriesReadOnly = true;
    ASSERT_TRUE(startRun(addProfile({itTask}, PhoneUUID, sd2Way, true)));
    ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar()}}, {"events", QJsonArray{meeting()}}}));
    ASSERT_TRUE(syncOnce(1));
    EXPECT_EQ(mappings(iPSMapCategories), 0) << "a mapping to a category never stored";
    // The second sync is the one that matters. A mapping to a category that does not exist here
    // would look like a category deleted by the user, and with deleting on the phone's calendar
    // would be removed.
    ASSERT_TRUE(syncOnce(2));
    const QJsonObject phoneStore = dump();
    ASSERT_EQ(phoneStore.value("calendars").toArray().size(), 1);
    EXPECT_EQ(phoneTitles(), QStringList{"Meeting"});
    EXPECT_EQ(storedTitles(), QStringList{"Meeting"});
}

TEST_F(iPhoneSyncEventsTest, ACalendarTheRunDeletesOnThePhoneTakesNoEventHereWithIt)
{
    // The phone deletes a calendar's events with it, so to the next look they seem deleted there.
    // Lunch, deleted on the phone in the calendar that stays, still goes here.
    struct TCase
    {
        // Decides both the profile's setting and, further down, whether a calendar or a category
        // is deleted here.
        bool Calendars; // the profile syncs calendars rather than categories
        // The live events afterwards, here (in the account) and on the phone.
        QStringList Local;
        QStringList Phone;
    };
    const TCase cases[] = {
        // The events of a deleted category stay, and go back to the phone's default calendar.
        {false, {"Meeting", "Party"}, {"Meeting", "Party"}},
        // A calendar deleted here takes its events out of the account with it: nothing to send.
        {true, {"Meeting"}, {"Meeting"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Calendars ? "calendars" : "categories");
        port = freePort();
        db = openAsSysdba(freshSchemaFile());
        const QStringList extra = c.Calendars ? QStringList{"SyncCalendars=1"} : QStringList{};
        ASSERT_TRUE(startRun(addProfile({itTask}, PhoneUUID, sd2Way, true, QString(), extra)));
        const QJsonObject home{{"recordId", "c2"}, {"title", "Home"}, {"color", QJsonArray{200, 100, 50}}};
        QJsonObject party = meeting("Party");
        party["recordId"] = "e2";
        // Party is the one event in Home, the calendar that is deleted. Meeting and Lunch stay in
        // c1, so the real deletion of Lunch can be told apart from Party going with its calendar.
        party["calendarId"] = "c2";
        party["starts"] = phoneTime(21, 18, 0);
        party["ends"] = phoneTime(21, 20, 0);
        QJsonObject lunch = meeting("Lunch");
        lunch["recordId"] = "e3";
        lunch["starts"] = phoneTime(22, 12, 0);
        lunch["ends"] = phoneTime(22, 13, 0);
        ASSERT_TRUE(startPhone({{"calendars", QJsonArray{workCalendar(), home}},
                                {"events", QJsonArray{meeting(), party, lunch}}}));
        ASSERT_TRUE(syncOnce(1));
        ASSERT_EQ(storedTitles(), (QStringList{"Lunch", "Meeting", "Party"}));
        // The three events have to be mapped before anything is deleted; an unmapped one would be
        // treated as new and prove nothing.
        ASSERT_EQ(mappings(iPSMapEvents), 3);

        // Here the user deletes Home; on the phone, Lunch.
        if (c.Calendars) {
            TCalendarList calendars(db.get());
            // 0 means not found, so the ASSERT below stops the test before a deletion with no
            // target.
            qint64 homeCalendar = 0;
            calendars.LoadAccount(1);
            for (int i = 0; i < calendars.Count(); ++i)
                if (static_cast<TCalendar *>(calendars.Get(i))->Name() == u"Home")
                    homeCalendar = calendars.Get(i)->idItem();
            ASSERT_NE(homeCalendar, 0);
            calendars.DeleteItem(homeCalendar, true, false);
        } else {
            TCategoryList categories(db.get());
            categories.Load({ctCategory});
            const TCategory *gone = nullptr;
            for (int i = 0; i < categories.Count(); ++i)
                if (categories.Get(i)->Name() == u"Home")
                    gone = categories.Get(i);
            ASSERT_NE(gone, nullptr);
            // Only the category goes; its event Party stays in the database and must survive the
            // following syncs.
            categories.DeleteCategory(gone->idCategory(), false);
        }
        phone.reset();
        // The phone still has Home with Party in it, as it knows nothing of the deletion here.
        // Lunch is left out, which is how its deletion on the phone shows.
        ASSERT_TRUE(startPhone(
            {{"calendars", QJsonArray{workCalendar(), home}}, {"events", QJsonArray{meeting(), party}}}));
        // This sync carries the deletion of Home to the phone, and Party disappears there along
        // with the calendar.
        ASSERT_TRUE(syncOnce(1));
        // The second connection finds what the first left on the phone.
        ASSERT_TRUE(syncOnce(2));

        EXPECT_EQ(storedTitles(), c.Local);
        EXPECT_EQ(phoneTitles(), c.Phone);
        const QJsonArray phoneCalendars = dump().value("calendars").toArray();
        // Home must be gone and must not have been made again, so that c1 is left alone.
        ASSERT_EQ(phoneCalendars.size(), 1);
        EXPECT_EQ(phoneCalendars[0].toObject().value("recordId").toString(), "c1");
        for (const QJsonValue &e : dump().value("events").toArray())
            EXPECT_EQ(e.toObject().value("calendarId").toString(), "c1")
                << e.toObject().value("title").toString().toStdString();
        // One mapping for each event on the phone: 2 with categories, 1 with calendars. The
        // mappings of Lunch, and of Party when its calendar went, must not linger.
        EXPECT_EQ(mappings(iPSMapEvents), c.Phone.size());
        thread.reset();
        phone.reset();
    }
}

TEST_F(iPhoneSyncEventsTest, AnUnmappedEventPairsByStartEndTitleAndCalendar)
{
    TiPSEventStore phoneStore;
    TiPSCalendar *work = phoneStore.AddCalendar();
    work->RecordId = QStringLiteral("c1");
    TiPSEvent *record = phoneStore.AddEvent();
    record->Calendar = work;
    record->Title = QStringLiteral("Meeting");
    record->Starts = qrvl::EncodeDate(2027, 3, 1) + 0.5;
    record->Ends = record->Starts + 1.0 / 24;
    // Left empty on purpose: passing it selects the category mode, and the cases show that no
    // entry is needed there.
    TSyncInfoList categoryMap(db.get(), stiPhone);
    TSyncInfoList calendarMap(db.get(), stiPhone);
    // The map knows the phone's calendar by the hash of its id, here "c1" standing for calendar
    // 77.
    calendarMap.Add(TextHashID(QStringLiteral("c1")), 77, 0, QString(), QString());
    struct TCase
    {
        const char *Name;
        const char *Title;
        double StartShift, EndShift; // seconds
        qint32 Calendar;
        bool Categories, Calendars;
        bool Same;
    };
    // With categories the calendar is not compared, so 5 matches although nothing maps to it. With
    // calendars it must be the mapped one: 77 matches, 78 does not. Without either map there is no
    // match even when the rest is equal. The title is compared with its case, and one second more
    // at the end is already a different event.
    const TCase cases[] = {
        {"same, category mode", "Meeting", 0, 0, 5, true, false, true},
        {"same, calendar mode", "Meeting", 0, 0, 77, false, true, true},
        {"other calendar", "Meeting", 0, 0, 78, false, true, false},
        {"no map", "Meeting", 0, 0, 77, false, false, false},
        {"other title", "meeting", 0, 0, 77, true, false, false},
        {"a minute later", "Meeting", 60, 60, 77, true, false, false},
        {"longer", "Meeting", 0, 1, 77, true, false, false},
    };
    // The events stay in memory; the comparison needs no stored records.
    TTaskList list(db.get(), false);
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        TTask *event = list.AddNew();
        event->SetTitle(QString::fromLatin1(c.Title));
        event->SetStartTime(record->Starts + c.StartShift * Second);
        event->SetEndTime(record->Ends + c.EndShift * Second);
        event->SetidCalendar(c.Calendar);
        EXPECT_EQ(IsSameEventRecord(*record, *event, c.Categories ? &categoryMap : nullptr,
                                    c.Calendars ? &calendarMap : nullptr),
                  c.Same);
    }
    // A day on the phone ends at its start; here at the next midnight, as the copy makes it.
    record->AllDay = true;
    record->Starts = qrvl::EncodeDate(2027, 3, 1);
    // An all-day record of one day with equal start and end; its counterpart below ends one day
    // later, at the next midnight, and still has to match.
    record->Ends = record->Starts;
    TTask *day = list.AddNew();
    day->SetTitle(QStringLiteral("Meeting"));
    day->SetAllDay(true);
    day->SetStartTime(record->Starts);
    day->SetEndTime(record->Starts + 1);
    EXPECT_TRUE(IsSameEventRecord(*record, *day, &categoryMap, nullptr));
    // An end the phone keeps as the last minute of that day is the same day.
    record->Ends = record->Starts + qrvl::EncodeTime(23, 59);
    EXPECT_TRUE(IsSameEventRecord(*record, *day, &categoryMap, nullptr));
    // Now two days here against one on the phone: the allowance for the end of a day must not
    // stretch to a whole further day.
    day->SetEndTime(record->Starts + 2);
    EXPECT_FALSE(IsSameEventRecord(*record, *day, &categoryMap, nullptr));
}

TEST(iPhoneSyncPassRulesTest, APhoneCalendarsHashIsItsTitleAndSignedColour)
{
    TiPSCalendar calendar(nullptr);
    calendar.Title = QStringLiteral("Work");
    // All 32 bits set, which read as a signed number is -1; the hash is taken from that text and
    // not from 4294967295.
    calendar.Color = 0xFFFFFFFF;
    // The text hash has 64 bits; the casts keep the lower 32 and read them as a signed number.
    EXPECT_EQ(CalendarRecordHash(calendar), qint32(quint32(quint64(TextHashID(QStringLiteral("Work|-1"))))));
    TiPSCalendar other(nullptr);
    other.Title = QStringLiteral("Work");
    // 0x1E140A is 30 * 65536 + 20 * 256 + 10 = 1971210, a value that is the same signed or
    // unsigned.
    other.Color = 0x1E140A;
    EXPECT_EQ(CalendarRecordHash(other),
              qint32(quint32(quint64(TextHashID(QStringLiteral("Work|1971210"))))));
    EXPECT_NE(CalendarRecordHash(calendar), CalendarRecordHash(other));
}

TEST(iPhoneSyncPassRulesTest, TheItemRuleDecidesAMappedPair)
{
    struct TCase
    {
        // Negative means that the side has not changed since the mapping was stored.
        double Phone, Local; // seconds after the mapping
        TSyncDirection Direction;
        bool Replace;
        TItemRuleCase Rule;
    };
    using R = TItemRuleCase;
    // The phone's change counts at 11 s but not at 9 s, while a local change counts after 3 s, so
    // {9, 3} is a local change alone. If both count, a one-way direction settles it by itself;
    // two-way gives Copy0 without Replace, and with it the later side: 11 against 30 gives Copy01,
    // 30 against 11 gives Copy02. Equal times, 20 and 20, go the same way as a later phone change.
    const TCase cases[] = {
        {11, -5, sd2Way, false, R::Copy2},   {9, -5, sd2Way, false, R::None},
        {11, -5, sdToQRVL, false, R::Copy2}, {11, -5, sdFromQRVL, false, R::Copy1},
        {-5, 3, sd2Way, false, R::Copy3},    {-5, 3, sdFromQRVL, false, R::Copy3},
        {-5, 3, sdToQRVL, false, R::Copy4},  {11, 3, sd2Way, false, R::Copy0},
        {11, 3, sdToQRVL, false, R::Copy2},  {11, 3, sdFromQRVL, false, R::Copy1},
        {11, 30, sd2Way, true, R::Copy01},   {30, 11, sd2Way, true, R::Copy02},
        {20, 20, sd2Way, true, R::Copy02},   {9, 3, sd2Way, false, R::Copy3},
    };
    const TDateTime map = qrvl::EncodeDate(2027, 2, 1) + 0.5;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.Phone << " " << c.Local << " " << int(c.Direction) << " " << c.Replace);
        // Seconds are turned into fractions of a day. The cases keep clear of the exact limit,
        // where rounding could decide.
        EXPECT_EQ(ItemRuleCase(map + c.Phone * Second, map + c.Local * Second, map, c.Direction, c.Replace),
                  c.Rule);
    }
}

TEST(iPhoneSyncPassRulesTest, AnEventAtTheFirstOrLastDayOfTheRangeIsAtItsEdge)
{
    const TDateTime from = qrvl::EncodeDate(2027, 1, 1);
    const TDateTime to = qrvl::EncodeDate(2027, 12, 31);
    struct TCase
    {
        // The event's start and end in days, set relative to the range so that 0.5 is noon of the
        // day in question.
        TDateTime Start, End;
        bool Edge;
    };
    // The first day counts as edge, the day after does not. At the other end the edge begins a day
    // before the To date: to - 0.5 is in it, to - 1.5 is not. Touching an edge is enough, so an
    // event that starts before the range and ends inside it counts, as does one that ends just
    // past the To date or lies wholly behind it.
    const TCase cases[] = {{from + 0.5, from + 0.6, true}, {from + 1.5, from + 1.6, false},
                           {from - 3, from + 2, true},     {to - 1.5, to - 1.4, false},
                           {to - 0.5, to - 0.4, true},     {to - 1.5, to + 0.1, true},
                           {to + 2, to + 2.1, true}};
    for (const TCase &c : cases)
        EXPECT_EQ(iPhoneEventAtRangeEdge(c.Start, c.End, from, to), c.Edge) << c.Start - from;
}

} // namespace
