/*
 * Checks conversions between local time, UTC, file times and ISO texts, with the process zone set
 * by a ScopedZone so results do not depend on the machine. A bias is local time minus UTC in
 * minutes, positive east of Greenwich, and the expected values follow from it. Most comparisons go
 * through expectSameTime, which ignores errors below a second that day fractions bring along. The
 * expected biases rest on the system's time zone data, including its past rules.
 */
#include "app/core/datetime_zone.h"

#include "app/core/exception.h"

#include "tests/app/core/scoped_zone.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

using namespace qrvl;
using qrvltest::ScopedZone;

namespace {

// Adds date and time as plain numbers, which holds for days from 30 December 1899 on; before that
// the fraction would have to be subtracted.
TDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
    return EncodeDate(y, mo, d) + EncodeTime(h, mi, s);
}

// Compares to the second and prints both as readable date-times.
void expectSameTime(TDateTime actual, TDateTime expected, const QString &what)
{
    EXPECT_EQ(DateTimeToQDateTime(actual).toString(Qt::ISODate).toStdString(),
              DateTimeToQDateTime(expected).toString(Qt::ISODate).toStdString())
        << what.toStdString();
}

} // namespace

TEST(ZoneTransitionTime, NthWeekdayOfMonth)
{
    // Weekday 0 is Sunday and occurrence 5 means the last one in the month. September 2025 starts
    // on a Monday, so its first Monday is the 1st and its first Sunday the 7th.
    struct Case
    {
        int month, weekday, occurrence, year;
        TDateTime expected;
    } cases[] = {
        {3, 0, 5, 2024, at(2024, 3, 31, 2)},   // last Sunday, March has five
        {10, 0, 5, 2024, at(2024, 10, 27, 2)}, // last Sunday, October has four
        {3, 0, 2, 2007, at(2007, 3, 11, 2)},   {4, 0, 1, 2024, at(2024, 4, 7, 2)},
        {2, 5, 5, 2023, at(2023, 2, 24, 2)}, // no fifth Friday: the fourth
        {9, 1, 1, 2025, at(2025, 9, 1, 2)},  // the month starts on that weekday
        {9, 0, 1, 2025, at(2025, 9, 7, 2)},
    };
    for (const Case &c : cases) {
        TSystemTime rule;
        rule.Year = 1999; // ignored: the year argument decides
        rule.Month = c.month;
        rule.DayOfWeek = c.weekday;
        rule.Day = c.occurrence;
        rule.Hour = 2;
        expectSameTime(
            ZoneTransitionTime(rule, c.year), c.expected,
            QStringLiteral("month %1 weekday %2 n %3").arg(c.month).arg(c.weekday).arg(c.occurrence));
    }
    // Weekday 7 is taken as Sunday too. No hour is set, so the result is midnight of 31 March
    // 2024.
    TSystemTime sunday7;
    sunday7.Month = 3;
    sunday7.DayOfWeek = 7;
    sunday7.Day = 5;
    EXPECT_DOUBLE_EQ(ZoneTransitionTime(sunday7, 2024), EncodeDate(2024, 3, 31));
    // A rule without a month describes no change of the clocks and gives 0.
    EXPECT_DOUBLE_EQ(ZoneTransitionTime(TSystemTime{}, 2024), 0.0);
}

TEST(ZoneBias, UsesTheRuleOfTheDatesOwnYear)
{
    // On 20 March 2006 New York was still on winter time, -300; in 2007 its clocks had already
    // changed on 11 March, hence -240.
    struct Case
    {
        const char *zone;
        TDateTime local;
        int bias;
    } cases[] = {
        {"Europe/Berlin", at(2024, 7, 1, 12), 120},
        {"Europe/Berlin", at(2024, 12, 1, 12), 60},
        {"Australia/Sydney", at(2024, 7, 1, 12), 600},
        {"Australia/Sydney", at(2024, 12, 1, 12), 660},
        // Rules that changed: a fixed rule of today would get one of each pair wrong.
        {"America/New_York", at(2006, 3, 20, 12), -300},
        {"America/New_York", at(2007, 3, 20, 12), -240},
        {"Australia/Sydney", at(2007, 3, 30, 12), 600},
        {"Australia/Sydney", at(2008, 3, 30, 12), 660},
        {"Europe/Moscow", at(2012, 1, 1, 12), 240},
        {"Europe/Moscow", at(2020, 1, 1, 12), 180},
        {"Asia/Kolkata", at(2024, 7, 1, 12), 330},
        {"UTC", at(2024, 7, 1, 12), 0},
    };
    for (const Case &c : cases) {
        ScopedZone zone(c.zone);
        EXPECT_EQ(ZoneBiasForDate(c.local), c.bias) << c.zone << " " << DateOf(c.local).year();
        // Noon in Berlin on 1 July minus 120 minutes is 10:00 UTC, and adding the bias again must
        // lead back to noon.
        expectSameTime(LocalTimeToUTC(c.local), c.local - c.bias / MinutesPerDay, c.zone);
        expectSameTime(UTCToLocalTime(c.local - c.bias / MinutesPerDay), c.local, c.zone);
    }
}

TEST(ZoneBias, UtcMomentsNearAChangeOfTheClocks)
{
    ScopedZone zone("Europe/Berlin");
    // Berlin changes its clocks at 01:00 UTC. In March 00:59:59 reads 01:59:59 but 01:30 reads
    // 03:30; in October 00:30 and 01:30 both read 02:30, so that local reading cannot be traced
    // back to one moment.
    struct Case
    {
        TDateTime utc, local;
    } cases[] = {
        {at(2024, 3, 31, 0, 59, 59), at(2024, 3, 31, 1, 59, 59)},
        {at(2024, 3, 31, 1, 30), at(2024, 3, 31, 3, 30)},
        {at(2024, 10, 27, 0, 30), at(2024, 10, 27, 2, 30)},
        {at(2024, 10, 27, 1, 30), at(2024, 10, 27, 2, 30)},
    };
    for (const Case &c : cases)
        expectSameTime(UTCToLocalTime(c.utc), c.local, DateTimeToQDateTime(c.utc).toString(Qt::ISODate));
}

TEST(ZoneBias, LocalReadingsAroundAChangeOfTheClocks)
{
    ScopedZone zone("Europe/Berlin");
    // The skipped reading 02:30 on 31 March keeps the bias from before the change, 60. The table
    // steps over 02:00 to 02:59 on 27 October, an hour that occurs twice and has two possible
    // biases.
    struct Case
    {
        TDateTime local;
        int bias;
    } cases[] = {
        {at(2024, 3, 31, 1, 59, 59), 60}, {at(2024, 3, 31, 2, 30), 60}, // skipped by the clocks
        {at(2024, 3, 31, 3, 0), 120},     {at(2024, 10, 27, 1, 59, 59), 120}, {at(2024, 10, 27, 3, 0), 60},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZoneBiasForDate(c.local), c.bias)
            << DateTimeToQDateTime(c.local).toString(Qt::ISODate).toStdString();
}

// The zone is remembered between calls; a change of TZ must take effect at once, back and forth.
TEST(ZoneBias, FollowsAChangeOfZoneAtOnce)
{
    // The order of the rows matters: neighbours differ in zone or lie on both sides of a change,
    // so an answer kept from the previous row would be wrong. New York falls back at 06:00 UTC on
    // 3 November, and the last row asks for Berlin at that same moment.
    struct Case
    {
        const char *zone;
        TDateTime utc;
        int bias;
    } cases[] = {
        {"Europe/Berlin", at(2024, 3, 31, 0, 59, 59), 60},   {"Europe/Berlin", at(2024, 3, 31, 1, 0), 120},
        {"America/New_York", at(2024, 3, 31, 1, 0), -240},   {"Europe/Berlin", at(2024, 10, 27, 0, 59), 120},
        {"Europe/Berlin", at(2024, 10, 27, 1, 0), 60},       {"Asia/Kolkata", at(2024, 10, 27, 1, 0), 330},
        {"America/New_York", at(2024, 11, 3, 5, 59), -240},  {"America/New_York", at(2024, 11, 3, 6, 0), -300},
        {"Europe/Berlin", at(2024, 11, 3, 6, 0), 60},
    };
    for (const Case &c : cases) {
        ScopedZone zone(c.zone);
        EXPECT_EQ(ZoneBiasForUTC(c.utc), c.bias) << c.zone << " " << DateTimeToQDateTime(c.utc).toString(Qt::ISODate).toStdString();
        // Asking for July right after the row's own date catches a bias remembered for the wrong
        // season: Berlin may have just answered 60 and must now say 120. The names are compared as
        // std::string because comparing the pointers would not compare the text.
        const int summer = c.zone == std::string("Asia/Kolkata") ? 330 : c.zone == std::string("Europe/Berlin") ? 120 : -240;
        EXPECT_EQ(ZoneBiasForDate(at(2024, 7, 1, 12)), summer) << c.zone;
    }
}

TEST(ZoneBias, ZeroIsTheNullDateOnlyOnTheWayToLocal)
{
    ScopedZone zone("Europe/Berlin");
    // Going to local time, 0 means "no date" and stays 0. Going to UTC it is midnight of 30
    // December 1899, and Berlin's hour is taken off: -60 / 1440.
    EXPECT_DOUBLE_EQ(UTCToLocalTime(0.0), 0.0);
    EXPECT_DOUBLE_EQ(LocalTimeToUTC(0.0), -60 / MinutesPerDay);
}

TEST(FileTime, CountsHundredNanosecondsSince1601)
{
    // In UTC the decoding to local time shifts nothing, so the round trip can be compared
    // directly.
    ScopedZone zone("UTC");
    EXPECT_EQ(EncodeFileTime(EncodeDate(1601, 1, 1)), 0u);
    // 134774 days of 86400 seconds lie between 1601 and 1970, at ten million ticks each.
    EXPECT_EQ(EncodeFileTime(EncodeDate(1970, 1, 1)), 116444736000000000ull);
    // One and a half seconds add 15000000 ticks: the half second must survive.
    EXPECT_EQ(EncodeFileTime(at(1970, 1, 1, 0, 0, 1) + 0.5 / SecondsPerDay), 116444736015000000ull);
    // A day before 1601 gives 0 rather than a negative count wrapped into a huge one.
    EXPECT_EQ(EncodeFileTime(EncodeDate(1600, 12, 31)), 0u);

    const TDateTime v = at(2024, 3, 7, 15, 30, 12);
    expectSameTime(DecodeFileTimeLocal(EncodeFileTime(v)), v, QStringLiteral("round trip"));
    // The last second of the year 3000 still decodes; from 3001 on the answer is 0, up to the
    // largest tick count.
    EXPECT_NE(DecodeFileTimeLocal(EncodeFileTime(at(3000, 12, 31, 23, 59, 59))), 0.0);
    EXPECT_DOUBLE_EQ(DecodeFileTimeLocal(EncodeFileTime(EncodeDate(3001, 1, 1))), 0.0);
    EXPECT_DOUBLE_EQ(DecodeFileTimeLocal(~0ull), 0.0);
}

TEST(FileTime, DecodesAsUtcIntoLocalTime)
{
    ScopedZone zone("Australia/Sydney");
    // Sydney is 10 hours ahead in July and 11 in December, so the moment decoded picks the bias,
    // not today's date.
    expectSameTime(DecodeFileTimeLocal(EncodeFileTime(at(2024, 7, 1, 12))), at(2024, 7, 1, 22), "July");
    expectSameTime(DecodeFileTimeLocal(EncodeFileTime(at(2024, 12, 1, 12))), at(2024, 12, 1, 23), "December");
}

TEST(ParseISODateTime, FixedPositionForms)
{
    ScopedZone zone("Europe/Berlin");
    // A zone suffix leads through UTC to Berlin time: 10:15 at -0500 is 15:15 UTC and 17:15 in
    // July. Without a suffix the text is already local and stays as it is. Year 0000 is read as
    // 1900.
    struct Case
    {
        const char *text;
        TDateTime expected;
    } cases[] = {
        {"20240307T101500Z", at(2024, 3, 7, 11, 15)},
        {"2024-03-07T10:15:00Z", at(2024, 3, 7, 11, 15)},
        {"2024-07-07T10:15:00Z", at(2024, 7, 7, 12, 15)},
        {"2024-03-07T10:15:00", at(2024, 3, 7, 10, 15)},
        {"2024-03-07", at(2024, 3, 7)},
        {"20240307", at(2024, 3, 7)},
        {"0000-01-01", at(1900, 1, 1)},
        {"2024-07-01T10:15:00+02:00", at(2024, 7, 1, 10, 15)},
        {"2024-07-01T10:15:00-0500", at(2024, 7, 1, 17, 15)},
        {"20240701T101500+05", at(2024, 7, 1, 7, 15)},
        {"20240101T101500-05:30", at(2024, 1, 1, 16, 45)},
        {"2024-07-01T10:15:00.250+01:00", at(2024, 7, 1, 11, 15)},
        {"2024-07-01T10:15:00.250", at(2024, 7, 1, 10, 15)},
    };
    for (const Case &c : cases)
        expectSameTime(ParseISODateTime(QString::fromLatin1(c.text)), c.expected,
                       QString::fromLatin1(c.text));
    // Year 1 with a zone suffix gives the null date instead of an error.
    EXPECT_DOUBLE_EQ(ParseISODateTime(QStringLiteral("0001-01-01T00:00:00Z")), 0.0);
}

TEST(ParseISODateTime, BadTextsRaiseTheConversionError)
{
    // The forms are fixed in length and position: a missing leading zero, missing seconds, basic
    // and extended form mixed, or a one-digit offset are refused just as impossible dates and an
    // offset of 24 hours are.
    const char *texts[] = {
        "",
        "2024",
        "2024-3-07",
        "2024-13-01",
        "2023-02-29",
        "20x40307",
        "2024-03-07T25:00:00",
        "2024-03-07T10:15",
        "2024-03-07T10:61:00",
        "20240307T10:15:00",
        "2024-03-07T10:15:00+2",
        "2024-03-07T10:15:00+02:xx",
        "2024-03-07T10:15:00+24:00",
    };
    for (const char *text : texts)
        EXPECT_THROW(ParseISODateTime(QString::fromLatin1(text)), EConvertError) << text;
}

TEST(FormatXMLDate, DateOnlyAndEmptyForNull)
{
    EXPECT_EQ(FormatXMLDate(at(2024, 3, 7, 15, 30)), QStringLiteral("2024-03-07"));
    // The year is padded to four digits, so the text keeps its fixed length.
    EXPECT_EQ(FormatXMLDate(at(987, 11, 2)), QStringLiteral("0987-11-02"));
    EXPECT_EQ(FormatXMLDate(0.0), QString());
}

namespace {

// A day has 864000000000 ticks. The year 30000 needs about 9.0e18 of them and fits into 64 bits;
// 1e8 days would need 8.64e19 and does not.
TEST(FileTime, BeyondItsRangeIsAConversionError)
{
    EXPECT_EQ(EncodeFileTime(EncodeDate(1601, 1, 1)), 0u);
    EXPECT_GT(EncodeFileTime(EncodeDate(30000, 1, 1)), EncodeFileTime(EncodeDate(2000, 1, 1)));
    // Day numbers a date holds but a file time does not: its ticks would wrap around.
    EXPECT_THROW(EncodeFileTime(1e8), EConvertError);
    EXPECT_THROW(EncodeFileTime(std::nan("")), EConvertError);
}

} // namespace
