// The iCalendar text of one item: what parsing keeps, drops and reads, the lines the setters
// write, the composed text (zones from our own table, folded lines, UID last) and reminders.

#include "sync/dav/caldav/cd_calendar.h"
#include "sync/dav/caldav/cd_event.h"
#include "sync/dav/caldav/cd_lines.h"

#include "app/core/exception.h"
#include "tests/sync/dav/caldav/cd_test_support.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace {

// One server text serves many of the tests: it is parsed into an event, whose fields, Lines and
// composed text are then checked. It mixes ordinary properties with input that needs care: a
// METHOD line, a foreign zone block, folded lines, a SEQUENCE that is no number, and X- lines in
// the header, the event and the alarm. Other tests start from a new event, call setters, and read
// the composed text into a second event to close the circle. Positions are checked on unfolded
// lines, and libical judges the composed text as an outside reader.
const QStringList citServerEvent = {
    QStringLiteral("BEGIN:VCALENDAR"),
    QStringLiteral("VERSION:2.0"),
    QStringLiteral("PRODID:-//Other//Client//EN"),
    QStringLiteral("METHOD:PUBLISH"),
    QStringLiteral("X-WR-CALNAME:Header stays"),
    QStringLiteral("BEGIN:VTIMEZONE"),
    QStringLiteral("TZID:Europe/Berlin"),
    QStringLiteral("BEGIN:STANDARD"),
    QStringLiteral("DTSTART:19701025T030000"),
    QStringLiteral("TZOFFSETFROM:+0200"),
    QStringLiteral("TZOFFSETTO:+0100"),
    QStringLiteral("END:STANDARD"),
    QStringLiteral("END:VTIMEZONE"),
    QStringLiteral("BEGIN:VEVENT"),
    QStringLiteral("UID:abc-123"),
    QStringLiteral("X-OTHER-CLIENT;P=1:kept"),
    QStringLiteral("DTSTAMP:20260101T120000Z"),
    QStringLiteral("LAST-MODIFIED:20260102T120000Z"),
    QStringLiteral("DTSTART;TZID=Europe/Berlin:20260301T100000"),
    QStringLiteral("DTEND;TZID=Europe/Berlin:20260301T110000"),
    QStringLiteral("SUMMARY:Back\\\\slash"),
    QStringLiteral("DESCRIPTION:first "),
    QStringLiteral(" second "),
    QStringLiteral(" third"),
    QStringLiteral("CATEGORIES:Work,Home"),
    QStringLiteral("CLASS:CONFIDENTIAL"),
    QStringLiteral("SEQUENCE:x"),
    QStringLiteral("ATTENDEE;CN=Jane:mailto:jane@example.org"),
    QStringLiteral("BEGIN:VALARM"),
    QStringLiteral("X-ALARM-LINE:stays in block"),
    QStringLiteral("ACTION:EMAIL"),
    QStringLiteral("TRIGGER:-PT15M"),
    QStringLiteral("DESCRIPTION:alarm text"),
    QStringLiteral("END:VALARM"),
    QStringLiteral("X-SECOND:two"),
    QStringLiteral("END:VEVENT"),
    QStringLiteral("END:VCALENDAR"),
};

class CdItem : public CdtCalendarTest
{
protected:
    // Gives -1 for a missing line, so callers that compare positions must make sure that the line
    // exists.
    static int indexOf(const QStringList &lines, const QString &line) { return int(lines.indexOf(line)); }
};

TEST_F(CdItem, ParseReadsPropertiesAndDropsMethodAndZones)
{
    TCDEvent *event = read(citServerEvent);
    EXPECT_EQ(event->UID, QStringLiteral("abc-123"));
    // In C++ escapes: the text holds two backslashes, the summary one.
    EXPECT_EQ(event->Summary, QStringLiteral("Back\\slash"));
    // Unfolding drops only the one leading space of a continuation line. The blanks between the
    // words are the trailing ones of the lines before.
    EXPECT_EQ(event->Description, QStringLiteral("first second third"));
    EXPECT_EQ(event->Categories, QStringLiteral("Work,Home"));
    EXPECT_EQ(event->ItemClass, 2);
    // The server's SEQUENCE is no number and reads as 0.
    EXPECT_EQ(event->Sequence, 0);
    // Half a day is noon: the stamps are kept in UTC and not moved to local time.
    EXPECT_EQ(event->DTStamp, qrvl::EncodeDate(2026, 1, 1) + 0.5);
    EXPECT_EQ(event->LastModified, qrvl::EncodeDate(2026, 1, 2) + 0.5);
    EXPECT_TRUE(event->ExistsOnServer);
    EXPECT_EQ(QString::fromUtf8(event->StartTimeZone.id()), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(event->StartValue, qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(10, 0));
    ASSERT_EQ(event->GetReminderCount(), 1);
    EXPECT_TRUE(event->GetReminder(0).Email);
    EXPECT_EQ(event->GetReminder(0).Kind, 0);
    // TRIGGER:-PT15M reads as 15 units of Kind 0, minutes, without the sign.
    EXPECT_EQ(event->GetReminder(0).Count, 15);
    EXPECT_FALSE(event->Lines.join(u'\n').contains(QLatin1StringView("METHOD")));
    EXPECT_FALSE(event->Lines.join(u'\n').contains(QLatin1StringView("VTIMEZONE")));
    // METHOD and the zone block stood above the event, so the index has to fit the lines as they
    // are after the removal. Setters place new lines by it.
    EXPECT_EQ(event->Lines[event->ComponentIndex], QStringLiteral("BEGIN:VEVENT"));
}

TEST_F(CdItem, XLinesKeepTheirPlaces)
{
    TCDEvent *event = read(citServerEvent);
    // Only the event's own two X- lines are gathered; the one in the header and the one in the
    // alarm stay where they are.
    EXPECT_EQ(event->OtherProperties.size(), 2);
    EXPECT_TRUE(event->OtherProperties.contains(QStringLiteral("X-OTHER-CLIENT;P=1:kept")));
    const QStringList out = UnfoldICalLines(event->GetICalText());
    const int begin = indexOf(out, QStringLiteral("BEGIN:VEVENT"));
    const int alarm = indexOf(out, QStringLiteral("BEGIN:VALARM"));
    const int alarmEnd = indexOf(out, QStringLiteral("END:VALARM"));
    ASSERT_GE(begin, 0);
    // Component lines right after BEGIN; the alarm's own line inside its block; the header's above.
    EXPECT_TRUE(out.mid(begin + 1, 2).contains(QStringLiteral("X-OTHER-CLIENT;P=1:kept")));
    // X-SECOND came after the alarm and is now above it. The two lines may stand in either order.
    EXPECT_TRUE(out.mid(begin + 1, 2).contains(QStringLiteral("X-SECOND:two")));
    const int alarmLine = indexOf(out, QStringLiteral("X-ALARM-LINE:stays in block"));
    EXPECT_GT(alarmLine, alarm);
    EXPECT_LT(alarmLine, alarmEnd);
    EXPECT_LT(indexOf(out, QStringLiteral("X-WR-CALNAME:Header stays")), begin);
    // A line gathered and also left in its old place would appear twice.
    EXPECT_EQ(out.count(QStringLiteral("X-SECOND:two")), 1);
}

TEST_F(CdItem, ComposedTextIsStableWithUIDLastAndOurZone)
{
    TCDEvent *event = read(citServerEvent);
    const QString first = event->GetICalText();
    const QString second = event->GetICalText();
    // Composing adds zones and moves lines, so a second call would differ if any of that stayed
    // behind in the item.
    EXPECT_EQ(first, second);
    const QStringList out = UnfoldICalLines(first);
    EXPECT_FALSE(first.contains(QLatin1StringView("METHOD:")));
    const int end = indexOf(out, QStringLiteral("END:VEVENT"));
    // The UID came first in the server's event and is written directly above its END.
    EXPECT_EQ(out[end - 1], QStringLiteral("UID:abc-123"));
    EXPECT_EQ(out.count(QStringLiteral("UID:abc-123")), 1);
    // One VTIMEZONE, from our own table, whose TZID the event's lines now name.
    EXPECT_EQ(out.count(QStringLiteral("BEGIN:VTIMEZONE")), 1);
    // Picks the TZID property of the zone block. The parameter in DTSTART doesn't match, as its
    // line does not begin with TZID.
    QString tzid;
    for (const QString &line : out)
        if (line.startsWith(QLatin1StringView("TZID:")))
            tzid = line.mid(5);
    EXPECT_TRUE(tzid.startsWith(u'/') && tzid.endsWith(QLatin1StringView("/Europe/Berlin")))
        << tzid.toStdString();
    // The name in the event's line must be exactly that of the block, or a reader could not find
    // the zone.
    EXPECT_TRUE(out.contains(QStringLiteral("DTSTART;TZID=") + tzid + QStringLiteral(":20260301T100000")));
    // The server's own zone block, which ended right above the event, was not copied through.
    EXPECT_FALSE(first.contains(QLatin1StringView(
        "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\nBEGIN:VEVENT")));
    // iCalendar limits a line to 75 octets without its line break, so UTF-8 bytes are counted and
    // not characters.
    for (const QString &piece : first.split(QStringLiteral("\r\n")))
        EXPECT_LE(piece.toUtf8().size(), 75);
    EXPECT_EQ(CdtLibicalProblems(first), QString());

    // Read back, our own TZID form names the same zone, and the text stays the same.
    TCDEvent *again = calendar.NewEvent();
    // If the prefixed zone name were not recognised on reading, the zone would be lost or gain
    // another prefix with every round.
    again->SetICalText(first);
    EXPECT_EQ(QString::fromUtf8(again->StartTimeZone.id()), QStringLiteral("Europe/Berlin"));
    EXPECT_EQ(again->GetICalText(), first);
}

// Names compare without case and behind a group, as the reader reads them: the composed text has
// one UID line, the last, and composes again to itself.
TEST_F(CdItem, UIDLinesFoundByName)
{
    // Lower case, a group with a parameter, two UID lines at once, and the plain form to compare
    // with.
    const QStringList cases[] = {
        {QStringLiteral("uid:low")},
        {QStringLiteral("A.UID;X-P=1:grouped")},
        {QStringLiteral("UID:first"), QStringLiteral("uid:second")},
        {QStringLiteral("UID:plain")},
    };
    // Each set of lines gets its own event, so no UID is left from the case before.
    for (const QStringList &uidLines : cases) {
        SCOPED_TRACE(uidLines.join(u' ').toStdString());
        TCDEvent *event =
            read(QStringList{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VEVENT")} + uidLines +
                 QStringList{QStringLiteral("SUMMARY:s"), QStringLiteral("END:VEVENT"),
                             QStringLiteral("END:VCALENDAR")});
        const QString composed = event->GetICalText();
        EXPECT_EQ(event->GetICalText(), composed);
        const QStringList lines = UnfoldICalLines(composed);
        // Matches UID at the line start in any case, with or without a group before it, followed
        // by a value or a parameter. Any leftover form would raise the count.
        EXPECT_EQ(lines
                      .filter(QRegularExpression(QStringLiteral("^([^:;]*\\.)?UID[:;]"),
                                                 QRegularExpression::CaseInsensitiveOption))
                      .size(),
                  1);
        // The line is written anew from the UID field, without the group or parameter it came
        // with. Taking the expected value from the field leaves open which of two UID lines wins.
        EXPECT_EQ(lines[lines.indexOf(QStringLiteral("END:VEVENT")) - 1],
                  QStringLiteral("UID:") + event->UID);
    }
}

// The zones written are those the composed lines name: a zone only a rewritten line named is not
// written, so a second compose gives the same text.
TEST_F(CdItem, ZonesOfTheLinesAsWritten)
{
    // Asia/Tokyo is named only in the UID line, which composing rewrites without its parameter.
    // The excluded date is 04:00 in New York, five hours behind UTC on 3 March, and so the
    // occurrence at 09:00 UTC.
    TCDEvent *event =
        read({QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VEVENT"),
              QStringLiteral("UID;TZID=Asia/Tokyo:odd"), QStringLiteral("DTSTART:20260301T090000Z"),
              QStringLiteral("RRULE:FREQ=DAILY;COUNT=5"),
              QStringLiteral("EXDATE;TZID=America/New_York:20260303T040000"), QStringLiteral("END:VEVENT"),
              QStringLiteral("END:VCALENDAR")});
    // Zones gathered before the lines are rewritten would put Tokyo in this first text and not in
    // the next.
    const QString composed = event->GetICalText();
    EXPECT_EQ(event->GetICalText(), composed);
    EXPECT_FALSE(composed.contains(QLatin1StringView("Asia/Tokyo"))) << composed.toStdString();
    // The excluded date is written in the start's form (UTC), so no zone is left to write.
    EXPECT_FALSE(composed.contains(QLatin1StringView("BEGIN:VTIMEZONE"))) << composed.toStdString();
}

TEST_F(CdItem, ContinuationWithTabIsUnfolded)
{
    // A tab marks a continuation just as a space does, and is dropped with the fold: no blank is
    // left between the two parts.
    TCDEvent *event =
        read({QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VEVENT"),
              QStringLiteral("SUMMARY:tab"), QStringLiteral("\tcontinued"), QStringLiteral("UID:t1"),
              QStringLiteral("END:VEVENT"), QStringLiteral("END:VCALENDAR")});
    EXPECT_EQ(event->Summary, QStringLiteral("tabcontinued"));
    EXPECT_FALSE(event->GetICalText().contains(QLatin1StringView("\r\n\t")));
}

// A server may hand over an empty body or a text without an event or to-do: it is refused, and
// the item keeps its lines and composes as before.
TEST_F(CdItem, TextsWithoutAComponentAreRefused)
{
    // Nothing at all, a header line alone, a property outside any component, and a calendar whose
    // component is of another kind.
    const QString texts[] = {QString(), QStringLiteral("METHOD:PUBLISH\r\n"),
                             QStringLiteral("UID:lonely\r\n"),
                             CdtText({QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VJOURNAL"),
                                      QStringLiteral("END:VJOURNAL"), QStringLiteral("END:VCALENDAR")})};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        TCDEvent *event = calendar.NewEvent();
        event->SetSummary(QStringLiteral("kept"));
        // Taken before the refused text, to show that the refusal comes before anything in the
        // item is changed.
        const QString before = event->GetICalText();
        QString raised;
        try {
            event->SetICalText(text);
        } catch (const Exception &e) {
            raised = e.message();
        }
        // An empty string here would mean that the text was accepted.
        EXPECT_EQ(raised, QStringLiteral("The text holds no event or to-do"));
        EXPECT_EQ(event->Summary, QStringLiteral("kept"));
        EXPECT_EQ(event->GetICalText(), before);
        TCDTask *task = calendar.NewTask();
        // A task refuses the same texts.
        EXPECT_THROW(task->SetICalText(text), Exception);
    }
}

TEST_F(CdItem, TextSettersEscapeAndReadBack)
{
    TCDEvent *event = read(citServerEvent);
    // Holds what iCalendar text must escape: a line break, backslashes, a semicolon and commas.
    // The word in angle brackets has to come through unchanged.
    const QString description = QStringLiteral("line one\nC:\\path\\to <$backslash$>; a, b");
    event->SetDescription(description);
    event->SetSummary(QStringLiteral("sum\\mary"));
    const QString text = event->GetICalText();
    EXPECT_TRUE(UnfoldICalLines(text).contains(
        QStringLiteral("DESCRIPTION:line one\\nC:\\\\path\\\\to <$backslash$>\\; a\\, b")));
    TCDEvent *again = calendar.NewEvent();
    again->SetICalText(text);
    // An escaped line break reads back as CR LF, so a description set with a bare LF does not come
    // back byte for byte the same.
    EXPECT_EQ(again->Description, QString(description).replace(u'\n', QLatin1StringView("\r\n")));
    EXPECT_EQ(again->Summary, QStringLiteral("sum\\mary"));
    EXPECT_EQ(CdtLibicalProblems(text), QString());
}

TEST_F(CdItem, ClassValues)
{
    struct Case
    {
        const char *line;
        quint8 read;
    } cases[] = {{"CLASS:PRIVATE", 1}, {"CLASS:CONFIDENTIAL", 2}, {"CLASS:PUBLIC", 2}, {"CLASS:private", 2}};
    // A new event for each line, so that a value from the row before can't pass for a read one.
    for (const Case &c : cases) {
        TCDEvent *event = read({QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VEVENT"),
                                QString::fromLatin1(c.line), QStringLiteral("END:VEVENT"),
                                QStringLiteral("END:VCALENDAR")});
        EXPECT_EQ(event->ItemClass, c.read) << c.line;
    }
    struct Write
    {
        quint8 value;
        const char *line;
    } writes[] = {{0, "CLASS:PUBLIC"}, {1, "CLASS:PRIVATE"}};
    for (const Write &w : writes) {
        TCDEvent *event = calendar.NewEvent();
        // Starting from 2 makes both 0 and 1 a change of value.
        event->ItemClass = 2;
        event->SetItemClass(w.value);
        // The setter must leave one line, not add a second.
        EXPECT_EQ(event->Lines.count(QString::fromLatin1(w.line)), 1) << w.line;
        // A new property goes directly below the component's BEGIN, ahead of any nested block.
        EXPECT_EQ(event->FindProperty(QStringLiteral("CLASS")), event->ComponentIndex + 1);
    }
}

TEST_F(CdItem, RRuleSetAndRemoved)
{
    TCDEvent *event = calendar.NewEvent();
    event->SetRRule(QStringLiteral("FREQ=WEEKLY;COUNT=3"));
    EXPECT_TRUE(event->Lines.contains(QStringLiteral("RRULE:FREQ=WEEKLY;COUNT=3")));
    // An empty rule removes the line instead of leaving an RRULE without a value.
    event->SetRRule(QString());
    EXPECT_EQ(event->FindProperty(QStringLiteral("RRULE")), -1);
}

TEST_F(CdItem, PropertiesInsideBlocksAreNotTopLevel)
{
    TCDEvent *event = read(citServerEvent);
    // DESCRIPTION of the alarm is not the event's; a new top-level line does not touch it.
    TCDEvent *bare =
        read({QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("BEGIN:VEVENT"),
              QStringLiteral("BEGIN:VALARM"), QStringLiteral("DESCRIPTION:alarm"),
              QStringLiteral("END:VALARM"), QStringLiteral("END:VEVENT"), QStringLiteral("END:VCALENDAR")});
    EXPECT_EQ(bare->Description, QString());
    // FindProperty passes over nested blocks. If it found the alarm's line, SetDescription would
    // overwrite the alarm's text and the event would still have none.
    EXPECT_EQ(bare->FindProperty(QStringLiteral("DESCRIPTION")), -1);
    // Afterwards both lines stand side by side, each at its own level.
    bare->SetDescription(QStringLiteral("event"));
    EXPECT_TRUE(bare->Lines.contains(QStringLiteral("DESCRIPTION:alarm")));
    EXPECT_TRUE(bare->Lines.contains(QStringLiteral("DESCRIPTION:event")));
    EXPECT_GE(event->FindProperty(QStringLiteral("DESCRIPTION")), 0);
}

TEST_F(CdItem, RemindersAddSetDelete)
{
    TCDEvent *event = calendar.NewEvent();
    auto relative = std::make_unique<TCDReminder>(&calendar);
    // Kind 0 counts minutes and a negative Count lies before the start: -15 is written as -PT15M.
    relative->Kind = 0;
    relative->Count = -15;
    // The event takes over the reminder, and the local pointer is empty from here on.
    event->AddReminder(std::move(relative));
    auto absolute = std::make_unique<TCDReminder>(&calendar);
    // Kind 4 is a fixed moment: Time is used and not Count. It is in UTC, so 8:00 is written as
    // 080000Z.
    absolute->Kind = 4;
    absolute->Email = true;
    absolute->Time = qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(8, 0);
    event->AddReminder(std::move(absolute));
    ASSERT_EQ(event->GetReminderCount(), 2);
    const QString text = event->GetICalText();
    EXPECT_TRUE(text.contains(QLatin1StringView(
        "ACTION:DISPLAY\r\nDESCRIPTION:Event reminder\r\nTRIGGER;RELATED=START:-PT15M\r\nEND:VALARM")));
    EXPECT_TRUE(text.contains(QLatin1StringView(
        "ACTION:EMAIL\r\nDESCRIPTION:Event reminder\r\nTRIGGER;VALUE=DATE-TIME:20260301T080000Z")));
    EXPECT_EQ(CdtLibicalProblems(text), QString());

    // A second event reads the text, so the reminders below come from parsed lines and not from
    // the objects added above.
    TCDEvent *again = calendar.NewEvent();
    again->SetICalText(text);
    ASSERT_EQ(again->GetReminderCount(), 2);
    EXPECT_EQ(again->GetReminder(1).Kind, 4);
    EXPECT_EQ(again->GetReminder(1).Time, qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(8, 0));
    // Zurich is an hour ahead of UTC on 1 March.
    EXPECT_EQ(again->GetReminder(1).GetTimeLocal(), qrvl::EncodeDate(2026, 3, 1) + qrvl::EncodeTime(9, 0));

    auto changed = std::make_unique<TCDReminder>(&calendar);
    // Kind 1 counts hours, so -2 is written as -PT2H.
    changed->Kind = 1;
    changed->Count = -2;
    // Replaces the first reminder in place; the absolute one keeps index 1.
    again->SetReminder(0, std::move(changed));
    EXPECT_TRUE(again->Lines.contains(QStringLiteral("TRIGGER;RELATED=START:-PT2H")));
    // The whole alarm block has to go, from BEGIN to END, and the absolute reminder moves up to
    // index 0.
    again->DeleteReminder(0);
    EXPECT_EQ(again->GetReminderCount(), 1);
    EXPECT_EQ(again->Lines.count(QStringLiteral("BEGIN:VALARM")), 1);
    EXPECT_FALSE(again->Lines.contains(QStringLiteral("TRIGGER;RELATED=START:-PT2H")));
    // One reminder is left, so 0 is the only valid index. Index 1 below, just past the end, is
    // refused too: SetReminder does not append.
    EXPECT_THROW(again->DeleteReminder(3), std::out_of_range);
    EXPECT_THROW(again->SetReminder(1, std::make_unique<TCDReminder>()), std::out_of_range);
}

TEST_F(CdItem, NewItemSkeleton)
{
    TCDEvent *event = calendar.NewEvent();
    // Reading a text sets this flag; a new item has not been on a server yet.
    EXPECT_FALSE(event->ExistsOnServer);
    EXPECT_EQ(calendar.ItemExt, QStringLiteral(".ics"));
    // The name on the server is built from the item's UID and the calendar's extension.
    EXPECT_TRUE(event->Href.endsWith(event->UID + QStringLiteral(".ics")));
    // These header lines are checked in their order, and PRODID against the same function that
    // other code can call for it.
    EXPECT_EQ(event->Lines.mid(0, 4),
              (QStringList{QStringLiteral("BEGIN:VCALENDAR"), QStringLiteral("VERSION:2.0"),
                           QStringLiteral("PRODID:") + CDProductID(), QStringLiteral("CALSCALE:GREGORIAN")}));
    EXPECT_TRUE(event->Lines.contains(QStringLiteral("SEQUENCE:0")));
    // Today at the whole hour in the computer's zone, an hour long.
    EXPECT_EQ(QString::fromUtf8(event->StartTimeZone.id()), QStringLiteral("Europe/Zurich"));
    // One hour is 1/24 of a day, compared with a tolerance because the difference of two such
    // values is not exact.
    EXPECT_NEAR(event->EndValue - event->StartValue, 1.0 / 24, 1e-9);
    EXPECT_EQ(qrvl::TimeOf(event->StartValue).minute(), 0);
    // A new item must already compose to a text that libical accepts, before any setter is called.
    EXPECT_EQ(CdtLibicalProblems(event->GetICalText()), QString());
}

} // namespace
