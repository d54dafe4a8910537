// Events and tasks: all-day and DURATION forms, excluded dates and changed occurrences (also
// after the start moves), the end never before the start, task due, priority and completion.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"

#include "app/core/exception.h"
#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// Feeds hand-written iCalendar lines to events and tasks, compares the fields read from them, then
// calls setters and checks both the item's Lines and the text it composes. cetEvent wraps
// properties in a calendar with one event, and its second argument places further components
// behind that event, which is how changed occurrences get in. cetAt gives the expected times and
// cetRaised turns a refusal into a text to compare. Lines holds the item's unfolded lines, while
// GetICalText may fold them and rename zones, so some checks unfold first. Expected local times
// take Europe/Zurich as the computer's zone.
QStringList cetEvent(const QStringList &properties, const QStringList &after = {})
{
    return QStringList{QStringLiteral("BEGIN:VCALENDAR"),    QStringLiteral("VERSION:2.0"),
                       QStringLiteral("PRODID:-//T//T//EN"), QStringLiteral("BEGIN:VEVENT"),
                       QStringLiteral("UID:ev-1"),           QStringLiteral("DTSTAMP:20260101T000000Z")} +
           properties + QStringList{QStringLiteral("END:VEVENT")} + after +
           QStringList{QStringLiteral("END:VCALENDAR")};
}

// A TDateTime counts days, with the time of day as the fraction: 14:30 adds 14.5/24, about 0.604.
// Sums of such fractions are not exact, so the tests compare within 1e-9 days, which is less than
// a tenth of a millisecond.
TDateTime cetAt(int y, int m, int d, int h = 0, int n = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(h, n);
}

// Gives the message of the Exception that call raises, or an empty string when nothing is raised.
// Other exception types are not caught here and fail the test that called it.
QString cetRaised(const std::function<void()> &call)
{
    try {
        call();
    } catch (const Exception &e) {
        return e.message();
    }
    return QString();
}

using CdEvent = CdtCalendarTest;

TEST_F(CdEvent, AllDayAndDuration)
{
    // The rows differ in which of start and end carry a time. A DATE start with a timed end is no
    // all-day event, and the end's zone does not become the start's. In the third row the alarm
    // has its own DURATION of ten minutes: only the event's PT1H may count, so 10:00 ends at
    // 11:00. P2D from 1 March ends on 3 March, and the event stays all-day.
    struct Case
    {
        QStringList lines;
        bool allDay;
        TDateTime start, end;
        // Whether StartTimeZone must be valid. UTC counts as a zone, a DATE start has none.
        bool zoned;
    } cases[] = {
        {{QStringLiteral("DTSTART;VALUE=DATE:20260301"), QStringLiteral("DTEND;VALUE=DATE:20260302")},
         true,
         cetAt(2026, 3, 1),
         cetAt(2026, 3, 2),
         false},
        {{QStringLiteral("DTSTART;VALUE=DATE:20260301"),
          QStringLiteral("DTEND;TZID=Europe/Berlin:20260302T100000")},
         false,
         cetAt(2026, 3, 1),
         cetAt(2026, 3, 2, 10),
         false},
        {{QStringLiteral("DTSTART;TZID=Europe/Berlin:20260301T100000"), QStringLiteral("DURATION:PT1H"),
          QStringLiteral("BEGIN:VALARM"), QStringLiteral("TRIGGER:-PT5M"), QStringLiteral("DURATION:PT10M"),
          QStringLiteral("REPEAT:1"), QStringLiteral("ACTION:DISPLAY"), QStringLiteral("DESCRIPTION:x"),
          QStringLiteral("END:VALARM")},
         false,
         cetAt(2026, 3, 1, 10),
         cetAt(2026, 3, 1, 11),
         true},
        {{QStringLiteral("DTSTART;VALUE=DATE:20260301"), QStringLiteral("DURATION:P2D")},
         true,
         cetAt(2026, 3, 1),
         cetAt(2026, 3, 3),
         false},
        {{QStringLiteral("DTSTART:20260301T100000Z"), QStringLiteral("DTEND:20260301T103000Z")},
         false,
         cetAt(2026, 3, 1, 10),
         cetAt(2026, 3, 1, 10, 30),
         true},
    };
    for (const Case &c : cases) {
        const TCDEvent *event = read(cetEvent(c.lines));
        // The joined lines name the failing row, since the loop runs them all in one test.
        const std::string name = c.lines.join(u' ').toStdString();
        EXPECT_EQ(event->AllDay, c.allDay) << name;
        EXPECT_NEAR(event->StartValue, c.start, 1e-9) << name;
        EXPECT_NEAR(event->EndValue, c.end, 1e-9) << name;
        EXPECT_EQ(event->StartTimeZone.isValid(), c.zoned) << name;
    }
}

TEST_F(CdEvent, ExcludedDatesAndChangedOccurrences)
{
    // The one EXDATE line holds two dates and the second component changes a third occurrence,
    // which makes three exceptions. The last component repeats the UID but has no RECURRENCE-ID,
    // so nothing ties it to an occurrence and it is left out.
    TCDEvent *event = read(cetEvent(
        {QStringLiteral("DTSTART:20260301T100000Z"), QStringLiteral("DTEND:20260301T110000Z"),
         QStringLiteral("RRULE:FREQ=DAILY;COUNT=10"),
         QStringLiteral("EXDATE:20260303T100000Z,20260304T100000Z")},
        {QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:ev-1"),
         QStringLiteral("RECURRENCE-ID:20260305T100000Z"), QStringLiteral("DTSTART:20260305T120000Z"),
         QStringLiteral("DTEND:20260305T130000Z"), QStringLiteral("SUMMARY:moved"),
         QStringLiteral("END:VEVENT"), QStringLiteral("BEGIN:VEVENT"), QStringLiteral("UID:ev-1"),
         QStringLiteral("SUMMARY:no recurrence id, dropped"), QStringLiteral("END:VEVENT")}));
    // Asserted, not just expected, because the lines below index into the exceptions.
    ASSERT_EQ(event->GetExceptionCount(), 3);
    EXPECT_EQ(event->GetExceptionKey(0), QStringLiteral("20260303T100000Z"));
    EXPECT_EQ(event->GetExceptionKey(1), QStringLiteral("20260304T100000Z"));
    // An excluded date has a key but no event object; only a changed occurrence has one.
    EXPECT_EQ(event->GetException(0), nullptr);
    ASSERT_NE(event->GetException(2), nullptr);
    EXPECT_EQ(event->GetExceptionKey(2), QStringLiteral("20260305T100000Z"));
    EXPECT_EQ(event->GetException(2)->Summary, QStringLiteral("moved"));
    // Zurich: 10:00 UTC is 11:00 local.
    EXPECT_NEAR(event->GetExceptionDate(0), cetAt(2026, 3, 3, 11), 1e-9);

    const QString text = event->GetICalText();
    EXPECT_FALSE(text.contains(QLatin1StringView("dropped")));
    // The main event and the moved occurrence.
    EXPECT_EQ(text.count(QLatin1StringView("BEGIN:VEVENT")), 2);
    // Dates that came in one comma-separated line go out as one EXDATE line each. The colon in the
    // search also shows that they carry no TZID parameter.
    EXPECT_EQ(text.count(QLatin1StringView("EXDATE:")), 2);
    EXPECT_TRUE(text.contains(QLatin1StringView("RECURRENCE-ID:20260305T100000Z")));
    EXPECT_EQ(CdtLibicalProblems(text), QString());
}

TEST_F(CdEvent, MovingTheStartMovesEveryException)
{
    TCDEvent *event = read(cetEvent({QStringLiteral("DTSTART;TZID=Europe/Berlin:20260301T100000"),
                                     QStringLiteral("DTEND;TZID=Europe/Berlin:20260301T110000"),
                                     QStringLiteral("RRULE:FREQ=DAILY;COUNT=10")}));
    // Both adds pass only a day. The time in the key comes from the event's start, so moving the
    // start later has to rewrite the keys.
    event->AddExceptionDate(cetAt(2026, 3, 3));
    // AddException returns the index of the new occurrence, by which it is fetched for changes.
    const int changed = event->AddException(cetAt(2026, 3, 5));
    event->GetException(changed)->SetSummary(QStringLiteral("changed one"));
    // Moves the start from 10:00 to 14:30, past the end at 11:00. The keys, the RecurrenceID of
    // the changed occurrence and the end must all follow, or the exceptions would name occurrences
    // that the rule no longer produces.
    event->SetStartDate(cetAt(2026, 3, 1, 14, 30));
    EXPECT_EQ(event->GetExceptionKey(0), QStringLiteral("20260303T143000"));
    EXPECT_EQ(event->GetExceptionKey(1), QStringLiteral("20260305T143000"));
    // The occurrence holds its RecurrenceID as a value besides the key in the list, and the two
    // must stay in step.
    EXPECT_NEAR(event->GetException(1)->RecurrenceID, cetAt(2026, 3, 5, 14, 30), 1e-9);
    // The end follows: it may not stand before the start.
    EXPECT_NEAR(event->EndValue, cetAt(2026, 3, 1, 14, 30), 1e-9);
    const QString composed = event->GetICalText();
    // The zone parameter makes these lines long enough to be folded, and a search in the folded
    // text could miss a match cut by a line break.
    const QString text = UnfoldICalLines(composed).join(u'\n');
    EXPECT_TRUE(text.contains(QLatin1StringView("RECURRENCE-ID;TZID=")));
    EXPECT_TRUE(text.contains(QLatin1StringView("/Europe/Berlin:20260305T143000")));
    EXPECT_TRUE(text.contains(QLatin1StringView("/Europe/Berlin:20260303T143000")));
    EXPECT_EQ(CdtLibicalProblems(composed), QString());
}

TEST_F(CdEvent, ExceptionRefusals)
{
    TCDEvent *event =
        read(cetEvent({QStringLiteral("DTSTART:20260301T100000Z"), QStringLiteral("DTEND:20260301T110000Z"),
                       QStringLiteral("EXDATE:20260303T100000Z")}));
    event->AddException(cetAt(2026, 3, 4));
    // The message gives the key in zone-time form, without the Z that a key read from a UTC line
    // has.
    EXPECT_EQ(cetRaised([&] { event->AddException(cetAt(2026, 3, 4)); }),
              QStringLiteral("Exception for date \"20260304T100000\" already exists"));
    // A UTC key and a zone-time key of one occurrence are one exception.
    EXPECT_EQ(cetRaised([&] { event->AddExceptionDate(cetAt(2026, 3, 3)); }),
              QStringLiteral("Exception for date \"20260303T100000\" already exists"));
    // The two refused adds left the list as it was: the date from EXDATE and the occurrence of 4
    // March.
    EXPECT_EQ(event->GetExceptionCount(), 2);
    // Index 1 is the changed occurrence. Exceptions belong to the main event and do not nest.
    EXPECT_EQ(cetRaised([&] { event->GetException(1)->AddExceptionDate(cetAt(2026, 3, 9)); }),
              QStringLiteral("Can not add exception to occurrence instance"));
    event->DeleteException(0);
    EXPECT_EQ(event->GetExceptionCount(), 1);
}

TEST_F(CdEvent, EndsAndAllDayWrites)
{
    TCDEvent *event = calendar.NewEvent();
    event->SetAllDay(true);
    // The 9:00 is not written: with AllDay set the line takes the date alone.
    event->SetStartDate(cetAt(2026, 3, 1, 9));
    // An end on the start's own day is written as 2 March, because DTEND is exclusive and a
    // one-day event ends on the next day.
    event->SetEnd(cetAt(2026, 3, 1));
    EXPECT_TRUE(event->Lines.contains(QStringLiteral("DTSTART;VALUE=DATE:20260301")));
    EXPECT_TRUE(event->Lines.contains(QStringLiteral("DTEND;VALUE=DATE:20260302")));
    EXPECT_FALSE(event->StartTimeZone.isValid());
    EXPECT_EQ(CdtLibicalProblems(event->GetICalText()), QString());

    TCDEvent *timed = calendar.NewEvent();
    timed->SetStartDate(cetAt(2026, 3, 1, 10));
    // An end before the start is raised to the start, giving an event of no length.
    timed->SetEnd(cetAt(2026, 3, 1, 8));
    EXPECT_NEAR(timed->EndValue, cetAt(2026, 3, 1, 10), 1e-9);
    // Changing the zone keeps the clock time and only changes how it is written: 10:00 becomes
    // 10:00 UTC with a Z, and with an invalid zone it is a floating 10:00.
    timed->SetTimeZone(QTimeZone::utc());
    EXPECT_TRUE(timed->Lines.contains(QStringLiteral("DTSTART:20260301T100000Z")));
    timed->SetTimeZone(QTimeZone());
    EXPECT_TRUE(timed->Lines.contains(QStringLiteral("DTSTART:20260301T100000")));
    // Counts whole equal lines, so a second copy left by the setter would show.
    EXPECT_EQ(timed->Lines.count(QStringLiteral("DTSTART:20260301T100000")), 1);
}

TEST_F(CdEvent, LocalViewsConvertThroughTheZone)
{
    TCDEvent *event = read(cetEvent({QStringLiteral("DTSTART;TZID=America/New_York:20260701T100000"),
                                     QStringLiteral("DTEND;TZID=America/New_York:20260701T110000")}));
    // New York 10:00 in July is 14:00 UTC, 16:00 in Zurich.
    EXPECT_NEAR(event->GetStartLocal(), cetAt(2026, 7, 1, 16), 1e-9);
    EXPECT_NEAR(event->GetEndLocal(), cetAt(2026, 7, 1, 17), 1e-9);
    // 18:00 in Zurich is 16:00 UTC and 12:00 in New York. The event keeps its own zone and stores
    // the converted time.
    event->SetStartLocal(cetAt(2026, 7, 2, 18));
    EXPECT_NEAR(event->StartValue, cetAt(2026, 7, 2, 12), 1e-9);
    EXPECT_TRUE(event->Lines.contains(QStringLiteral("DTSTART;TZID=America/New_York:20260702T120000")));
}

// Each test gets a fresh calendar, which outlives the tasks' use in the test body.
class CdTask : public ::testing::Test
{
protected:
    TCDCalendar calendar;
};

TEST_F(CdTask, CompletionPriorityAndParentRead)
{
    // One sign of completion is enough: the status, 100 percent or a COMPLETED stamp, the last
    // even against STATUS:NEEDS-ACTION. 99 percent is not complete, and a priority that is no
    // number reads as 0.
    struct Case
    {
        QStringList lines;
        bool completed;
        int priority;
    } cases[] = {
        {{QStringLiteral("STATUS:COMPLETED")}, true, 0},
        {{QStringLiteral("PERCENT-COMPLETE:100"), QStringLiteral("PRIORITY:3")}, true, 3},
        {{QStringLiteral("PERCENT-COMPLETE:99"), QStringLiteral("PRIORITY:x")}, false, 0},
        {{QStringLiteral("COMPLETED:20260101T000000Z"), QStringLiteral("STATUS:NEEDS-ACTION")}, true, 0},
        {{QStringLiteral("STATUS:IN-PROCESS"), QStringLiteral("PRIORITY:9")}, false, 9},
    };
    for (const Case &c : cases) {
        TCDTask *task = calendar.NewTask();
        task->SetICalText(
            CdtText(QStringList{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VTODO"),
                                QStringLiteral("RELATED-TO:parent-7")} +
                    c.lines + QStringList{QStringLiteral("END:VTODO"), QStringLiteral("END:VCALENDAR")}));
        EXPECT_EQ(task->Completed, c.completed) << c.lines.join(u' ').toStdString();
        EXPECT_EQ(task->Priority, c.priority) << c.lines.join(u' ').toStdString();
        EXPECT_EQ(task->RelatedTo, QStringLiteral("parent-7"));
    }
}

TEST_F(CdTask, DueForms)
{
    TCDTask *task = calendar.NewTask();
    // A new task takes the computer's zone for its due.
    task->SetDue(cetAt(2026, 3, 1, 9, 30));
    EXPECT_TRUE(task->Lines.contains(QStringLiteral("DUE;TZID=Europe/Zurich:20260301T093000")));
    // A due at midnight is written as a date without a time. It replaces the timed line instead of
    // joining it, and the zone goes with the time.
    task->SetDue(cetAt(2026, 3, 1));
    EXPECT_EQ(task->Lines.filter(QStringLiteral("DUE")),
              QStringList{QStringLiteral("DUE;VALUE=DATE:20260301")});
    EXPECT_FALSE(task->EndTimeZone.isValid());
    // Zero means no due and removes the line.
    task->SetDue(0);
    EXPECT_EQ(task->FindProperty(QStringLiteral("DUE")), -1);
    task->SetDue(cetAt(2026, 3, 1, 9, 30));
    EXPECT_EQ(task->FindProperty(QStringLiteral("DUE")) >= 0, true);
    EXPECT_EQ(CdtLibicalProblems(task->GetICalText()), QString());
}

TEST_F(CdTask, PriorityCompletionAndRelatedWrites)
{
    TCDTask *task = calendar.NewTask();
    // 12 is cut to 9, the highest priority iCalendar knows. 0 is written as a line and does not
    // remove the property.
    struct Case
    {
        int value;
        const char *line;
    } priorities[] = {{12, "PRIORITY:9"}, {0, "PRIORITY:0"}, {8, "PRIORITY:8"}};
    for (const Case &c : priorities) {
        task->SetPriority(c.value);
        // Filtering by name gives all PRIORITY lines, so this also shows that the earlier value
        // was replaced.
        EXPECT_EQ(task->Lines.filter(QStringLiteral("PRIORITY")), QStringList{QString::fromLatin1(c.line)});
    }
    task->SetCompleted(true);
    EXPECT_TRUE(task->Lines.contains(QStringLiteral("STATUS:COMPLETED")));
    EXPECT_TRUE(task->Lines.contains(QStringLiteral("PERCENT-COMPLETE:100")));
    // The stamp is the current time, so only its UTC form is checked. The anchor keeps
    // STATUS:COMPLETED out of the count.
    EXPECT_EQ(task->Lines.filter(QRegularExpression(QStringLiteral("^COMPLETED:\\d{8}T\\d{6}Z$"))).size(), 1);
    EXPECT_EQ(CdtLibicalProblems(task->GetICalText()), QString());
    // Both the stamp and the percentage have to go: either one alone would make the task read as
    // completed again.
    task->SetCompleted(false);
    EXPECT_TRUE(task->Lines.contains(QStringLiteral("STATUS:NEEDS-ACTION")));
    EXPECT_EQ(task->FindProperty(QStringLiteral("COMPLETED")), -1);
    EXPECT_EQ(task->FindProperty(QStringLiteral("PERCENT-COMPLETE")), -1);
    task->SetRelatedTo(QStringLiteral("p-1"));
    EXPECT_TRUE(task->Lines.contains(QStringLiteral("RELATED-TO:p-1")));
    task->SetRelatedTo(QString());
    EXPECT_EQ(task->FindProperty(QStringLiteral("RELATED-TO")), -1);
}

} // namespace
