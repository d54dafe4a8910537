// The copies between the phone's calendars and events and local categories, calendars and events
// on a real database: colours, the default and immutable calendars, all-day and timed events in a
// zone two hours ahead of UTC, the recurrence rules both ways, reminders, and the change list's
// decisions.

#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_events.h"

#include "sync/framework/sync_items.h"

#include "items/core/categories.h"
#include "items/core/sync_info.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/items/fresh_database.h"
#include "tests/sync/iphone/xml_facts.h"

#include "app/core/datetime.h"
#include "app/core/xml_document.h"
#include "app/utils/digests.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Named: the test files are built together, and their helpers must not meet.
namespace iphone_event_copies {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// The record as the phone would get it and send it back.
void throughTheWire(TiPSEvent &Record)
{
    // The record is written to text and read back into the same object, so pointers the test holds
    // to it stay good. The parsed document is a temporary of the next statement; it lives until
    // that statement ends, which is why parsing and loading share one expression.
    const QString sent = Record.SaveToXML();
    Record.LoadFromXML(ParseXML(sent)->GetDocumentElement());
}

// The copy functions under test take this store for its lists. Its sending method must be defined
// to make the type usable, and it reports a failure, so a copy that starts a transfer fails the
// test that ran it.
struct PhoneLists : TiPSEventStore
{
    void SendCalendarsAndEvents(bool) override { ADD_FAILURE() << "the copies send nothing"; }
};

// Holds what the copies need on both sides: phone lists with two calendars, three mapping lists on
// the database of the base fixture, and stored local events. GoogleTest builds a new fixture
// object for each test, so mappings, events and the local calendar start empty.
class IPhoneEventCopies : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        // Comes first, because the mapping lists below are built on the database it prepares.
        FreshDatabaseTest::SetUp();
        // The repeat environment is shared by the whole process. It is saved before the change so
        // that TearDown can put it back for tests that run later in the same program.
        m_environment = RepeatEnvironment();
        // Fixes the current day at 1 May 2030. Code that asks this hook for the day gets the same
        // answer on each run, and the dates in these tests mostly lie just after it.
        RepeatEnvironment().Today = [] { return EncodeDate(2030, 5, 1); };
        // The three lists have the same type but are kept apart, because an entry pairs the hash
        // of a phone id with a bare local number. A category 3 and a calendar 3 could not be told
        // apart in one list.
        categoryMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        calendarMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        eventMap = std::make_unique<TSyncInfoList>(fresh.get(), stiPhone);
        phoneWork = lists.AddCalendar();
        // The tests use the hash of this id as the key of a mapping, so the two phone calendars
        // need different ids.
        phoneWork->RecordId = QStringLiteral("A1B2-C3");
        phoneHome = lists.AddCalendar();
        phoneHome->RecordId = QStringLiteral("HOME-7");
    }
    void TearDown() override
    {
        RepeatEnvironment() = m_environment;
        // The mapping lists hold on to the database of the base fixture, so they go before the
        // base TearDown runs.
        eventMap.reset();
        calendarMap.reset();
        categoryMap.reset();
        FreshDatabaseTest::TearDown();
    }

    // Returns the id and not the calendar, since the list made here is gone when the method
    // returns. The id is read after Store, when the calendar is in the database.
    qint32 newCalendar(const QString &Name)
    {
        TCalendarList list(fresh.get());
        ::TCalendar *c = list.AddNew();
        c->SetName(Name);
        c->Store(false);
        return c->idCalendar();
    }

    // A stored event in its own list, which the test keeps.
    TTask *newEvent(TDateTime Start, TDateTime End, bool AllDay = false)
    {
        // The vector holds pointers to lists, not lists. It may move its elements when it grows,
        // yet the lists stay where they are, and so do the events handed out earlier.
        events.push_back(std::make_unique<TTaskList>(fresh.get(), false));
        TTask *event = events.back()->AddNew();
        // The first event of a test also creates the local calendar; later ones share it.
        event->SetidCalendar(localCalendar());
        event->SetTitle(QStringLiteral("Review"));
        event->SetAllDay(AllDay);
        event->SetStartTime(Start);
        event->SetEndTime(End);
        // After this the event has the id that the tests use for mappings and for reading it
        // again. Setters that a test calls later change just the object in memory until something
        // stores it.
        event->Store(false);
        return event;
    }

    // The event as stored, read anew.
    TTask *reread(qint64 Id)
    {
        // A new list makes the fields come from the database. Looking at the object that was just
        // written would not show whether a value had been stored.
        events.push_back(std::make_unique<TTaskList>(fresh.get(), false));
        events.back()->Load(QString::number(Id));
        // EXPECT and not ASSERT: the fatal GoogleTest macros return without a value, so they do
        // not compile in a function that returns one.
        EXPECT_EQ(events.back()->Count(), 1);
        return events.back()->Get(0);
    }

    qint32 localCalendar()
    {
        // 0 stands for not created yet. Repeated calls give the same id, so a test can use it both
        // for its events and for a mapping.
        if (!m_calendar)
            m_calendar = newCalendar(QStringLiteral("Office"));
        return m_calendar;
    }

    // Runs the copy inside a transaction of its own and without mappings. Tests that need a
    // category or calendar map, or that expect an exception, call RecordToEvent themselves. Today
    // decides whether the reminder is touched; its default is the day set in SetUp.
    void recordToEvent(TiPSEvent &Record, TTask &Event, TDateTime Today = EncodeDate(2030, 5, 1))
    {
        fresh->StartTransaction(1);
        RecordToEvent(Record, Event, nullptr, nullptr, Today);
        fresh->CommitTransaction(1);
    }

    PhoneLists lists;
    // Both calendars come from the phone lists in SetUp; the fixture does not delete them.
    TiPSCalendar *phoneWork = nullptr;
    TiPSCalendar *phoneHome = nullptr;
    std::unique_ptr<TSyncInfoList> categoryMap, calendarMap, eventMap;
    // Keeps the lists of newEvent and reread alive, and with them the events those methods return.
    std::vector<std::unique_ptr<TTaskList>> events;

private:
    // The environment found before SetUp changed it.
    TRepeatEnvironment m_environment;
    // The id that localCalendar hands out, 0 until its first call.
    qint32 m_calendar = 0;
};

TEST_F(IPhoneEventCopies, ColoursGoBothWaysWithoutConversion)
{
    phoneWork->Title = QStringLiteral("Work");
    // Red is in the low byte: red 255, green 128, blue 0. The three parts differ, so a copy that
    // swapped red and blue would show.
    phoneWork->Color = 0x0080FF;
    phoneWork->ReadOnly = true;
    TCategoryList categories(fresh.get());
    TCategory *category = categories.AddNew();
    RecordToCategory(*phoneWork, *category);
    EXPECT_EQ(category->Name(), QStringLiteral("Work"));
    EXPECT_EQ(category->Color(), 0x0080FF);

    TCalendarList calendars(fresh.get());
    ::TCalendar *calendar = calendars.AddNew();
    RecordToCalendar(*phoneWork, *calendar);
    EXPECT_EQ(calendar->Name(), QStringLiteral("Work"));
    EXPECT_EQ(calendar->Color(), 0x0080FF);
    EXPECT_TRUE(calendar->IsReadOnly());

    // And back: the same three numbers go out.
    calendar->SetColor(0x00C81E0A);
    calendar->SetName(QStringLiteral("Renamed"));
    // Goes to the other phone calendar, which has no title or colour from this test yet, so what
    // is found there must come from this copy.
    CalendarToRecord(*calendar, *phoneHome);
    EXPECT_TRUE(phoneHome->Changed);
    EXPECT_EQ(phoneHome->Title, QStringLiteral("Renamed"));
    EXPECT_EQ(phoneHome->Color, 0x00C81E0Au);
    // The XML carries the colour in parts: of 0x00C81E0A the low byte 0x0A is red 10, 0x1E is
    // green 30 and 0xC8 is blue 200.
    EXPECT_EQ(XMLFactsBelow(XMLFacts(phoneHome->SaveToXML()), QStringLiteral("calendar/color/")),
              QStringLiteral("r=10 g=30 b=200"));

    // A category without colour: white on the phone.
    TCategory *plain = categories.AddNew();
    plain->SetName(QStringLiteral("Plain"));
    // The rest of the test depends on a new category having no colour. With another default, white
    // in the XML would say nothing about the missing colour.
    ASSERT_EQ(plain->Color(), CalendarNoColor);
    TiPSCalendar *made = lists.AddCalendar();
    CategoryToRecord(*plain, *made);
    EXPECT_TRUE(made->Changed);
    EXPECT_EQ(XMLFactsBelow(XMLFacts(made->SaveToXML()), QStringLiteral("calendar/color/")),
              QStringLiteral("r=255 g=255 b=255"));
}

TEST_F(IPhoneEventCopies, ImmutableCalendarsAreNotOverwrittenButCategoriesHaveNoSuchGuard)
{
    phoneWork->Title = QStringLiteral("Holidays");
    phoneWork->Color = 0x123456;
    // This flag alone makes CalendarToRecord leave the record as it is. The title and colour above
    // differ from the local ones, so an overwrite would be seen.
    phoneWork->Immutable = true;
    TCalendarList calendars(fresh.get());
    ::TCalendar *calendar = calendars.AddNew();
    calendar->SetName(QStringLiteral("Mine"));
    calendar->SetColor(0x00FF00);
    CalendarToRecord(*calendar, *phoneWork);
    EXPECT_EQ(phoneWork->Title, QStringLiteral("Holidays"));
    EXPECT_EQ(phoneWork->Color, 0x123456u);
    // Changed has to stay false as well: the copy must not mark a record it did not write.
    EXPECT_FALSE(phoneWork->Changed);

    TCategoryList categories(fresh.get());
    TCategory *category = categories.AddNew();
    category->SetName(QStringLiteral("Mine"));
    // The same record, still immutable, now takes the title. The guard belongs to the calendar
    // copy and not to the record.
    CategoryToRecord(*category, *phoneWork);
    EXPECT_EQ(phoneWork->Title, QStringLiteral("Mine"));
    EXPECT_TRUE(phoneWork->Changed);
}

TEST_F(IPhoneEventCopies, TheDefaultCalendarHoldsNewEvents)
{
    TiPSCalendar *calendar = lists.AddCalendar();
    // The text inside the default element is no yes or no value. That the calendar still becomes
    // the default shows that the presence of the element counts.
    calendar->LoadFromXML(
        ParseXML(QStringLiteral("<calendar><recordId>D-1</recordId><default>ignored</default>"
                                "<title>Home</title></calendar>"))
            ->GetDocumentElement());
    ASSERT_EQ(lists.DefaultCalendar, calendar);
    TTask *event =
        newEvent(EncodeDate(2030, 5, 14) + EncodeTime(9, 0), EncodeDate(2030, 5, 14) + EncodeTime(10, 0));
    // The order matters: the event is added after the default calendar is known, and takes it over
    // at once.
    TiPSEvent *record = lists.AddEvent();
    EXPECT_EQ(record->Calendar, calendar);
    // Without a mapping the record keeps the default calendar.
    EventToRecord(*event, *record, lists, nullptr, calendarMap.get());
    EXPECT_EQ(record->Calendar, calendar);
    EXPECT_EQ(XMLFactsBelow(XMLFacts(record->SaveToXML()), QStringLiteral("event/calendarId")),
              QStringLiteral("=D-1"));
}

TEST_F(IPhoneEventCopies, CalendarsAndCategoriesFollowTheMappings)
{
    const qint32 office = localCalendar();
    const qint32 other = newCalendar(QStringLiteral("Other"));
    // An entry pairs the hash of the phone id with the local id. Phone ids are text, the mapping
    // holds numbers.
    calendarMap->Add(TextHashID(phoneWork->RecordId), office, QString(), QString());
    calendarMap->Add(TextHashID(phoneHome->RecordId), other, QString(), QString());
    // The second phone calendar now stands in both maps, for category 3 and for a local calendar.
    // Which field of the event changes therefore tells which map was used.
    categoryMap->Add(TextHashID(phoneHome->RecordId), 3, QString(), QString());

    TTask *event =
        newEvent(EncodeDate(2030, 5, 14) + EncodeTime(9, 0), EncodeDate(2030, 5, 14) + EncodeTime(10, 0));
    TiPSEvent *record = lists.AddEvent();
    record->Calendar = phoneHome;
    // No category map is passed, so the phone calendar is looked up in the calendar map and the
    // event moves from the first local calendar to the other one.
    RecordToEvent(*record, *event, nullptr, calendarMap.get(), EncodeDate(2030, 5, 1));
    EXPECT_EQ(event->idCalendar(), other);
    EXPECT_EQ(event->Category().idCategory(), 0) << "no category map was given";

    RecordToEvent(*record, *event, categoryMap.get(), calendarMap.get(), EncodeDate(2030, 5, 1));
    EXPECT_EQ(event->Category().idCategory(), 3);
    EXPECT_EQ(event->idCalendar(), other) << "with a category map the calendar is not looked at";

    // A calendar without a partner leaves both alone.
    record->Calendar = lists.AddCalendar();
    record->Calendar->RecordId = QStringLiteral("UNMAPPED");
    // Put back to 0 so that the event again has no category when the copy with the unmapped
    // calendar runs.
    event->Category().SetidCategory(0);
    RecordToEvent(*record, *event, nullptr, calendarMap.get(), EncodeDate(2030, 5, 1));
    EXPECT_EQ(event->idCalendar(), other);

    // Back: the local calendar picks the phone calendar.
    event->SetidCalendar(office);
    // The lookup runs the other way here, from the local id to the hash, and the hash has to be
    // matched to a calendar in the phone lists. The record held the unmapped calendar before, so
    // the result must come from the mapping.
    EventToRecord(*event, *record, lists, nullptr, calendarMap.get());
    EXPECT_EQ(record->Calendar, phoneWork);
    // A category mapping goes first.
    event->Category().SetidCategory(3);
    // The two maps now disagree: category 3 leads to the second phone calendar, the local calendar
    // to the first. The result shows which one wins.
    EventToRecord(*event, *record, lists, categoryMap.get(), calendarMap.get());
    EXPECT_EQ(record->Calendar, phoneHome);
}

TEST_F(IPhoneEventCopies, AllDayEventsEndAtTheStartOfTheirLastDay)
{
    // Berlin is two hours ahead of UTC in May. If all-day dates were converted like times, 1 May
    // 00:00 would go out as 30 April 22:00; the zero hours expected below rule that out.
    qrvltest::ScopedZone zone("Europe/Berlin");
    // Two days, 1 and 2 May: the local end is the midnight after the last day. The phone gets the
    // start of the last day, so the end goes out one day earlier.
    TTask *event = newEvent(EncodeDate(2030, 5, 1), EncodeDate(2030, 5, 3), true);
    TiPSEvent *record = lists.AddEvent();
    EventToRecord(*event, *record, lists, nullptr, nullptr);
    EXPECT_TRUE(record->AllDay);
    EXPECT_TRUE(record->Changed);
    const QStringList facts = XMLFacts(record->SaveToXML());
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/starts/")),
              QStringLiteral("year=2030 month=5 day=1 hour=0 minute=0"));
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/ends/")),
              QStringLiteral("year=2030 month=5 day=2 hour=0 minute=0"));

    // The phone's end of 2 May 00:00 is the local end 3 May 00:00.
    TiPSEvent *received = lists.AddEvent();
    received->LoadFromXML(
        ParseXML(QStringLiteral("<event><recordId>X</recordId><title>Trip</title><allDay>1</allDay>"
                                "<starts><year>2030</year><month>5</month><day>1</day><hour>0</hour>"
                                "<minute>0</minute></starts><ends><year>2030</year><month>5</month>"
                                "<day>2</day><hour>0</hour><minute>0</minute></ends></event>"))
            ->GetDocumentElement());
    // Starts as a timed event in June with another title. The flag, both dates and the title must
    // all be replaced for the checks to pass.
    TTask *local =
        newEvent(EncodeDate(2030, 6, 1) + EncodeTime(8, 0), EncodeDate(2030, 6, 1) + EncodeTime(9, 0));
    recordToEvent(*received, *local);
    EXPECT_TRUE(local->AllDay());
    EXPECT_EQ(StampText(local->StartTime()), QStringLiteral("2030-05-01 00:00:00"));
    EXPECT_EQ(StampText(local->EndTime()), QStringLiteral("2030-05-03 00:00:00"));
    EXPECT_EQ(local->Title(), QStringLiteral("Trip"));
}

// An all-day event sent to the phone and read back keeps its days, also when they cross a month,
// a year or a change of summer time; a second trip out writes the same end again.
TEST_F(IPhoneEventCopies, AllDayEventsComeBackWithTheSameDays)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    struct TCase
    {
        const char *Name;
        TDateTime Start, End; // the local end: the midnight after the last day
        // The end expected in the XML, which is the local end less one calendar day.
        const char *PhoneEnds;
    };
    // The last case covers 31 March 2030, when Berlin changes to summer time and the day has 23
    // hours. Going back 24 real hours from 1 April 00:00 would give 30 March 23:00, so the step
    // must be one of calendar days.
    const TCase cases[] = {
        {"one day", EncodeDate(2030, 5, 7), EncodeDate(2030, 5, 8),
         "year=2030 month=5 day=7 hour=0 minute=0"},
        {"several days", EncodeDate(2030, 5, 1), EncodeDate(2030, 5, 4),
         "year=2030 month=5 day=3 hour=0 minute=0"},
        {"across a month end", EncodeDate(2030, 5, 30), EncodeDate(2030, 6, 2),
         "year=2030 month=6 day=1 hour=0 minute=0"},
        {"across a year end", EncodeDate(2030, 12, 31), EncodeDate(2031, 1, 2),
         "year=2031 month=1 day=1 hour=0 minute=0"},
        {"across the change to summer time", EncodeDate(2030, 3, 30), EncodeDate(2030, 4, 1),
         "year=2030 month=3 day=31 hour=0 minute=0"},
    };
    for (const TCase &c : cases) {
        // Adds the name of the case to a failure message, as the checks are the same lines for all
        // cases.
        SCOPED_TRACE(c.Name);
        TTask *event = newEvent(c.Start, c.End, true);
        TiPSEvent *record = lists.AddEvent();
        EventToRecord(*event, *record, lists, nullptr, nullptr);
        throughTheWire(*record);
        EXPECT_EQ(XMLFactsBelow(XMLFacts(record->SaveToXML()), QStringLiteral("event/ends/")),
                  QString::fromLatin1(c.PhoneEnds));

        // Another day and a time of day, so that nothing of the expected result is there before
        // the copy.
        TTask *back =
            newEvent(EncodeDate(2030, 6, 1) + EncodeTime(8, 0), EncodeDate(2030, 6, 1) + EncodeTime(9, 0));
        recordToEvent(*record, *back);
        EXPECT_TRUE(back->AllDay());
        EXPECT_EQ(StampText(back->StartTime()), StampText(c.Start));
        EXPECT_EQ(StampText(back->EndTime()), StampText(c.End));

        // A day lost or won in one direction would add up with each synchronisation. Writing the
        // received event again must give the same end as the first time.
        TiPSEvent *again = lists.AddEvent();
        EventToRecord(*back, *again, lists, nullptr, nullptr);
        EXPECT_EQ(XMLFactsBelow(XMLFacts(again->SaveToXML()), QStringLiteral("event/ends/")),
                  QString::fromLatin1(c.PhoneEnds));
    }
}

TEST_F(IPhoneEventCopies, TimedEventsGoOutInUTCAndComeBackLocal)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    // Berlin is at UTC+2 on this day, so 14:30 must go out as 12:30.
    TTask *event =
        newEvent(EncodeDate(2030, 5, 14) + EncodeTime(14, 30), EncodeDate(2030, 5, 14) + EncodeTime(15, 30));
    // Local texts separate lines with carriage return and line feed, the phone with a line feed
    // alone. The copy translates both ways; the facts print the line feed as a backslash and an n.
    event->SetText(QStringLiteral("line one\r\nline two"));
    event->SetLocation(QStringLiteral("Room 4"));
    TiPSEvent *record = lists.AddEvent();
    // Set on the record and not on the event. The copy has to leave it there, otherwise a link
    // entered on the phone would be lost when the event is sent.
    record->Url = QStringLiteral("https://example.org/meet");
    EventToRecord(*event, *record, lists, nullptr, nullptr);
    const QStringList facts = XMLFacts(record->SaveToXML());
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/starts/")),
              QStringLiteral("year=2030 month=5 day=14 hour=12 minute=30"));
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/notes")), QStringLiteral("=line one\\nline two"));
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/url")), QStringLiteral("=https://example.org/meet"));
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/timeZone")), QString())
        << "no zone name was ever given";
    // The test sets no availability, and the element still goes out, with -1.
    EXPECT_EQ(XMLFactsBelow(facts, QStringLiteral("event/availability")), QStringLiteral("=-1"));

    throughTheWire(*record);
    TTask *back =
        newEvent(EncodeDate(2030, 6, 1) + EncodeTime(8, 0), EncodeDate(2030, 6, 1) + EncodeTime(9, 0));
    // The record now holds what was read from the XML, so this checks the way from UTC back to
    // local time: 12:30 becomes 14:30 again.
    recordToEvent(*record, *back);
    EXPECT_EQ(StampText(back->StartTime()), QStringLiteral("2030-05-14 14:30:00"));
    EXPECT_EQ(StampText(back->EndTime()), QStringLiteral("2030-05-14 15:30:00"));
    EXPECT_EQ(back->Text(), QStringLiteral("line one\r\nline two"));
    EXPECT_EQ(back->Location(), QStringLiteral("Room 4"));
}

// The local rule of a series, and the phone rule written for it.
struct LocalRuleCase
{
    const char *name;
    // Midnight of the first day; the test adds 09:00 and 10:00 to it.
    TDateTime start;
    // Runs after the start date is set and changes just what the case is about. Values it leaves
    // out, such as the day of the month, have to come from the start date.
    std::function<void(TRepeatInfo &)> rule;
    // The phone rule in the form that describe gives.
    const char *sent;
};

// A rule as one line: frequency, interval, the lists that were given and the end.
QString describe(const TiPSRecurrenceRule &R)
{
    // Example: "f2 i1 wd 3=2 count 5" is monthly, interval 1, on the second Tuesday, five times.
    // Frequencies run from 0 for daily to 3 for yearly, and the phone counts week days from Sunday
    // as 1.
    QString out = QStringLiteral("f%1 i%2").arg(R.Frequency).arg(R.Interval);
    if (!R.Weekdays.isEmpty())
        out += QStringLiteral(" wd ") + R.Weekdays.join(u',');
    if (!R.MonthDays.isEmpty())
        out += QStringLiteral(" md ") + R.MonthDays.join(u',');
    if (!R.Months.isEmpty())
        out += QStringLiteral(" m ") + R.Months.join(u',');
    // 0 means that no end date was given, and the same holds for the count below. A rule without
    // end therefore prints neither.
    if (R.EndDate != 0)
        out += QStringLiteral(" until ") + StampText(R.EndDate).left(10);
    if (R.EndCount != 0)
        out += QStringLiteral(" count %1").arg(R.EndCount);
    return out;
}

// The local rule as one line: its type and interval, the fields its type uses, and the end.
QString describe(const TRepeatInfo &R)
{
    // The type is printed as the number of its enum value, so the expected texts below depend on
    // the order of that enum: t0 is daily, t1 weekly, t3 a week day of the month, t4 yearly by
    // date.
    QString out = QStringLiteral("t%1 n%2").arg(int(R.RepeatType())).arg(R.Number());
    // Prints just the fields that the type uses. The others may hold values that mean nothing for
    // it and would make equal rules look different.
    switch (R.RepeatType()) {
    case rtWeekly:
        out += QStringLiteral(" mask%1").arg(R.WeekMask());
        break;
    case rtMonthly1:
        out += QStringLiteral(" d%1").arg(R.Day());
        break;
    case rtMonthly2:
        out += QStringLiteral(" wd%1 wn%2").arg(R.WeekDay()).arg(R.WeekNumber());
        break;
    case rtYearly1:
        out += QStringLiteral(" d%1 m%2").arg(R.Day()).arg(R.Month());
        break;
    case rtYearly2:
        out += QStringLiteral(" wd%1 wn%2 m%3").arg(R.WeekDay()).arg(R.WeekNumber()).arg(R.Month());
        break;
    default:
        break;
    }
    // The end type decides, not the values: a rule that ends by date has a count of its dates too,
    // as the test with ten dates further down shows.
    if (R.RepeatEndType() == retDate)
        out += QStringLiteral(" until ") + StampText(R.EndDate()).left(10);
    else if (R.RepeatEndType() == retOccurrence)
        out += QStringLiteral(" count %1").arg(R.OccurCount());
    else
        out += QStringLiteral(" no end");
    return out;
}

class IPhoneLocalRules : public IPhoneEventCopies, public ::testing::WithParamInterface<LocalRuleCase>
{
};

// Sends a stored series to the phone, compares the rule, then takes it back into a new event and
// compares the dates. The second half does not compare the rules themselves, because a rule may
// come back as another type with the same dates.
TEST_P(IPhoneLocalRules, GoOutAsThePhoneRule)
{
    const LocalRuleCase &c = GetParam();
    TTask *event = newEvent(c.start + EncodeTime(9, 0), c.start + EncodeTime(10, 0));
    TTaskRepeatInfo &rule = event->RepeatInfo();
    // Set before the case changes the rule, since no case sets a start date itself.
    rule.SetStartDate(c.start);
    c.rule(rule);
    rule.Store(*fresh, false);
    // Taken now for the failure message, before the dates are rebuilt.
    const QString local = describe(rule);
    TTask *stored = reread(event->idItem());
    // A parent id marks the event as part of a series. Without it the event would go out as a
    // single one, and single events carry no rule.
    ASSERT_NE(stored->idParent(), 0);

    TiPSEvent *record = lists.AddEvent();
    record->AddRecRule()->Frequency = 9; // what the phone held before goes
    EventToRecord(*stored, *record, lists, nullptr, nullptr);
    // Exactly one: the old rule with frequency 9 was replaced, not joined by a second one.
    ASSERT_EQ(record->RecRuleCount(), 1);
    EXPECT_EQ(describe(*record->GetRecRule(0)).toStdString(), c.sent);

    // What the phone sends back becomes a rule of the same dates.
    throughTheWire(*record);
    // Reading the XML into a record that already has a rule must not add another.
    ASSERT_EQ(record->RecRuleCount(), 1);
    TTask *back = newEvent(c.start + EncodeTime(9, 0), c.start + EncodeTime(10, 0));
    recordToEvent(*record, *back);
    TTask *backStored = reread(back->idItem());
    // Reading the event does not stand in for reading its rule here; the rule is loaded explicitly
    // before its dates are used.
    backStored->RepeatInfo().Load(*fresh);
    // Brings the dates of the original rule up to date, so that both sides are compared as full
    // lists.
    rule.RebuildDates();
    // Fatal on purpose: the loop below uses the index for both lists and needs them to be equally
    // long. The message shows both rules, as a count alone would not tell where they differ.
    ASSERT_EQ(backStored->RepeatInfo().DateCount(), rule.DateCount())
        << describe(backStored->RepeatInfo()).toStdString() << " / " << local.toStdString();
    for (int i = 0; i < rule.DateCount(); ++i)
        EXPECT_EQ(backStored->RepeatInfo().Dates(i), rule.Dates(i)) << i;
}

INSTANTIATE_TEST_SUITE_P(Rules, IPhoneLocalRules,
                         ::testing::Values(LocalRuleCase{"WorkDays", EncodeDate(2030, 5, 6),
                                                         [](TRepeatInfo &r) {
                                                             // The phone has no work day type. The rule goes out
                                                             // as weekly on days 2 to 6, Monday to Friday, and
                                                             // comes back as a weekly rule.
                                                             r.SetRepeatType(rtWorkDays);
                                                             r.SetNumber(1);
                                                             r.SetOccurCount(12);
                                                         },
                                                         "f1 i1 wd 2,3,4,5,6 count 12"},
                                           LocalRuleCase{"WeeklyMondayAndFriday", EncodeDate(2030, 5, 6),
                                                         [](TRepeatInfo &r) {
                                                             r.SetRepeatType(rtWeekly);
                                                             // Bits 0 and 4, Monday and Friday. The phone counts
                                                             // from Sunday as 1, so they go out as 2 and 6.
                                                             r.SetWeekMask(0x11);
                                                             // A Monday, so the end date is itself a date of the
                                                             // series. An end taken as exclusive on the way back
                                                             // would lose it and fail the comparison.
                                                             r.SetEndDate(EncodeDate(2030, 7, 1));
                                                             r.SetRepeatEndType(retDate);
                                                         },
                                                         "f1 i1 wd 2,6 until 2030-07-01"},
                                           LocalRuleCase{"SecondTuesday", EncodeDate(2030, 5, 14),
                                                         [](TRepeatInfo &r) {
                                                             r.SetRepeatType(rtMonthly2);
                                                             // Locally Monday is 1 and Tuesday 2; on the phone
                                                             // Tuesday is 3. The week number follows the equals
                                                             // sign, which gives "3=2". 14 May 2030 is the second
                                                             // Tuesday, after 7 May.
                                                             r.SetWeekDay(2);
                                                             r.SetWeekNumber(2);
                                                             r.SetOccurCount(5);
                                                         },
                                                         "f2 i1 wd 3=2 count 5"},
                                           LocalRuleCase{"MonthlyOnTheFourteenth", EncodeDate(2030, 5, 14),
                                                         [](TRepeatInfo &r) {
                                                             // No day is set here; the 14 in the expected text
                                                             // comes from the start date.
                                                             r.SetRepeatType(rtMonthly1);
                                                             r.SetNumber(2);
                                                             r.SetOccurCount(4);
                                                         },
                                                         "f2 i2 md 14 count 4"},
                                           LocalRuleCase{"Yearly", EncodeDate(2030, 6, 9),
                                                         [](TRepeatInfo &r) {
                                                             // Day 9 and month 6 come from the start date as
                                                             // well. The interval expected for this yearly rule
                                                             // is 0.
                                                             r.SetRepeatType(rtYearly1);
                                                             r.SetRepeatEndType(retNoEnd);
                                                         },
                                                         "f3 i0 md 9 m 6"}),
                         [](const ::testing::TestParamInfo<LocalRuleCase> &info) {
                             // GoogleTest makes this part of the test name. It accepts letters,
                             // digits and underscores there and wants each name once per suite, so
                             // the case names have no spaces.
                             return std::string(info.param.name);
                         });

// A rule as the phone sends it, and the local rule it becomes.
struct PhoneRuleCase
{
    const char *name;
    // Midnight of the first day; the test lets the event run from 08:00 to 09:00.
    TDateTime start;
    std::function<void(TiPSRecurrenceRule &)> rule;
    // The local rule in the form that describe gives.
    const char *local;
};

class IPhoneReceivedRules : public IPhoneEventCopies, public ::testing::WithParamInterface<PhoneRuleCase>
{
};

TEST_P(IPhoneReceivedRules, BecomeTheLocalRule)
{
    const PhoneRuleCase &c = GetParam();
    TiPSEvent *record = lists.AddEvent();
    record->Starts = c.start + EncodeTime(8, 0);
    record->Ends = c.start + EncodeTime(9, 0);
    c.rule(*record->AddRecRule());
    // Sends the rule through the XML first, so the case also covers how the lists and the end are
    // written and read.
    throughTheWire(*record);
    // Starts in August, unlike the cases. A day or week number taken from the old start instead of
    // the received one would show.
    TTask *event =
        newEvent(EncodeDate(2030, 8, 1) + EncodeTime(8, 0), EncodeDate(2030, 8, 1) + EncodeTime(9, 0));
    recordToEvent(*record, *event);
    TTask *stored = reread(event->idItem());
    // The rule is checked as it was stored, not as the copy left it in memory.
    stored->RepeatInfo().Load(*fresh);
    EXPECT_EQ(describe(stored->RepeatInfo()).toStdString(), c.local);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, IPhoneReceivedRules,
    ::testing::Values(
        // Sunday alone: bit 6 of the local mask.
        PhoneRuleCase{"WeeklyOnSunday", EncodeDate(2030, 6, 9),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 1;
                          r.Interval = 1;
                          // The phone's week begins with Sunday as 1, the local mask with Monday
                          // in bit 0. Sunday is therefore the highest of the seven bits, 64.
                          r.Weekdays << QStringLiteral("1");
                      },
                      "t1 n1 mask64 no end"},
        PhoneRuleCase{"WorkDaysBecomeWeekly", EncodeDate(2030, 5, 6),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 1;
                          r.Interval = 1;
                          // Monday to Friday fill bits 0 to 4: 1 + 2 + 4 + 8 + 16 = 31. The result
                          // is a weekly rule, not rtWorkDays, even though the days are the same.
                          r.Weekdays = QStringLiteral("2,3,4,5,6").split(u',');
                          r.EndCount = 5;
                      },
                      "t1 n1 mask31 count 5"},
        PhoneRuleCase{"SecondTuesday", EncodeDate(2030, 5, 14),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 2;
                          r.Interval = 1;
                          // Day 3 is Tuesday and becomes local week day 2; the 2 after the equals
                          // sign is the week number.
                          r.Weekdays << QStringLiteral("3=2");
                      },
                      "t3 n1 wd2 wn2 no end"},
        // "3" with week number -1: week day and week number as the start date gives them.
        PhoneRuleCase{"LastTuesday", EncodeDate(2030, 5, 28),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 2;
                          r.Interval = 1;
                          // The Tuesdays of May 2030 are 7, 14, 21 and 28. The start is both the
                          // last and the fourth, and the local rule keeps it as the fourth.
                          r.Weekdays << QStringLiteral("3=-1");
                      },
                      "t3 n1 wd2 wn4 no end"},
        // The phone's yearly interval is not used.
        PhoneRuleCase{"Yearly", EncodeDate(2030, 6, 9),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 3;
                          r.Interval = 4;
                          // Day 10 and month 7 differ from the start on 9 June, so the result
                          // shows that the lists of the rule go before the start date.
                          r.MonthDays << QStringLiteral("10");
                          r.Months << QStringLiteral("7");
                      },
                      "t4 n1 d10 m7 no end"},
        PhoneRuleCase{"EndCountOneIsNoEnd", EncodeDate(2030, 5, 14),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 0;
                          r.Interval = 2;
                          // A count of 1 is taken as no end at all, so the event repeats on, every
                          // second day here.
                          r.EndCount = 1;
                      },
                      "t0 n2 no end"},
        PhoneRuleCase{"EndDateBeforeCount", EncodeDate(2030, 5, 14),
                      [](TiPSRecurrenceRule &r) {
                          r.Frequency = 0;
                          r.Interval = 1;
                          r.EndDate = EncodeDate(2030, 5, 20);
                          // Both ends are given and contradict each other: three days from 14 May
                          // would end on 16 May. The date wins and the count is dropped.
                          r.EndCount = 3;
                      },
                      "t0 n1 until 2030-05-20"}),
    [](const ::testing::TestParamInfo<PhoneRuleCase> &info) { return std::string(info.param.name); });

TEST_F(IPhoneEventCopies, EndCountFiveGivesFiveOccurrences)
{
    TiPSEvent *record = lists.AddEvent();
    record->Starts = EncodeDate(2030, 5, 14) + EncodeTime(8, 0);
    // A TDateTime counts days, so 1.0 / 24 is one hour.
    record->Ends = record->Starts + 1.0 / 24;
    TiPSRecurrenceRule *rule = record->AddRecRule();
    rule->Frequency = 1;
    rule->Interval = 1;
    rule->EndCount = 5;
    TTask *event = newEvent(record->Starts, record->Ends);
    recordToEvent(*record, *event);
    TTaskList serie(fresh.get(), false);
    // Counts the events that belong to the series in the database, not a number in the rule. Five
    // must be the total.
    serie.LoadSerie(event->idItem());
    EXPECT_EQ(serie.Count(), 5);
}

// A local rule until a date also counts its dates: the phone's count of as many dates must still
// make it a counted rule.
TEST_F(IPhoneEventCopies, ACountEqualToTheOldNumberOfDatesStillEndsByCount)
{
    TTask *event =
        newEvent(EncodeDate(2030, 5, 14) + EncodeTime(8, 0), EncodeDate(2030, 5, 14) + EncodeTime(9, 0));
    TTaskRepeatInfo &local = event->RepeatInfo();
    local.SetStartDate(EncodeDate(2030, 5, 14));
    local.SetRepeatType(rtDaily);
    // 14 to 23 May with both ends included are ten days.
    local.SetEndDate(EncodeDate(2030, 5, 23));
    local.SetRepeatEndType(retDate);
    local.Store(*fresh, false);
    // The case needs this: the rule ends by date and still has a count of 10, the number the phone
    // is about to send.
    ASSERT_EQ(local.OccurCount(), 10);

    TiPSEvent *record = lists.AddEvent();
    record->Starts = event->StartTime();
    record->Ends = event->EndTime();
    TiPSRecurrenceRule *rule = record->AddRecRule();
    rule->Frequency = 0;
    rule->Interval = 1;
    // Equal to the old count. A copy that looked for a difference in the count alone would find
    // none and leave the rule ending by date.
    rule->EndCount = 10;
    recordToEvent(*record, *event);
    TTask *stored = reread(event->idItem());
    stored->RepeatInfo().Load(*fresh);
    // The dates are the same either way, so the end type is what tells whether the phone's rule
    // was taken over.
    EXPECT_EQ(stored->RepeatInfo().RepeatEndType(), retOccurrence);
    EXPECT_EQ(stored->RepeatInfo().OccurCount(), 10);
}

TEST_F(IPhoneEventCopies, ABrokenRuleEntryStopsTheCopy)
{
    TiPSEvent *record = lists.AddEvent();
    record->Starts = EncodeDate(2030, 5, 14) + EncodeTime(8, 0);
    record->Ends = record->Starts + 1.0 / 24;
    TiPSRecurrenceRule *rule = record->AddRecRule();
    rule->Frequency = 1;
    // Week days have to be numbers. Text cannot be converted, and the copy has to report that
    // instead of storing a rule without the day.
    rule->Weekdays << QStringLiteral("Tu");
    TTask *event = newEvent(record->Starts, record->Ends);
    // The transaction is opened here and not through recordToEvent, whose commit would be skipped
    // by the exception. The rollback below closes it and drops what the copy may have written
    // before it stopped.
    fresh->StartTransaction(1);
    EXPECT_THROW(RecordToEvent(*record, *event, nullptr, nullptr, EncodeDate(2030, 5, 1)), EConvertError);
    fresh->RollbackTransaction(1);
}

struct ReminderCase
{
    const char *name;
    TDateTime start;
    // Seconds from the start; 1 for none.
    int alarm;
    // The reminder after the copy, 0 for none.
    TDateTime expected;
};

class IPhoneReminders : public IPhoneEventCopies, public ::testing::WithParamInterface<ReminderCase>
{
};

TEST_P(IPhoneReminders, ChangeOnlyForEventsAfterToday)
{
    const ReminderCase &c = GetParam();
    // The midnight that starts must lie after; passed on instead of the fixture's 1 May.
    const TDateTime today = EncodeDate(2030, 5, 14);
    TTask *event = newEvent(EncodeDate(2030, 1, 1), EncodeDate(2030, 1, 1) + 1.0 / 24);
    // A time that no alarm of the cases gives, so a kept reminder can be told from a new one.
    event->Reminder().SetTime(EncodeDate(2029, 12, 31) + EncodeTime(12, 0));
    TiPSEvent *record = lists.AddEvent();
    record->Starts = c.start;
    record->Ends = c.start + 1.0 / 24;
    // Without an alarm the record stays empty, which is different from an alarm at offset 0.
    if (c.alarm != 1)
        record->AddAlarm()->RelativeOffset = c.alarm;
    recordToEvent(*record, *event, today);
    EXPECT_EQ(StampText(event->Reminder().Time()), StampText(c.expected));
}

// The limit is exact: a start on 14 May 00:00 is not after today and keeps the reminder, one at
// 00:01 is and loses it for lack of an alarm. For the last case, 900 seconds before 10:00 is
// 09:45.
INSTANTIATE_TEST_SUITE_P(
    Cases, IPhoneReminders,
    ::testing::Values(
        // Started yesterday, or today at midnight: the local reminder stays.
        ReminderCase{"PastEventKeepsIt", EncodeDate(2030, 5, 13) + EncodeTime(10, 0), -600,
                     EncodeDate(2029, 12, 31) + EncodeTime(12, 0)},
        ReminderCase{"TodaysMidnightKeepsIt", EncodeDate(2030, 5, 14), 1,
                     EncodeDate(2029, 12, 31) + EncodeTime(12, 0)},
        ReminderCase{"LaterTodayWithoutAlarmLosesIt", EncodeDate(2030, 5, 14) + EncodeTime(0, 1), 1, 0},
        ReminderCase{"FutureEventTakesTheAlarm", EncodeDate(2030, 6, 1) + EncodeTime(10, 0), -900,
                     EncodeDate(2030, 6, 1) + EncodeTime(9, 45)}),
    [](const ::testing::TestParamInfo<ReminderCase> &info) { return std::string(info.param.name); });

TEST_F(IPhoneEventCopies, RemindersBecomeTheFirstAlarm)
{
    TTask *event =
        newEvent(EncodeDate(2030, 6, 1) + EncodeTime(10, 0), EncodeDate(2030, 6, 1) + EncodeTime(11, 0));
    TiPSEvent *record = lists.AddEvent();
    // The first alarm has a fixed date and the second an offset, so the test can see that the
    // first is turned from one kind into the other.
    record->AddAlarm()->AbsoluteDate = EncodeDate(2030, 5, 30);
    record->AddAlarm()->RelativeOffset = -60;
    event->Reminder().SetTime(EncodeDate(2030, 6, 1) + EncodeTime(9, 30));
    EventToRecord(*event, *record, lists, nullptr, nullptr);
    ASSERT_EQ(record->AlarmCount(), 2);
    // 09:30 is 30 minutes before the start at 10:00, and offsets are in seconds: 30 * 60 = 1800,
    // negative for before.
    EXPECT_EQ(record->GetAlarm(0)->RelativeOffset, -1800);
    EXPECT_EQ(record->GetAlarm(0)->AbsoluteDate, 0) << "the phone must ring at the PC's reminder";

    // Back through the phone: the same reminder.
    throughTheWire(*record);
    // Cleared so that the reminder found afterwards must come from the alarm. The start on 1 June
    // is after the default today, so the copy may set it.
    event->Reminder().SetTime(0);
    recordToEvent(*record, *event);
    EXPECT_EQ(StampText(event->Reminder().Time()), QStringLiteral("2030-06-01 09:30:00"));

    event->Reminder().SetTime(0);
    // A leftover rule on the record, to be removed by the copy of an event that does not repeat.
    record->AddRecRule()->Frequency = 1;
    EventToRecord(*event, *record, lists, nullptr, nullptr);
    // Without a local reminder both alarms go, not just the first one.
    EXPECT_EQ(record->AlarmCount(), 0);
    EXPECT_EQ(record->RecRuleCount(), 0);
    EXPECT_FALSE(record->SaveToXML().contains(QStringLiteral("alarm")));
    // A single event carries no rule, whatever the phone had before.
    EXPECT_FALSE(record->SaveToXML().contains(QStringLiteral("recurrenceRule")));
}

class IPhoneEventDecisions : public IPhoneEventCopies, public ::testing::WithParamInterface<int>
{
};

// Runs one conflict through ApplyEventDecisions with the action of the parameter, next to a second
// conflict that has no mapping and must stay untouched whatever the first one does.
TEST_P(IPhoneEventDecisions, ApplyTheUsersChoice)
{
    const int action = GetParam();
    TTask *event =
        newEvent(EncodeDate(2030, 6, 1) + EncodeTime(10, 0), EncodeDate(2030, 6, 1) + EncodeTime(11, 0));
    event->SetTitle(QStringLiteral("Local title"));
    TiPSEvent *record = lists.AddEvent();
    record->RecordId = QStringLiteral("EV-9");
    record->Title = QStringLiteral("Phone title");
    record->Starts = EncodeDate(2030, 6, 2) + EncodeTime(10, 0);
    record->Ends = record->Starts + 1.0 / 24;
    // Links the phone record to the local event. It is the sole entry in this map, so Get(0) below
    // is this one.
    eventMap->Add(TextHashID(record->RecordId), event->idItem(), QString(), QString());
    // A second conflict whose record has no mapping is passed over.
    TiPSEvent *unmapped = lists.AddEvent();
    unmapped->RecordId = QStringLiteral("EV-unmapped");
    unmapped->Title = QStringLiteral("Unmapped");
    TTask *other = newEvent(EncodeDate(2030, 6, 5), EncodeDate(2030, 6, 5) + 1.0 / 24);

    std::vector<TSyncItems> entries(2);
    entries[0].Item = static_cast<TQRVLItem *>(event);
    entries[0].Action = action;
    entries[0].PhoneEvent = record;
    entries[1].Item = static_cast<TQRVLItem *>(other);
    // The choice that would overwrite the local event. If the entry were not passed over, the
    // title "Unmapped" would replace "Review".
    entries[1].Action = saTakePhone;
    entries[1].PhoneEvent = unmapped;
    ApplyEventDecisions(*eventMap, nullptr, calendarMap.get(), entries, lists);

    EXPECT_EQ(other->Title(), QStringLiteral("Review"));
    EXPECT_FALSE(unmapped->Changed);
    switch (action) {
    // The local event is copied to the record. Changed is set on the record, which now differs
    // from what the phone has, and on the mapping.
    case saKeepLocal:
        EXPECT_EQ(record->Title, QStringLiteral("Local title"));
        EXPECT_TRUE(record->Changed);
        EXPECT_EQ(event->Title(), QStringLiteral("Local title"));
        EXPECT_TRUE(eventMap->Get(0)->Changed());
        break;
    // The phone's values go into the event. The record stays unmarked, as the phone already has
    // them, but the mapping is still marked as changed.
    case saTakePhone:
        EXPECT_EQ(event->Title(), QStringLiteral("Phone title"));
        EXPECT_EQ(StampText(event->StartTime()), QStringLiteral("2030-06-02 10:00:00"));
        EXPECT_FALSE(record->Changed);
        EXPECT_TRUE(eventMap->Get(0)->Changed());
        break;
    // Neither side is written, and the mapping is left alone too, so nothing records the conflict
    // as settled.
    case saSkip:
        EXPECT_EQ(event->Title(), QStringLiteral("Local title"));
        EXPECT_EQ(record->Title, QStringLiteral("Phone title"));
        EXPECT_FALSE(record->Changed);
        EXPECT_FALSE(eventMap->Get(0)->Changed());
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, IPhoneEventDecisions, ::testing::Values(saKeepLocal, saTakePhone, saSkip));

} // namespace iphone_event_copies
