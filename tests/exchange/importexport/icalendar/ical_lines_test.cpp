/*
 * Checks how iCalendar lines are cut apart, read and written: names, parameters, date values, time
 * zones and escaped text. Most tests walk a table of inputs and expected results, while single
 * calls cover replacing parameters and malformed input that throws. Several checks feed a writer's
 * output back to its reader, so the two sides have to change together. Date results depend on the
 * computer's time zone, so each test that reads or writes dates sets up a ScopedZone before its
 * first conversion.
 */
#include "exchange/importexport/icalendar/ical_lines.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"
#include "tests/app/core/scoped_zone.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Counts in days, with the time of day as the fraction, so date and time can simply be added. With
// the defaults the result is midnight, which the writing tests treat as a plain date.
TDateTime D(int y, int m, int d, int h = 0, int n = 0, int s = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(h, n, s);
}

// Fractions of a day such as 08:30 are not exact in a double, so equality would fail on rounding
// noise. Half a second is wide enough for that noise and still tells neighbouring seconds apart.
bool SameMoment(TDateTime a, TDateTime b)
{
    return std::fabs(a - b) < 0.5 / qrvl::SecondsPerDay;
}

// All three readers must agree on the same cut: the first colon outside quotes ends the head, and
// the first semicolon before it ends the name. The name comes back in upper case without a group
// prefix such as "item1.", and a line with no colon is all value.
TEST(iCalLines, LinePartsFindTheFirstSeparators)
{
    struct Case
    {
        const char *line, *name, *params, *value;
    };
    // In the quoted ATTENDEE line the colon in "Doe: John" is skipped, the next one cuts, and the
    // colon of "mailto:" stays in the value. In "DESCRIPTION:a;b" the semicolon comes after the
    // cut, so it is text and the parameters are empty.
    const Case cases[] = {
        {"item1.TEL;TYPE=cell:+1 555", "TEL", "TYPE=cell", "+1 555"},
        {"DESCRIPTION:a;b", "DESCRIPTION", "", "a;b"},
        {"no colon here", "", "", "no colon here"},
        {"dtstart;TZID=Europe/Berlin:20240315T083000", "DTSTART", "TZID=Europe/Berlin", "20240315T083000"},
        {"ATTENDEE;CN=\"Doe: John\":mailto:j@x.org", "ATTENDEE", "CN=\"Doe: John\"", "mailto:j@x.org"},
        {"ATTENDEE;CN=\"a;b\";ROLE=CHAIR:mailto:x", "ATTENDEE", "CN=\"a;b\";ROLE=CHAIR", "mailto:x"},
        {"DESCRIPTION:say \"a:b\"", "DESCRIPTION", "", "say \"a:b\""},
        // A quote that never closes: cut at the first colon, as before.
        {"X;A=\"b:c", "X", "A=\"b", "c"},
        {"X:", "X", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const QString line = QString::fromUtf8(c.line);
        EXPECT_EQ(iCalLineName(line), QString::fromUtf8(c.name));
        EXPECT_EQ(iCalLineParams(line), QString::fromUtf8(c.params));
        EXPECT_EQ(iCalLineValue(line), QString::fromUtf8(c.value));
    }
}

TEST(iCalLines, ParametersAreReadAndReplacedAsWritten)
{
    // This is the parameter part alone, without property name or value. Lookup ignores case in
    // both directions: "role" finds ROLE and "RSVP" finds rsvp.
    const QString params = QStringLiteral("CN=\"Doe, John\";ROLE=CHAIR;rsvp=TRUE");
    EXPECT_EQ(iCalParamValue(params, QStringLiteral("role")), QStringLiteral("CHAIR"));
    // The quotes stay on the value here, unlike in iCalLineParam and iCalLineParamList, which
    // strip them.
    EXPECT_EQ(iCalParamValue(params, QStringLiteral("CN")), QStringLiteral("\"Doe, John\""));
    EXPECT_EQ(iCalParamValue(params, QStringLiteral("RSVP")), QStringLiteral("TRUE"));
    EXPECT_EQ(iCalParamValue(params, QStringLiteral("PARTSTAT")), QString());
    // The first ROLE= sits inside the quoted X-A value. A plain text search would return OPT, or
    // on replacing would damage X-A and leave the real role as it was.
    const QString quoted = QStringLiteral("X-A=\"1;ROLE=OPT\";ROLE=CHAIR");
    EXPECT_EQ(iCalParamValue(quoted, QStringLiteral("ROLE")), QStringLiteral("CHAIR"));
    EXPECT_EQ(iCalParamValue(quoted, QStringLiteral("X-A")), QStringLiteral("\"1;ROLE=OPT\""));
    EXPECT_EQ(ReplaceiCalParam(quoted, QStringLiteral("ROLE"), QStringLiteral("NON-PARTICIPANT")),
              QStringLiteral("X-A=\"1;ROLE=OPT\";ROLE=NON-PARTICIPANT"));

    // With nothing to replace the parameter is appended, and an empty list must not gain a leading
    // semicolon.
    EXPECT_EQ(ReplaceiCalParam(QString(), QStringLiteral("NAME"), QStringLiteral("VALUE")),
              QStringLiteral("NAME=VALUE"));
    // A head that still carries the property name is accepted too. The match ignores case, and the
    // key is rewritten in the spelling passed in, so partstat becomes PARTSTAT.
    EXPECT_EQ(ReplaceiCalParam(QStringLiteral("ATTENDEE;CN=Ann;partstat=NEEDS-ACTION"),
                               QStringLiteral("PARTSTAT"), QStringLiteral("TENTATIVE")),
              QStringLiteral("ATTENDEE;CN=Ann;PARTSTAT=TENTATIVE"));
    EXPECT_EQ(ReplaceiCalParam(QStringLiteral("CN=Ann"), QStringLiteral("ROLE"), QStringLiteral("CHAIR")),
              QStringLiteral("CN=Ann;ROLE=CHAIR"));
}

// One reader takes dates, times, date-times and durations, and answers zero for text it cannot
// read. Zero is therefore also what an empty duration such as "P" gives, and a caller cannot tell
// the two apart by the result.
TEST(iCalLines, DateTimeTextsReadOrGiveZero)
{
    const qrvltest::ScopedZone zone("Europe/Berlin");
    struct Case
    {
        const char *text;
        bool convertUTC;
        TDateTime want;
    };
    // The trailing Z matters only with convertUTC: 08:30Z becomes 09:30 in March (UTC+1) and 10:30
    // in July (UTC+2), but stays 08:30 without it. P1W2DT3H adds up to 7 + 2 days and 3/24. Six
    // digits alone are a time with no day part, while four digits are nothing known and give zero.
    const Case cases[] = {
        {"20240315", true, D(2024, 3, 15)},
        {"2024-03-15", true, D(2024, 3, 15)},
        {"20240315T083000", true, D(2024, 3, 15, 8, 30)},
        {"2024-03-15T08:30:00", true, D(2024, 3, 15, 8, 30)},
        {"20240315T083000Z", true, D(2024, 3, 15, 9, 30)},
        {"20240715T083000Z", true, D(2024, 7, 15, 10, 30)},
        {"20240315T083000Z", false, D(2024, 3, 15, 8, 30)},
        {"20240315T240000", true, D(2024, 3, 15)},
        {"-PT15M", true, -15.0 / 1440},
        {"P1W2DT3H", true, 9 + 3.0 / 24},
        {"PT1.5H", true, 5.0 / 24},
        {"P", true, 0},
        {"PTH", true, 0},
        {"1030", true, 0},
        {"", true, 0},
        {"20241340", true, 0},
        {"2024031X", true, 0},
        {"20240230T100000", true, 0},
        {"20240315T256000", true, 0},
        {"083000", true, qrvl::EncodeTime(8, 30)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(SameMoment(ParseiCalDateTime(QString::fromLatin1(c.text), c.convertUTC), c.want))
            << ParseiCalDateTime(QString::fromLatin1(c.text), c.convertUTC);
    }
    // The narrower parsers throw on malformed text, where ParseiCalDateTime gives zero; code
    // calling them directly has to expect EConvertError.
    EXPECT_THROW(ParseiCalDate(QStringLiteral("2024AB15")), EConvertError);
    EXPECT_THROW(ParseiCalTime(QStringLiteral("08x000")), EConvertError);
    EXPECT_THROW(ParseiCalDuration(QStringLiteral("TH")), EConvertError);
}

// The value alone picks the form: small numbers of days become durations, a whole day becomes a
// date, and anything with a time of day becomes a UTC moment.
TEST(iCalLines, ValuesAreWrittenAsDurationsDatesOrUTC)
{
    const qrvltest::ScopedZone zone("Europe/Berlin");
    struct Case
    {
        TDateTime value;
        const char *want;
    };
    // 200 days are 28 weeks (196) and 4 days. One second past midnight in Berlin is no longer a
    // whole day, so it is written in UTC and falls on the evening before, 23:00:01. The last case
    // rounds 08:29:59.9996 up to 08:30:00, which is 07:30 UTC.
    const Case cases[] = {
        {0, "P"},
        {200, "P28W4D"},
        {-15.0 / 1440, "-PT15M"},
        {1 + 2.0 / 24, "P1DT2H"},
        {14, "P2W"},
        {1.0 / 24, "PT1H"},
        {90.0 / 86400, "PT1M30S"},
        {D(2024, 3, 15), "20240315"},
        {D(2024, 3, 15, 0, 0, 1), "20240314T230001Z"},
        {D(2024, 7, 1, 8, 30), "20240701T063000Z"},
        {D(2024, 3, 15, 8, 29, 59) + 0.9996 / qrvl::SecondsPerDay, "20240315T073000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(FormatiCalDateTime(c.value), QString::fromLatin1(c.want));
        if (c.value != 0) {
            EXPECT_TRUE(SameMoment(ParseiCalDateTime(FormatiCalDateTime(c.value), true), c.value));
        }
    }
    // FormatiCalDateTime would turn this midnight into the date 20240315; this function keeps it a
    // moment, 23:00 UTC on the day before.
    EXPECT_EQ(formatiCalUtcDateTime(D(2024, 3, 15)), QStringLiteral("20240314T230000Z"));
}

// A stamp names the second its moment falls in: rounded up, an item imported later in that same
// second would look older than the file and be taken again at the next import.
TEST(iCalLines, StampsAreNeverLaterThanTheirMoment)
{
    const qrvltest::ScopedZone zone("Europe/Berlin");
    struct Case
    {
        TDateTime value;
        const char *want;
    };
    // 08:29:59.9996 stays in second 59 here, although FormatiCalDateTime rounds the same value up.
    // Plain truncation would still fail the last case, which lies one double step below 08:30:00.
    // Any allowance for that must stay under 0.4 ms, the distance of the 0.9996 case from the next
    // second.
    const Case cases[] = {
        {D(2024, 3, 15, 8, 30), "20240315T073000Z"},
        {D(2024, 3, 15, 8, 30) + 0.6 / qrvl::SecondsPerDay, "20240315T073000Z"},
        {D(2024, 3, 15, 8, 29, 59) + 0.9996 / qrvl::SecondsPerDay, "20240315T072959Z"},
        {D(2024, 3, 15), "20240314T230000Z"},
        // A whole second held a hair below itself in the double.
        {std::nextafter(D(2024, 3, 15, 8, 30), 0.0), "20240315T073000Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(formatiCalUtcStamp(c.value), QString::fromLatin1(c.want));
    }
}

TEST(iCalLines, ZoneOfTheLineIsHonoured)
{
    const qrvltest::ScopedZone zone("America/New_York");
    struct Case
    {
        const char *line;
        TDateTime want;
    };
    // An unknown zone name falls back to this computer's clock, so 08:30 stays 08:30. VALUE=DATE
    // overrides the zone: midnight in Berlin is 19:00 on the 14th in New York, and converting it
    // would move an all-day item to the wrong day. A duration has no zone to convert from.
    const Case cases[] = {
        // 08:30 in Berlin (UTC+1) is 07:30 UTC, 03:30 in New York (already on summer time).
        {"DTSTART;TZID=Europe/Berlin:20240315T083000", D(2024, 3, 15, 3, 30)},
        {"DTSTART;tzid=europe/berlin:20240315T083000", D(2024, 3, 15, 3, 30)},
        {"DTSTART;TZID=\"Europe/Berlin\";X-A=1:20240315T083000", D(2024, 3, 15, 3, 30)},
        {"DTSTART;TZID=Nowhere/Atlantis:20240315T083000", D(2024, 3, 15, 8, 30)},
        {"DTSTART;VALUE=DATE;TZID=Europe/Berlin:20240315", D(2024, 3, 15)},
        {"DTSTART;VALUE=DATE-TIME;TZID=Europe/Berlin:20240315T083000", D(2024, 3, 15, 3, 30)},
        {"DTSTART:20240315T083000Z", D(2024, 3, 15, 4, 30)},
        {"TRIGGER;TZID=Europe/Berlin:-PT15M", -15.0 / 1440},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_TRUE(SameMoment(iCalLineLocalDateTime(QString::fromLatin1(c.line)), c.want))
            << iCalLineLocalDateTime(QString::fromLatin1(c.line));
    }
}

// The parameters decide how a date value is read: a date stays a date, a UTC value names its moment,
// a TZID value is that zone's clock, anything else this computer's clock. Written by different
// writers: python3-icalendar puts VALUE=DATE-TIME after the TZID, others quote the zone name or use
// Windows zone names.
TEST(iCalLines, DateParametersAreReadAsParameters)
{
    struct Case
    {
        const char *line;
        bool utc; // want is a UTC moment, else a reading of this computer's clock
        TDateTime want;
    };
    // New York is UTC-4 in March and July but UTC-5 in January, hence 12:30 and 13:30 for the same
    // 08:30. X-TZID, X-VALUE and the TZID inside the quoted X-NOTE are decoys that a search for
    // the bare text would take. A trailing Z wins over a TZID.
    const Case cases[] = {
        {"DTSTART;TZID=America/New_York;VALUE=DATE-TIME:20240315T083000", true, D(2024, 3, 15, 12, 30)},
        {"DTSTART;VALUE=DATE-TIME;TZID=\"America/New_York\":20240115T083000", true, D(2024, 1, 15, 13, 30)},
        {"dtstart;value=date-time;tzid=america/new_york:20240715T083000", true, D(2024, 7, 15, 12, 30)},
        {"DTSTART;TZID=\"Eastern Standard Time\":20240115T083000", true, D(2024, 1, 15, 13, 30)},
        {"DTSTART;X-NOTE=\"a;TZID=Europe/Berlin:x\";TZID=America/New_York:20240315T083000", true,
         D(2024, 3, 15, 12, 30)},
        {"DTSTART;X-TZID=Europe/Berlin;TZID=America/New_York:20240315T083000", true, D(2024, 3, 15, 12, 30)},
        {"DTSTART;X-VALUE=DATE;TZID=America/New_York:20240315T083000", true, D(2024, 3, 15, 12, 30)},
        {"DTSTART;TZID=America/New_York:20240315T083000Z", true, D(2024, 3, 15, 8, 30)},
        {"DTSTART:20240315T083000Z", true, D(2024, 3, 15, 8, 30)},
        {"DTSTART;VALUE=DATE-TIME:20240315T083000Z", true, D(2024, 3, 15, 8, 30)},
        {"DTSTART:20240315T083000", false, D(2024, 3, 15, 8, 30)},
        {"DTSTART;VALUE=DATE-TIME:20240315T083000", false, D(2024, 3, 15, 8, 30)},
        {"DTSTART;VALUE=DATE:20240315", false, D(2024, 3, 15)},
        {"DTSTART;TZID=America/New_York;VALUE=DATE:20240315", false, D(2024, 3, 15)},
        {"DTSTART;value=\"date\":20240315", false, D(2024, 3, 15)},
    };
    // Neither computer zone is the New York of the lines, so a reader that ignored TZID could not
    // pass by coincidence.
    for (const char *computer : {"Europe/Berlin", "Asia/Tokyo"}) {
        const qrvltest::ScopedZone zone(computer);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(computer) + " " + c.line);
            const TDateTime read = iCalLineLocalDateTime(QString::fromLatin1(c.line));
            // Converted under the same computer zone as the reading above, so one UTC entry in the
            // table serves both passes.
            const TDateTime want = c.utc ? qrvl::UTCToLocalTime(c.want) : c.want;
            EXPECT_TRUE(SameMoment(read, want)) << read << " want " << want;
        }
    }
}

TEST(iCalLines, ParametersAreListedAndWrittenAsTheStandardAllows)
{
    const QList<TiCalParam> params =
        iCalLineParamList(QStringLiteral("ATTENDEE;CN=\"Doe; John: Jr\";RSVP=TRUE;X-EMPTY=;BARE:mailto:j@x"));
    // Stops the test here on a wrong count, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(params.size(), 4);
    EXPECT_EQ(params[0].Name, QStringLiteral("CN"));
    EXPECT_EQ(params[0].Value, QStringLiteral("Doe; John: Jr"));
    EXPECT_EQ(params[1].Value, QStringLiteral("TRUE"));
    // "X-EMPTY=" and "BARE" without an equals sign are both kept in the list, so a parameter is
    // not lost for lack of a value.
    EXPECT_EQ(params[2].Value, QString());
    EXPECT_EQ(params[3].Name, QStringLiteral("BARE"));
    // The semicolon and equals sign come after the first colon, so they are text and not a
    // parameter.
    EXPECT_TRUE(iCalLineParamList(QStringLiteral("SUMMARY:a;b=c")).isEmpty());
    EXPECT_EQ(iCalLineParam(QStringLiteral("X;cn=\"A\":v"), QStringLiteral("CN")), QStringLiteral("A"));

    struct Case
    {
        const char *text;
        bool always;
        const char *want;
    };
    // A comma, semicolon or colon forces quotes even when always is false. Quotes inside the text
    // are dropped, as they would end the quoted value early, and so are line breaks and tabs. A
    // backslash stays single: the escaping of EscapeiCalText does not apply to parameters.
    const Case cases[] = {
        {"Ann", false, "Ann"},
        {"Ann", true, "\"Ann\""},
        {"Doe, Ann", false, "\"Doe, Ann\""},
        {"a;b", false, "\"a;b\""},
        {"http://x", false, "\"http://x\""},
        {"Ann \"the boss\" Doe", true, "\"Ann the boss Doe\""},
        {"back\\slash", true, "\"back\\slash\""},
        {"line\r\nbreak\ttab", true, "\"linebreaktab\""},
        {"Müller", false, "Müller"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(iCalParamText(QString::fromUtf8(c.text), c.always), QString::fromUtf8(c.want));
    }
}

TEST(iCalLines, TextIsEscapedAndUnescaped)
{
    EXPECT_EQ(EscapeiCalText(QStringLiteral("a;b,c\"d\\e:f")), QStringLiteral("a\\;b\\,c\"d\\\\e:f"));
    // CR LF has to be taken as one break before the single characters, or it would come out as
    // two.
    EXPECT_EQ(EscapeiCalText(QStringLiteral("1\r\n2\r3\n4")), QStringLiteral("1\\n2\\n3\\n4"));
    struct Case
    {
        const char *line, *want;
    };
    // Both \n and \N read as CR LF, \r vanishes, and a lone backslash at the end is kept. In
    // quoted-printable, =C3=BC is one letter in two bytes, so the bytes are gathered before
    // decoding. =E9 alone is not valid UTF-8 and still reads as é. Broken sequences such as =ZZ
    // stay as written.
    const Case cases[] = {
        {"DESCRIPTION:a\\nb", "a\r\nb"},
        {"DESCRIPTION:a\\Nb\\rc", "a\r\nbc"},
        {"DESCRIPTION:x\\,y\\;z\\\\w\\\"", "x,y;z\\w\""},
        {"DESCRIPTION:ends in \\", "ends in \\"},
        {"DESCRIPTION:\\", "\\"},
        {"DESCRIPTION;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Gr=C3=BC=C3=9Fe=0D=0A", "Grüße\r\n"},
        {"DESCRIPTION;ENCODING=QUOTED-PRINTABLE:Caf=E9 =3D=", "Café ="},
        {"DESCRIPTION;ENCODING=QUOTED-PRINTABLE:bad =ZZ end=4", "bad =ZZ end=4"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(iCalLineText(QString::fromUtf8(c.line)), QString::fromUtf8(c.want));
    }
    // The break is CR LF because that is what reading produces; a text with a bare LF would not
    // come back identical.
    const QString text = QStringLiteral("Müller; \"quoted\", back\\slash\r\nnext");
    EXPECT_EQ(iCalLineText(FormatiCalTextLine(QStringLiteral("SUMMARY"), text)), text);
    EXPECT_EQ(FormatiCalTextLine(QStringLiteral("SUMMARY"), QStringLiteral("Müller")),
              QStringLiteral("SUMMARY;CHARSET=UTF-8:Müller"));
    // The result brings its own leading semicolon, so it can follow the property name directly,
    // and is empty for plain text.
    EXPECT_EQ(iCalCharsetParam(QStringLiteral("é")), QStringLiteral(";CHARSET=UTF-8"));
    EXPECT_EQ(iCalCharsetParam(QStringLiteral("plain")), QString());
}

} // namespace
