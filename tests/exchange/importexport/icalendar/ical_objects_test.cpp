/*
 * Checks the calendar object model by loading iCalendar text into a TCalendar, reading the
 * resulting objects, and comparing the lines it writes. Text goes in through Load as a list of
 * lines, a device or a file path; for output, Written rebuilds the lines, ComponentLines unfolds
 * them and cuts out one component, and Named picks properties from it. The fixture holds the local
 * zone at Europe/Berlin, so the UTC texts in the expectations depend on that zone's offset. Some
 * tests write, load and write again to show that nothing drifts between rounds. The last test
 * compares component counts with those python3-icalendar finds in the same files.
 */
#include "exchange/importexport/icalendar/ical_objects.h"

#include "exchange/importexport/icalendar/ical_lines.h"

#include "tests/app/core/scoped_zone.h"
#include "tests/common/test_support.h"
#include "tests/exchange/importexport/icalendar/outside_readers.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace iCalObj;

namespace {

// Builds a TDateTime as whole days plus a fraction of a day. Tests use it for local Berlin time:
// D(2024, 3, 20, 16) stands for 15:00 UTC, since Berlin is one hour ahead on that date.
TDateTime D(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(h, n, s);
}

// Day fractions are doubles, and sums or zone conversions can leave rounding noise in them. Half a
// second is the tolerance, so neighbouring whole seconds still count as different.
bool SameMoment(TDateTime a, TDateTime b)
{
    return std::fabs(a - b) < 0.5 / qrvl::SecondsPerDay;
}

// Empty lines are kept by the split, so a test can place a blank line between properties. A
// newline at the end of the text would add one empty last line.
QStringList Lines(const char *text)
{
    return QString::fromUtf8(text).split(u'\n');
}

// BuildLines has to run before Strings so that changes made to the objects since the last build
// show up. The result is still folded; callers that look for long lines unfold it first.
QStringList Written(TCalendar &calendar)
{
    calendar.BuildLines();
    return calendar.Strings();
}

// Returns what stands between the first line equal to begin and the next matching END, without
// those two lines. Cutting the six characters of "BEGIN:" turns "BEGIN:VEVENT" into "END:VEVENT".
// Later components of the same kind are not looked at, and lines of nested components such as
// alarms are included. If either line is missing the result is empty.
QStringList ComponentLines(TCalendar &calendar, const QString &begin)
{
    const QStringList all = unfoldiCalLines(Written(calendar));
    const qsizetype from = all.indexOf(begin);
    const qsizetype to = all.indexOf(QStringLiteral("END:") + begin.mid(6), from);
    return from < 0 || to < 0 ? QStringList() : all.mid(from + 1, to - from - 1);
}

// Keeps the order of the lines and compares names with their case. Because callers compare the
// whole list, a property written twice fails a test just as a missing one does.
QStringList Named(const QStringList &lines, const char *name)
{
    QStringList found;
    for (const QString &line : lines)
        if (iCalLineName(line) == QLatin1String(name))
            found << line;
    return found;
}

// A pipe-like device: no size known in advance, bytes arrive in small pieces.
class SequentialSource : public QIODevice
{
public:
    // Opens itself, so a test can hand the device straight to Load.
    explicit SequentialSource(QByteArray Data) : m_data(std::move(Data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // The base class may already hold bytes it has read ahead in its own buffer; they have left
    // m_data but are still unread, so they are added.
    qint64 bytesAvailable() const override { return m_data.size() - m_pos + QIODevice::bytesAvailable(); }

protected:
    // Hands out at most 1000 bytes a call, so a reader that takes one read for the whole content
    // gets only the beginning. Once everything is handed out it returns 0.
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>({maxSize, 1000, m_data.size() - m_pos});
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    // Bytes already handed out; stays between 0 and the size of m_data because readData limits
    // each step to what is left.
    qint64 m_pos = 0;
};

// Fixes the local zone for the length of a test. Local midnight is then 23:00 UTC of the day
// before in winter and 22:00 UTC in summer, which is what the midnight cases below rely on.
class iCalObjects : public ::testing::Test
{
protected:
    qrvltest::ScopedZone m_zone{"Europe/Berlin"};
};

TEST_F(iCalObjects, FoldedValuesAreJoinedWhereverTheRunStands)
{
    TCalendar calendar;
    // Unfolding removes exactly one blank or tab from a continuation line: "last" and "  line"
    // become "last line", and the blanks before the breaks in DESCRIPTION survive. The runs are
    // followed by an empty line, by END and by the end of the text, so a reader that completes a
    // value only when another property follows would lose the last one.
    calendar.Load(Lines("BEGIN:VCALENDAR\n"
                        "PRODID:-//Test//EN\n"
                        "BEGIN:VEVENT\n"
                        "DESCRIPTION:one \n"
                        " two \n"
                        "\tthree\n"
                        "\n"
                        "SUMMARY:last\n"
                        "  line\n"
                        "END:VEVENT\n"
                        "BEGIN:VTODO\n"
                        "SUMMARY:ends the \n"
                        " text"));
    ASSERT_EQ(calendar.Events().size(), 1u);
    EXPECT_EQ(calendar.ProdID(), QStringLiteral("-//Test//EN"));
    EXPECT_EQ(calendar.Events()[0]->Description(), QStringLiteral("one two three"));
    EXPECT_EQ(calendar.Events()[0]->Summary(), QStringLiteral("last line"));
    ASSERT_EQ(calendar.ToDos().size(), 1u) << "a component without END takes the rest of the text";
    EXPECT_EQ(calendar.ToDos()[0]->Summary(), QStringLiteral("ends the text"));
}

TEST_F(iCalObjects, ComponentNamesAreCaseSensitive)
{
    // The first text has the component name and the keyword in lower case, the second only changes
    // the case of the name. Neither may produce an event.
    for (const char *text : {"BEGIN:VCALENDAR\nbegin:vevent\nSUMMARY:x\nend:vevent\nEND:VCALENDAR",
                             "BEGIN:VCALENDAR\nBEGIN:Vevent\nSUMMARY:x\nEND:Vevent\nEND:VCALENDAR"}) {
        TCalendar calendar;
        calendar.Load(Lines(text));
        EXPECT_TRUE(calendar.Events().empty()) << text;
    }
}

TEST_F(iCalObjects, StartAndEndShareOneValueType)
{
    struct Case
    {
        const char *name;
        const char *event;
        const char *start;
        const char *end;
    };
    // 20240314T230000Z is midnight of 15 March in Berlin. Only when both ends fall on local
    // midnight are they written as dates; with one end at another time, both stay UTC moments, so
    // start and end never differ in value type.
    const Case cases[] = {
        {"all-day dates", "DTSTART;VALUE=DATE:20240315\nDTEND;VALUE=DATE:20240316",
         "DTSTART;VALUE=DATE:20240315", "DTEND;VALUE=DATE:20240316"},
        {"timed at midnight on both ends", "DTSTART:20240314T230000Z\nDTEND:20240315T230000Z",
         "DTSTART;VALUE=DATE:20240315", "DTEND;VALUE=DATE:20240316"},
        {"midnight start, timed end", "DTSTART:20240314T230000Z\nDTEND:20240315T010000Z",
         "DTSTART:20240314T230000Z", "DTEND:20240315T010000Z"},
        {"timed start, midnight end", "DTSTART:20240315T220000Z\nDTEND:20240315T230000Z",
         "DTSTART:20240315T220000Z", "DTEND:20240315T230000Z"},
        {"duration gives the end", "DTSTART:20240315T080000Z\nDURATION:PT1H", "DTSTART:20240315T080000Z",
         "DTEND:20240315T090000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TCalendar calendar;
        calendar.Load(
            QStringLiteral("BEGIN:VEVENT\n%1\nEND:VEVENT").arg(QString::fromLatin1(c.event)).split(u'\n'));
        ASSERT_EQ(calendar.Events().size(), 1u);
        const QStringList lines = ComponentLines(calendar, QStringLiteral("BEGIN:VEVENT"));
        EXPECT_EQ(Named(lines, "DTSTART"), QStringList{QString::fromLatin1(c.start)});
        EXPECT_EQ(Named(lines, "DTEND"), QStringList{QString::fromLatin1(c.end)});
        // The end computed from a DURATION is written as DTEND. Writing both would describe the
        // end twice.
        EXPECT_TRUE(Named(lines, "DURATION").isEmpty());
    }
}

TEST_F(iCalObjects, ToDoDueDateIsWrittenAsDueAndReadFromEither)
{
    for (const char *end : {"DUE:20240320T150000Z", "DTEND:20240320T150000Z"}) {
        SCOPED_TRACE(end);
        TCalendar calendar;
        calendar.Load(QStringLiteral("BEGIN:VTODO\nDTSTART:20240315T080000Z\n%1\nEND:VTODO")
                          .arg(QLatin1String(end))
                          .split(u'\n'));
        ASSERT_EQ(calendar.ToDos().size(), 1u);
        // 15:00 UTC is 16:00 in Berlin. The same due time must come from either property name,
        // while the lines below show that only DUE is written.
        EXPECT_TRUE(SameMoment(calendar.ToDos()[0]->EndTime(), D(2024, 3, 20, 16)));
        const QStringList lines = ComponentLines(calendar, QStringLiteral("BEGIN:VTODO"));
        EXPECT_EQ(Named(lines, "DUE"), QStringList{QStringLiteral("DUE:20240320T150000Z")});
        EXPECT_TRUE(Named(lines, "DTEND").isEmpty());
    }
    TCalendar calendar;
    TCalendarToDo &todo = calendar.AddToDo();
    // A due date at local midnight with no start set is written as a date, so the choice of value
    // type does not need a start.
    todo.SetEndTime(D(2024, 3, 21));
    EXPECT_EQ(Named(ComponentLines(calendar, QStringLiteral("BEGIN:VTODO")), "DUE"),
              QStringList{QStringLiteral("DUE;VALUE=DATE:20240321")});
}

TEST_F(iCalObjects, EmptyTextsAreWrittenForEventsOnly)
{
    TCalendar calendar;
    calendar.AddEvent();
    calendar.AddToDo();
    const QStringList event = ComponentLines(calendar, QStringLiteral("BEGIN:VEVENT"));
    EXPECT_EQ(Named(event, "SUMMARY"), QStringList{QStringLiteral("SUMMARY:")});
    EXPECT_EQ(Named(event, "DESCRIPTION"), QStringList{QStringLiteral("DESCRIPTION:")});
    EXPECT_EQ(Named(event, "CLASS"), QStringList{QStringLiteral("CLASS:PUBLIC")});
    const QStringList todo = ComponentLines(calendar, QStringLiteral("BEGIN:VTODO"));
    EXPECT_TRUE(Named(todo, "SUMMARY").isEmpty());
    EXPECT_TRUE(Named(todo, "DESCRIPTION").isEmpty());
}

TEST_F(iCalObjects, AttendeesKeepUnknownParametersAndNamesDoNotGrowQuotes)
{
    TCalendar calendar;
    // The comma in Ann's name is escaped in the text and must come out plain, while the quotes
    // around the name stay part of CommonName. Bob has no PARTSTAT, so he reads as needing action,
    // and his upper-case MAILTO must still be recognised.
    calendar.Load(Lines("BEGIN:VEVENT\n"
                        "ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=OPT-PARTICIPANT;X-NUM-GUESTS=0;CN=\"Doe\\, "
                        "Ann\";PARTSTAT=ACCEPTED:mailto:ann@example.org\n"
                        "ATTENDEE;CN=Bob:MAILTO:bob@example.org\n"
                        "ORGANIZER;CN=\"Carol\":mailto:carol@example.org\n"
                        "END:VEVENT"));
    ASSERT_EQ(calendar.Events().size(), 1u);
    TCalendarEvent &event = *calendar.Events()[0];
    ASSERT_EQ(event.Participants().size(), 2u);
    TParticipant &ann = *event.Participants()[0];
    EXPECT_EQ(ann.MailTo(), QStringLiteral("ann@example.org"));
    EXPECT_EQ(ann.CommonName(), QStringLiteral("\"Doe, Ann\""));
    EXPECT_EQ(ann.PartRole(), cprOptional);
    EXPECT_EQ(ann.PartStat(), cpsAccepted);
    EXPECT_EQ(event.Participants()[1]->PartStat(), cpsNeedsAction);
    EXPECT_EQ(event.Participants()[1]->FullString(), QStringLiteral("Bob <bob@example.org>"));
    EXPECT_EQ(event.Organizer(), QStringLiteral("\"Carol\""));
    EXPECT_EQ(event.OrganizerEMail(), QStringLiteral("carol@example.org"));

    // Changing one known parameter must replace its value where it stands; CUTYPE and
    // X-NUM-GUESTS, which the checks never reach through an accessor, have to keep their text and
    // place.
    ann.SetPartStat(cpsTentative);
    // The second round works on lines that have been written and read twice. Quotes added around
    // an already quoted name, or defaults appended again, would show up there.
    for (int round = 0; round < 2; ++round) {
        const QStringList lines = ComponentLines(calendar, QStringLiteral("BEGIN:VEVENT"));
        const QStringList attendees = Named(lines, "ATTENDEE");
        ASSERT_EQ(attendees.size(), 2);
        EXPECT_EQ(attendees[0],
                  QStringLiteral("ATTENDEE;CUTYPE=INDIVIDUAL;ROLE=OPT-PARTICIPANT;X-NUM-GUESTS=0;"
                                 "CN=\"Doe, Ann\";PARTSTAT=TENTATIVE:mailto:ann@example.org"));
        // Bob's line came without role, status and reply request, so they are added with their
        // defaults; the bare name gains quotes once.
        EXPECT_EQ(attendees[1],
                  QStringLiteral("ATTENDEE;CN=\"Bob\";ROLE=REQ-PARTICIPANT;PARTSTAT=NEEDS-ACTION;"
                                 "RSVP=TRUE:mailto:bob@example.org"));
        EXPECT_EQ(Named(lines, "ORGANIZER"),
                  QStringList{QStringLiteral("ORGANIZER;CN=\"Carol\":mailto:carol@example.org")});
        // Reading what was written and writing again must give the same lines.
        TCalendar again;
        again.Load(Written(calendar));
        calendar.Load(Written(again));
    }
}

TEST_F(iCalObjects, FoldingCountsOctetsAndKeepsCharactersWhole)
{
    // A continuation line spends one of its 75 octets on the leading blank and carries 74. For 200
    // letters that gives 75, then 74, then the remaining 51, which with its blank makes a last
    // line of 52.
    QStringList ascii{QString(200, u'a')};
    foldiCalLines(ascii);
    ASSERT_EQ(ascii.size(), 3);
    EXPECT_EQ(ascii[0].size(), 75);
    EXPECT_EQ(ascii[1].size(), 75);
    EXPECT_EQ(ascii[2].size(), 52);
    EXPECT_TRUE(ascii[1].startsWith(u' ') && ascii[2].startsWith(u' '));
    QStringList again = ascii;
    foldiCalLines(again);
    EXPECT_EQ(again, ascii) << "folding folded lines changes nothing";

    // Two-, three- and four-octet characters (the last a surrogate pair in memory).
    const QString text = QStringLiteral("DESCRIPTION:") + QString(30, u'é') + QString(30, u'€') +
                         QString::fromUtf8("😀").repeated(30) + QStringLiteral("end");
    // The text has 12 + 60 + 90 + 120 + 3 = 285 octets in UTF-8 but far fewer QChars, so counting
    // characters instead of octets would produce lines that are too long.
    QStringList folded{text};
    foldiCalLines(folded);
    EXPECT_GT(folded.size(), 3);
    for (const QString &line : folded) {
        EXPECT_LE(line.toUtf8().size(), 75) << line.toStdString();
        EXPECT_FALSE(line.isEmpty() || line.back().isHighSurrogate());
        // Looks at the first character after the folding blank. A low surrogate there would mean
        // that the fold fell inside a pair; the length test in front keeps index 1 within the
        // line.
        EXPECT_FALSE(line.mid(1, 1).isEmpty() || line[line.startsWith(u' ') ? 1 : 0].isLowSurrogate());
        // Half a surrogate pair cannot be encoded in UTF-8 and would come back as a replacement
        // character, so this comparison fails if a pair was split.
        EXPECT_EQ(QString::fromUtf8(line.toUtf8()), line) << "a character was cut";
    }
    EXPECT_EQ(unfoldiCalLines(folded), QStringList{text});
}

TEST_F(iCalObjects, LongInlineAttachmentsRoundTrip)
{
    // The pattern contains every byte value, zero and line ends among them, and shifts by one
    // every 256 bytes, so lost or swapped blocks are noticed. In base64 it becomes 400000
    // characters, a single value folded over thousands of lines.
    QByteArray data(300000, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = char(i * 7 + i / 256);
    QBuffer source(&data);
    source.open(QIODevice::ReadOnly);
    TCalendar calendar;
    TCalendarEvent &event = calendar.AddEvent();
    event.ObjectAttachments().push_back(std::make_unique<TCalendarAttachment>());
    event.ObjectAttachments()[0]->LoadFromStream(source, QStringLiteral("data.bin"));

    QByteArray text;
    QBuffer out(&text);
    out.open(QIODevice::WriteOnly);
    calendar.StoreToStream(out);
    // Closing and opening again puts the position back to the start; otherwise reading would begin
    // behind the text just written.
    out.close();
    out.open(QIODevice::ReadOnly);
    TCalendar loaded;
    loaded.Load(out);
    ASSERT_EQ(loaded.Events().size(), 1u);
    ASSERT_EQ(loaded.Events()[0]->ObjectAttachments().size(), 1u);
    const TCalendarAttachment &attachment = *loaded.Events()[0]->ObjectAttachments()[0];
    EXPECT_EQ(attachment.FileName(), QStringLiteral("data.bin"));
    EXPECT_EQ(attachment.FmtType(), QStringLiteral("application/octet-stream"));
    EXPECT_EQ(attachment.URL(), QString());
    // The target already holds five bytes. Saving has to overwrite them from the start; appending
    // would leave them in front of the data.
    QByteArray saved("stale");
    QBuffer target(&saved);
    target.open(QIODevice::ReadWrite);
    attachment.SaveToStream(target);
    EXPECT_EQ(saved, data);

    // The file name is taken from the last part of the path, without the query: "agenda.pdf?v=2"
    // gives "agenda.pdf". The URL itself keeps the query.
    const TCalendarAttachment link(
        QStringLiteral("ATTACH;FMTTYPE=application/pdf:https://example.org/files/agenda.pdf?v=2"));
    EXPECT_EQ(link.URL(), QStringLiteral("https://example.org/files/agenda.pdf?v=2"));
    EXPECT_EQ(link.FileName(), QStringLiteral("agenda.pdf"));
    EXPECT_EQ(link.FmtType(), QStringLiteral("application/pdf"));

    // Parameters are read as parameters: a quoted text that looks like one is none, quotes go.
    const TCalendarAttachment labelled(QStringLiteral(
        "ATTACH;X-LABEL=\"VALUE=BINARY;FILENAME=x\";FMTTYPE=\"text/calendar\":https://example.org/a/b.ics"));
    EXPECT_EQ(labelled.URL(), QStringLiteral("https://example.org/a/b.ics"));
    EXPECT_EQ(labelled.FileName(), QStringLiteral("b.ics"));
    EXPECT_EQ(labelled.FmtType(), QStringLiteral("text/calendar"));
    // Inside quotes a semicolon does not end the parameter and a colon does not start the value.
    // Split at the first colon, the name would break off after "v2" and the URL would be wrong.
    const TCalendarAttachment quoted(
        QStringLiteral("ATTACH;FILENAME=\"Plan; v2: final.pdf\":https://x.org/p"));
    EXPECT_EQ(quoted.FileName(), QStringLiteral("Plan; v2: final.pdf"));
    EXPECT_EQ(quoted.URL(), QStringLiteral("https://x.org/p"));

    // A file name that needs quoting is written quoted and read back whole.
    QByteArray small("abc");
    QBuffer smallSource(&small);
    smallSource.open(QIODevice::ReadOnly);
    TCalendarAttachment named;
    named.LoadFromStream(smallSource, QStringLiteral("Plan; v2: final.pdf"));
    EXPECT_EQ(named.FileName(), QStringLiteral("Plan; v2: final.pdf"));
    // "YWJj" is base64 for "abc". Getting exactly this value back shows that the colon in the
    // quoted file name was not mistaken for the start of the value.
    EXPECT_EQ(iCalLineValue(named.Str()), QStringLiteral("YWJj"));
}

TEST_F(iCalObjects, CategoriesRoundTripThroughTheCommaList)
{
    TCalendar calendar;
    TCalendarEvent &event = calendar.AddEvent();
    event.Categories() << QStringLiteral("Business Meeting") << QStringLiteral("Personal");
    TCalendarEvent &plain = calendar.AddEvent();
    plain.Categories() << QStringLiteral("Work") << QStringLiteral("Home");
    const QStringList written = unfoldiCalLines(Written(calendar));
    // The whole list is written as one text value, so its separating commas are escaped: the file
    // contains a backslash before the comma. Reading has to split at these escaped commas too.
    EXPECT_TRUE(written.contains(QStringLiteral("CATEGORIES:Work\\,Home")));
    TCalendar loaded;
    loaded.Load(written);
    ASSERT_EQ(loaded.Events().size(), 2u);
    EXPECT_EQ(loaded.Events()[0]->Categories(),
              (QStringList{QStringLiteral("Business Meeting"), QStringLiteral("Personal")}));
    EXPECT_EQ(loaded.Events()[1]->Categories(),
              (QStringList{QStringLiteral("Work"), QStringLiteral("Home")}));
}

TEST_F(iCalObjects, StampsStayDateTimesAtMidnight)
{
    TCalendar calendar;
    TCalendarEvent &event = calendar.AddEvent();
    // Local midnight would turn a start time into a date, but stamps must keep the time and are
    // written as 23:00 UTC of the day before. The to-do gets no modification time, so only one
    // LAST-MODIFIED line is expected.
    event.SetDTStamp(D(2024, 3, 15));
    event.SetLastModified(D(2024, 3, 16));
    TCalendarToDo &todo = calendar.AddToDo();
    todo.SetDTStamp(D(2024, 3, 15));
    const QStringList lines = unfoldiCalLines(Written(calendar));
    EXPECT_EQ(Named(lines, "DTSTAMP"), (QStringList{QStringLiteral("DTSTAMP:20240314T230000Z"),
                                                    QStringLiteral("DTSTAMP:20240314T230000Z")}));
    EXPECT_EQ(Named(lines, "LAST-MODIFIED"), QStringList{QStringLiteral("LAST-MODIFIED:20240315T230000Z")});
}

// An occurrence is named in the value type of the series' start: a date for an all-day series
// (which must say VALUE=DATE), a UTC moment for a timed one, midnight included; a TZID one from
// outside is read on that zone's clock and written back with its zone.
TEST_F(iCalObjects, OccurrencesAreNamedInTheTypeOfTheirSeries)
{
    struct Case
    {
        TDateTime value;
        bool allDay;
        const char *line;
    };
    // The flag decides the type, not the time of day: 9:30 in an all-day series is written as the
    // bare date, and midnight in a timed one as 23:00 UTC of the day before. In July Berlin is two
    // hours ahead, so 9:30 becomes 07:30 UTC.
    const Case cases[] = {
        {D(2026, 3, 10), true, "RECURRENCE-ID;VALUE=DATE:20260310"},
        {D(2026, 3, 10, 9, 30), true, "RECURRENCE-ID;VALUE=DATE:20260310"},
        {D(2026, 3, 10), false, "RECURRENCE-ID:20260309T230000Z"},
        {D(2026, 7, 10, 9, 30), false, "RECURRENCE-ID:20260710T073000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TCalendar calendar;
        TCalendarEvent &event = calendar.AddEvent();
        event.SetStartTime(c.value);
        event.SetRecurrenceIDAsDateTime(c.value, c.allDay);
        // Before writing, the event still returns the value with its time, even for an all-day
        // series. Only the written line drops it, which is why the reloaded event is compared with
        // the whole day.
        EXPECT_TRUE(SameMoment(event.RecurrenceIDAsDateTime(), c.value));
        const QStringList written =
            Named(ComponentLines(calendar, QStringLiteral("BEGIN:VEVENT")), "RECURRENCE-ID");
        EXPECT_EQ(written, QStringList{QString::fromLatin1(c.line)});
        TCalendar again;
        again.Load(Written(calendar));
        ASSERT_EQ(again.Events().size(), 1u);
        EXPECT_TRUE(SameMoment(again.Events()[0]->RecurrenceIDAsDateTime(),
                               c.allDay ? std::floor(c.value) : c.value));
    }

    TCalendar outside;
    outside.Load(Lines("BEGIN:VEVENT\nUID:x\nRECURRENCE-ID;TZID=America/New_York:20260310T083000\n"
                       "DTSTART:20260310T140000Z\nEND:VEVENT"));
    ASSERT_EQ(outside.Events().size(), 1u);
    EXPECT_EQ(outside.Events()[0]->RecurrenceID(), QStringLiteral("20260310T083000"));
    // New York is already on summer time on 10 March 2026 while Berlin is not, so 08:30 there is
    // 12:30 UTC and 13:30 in Berlin.
    EXPECT_TRUE(SameMoment(outside.Events()[0]->RecurrenceIDAsDateTime(), D(2026, 3, 10, 13, 30)));
    EXPECT_EQ(Named(ComponentLines(outside, QStringLiteral("BEGIN:VEVENT")), "RECURRENCE-ID"),
              QStringList{QStringLiteral("RECURRENCE-ID;TZID=America/New_York:20260310T083000")});
}

// Deleted occurrences: read from lines with one or several values, dates or moments in any zone,
// and written in the value type of the series' start.
TEST_F(iCalObjects, DeletedOccurrencesAreReadAndWrittenAsExDates)
{
    TCalendar calendar;
    // All four exceptions of the timed series mean 9:00 in Berlin, on 11 to 14 March: 08:00 UTC
    // twice, 04:00 in New York, which is four hours behind UTC then, and 9:00 with a quoted Berlin
    // zone.
    calendar.Load(Lines("BEGIN:VEVENT\nUID:timed\nDTSTART:20260310T080000Z\nDTEND:20260310T090000Z\n"
                        "RRULE:FREQ=DAILY;COUNT=9\n"
                        "EXDATE:20260311T080000Z,20260312T080000Z\n"
                        "EXDATE;TZID=America/New_York:20260313T040000\n"
                        "EXDATE;VALUE=DATE-TIME;TZID=\"Europe/Berlin\":20260314T090000\n"
                        "END:VEVENT\n"
                        "BEGIN:VEVENT\nUID:dates\nDTSTART;VALUE=DATE:20260310\nDTEND;VALUE=DATE:20260311\n"
                        "RRULE:FREQ=WEEKLY;COUNT=4\nEXDATE;VALUE=DATE:20260317,20260324\nEND:VEVENT"));
    ASSERT_EQ(calendar.Events().size(), 2u);
    const QList<TDateTime> timed = calendar.Events()[0]->ExDates();
    ASSERT_EQ(timed.size(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(SameMoment(timed[i], D(2026, 3, 11 + i, 9))) << i << " " << timed[i];
    // Dates are whole day numbers, which doubles hold exactly, so they can be compared without a
    // tolerance.
    EXPECT_EQ(calendar.Events()[1]->ExDates(), (QList<TDateTime>{D(2026, 3, 17), D(2026, 3, 24)}));

    EXPECT_EQ(Named(ComponentLines(calendar, QStringLiteral("BEGIN:VEVENT")), "EXDATE"),
              QStringList{QStringLiteral(
                  "EXDATE:20260311T080000Z,20260312T080000Z,20260313T080000Z,20260314T080000Z")});
    // ComponentLines stops at the first event, so the line of the second one is looked up in the
    // complete text.
    const QStringList all = unfoldiCalLines(Written(calendar));
    EXPECT_TRUE(all.contains(QStringLiteral("EXDATE;VALUE=DATE:20260317,20260324")));
}

TEST_F(iCalObjects, MethodFollowsTheFlags)
{
    struct Case
    {
        bool reply, cancel, request, file;
        const char *method;
    };
    // Several flags may be set together: reply wins over cancel, and cancel over request. Without
    // any of them PUBLISH is written, and AsFile suppresses only that default; a null method means
    // that no METHOD line is expected.
    const Case cases[] = {
        {true, true, true, false, "METHOD:REPLY"},     {false, true, true, false, "METHOD:CANCEL"},
        {false, false, true, false, "METHOD:REQUEST"}, {false, false, false, false, "METHOD:PUBLISH"},
        {false, false, false, true, nullptr},          {false, false, true, true, "METHOD:REQUEST"},
        {true, false, false, true, "METHOD:REPLY"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.method ? c.method : "no method");
        TCalendar calendar;
        calendar.AsReply = c.reply;
        calendar.AsCancel = c.cancel;
        calendar.AsRequest = c.request;
        calendar.AsFile = c.file;
        EXPECT_EQ(Named(Written(calendar), "METHOD"),
                  c.method ? QStringList{QString::fromLatin1(c.method)} : QStringList());
    }
}

TEST_F(iCalObjects, AlarmsBelongToTheirComponentAndTriggersMatchTheirType)
{
    TCalendar calendar;
    // The first alarm stands outside any event or to-do and must not be attached to the to-do that
    // follows, which therefore ends up with two alarms.
    calendar.Load(
        Lines("BEGIN:VCALENDAR\n"
              "BEGIN:VALARM\nTRIGGER:-PT5M\nACTION:AUDIO\nEND:VALARM\n"
              "BEGIN:VTODO\nSUMMARY:t\n"
              "BEGIN:VALARM\nTRIGGER;RELATED=START:-PT15M\nREPEAT:2\nDURATION:PT5M\nACTION:DISPLAY\n"
              "DESCRIPTION:soon\nEND:VALARM\n"
              "BEGIN:VALARM\nTRIGGER;VALUE=DATE-TIME:20240315T230000Z\nACTION:DISPLAY\nEND:VALARM\n"
              "END:VTODO\nEND:VCALENDAR"));
    EXPECT_TRUE(calendar.Events().empty());
    ASSERT_EQ(calendar.ToDos().size(), 1u);
    auto &alarms = calendar.ToDos()[0]->Alarms();
    ASSERT_EQ(alarms.size(), 2u);
    // A relative trigger is held as a signed fraction of a day, so 15 minutes before is -15/1440.
    // The second alarm's absolute trigger comes through the same accessor as a local date and
    // time.
    EXPECT_TRUE(SameMoment(alarms[0]->Trigger(), -15.0 / 1440));
    EXPECT_EQ(alarms[0]->Repeat(), 2);
    EXPECT_EQ(alarms[0]->Description(), QStringLiteral("soon"));
    EXPECT_TRUE(SameMoment(alarms[1]->Trigger(), D(2024, 3, 16)));

    const QStringList lines = ComponentLines(calendar, QStringLiteral("BEGIN:VTODO"));
    // The absolute trigger lies on local midnight and must still be written as a date-time.
    // RELATED=START is not written for the relative one.
    EXPECT_EQ(Named(lines, "TRIGGER"),
              (QStringList{QStringLiteral("TRIGGER:-PT15M"),
                           QStringLiteral("TRIGGER;VALUE=DATE-TIME:20240315T230000Z")}));
}

TEST_F(iCalObjects, BadInputIsReportedOrReadSafely)
{
    TCalendar calendar;
    // A number that cannot be read raises an error, also inside an alarm nested in an event,
    // whereas the malformed date below only leaves the start time at 0.
    EXPECT_THROW(calendar.Load(Lines("BEGIN:VTODO\nPERCENT-COMPLETE:half\nEND:VTODO")), EConvertError);
    EXPECT_THROW(calendar.Load(Lines("BEGIN:VEVENT\nBEGIN:VALARM\nREPEAT:x\nEND:VALARM\nEND:VEVENT")),
                 EConvertError);

    // The summary ends in a single backslash with nothing after it to escape. It must be kept,
    // without reading past the end of the value.
    calendar.Load(Lines("BEGIN:VEVENT\nDTSTART:2024-13-45\nSUMMARY:ends in \\\nEND:VEVENT"));
    ASSERT_EQ(calendar.Events().size(), 1u);
    EXPECT_EQ(calendar.Events()[0]->StartTime(), 0);
    EXPECT_EQ(calendar.Events()[0]->Summary(), QStringLiteral("ends in \\"));

    QByteArray big(4096, 'x');
    QBuffer buffer(&big);
    buffer.open(QIODevice::ReadOnly);
    EXPECT_THROW(calendar.Load(buffer, 4095), EiCalDocumentTooLarge);
    // The limit is inclusive: 4096 bytes are refused at 4095 and accepted at 4096. Going back to
    // the start gives the second attempt the whole content, however much the refused one consumed.
    buffer.seek(0);
    EXPECT_NO_THROW(calendar.Load(buffer, 4096));
    // A sequential device cannot tell its size beforehand, so the limit has to be noticed while
    // the pieces are read.
    SequentialSource pipe(QByteArray(10000, 'x'));
    EXPECT_THROW(calendar.Load(pipe, 9999), EiCalDocumentTooLarge);
    SequentialSource event(QByteArray("BEGIN:VEVENT\r\nSUMMARY:") + QByteArray(5000, 'y') +
                           "\r\nEND:VEVENT\r\n");
    // The event is 5036 bytes long and arrives in several pieces, cutting the summary more than
    // once. Finding one event also shows that loading replaces what the calendar held before.
    calendar.Load(event, 6000);
    ASSERT_EQ(calendar.Events().size(), 1u);
    EXPECT_EQ(calendar.Events()[0]->Summary(), QString(5000, u'y'));
    EXPECT_THROW(calendar.Load(QStringLiteral("/nonexistent/folder/x.ics")), EiCalStreamError);
}

TEST_F(iCalObjects, StreamsDecodeByteOrderMarksAndLineEnds)
{
    // Mixes all three line ends, CRLF, a lone CR and a lone LF; each must separate lines, or the
    // summary would run into its neighbours.
    const QString text =
        QStringLiteral("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\rSUMMARY:Grüße\nEND:VEVENT\r\nEND:VCALENDAR");
    // The same text as plain UTF-8, as UTF-8 with a byte order mark, and as UTF-16. The last form
    // copies the string's memory, two bytes a unit, so its FF FE mark fits a little-endian
    // machine.
    const QByteArray forms[] = {
        text.toUtf8(), QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
        QByteArray("\xFF\xFE") + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2)};
    for (QByteArray bytes : forms) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        TCalendar calendar;
        calendar.Load(buffer);
        ASSERT_EQ(calendar.Events().size(), 1u);
        EXPECT_EQ(calendar.Events()[0]->Summary(), QStringLiteral("Grüße"));
    }
}

// The files in our fixtures folder and the calendars python3-icalendar ships with its own tests:
// each loads, with as many events and to-dos as python3-icalendar finds in it.
TEST_F(iCalObjects, OutsideFilesLoadWithTheirComponents)
{
    QStringList files;
    for (const QString &name :
         QDir(qrvltest::fixturePath(QStringLiteral("icalendar"))).entryList({QStringLiteral("*.ics")}))
        files << qrvltest::fixturePath(QStringLiteral("icalendar/") + name);
    const QDir shipped(QStringLiteral("/usr/lib/python3/dist-packages/icalendar/tests"));
    ASSERT_TRUE(shipped.exists()) << "python3-icalendar is needed: tools/install-deps.sh";
    for (const QString &name : shipped.entryList({QStringLiteral("*.ics")}))
        files << shipped.filePath(name);
    // Guards against folders that are found but hold almost nothing, with which the loop below
    // would prove little.
    ASSERT_GT(files.size(), 10);

    // The answer has one entry per file in the order given, so both lists are walked with one
    // index; the size check comes first to keep that index valid.
    const QStringList counts = qrvltest::RunIcalOracle(QStringList{QStringLiteral("count")} + files);
    ASSERT_EQ(counts.size(), files.size());
    int compared = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].toStdString());
        TCalendar calendar;
        ASSERT_NO_THROW(calendar.Load(files[i]));
        // Unreadable for the oracle, or broken on purpose: loading without a fault is all we ask.
        if (counts[i] == QLatin1String("unreadable") ||
            QFileInfo(files[i]).fileName().startsWith(QLatin1String("broken_")))
            continue;
        // A count is two numbers separated by a blank, events first and then to-dos.
        const QStringList pair = counts[i].split(u' ');
        ASSERT_EQ(pair.size(), 2);
        EXPECT_EQ(qsizetype(calendar.Events().size()), pair[0].toInt());
        EXPECT_EQ(qsizetype(calendar.ToDos().size()), pair[1].toInt());
        ++compared;
    }
    // Skipped files are not counted, so the test cannot pass merely because the oracle was unable
    // to read the files.
    EXPECT_GT(compared, 10);
}

} // namespace
