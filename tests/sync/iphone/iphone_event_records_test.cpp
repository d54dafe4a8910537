// The phone's calendar and event records: each hand-written element of tests/fixtures/iphone is
// read, written and read again to the same record; what the writer sends is read by Python's XML
// parser; broken numbers and dates end the element with a clear error; the change state.

#include "sync/iphone/iphone_calendars.h"
#include "sync/iphone/iphone_events.h"
#include "sync/iphone/iphone_xml.h"

#include "tests/app/core/scoped_zone.h"
#include "tests/common/test_support.h"
#include "tests/sync/iphone/xml_facts.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/xml_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Named: the test files are built together, and their helpers must not meet.
namespace iphone_event_records {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// The caller owns the returned document, and its nodes live as long as it does. Tests that write
// fixture(...)->GetDocumentElement() inside a call rely on the temporary document living to the
// end of that statement. A node pointer kept for a later statement would dangle.
std::unique_ptr<TXMLDocument> fixture(const QString &Name)
{
    return ParseXML(QString::fromUtf8(qrvltest::readFixture(QStringLiteral("iphone/") + Name)));
}

// Everything the writer sends, so that a round trip compares all of it.
QString sentFields(const TiPSEvent &E)
{
    // Uuid, Status and the attendees are left out on purpose: the writer does not send them, so a
    // second reading could not have them. A new field that the writer sends belongs in this list,
    // or the round trip will not notice its loss. An event without a calendar gives "-", which
    // differs from a calendar whose RecordId is empty.
    QStringList out{E.RecordId,
                    E.Title,
                    E.Location,
                    E.Notes,
                    QString::number(E.AllDay),
                    StampText(E.Starts),
                    StampText(E.Ends),
                    E.Calendar ? E.Calendar->RecordId : QStringLiteral("-"),
                    E.TimeZone,
                    E.Url,
                    QString::number(E.Availability)};
    // Qt's arg() fills the lowest numbered places still open. Frequency and Interval take %1 and
    // %2, the call with six texts takes %3 to %8 in one pass, then come EndDate and EndCount.
    // Adding a list means renumbering the text and keeping this order. An EndDate of 0 stands for
    // no end date and is shown as "none".
    for (const auto &r : E.RecRules)
        out << QStringLiteral("rule %1/%2 wd[%3] md[%4] m[%5] w[%6] yd[%7] p[%8] end %9 count %10")
                   .arg(r->Frequency)
                   .arg(r->Interval)
                   .arg(r->Weekdays.join(u','), r->MonthDays.join(u','), r->Months.join(u','),
                        r->Weeks.join(u','), r->YearDays.join(u','), r->Positions.join(u','))
                   .arg(r->EndDate == 0 ? QStringLiteral("none") : StampText(r->EndDate))
                   .arg(r->EndCount);
    // An AbsoluteDate of 0 marks an alarm that counts from the event, so the fixture's first alarm
    // gives "alarm rel -900". The offset is printed in both cases, so a stray offset on an
    // absolute alarm would show up as well.
    for (const auto &a : E.Alarms)
        out << QStringLiteral("alarm %1 %2")
                   .arg(a->AbsoluteDate == 0 ? QStringLiteral("rel") : StampText(a->AbsoluteDate))
                   .arg(a->RelativeOffset);
    return out.join(u'|');
}

// The phone's calendars the event fixtures refer to.
struct PhoneLists : TiPSEventStore
{
    // A calendar id read from an event is looked up among the calendars of the store, so these two
    // must exist before an event is loaded. The ids have to match those in the fixtures:
    // event_timed.xml refers to the first. The deletion test also counts on exactly two calendars
    // being here.
    PhoneLists()
    {
        AddCalendar()->RecordId = QStringLiteral("A1B2-C3");
        AddCalendar()->RecordId = QStringLiteral("BDAY-9");
    }
    int sends = 0;
    // Takes the place of the real sending, so a record's changes can be counted without a phone.
    // First must be false, because a change to one record is no first transfer.
    void SendCalendarsAndEvents(bool First) override
    {
        EXPECT_FALSE(First);
        ++sends;
    }
};

struct EventCase
{
    // The part before the first dot also becomes the name of the test, so it must be unique in the
    // table and hold only letters, digits and underscores.
    const char *file;
    // An ASSERT in this function leaves just the function and not the test that calls it. After a
    // failed check the round trip therefore still runs, and both results are reported.
    std::function<void(const TiPSEvent &)> check;
};

class IPhoneEventRecords : public ::testing::TestWithParam<EventCase>
{
};

TEST_P(IPhoneEventRecords, ReadWriteRead)
{
    // Two hours ahead of UTC in May.
    qrvltest::ScopedZone zone("Europe/Berlin");
    PhoneLists lists;
    // Times count in days, so 1.0 / 24 is one hour. An offset other than zero is needed to tell a
    // phone stamp that was shifted to the PC's clock from one that was merely converted to local
    // time: 10:00 in Berlin has to arrive as 11:00.
    lists.ClockOffset = 1.0 / 24;
    TiPSEvent *first = lists.AddEvent();
    // Both values differ from those of an untouched record. If reading reset either of them, the
    // two checks after the load would fail.
    first->Changed = true;
    first->ErrorCode = 5;
    // The document is gone after this statement, so the checks and the writing below work from
    // what the record itself holds.
    first->LoadFromXML(fixture(QString::fromLatin1(GetParam().file))->GetDocumentElement());
    EXPECT_TRUE(first->Changed) << "reading keeps the change state";
    EXPECT_EQ(first->ErrorCode, 5);
    GetParam().check(*first);

    const QString sent = first->SaveToXML();
    EXPECT_TRUE(sent.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")))
        << sent.toStdString();
    EXPECT_FALSE(sent.contains(u'\r')) << "the phone reads LF line ends only";
    // The second event comes from the same store, so that its calendar id finds the same calendar.
    // In another store the lookup would have nothing to find, and the comparison would fail for a
    // reason that has nothing to do with the writer.
    TiPSEvent *second = lists.AddEvent();
    second->LoadFromXML(ParseXML(sent)->GetDocumentElement());
    EXPECT_EQ(sentFields(*second), sentFields(*first)) << sent.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IPhoneEventRecords,
    ::testing::Values(
        EventCase{"event_timed.xml",
                  [](const TiPSEvent &e) {
                      EXPECT_EQ(e.RecordId, QStringLiteral("EV-100"));
                      EXPECT_EQ(e.Title, QStringLiteral("Dentist & check-up"));
                      EXPECT_EQ(e.Location, QStringLiteral("Main Street 5"));
                      // The record holds line breaks as CR LF while the sent text has LF alone.
                      // The reader has to restore the CR, or the notes would differ after the
                      // round trip.
                      EXPECT_EQ(e.Notes, QStringLiteral("Bring the card\r\nAsk about the bill"));
                      EXPECT_FALSE(e.AllDay);
                      // Starts and Ends are held in the PC's zone, here Berlin. The event's own
                      // zone name, Europe/Athens, is kept beside them as a text.
                      EXPECT_EQ(StampText(e.Starts), QStringLiteral("2030-05-14 14:30:00"));
                      EXPECT_EQ(StampText(e.Ends), QStringLiteral("2030-05-14 15:15:00"));
                      ASSERT_NE(e.Calendar, nullptr);
                      EXPECT_EQ(e.Calendar->RecordId, QStringLiteral("A1B2-C3"));
                      EXPECT_EQ(e.TimeZone, QStringLiteral("Europe/Athens"));
                      EXPECT_EQ(e.Url, QStringLiteral("https://example.org/booking/17"));
                      EXPECT_EQ(e.Uuid, QStringLiteral("5F1C0A7E-22D4-4B9E-9E43-0B7C2A1D9F00"));
                      EXPECT_EQ(e.Availability, 2);
                      EXPECT_EQ(e.Status, 1);
                      ASSERT_TRUE(e.Organizer);
                      EXPECT_EQ(e.Organizer->Name, QStringLiteral("Dr. Rose"));
                      EXPECT_EQ(e.Organizer->Status, 2);
                      EXPECT_EQ(e.Organizer->ABRecordID, 42);
                      // The size has to be asserted before the elements are used: with fewer
                      // attendees, the index below would reach outside the list.
                      ASSERT_EQ(e.Attendees.size(), 2u);
                      EXPECT_EQ(e.Attendees[0]->Url, QStringLiteral("mailto:ann@example.org"));
                      EXPECT_EQ(e.Attendees[0]->ABRecordID, 0);
                      EXPECT_EQ(e.Attendees[1]->Role, 2);
                      EXPECT_EQ(e.Attendees[1]->TypeCode, 3);
                      EXPECT_EQ(e.Attendees[1]->ABRecordID, 7);
                      ASSERT_EQ(e.RecRuleCount(), 1);
                      const TiPSRecurrenceRule &r = *e.GetRecRule(0);
                      EXPECT_EQ(r.Frequency, 1);
                      EXPECT_EQ(r.Interval, 2);
                      EXPECT_EQ(r.Weekdays, QStringList({QStringLiteral("2"), QStringLiteral("6")}));
                      EXPECT_EQ(r.Weeks, QStringList{QStringLiteral("1")});
                      EXPECT_EQ(r.YearDays, QStringList{QStringLiteral("100")});
                      EXPECT_EQ(r.Positions, QStringList{QStringLiteral("-1")});
                      EXPECT_EQ(r.EndCount, 5);
                      ASSERT_EQ(e.AlarmCount(), 2);
                      EXPECT_EQ(e.GetAlarm(0)->RelativeOffset, -900);
                      EXPECT_EQ(e.GetAlarm(0)->AbsoluteDate, 0);
                      // An absolute alarm keeps its seconds, and this time ends in :30 so that
                      // dropping them would be noticed.
                      EXPECT_EQ(StampText(e.GetAlarm(1)->AbsoluteDate),
                                QStringLiteral("2030-05-13 20:00:30"));
                      // The phone's stamps on the PC's clock: local time plus the clock offset.
                      EXPECT_EQ(StampText(e.DateCreated), QStringLiteral("2030-04-01 11:00:00"));
                      EXPECT_EQ(StampText(e.DateModified), QStringLiteral("2030-04-02 12:10:20"));
                  }},
        EventCase{"event_allday.xml",
                  [](const TiPSEvent &e) {
                      EXPECT_TRUE(e.AllDay);
                      // No zone conversion for all-day times.
                      EXPECT_EQ(StampText(e.Starts), QStringLiteral("2030-05-01 00:00:00"));
                      EXPECT_EQ(StampText(e.Ends), QStringLiteral("2030-05-02 00:00:00"));
                      EXPECT_EQ(e.Availability, 0);
                      EXPECT_TRUE(e.Attendees.empty());
                      EXPECT_FALSE(e.Organizer);
                  }},
        EventCase{"event_last_tuesday.xml",
                  [](const TiPSEvent &e) {
                      ASSERT_EQ(e.RecRuleCount(), 1);
                      // The text joins a weekday and a week number with "=", so "3=-1" is weekday
                      // 3 with week number -1. A weekday without a week number stands alone, like
                      // the "2" and "6" of the timed event.
                      EXPECT_EQ(e.GetRecRule(0)->Weekdays, QStringList{QStringLiteral("3=-1")});
                      // Since 0 is a real value, as the all-day event shows, a missing element
                      // needs a value of its own. The round trip must bring back -1 too.
                      EXPECT_EQ(e.Availability, -1) << "never set by the phone";
                      EXPECT_EQ(e.Calendar, nullptr);
                  }},
        EventCase{"event_yearly.xml",
                  [](const TiPSEvent &e) {
                      ASSERT_EQ(e.RecRuleCount(), 1);
                      const TiPSRecurrenceRule &r = *e.GetRecRule(0);
                      EXPECT_EQ(r.Frequency, 3);
                      EXPECT_EQ(r.MonthDays, QStringList{QStringLiteral("9")});
                      EXPECT_EQ(r.Months, QStringList{QStringLiteral("6")});
                      // This rule has an end date and an end count at once. Both are part of
                      // sentFields, so a writer that chose one of them would fail the round trip
                      // here.
                      EXPECT_EQ(r.EndDate, EncodeDate(2040, 6, 9));
                      EXPECT_EQ(r.EndCount, 3);
                  }}),
    [](const ::testing::TestParamInfo<EventCase> &info) {
        // GoogleTest takes letters, digits and underscores in a test name, so the name is cut at
        // the first dot: "event_timed.xml" becomes "event_timed".
        return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
    });

struct CalendarCase
{
    const char *file;
    const char *recordId;
    const char *title;
    quint8 type;
    bool immutable;
    bool readOnly;
    // Red is the lowest byte, then green, then blue. The birthday calendar's 0xC8220C is thus r 12
    // (0x0C), g 34 (0x22) and b 200 (0xC8). Three different values reveal swapped channels, which
    // a grey could not.
    quint32 color;
    bool isDefault;
};

class IPhoneCalendarRecords : public ::testing::TestWithParam<CalendarCase>
{
};

TEST_P(IPhoneCalendarRecords, ReadWriteRead)
{
    const CalendarCase &c = GetParam();
    TiPSEventStore lists;
    TiPSCalendar *first = lists.AddCalendar();
    // Set beforehand to show that reading clears them. This differs from events, whose Changed
    // flag survives a reading. The error code stays in both kinds of record.
    first->Changed = first->Deleted = true;
    first->ErrorCode = 3;
    first->LoadFromXML(fixture(QString::fromLatin1(c.file))->GetDocumentElement());
    EXPECT_EQ(first->RecordId, QString::fromLatin1(c.recordId));
    EXPECT_EQ(first->Title, QString::fromLatin1(c.title));
    EXPECT_EQ(first->TypeCode, c.type);
    EXPECT_EQ(first->Immutable, c.immutable);
    EXPECT_EQ(first->ReadOnly, c.readOnly);
    EXPECT_EQ(first->Color, c.color);
    EXPECT_FALSE(first->Changed || first->Deleted) << "reading a calendar clears its change state";
    EXPECT_EQ(first->ErrorCode, 3);
    // Reading a calendar can change the store as well: the one marked as default becomes its
    // DefaultCalendar. For the birthday calendar the pointer must not be this record.
    EXPECT_EQ(lists.DefaultCalendar == first, c.isDefault);

    const QString sent = first->SaveToXML();
    // These belong to the phone and are read but never sent back. "<default" has no closing
    // bracket so that it matches an element whose name merely begins that way. The second reading
    // cannot restore these values, so the comparison below is limited to id, title and colour.
    for (const char *hidden : {"<type>", "<immutable>", "allowsContentModifications", "<default"})
        EXPECT_FALSE(sent.contains(QString::fromLatin1(hidden))) << sent.toStdString();
    TiPSCalendar *second = lists.AddCalendar();
    second->LoadFromXML(ParseXML(sent)->GetDocumentElement());
    EXPECT_EQ(second->RecordId, first->RecordId);
    EXPECT_EQ(second->Title, first->Title);
    EXPECT_EQ(second->Color, first->Color);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, IPhoneCalendarRecords,
    ::testing::Values(
        // r 255, g 128, b 0: red in the low byte.
        CalendarCase{"calendar_work.xml", "A1B2-C3", "Work", 1, false, false, 0x0080FF, true},
        CalendarCase{"calendar_birthdays.xml", "BDAY-9", "Birthdays", 4, true, true, 0xC8220C, false}),
    [](const ::testing::TestParamInfo<CalendarCase> &info) {
        return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
    });

TEST(IPhoneEventWriter, SendsTheElementsInOrderAsAnOutsideParserReadsThem)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    TiPSEventStore lists;
    TiPSCalendar *calendar = lists.AddCalendar();
    // The angle brackets have to be escaped in the XML. The outside parser must give back the same
    // id, as it must for the "&" in the title.
    calendar->RecordId = QStringLiteral("CAL<1>");
    TiPSEvent event(&lists);
    event.Calendar = calendar;
    event.Title = QStringLiteral("Lunch & talk");
    // A location of nothing but spaces counts as empty: no location element is expected below. The
    // record id and zone name, which are not set here, are missing from the list for the same
    // reason.
    event.Location = QStringLiteral("   ");
    event.Notes = QStringLiteral("one\r\ntwo");
    event.Starts = EncodeDate(2030, 5, 14) + EncodeTime(14, 30);
    event.Ends = EncodeDate(2030, 5, 14) + EncodeTime(15, 0);
    event.Url = QStringLiteral("https://example.org/x");
    // Held only: the writer leaves these out.
    event.Uuid = QStringLiteral("U-1");
    event.Status = 3;
    event.AddAttendee()->Name = QStringLiteral("Ann");
    TiPSRecurrenceRule *rule = event.AddRecRule();
    rule->Frequency = 2;
    rule->Interval = 1;
    // The first entry goes out as weekday 3 with the attribute weekNumber 2. The second has
    // nothing after the "=", so weekday 5 must go out without the attribute and not with an empty
    // one.
    rule->Weekdays << QStringLiteral("3=2") << QStringLiteral("5=");
    // The end date travels as a bare date without conversion. Midnight of 31 January in Berlin is
    // 23:00 UTC on the 30th, so a converted date would end the rule a day early.
    rule->EndDate = EncodeDate(2031, 1, 31);
    // One alarm of each kind: this one must send relativeOffset alone, the next one absoluteDate
    // alone. The second alarm's time is converted like the start of the event, from 9:15:45 in
    // Berlin to 7:15:45 UTC.
    event.AddAlarm()->RelativeOffset = -600;
    event.AddAlarm()->AbsoluteDate = EncodeDate(2030, 5, 14) + EncodeTime(9, 15, 45);

    // The lists are compared element by element, so the order counts as much as the values. Times
    // go out in UTC: 14:30 in Berlin in May becomes hour 12, minute 30. The line break in the
    // notes appears in the facts as a backslash and an n.
    const QStringList facts = XMLFacts(event.SaveToXML());
    const QStringList expected{
        QStringLiteral("event/title=Lunch & talk"),
        QStringLiteral("event/notes=one\\ntwo"),
        QStringLiteral("event/allDay=0"),
        QStringLiteral("event/starts/year=2030"),
        QStringLiteral("event/starts/month=5"),
        QStringLiteral("event/starts/day=14"),
        QStringLiteral("event/starts/hour=12"),
        QStringLiteral("event/starts/minute=30"),
        QStringLiteral("event/ends/year=2030"),
        QStringLiteral("event/ends/month=5"),
        QStringLiteral("event/ends/day=14"),
        QStringLiteral("event/ends/hour=13"),
        QStringLiteral("event/ends/minute=0"),
        QStringLiteral("event/calendarId=CAL<1>"),
        QStringLiteral("event/url=https://example.org/x"),
        QStringLiteral("event/availability=-1"),
        QStringLiteral("event/recurrenceRule/frequency=2"),
        QStringLiteral("event/recurrenceRule/interval=1"),
        QStringLiteral("event/recurrenceRule/weekday=3"),
        QStringLiteral("event/recurrenceRule/weekday@weekNumber=2"),
        QStringLiteral("event/recurrenceRule/weekday=5"),
        QStringLiteral("event/recurrenceRule/endDate/year=2031"),
        QStringLiteral("event/recurrenceRule/endDate/month=1"),
        QStringLiteral("event/recurrenceRule/endDate/day=31"),
        QStringLiteral("event/alarm/relativeOffset=-600"),
        QStringLiteral("event/alarm/absoluteDate/year=2030"),
        QStringLiteral("event/alarm/absoluteDate/month=5"),
        QStringLiteral("event/alarm/absoluteDate/day=14"),
        QStringLiteral("event/alarm/absoluteDate/hour=7"),
        QStringLiteral("event/alarm/absoluteDate/minute=15"),
        QStringLiteral("event/alarm/absoluteDate/second=45"),
    };
    EXPECT_EQ(facts, expected) << facts.join(u'\n').toStdString();
}

TEST(IPhoneEventWriter, AllDayTimesTravelAsTheLocalReading)
{
    qrvltest::ScopedZone zone("Europe/Berlin");
    // The event has no store, so writing it must not depend on one.
    TiPSEvent event(nullptr);
    event.AllDay = true;
    // If this were converted like a timed event, midnight in Berlin would go out as 22:00 on 30
    // April, and the end as 21:59. The checks for hours 0 and 23 would then fail.
    event.Starts = EncodeDate(2030, 5, 1);
    event.Ends = EncodeDate(2030, 5, 2) + EncodeTime(23, 59);
    const QStringList facts = XMLFacts(event.SaveToXML());
    EXPECT_TRUE(facts.contains(QStringLiteral("event/starts/hour=0"))) << facts.join(u'\n').toStdString();
    EXPECT_TRUE(facts.contains(QStringLiteral("event/ends/day=2")));
    EXPECT_TRUE(facts.contains(QStringLiteral("event/ends/hour=23")));
    EXPECT_TRUE(facts.contains(QStringLiteral("event/ends/minute=59")));
    EXPECT_FALSE(facts.contains(QStringLiteral("event/timeZone"))) << "no zone name was ever given";
}

TEST(IPhoneCalendarWriter, NoColourGoesOutAsWhite)
{
    TiPSCalendar calendar(nullptr);
    calendar.Title = QStringLiteral("Plain");
    // The three low bytes are all 0xFF, so red, green and blue each go out as 255. The bits above
    // them have no place in the sent element. The full comparison also shows that a calendar
    // without an id sends no recordId.
    calendar.Color = 0x1FFFFFFF;
    EXPECT_EQ(XMLFacts(calendar.SaveToXML()),
              QStringList({QStringLiteral("calendar/title=Plain"), QStringLiteral("calendar/color/r=255"),
                           QStringLiteral("calendar/color/g=255"), QStringLiteral("calendar/color/b=255")}));
}

struct BrokenCase
{
    const char *file;
    // A piece of the expected message in quotes: either the name of the element at fault, such as
    // "hour", or the text that could not be read, such as "five".
    const char *inMessage;
};

class IPhoneBrokenRecords : public ::testing::TestWithParam<BrokenCase>
{
};

TEST_P(IPhoneBrokenRecords, RaiseAClearError)
{
    TiPSEventStore lists;
    const auto document = fixture(QString::fromLatin1(GetParam().file));
    // The prefix of the file name decides which kind of record reads the element, so a new
    // calendar fixture must have a name that starts with "calendar".
    const bool calendar = QString::fromLatin1(GetParam().file).startsWith(u"calendar");
    try {
        if (calendar)
            lists.AddCalendar()->LoadFromXML(document->GetDocumentElement());
        else
            lists.AddEvent()->LoadFromXML(document->GetDocumentElement());
        // FAIL leaves the test at once, so the check of the id below runs only after the expected
        // error. An exception of another type is not caught here and fails the test too.
        FAIL() << "no error for " << GetParam().file;
    } catch (const EiPSXMLError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().inMessage)))
            << e.message().toStdString();
    }
    // Fields before the broken element stay as read.
    const QString id = calendar ? lists.GetCalendar(0)->RecordId : lists.GetEvent(0)->RecordId;
    // The record was added to the store before it was read, and the error does not take it out
    // again. It stays at index 0 with what was read up to the broken element.
    EXPECT_FALSE(id.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Fixtures, IPhoneBrokenRecords,
                         ::testing::Values(BrokenCase{"event_missing_hour.xml", "\"hour\""},
                                           BrokenCase{"event_attendee_without_role.xml", "\"role\""},
                                           BrokenCase{"event_month_13.xml",
                                                      "in the element \"starts\" is no date"},
                                           BrokenCase{"event_bad_endcount.xml", "\"five\""},
                                           BrokenCase{"event_bad_availability.xml", "\"availability\""},
                                           BrokenCase{"calendar_bad_color.xml", "\"x\""}),
                         [](const ::testing::TestParamInfo<BrokenCase> &info) {
                             return QString::fromLatin1(info.param.file).section(u'.', 0, 0).toStdString();
                         });

TEST(IPhoneRecordState, SetChangedAndDelete)
{
    PhoneLists lists;
    TiPSEvent *event = lists.AddEvent();
    event->ErrorCode = 9;
    // The argument true holds the send back: the record is marked, its old error cleared and its
    // change time stamped, yet nothing goes out. The later call with false marks it and sends at
    // once.
    event->SetChanged(true);
    EXPECT_TRUE(event->Changed);
    EXPECT_EQ(event->ErrorCode, 0);
    EXPECT_NE(event->DateModified, 0);
    EXPECT_EQ(lists.sends, 0);
    event->SetChanged(false);
    EXPECT_EQ(lists.sends, 1);

    // A filled RecordId means that the phone knows the event. Delete then just marks it and sends,
    // and the object stays valid for the lines below. Without an id it would be removed and freed.
    event->RecordId = QStringLiteral("EV-1");
    event->Delete(false);
    EXPECT_TRUE(event->Deleted);
    EXPECT_EQ(lists.sends, 2) << "the phone has the event: the deletion is sent";
    // 1 is a value that no real stamp would have. If SetChanged touched the deleted event, it
    // would be overwritten and the check below would fail.
    event->DateModified = 1;
    event->Changed = false;
    event->SetChanged(false);
    EXPECT_FALSE(event->Changed) << "a deleted record cannot become changed again";
    EXPECT_EQ(event->DateModified, 1);
    EXPECT_EQ(lists.sends, 2);

    // A calendar the phone never had goes at once with its events; those the phone has are sent.
    TiPSCalendar *local = lists.AddCalendar();
    // A new event takes the store's default calendar, so this has to be set before the two events
    // are added. The assertion below makes sure that they really belong to the calendar about to
    // be deleted.
    lists.DefaultCalendar = local;
    TiPSEvent *unsent = lists.AddEvent();
    TiPSEvent *known = lists.AddEvent();
    known->RecordId = QStringLiteral("EV-2");
    ASSERT_EQ(unsent->Calendar, local);
    const int events = lists.EventCount();
    // This frees the calendar and the event without an id, so neither local nor unsent may be used
    // afterwards. The count falls from 3 events to 2, and the one event that the phone knows
    // causes a single send, from 2 to 3.
    local->Delete(false);
    EXPECT_EQ(lists.CalendarCount(), 2);
    EXPECT_EQ(lists.DefaultCalendar, nullptr);
    EXPECT_EQ(lists.EventCount(), events - 1);
    EXPECT_TRUE(known->Deleted);
    EXPECT_EQ(known->Calendar, nullptr) << "no reference to the freed calendar";
    EXPECT_EQ(lists.sends, 3);

    // This is the first calendar of PhoneLists, which has an id. Delete therefore marks it and
    // keeps the object, so the pointer can still be used in the calls below.
    TiPSCalendar *phone = lists.GetCalendar(0);
    phone->Delete(true);
    EXPECT_TRUE(phone->Deleted);
    phone->SetChanged(true);
    EXPECT_FALSE(phone->Changed);
}

TEST(IPhoneRecordState, WithoutAPhoneTheSendFails)
{
    // The plain store is used on purpose, as its own send raises the error that PhoneLists
    // replaces with a counter.
    TiPSEventStore lists;
    TiPSCalendar *calendar = lists.AddCalendar();
    try {
        calendar->SetChanged(false);
        FAIL() << "sent to nobody";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("No client connected"));
    }
    // The order matters: if the send came first, the error would leave the record unmarked and the
    // change would be lost. This way it stays marked after the failure.
    EXPECT_TRUE(calendar->Changed) << "the flags are set before the send";
}

} // namespace iphone_event_records
