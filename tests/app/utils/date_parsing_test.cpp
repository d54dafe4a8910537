/*
 * Checks date texts in both directions: TextToDateDef and TextToDateDefFmt read typed dates,
 * FormatDateText writes them and ParseISO8601Date reads ISO stamps. The results can depend on two
 * process-wide states, the settings behind GlobalFormatSettings() and the time zone, so tests that
 * need one set it through a scope object. The typed-date readers answer unreadable text with the
 * caller's default, while the ISO reader throws. Besides fixed tables there are round trips
 * through several locales, seeded random texts and a day-by-day comparison with QDate::fromString.
 */
#include "app/utils/date_parsing.h"

#include "app/core/datetime_format.h"

#include "tests/app/core/scoped_zone.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QLocale>

using namespace qrvl;
using qrvltest::ScopedZone;

namespace {

// Replaces the program-wide date settings for one test.
class ScopedGlobalSettings
{
public:
    // The old settings are copied in the initializer list, before the body overwrites them through
    // the returned reference.
    explicit ScopedGlobalSettings(const TFormatSettings &settings) : m_old(GlobalFormatSettings())
    {
        GlobalFormatSettings() = settings;
    }
    // Restoring in the destructor also covers a test that leaves early through a failed ASSERT or
    // an exception.
    ~ScopedGlobalSettings() { GlobalFormatSettings() = m_old; }

private:
    TFormatSettings m_old;
};

// Builds settings that do not depend on the machine's locale. The short month names are English
// and the long ones German, so a row shows which list a name was found in: "Jul" is only a short
// name, "März" only a long one.
TFormatSettings settingsFor(const char *shortDateFormat, QChar dateSeparator)
{
    TFormatSettings s;
    s.ShortDateFormat = QString::fromLatin1(shortDateFormat);
    s.DateSeparator = dateSeparator;
    s.TimeSeparator = u':';
    s.ShortMonthNames = QStringLiteral("Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec").split(u' ');
    s.LongMonthNames = QStringLiteral("Januar Februar März April Mai Juni Juli August September Oktober "
                                      "November Dezember")
                           .split(u' ');
    // The list starts with Monday: 7 March 2024 is a Thursday and is expected as "Do", the fourth
    // entry.
    s.ShortDayNames = QStringLiteral("Mo Di Mi Do Fr Sa So").split(u' ');
    s.LongDayNames = s.ShortDayNames;
    // With this value the rows below put the turn between 50 and 51: "3.4.50" is read as 2050 and
    // "3.4.51" as 1951.
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

// Results are compared as text down to the millisecond. This keeps rounding in the last digits of
// a TDateTime from failing a test and makes a failure readable.
QString show(TDateTime v)
{
    return DateTimeToQDateTime(v).toString(Qt::ISODateWithMs);
}

} // namespace

TEST(TextToDateDef, ReadsDatesInTheFormatsOrder)
{
    const TFormatSettings german = settingsFor("dd.MM.yyyy", u'.');
    // The program-wide order stays day, month, year for the whole table, while each row passes its
    // own format. The last row depends on that difference: "03.04.2021" is read as 3 April
    // although its format is M/d/yyyy, whereas "3/4/21" under the same format is 4 March.
    ScopedGlobalSettings global(german);
    // A date that no row expects as a real reading, so a returned default cannot be mistaken for a
    // parsed date.
    const TDateTime def = EncodeDate(1999, 9, 9);
    struct Case
    {
        const char *format;
        QChar separator;
        QString text;
        // A text without a year lands in 1900, as "3.4" does. Impossible days such as 31.02.2020,
        // a day of 0 and an overlong year give the default instead of a nearby date.
        TDateTime expected;
    } cases[] = {
        {"dd.MM.yyyy", u'.', QStringLiteral("03.04.2021"), EncodeDate(2021, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.21"), EncodeDate(2021, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.75"), EncodeDate(1975, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.50"), EncodeDate(2050, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.51"), EncodeDate(1951, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.00"), EncodeDate(2000, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4"), EncodeDate(1900, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3/4/2021"), EncodeDate(2021, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.2021 10:30"), EncodeDate(2021, 4, 3)},
        {"dd.MM.yyyy", u'.', QStringLiteral("31.02.2020"), def},
        {"dd.MM.yyyy", u'.', QStringLiteral("0.4.2021"), def},
        {"dd.MM.yyyy", u'.', QStringLiteral("no date"), def},
        {"dd.MM.yyyy", u'.', QString(), def},
        {"dd.MM.yyyy", u'.', QStringLiteral("3.4.123456789012"), def},
        // Not readable in the format's order, but a form the system reads.
        {"dd.MM.yyyy", u'.', QStringLiteral("2020-01-12"), EncodeDate(2020, 1, 12)},
        {"dd MMM yyyy", u' ', QStringLiteral("12 Jan 2020"), EncodeDate(2020, 1, 12)},
        {"dd MMM yyyy", u' ', QStringLiteral("12 of Jul, 2020"), EncodeDate(2020, 7, 12)},
        {"dd MMM yyyy", u' ', QStringLiteral("12 2020"), def},
        {"d. MMMM yyyy", u'.', QStringLiteral("1. März 2020"), EncodeDate(2020, 3, 1)},
        {"M/d/yyyy", u'/', QStringLiteral("3/4/21"), EncodeDate(2021, 3, 4)},
        {"yyyy-MM-dd", u'-', QStringLiteral("2021-4-3"), EncodeDate(2021, 4, 3)},
        {"dd.MM", u'.', QStringLiteral("3.4."), EncodeDate(1900, 4, 3)},
        // Written exactly as the program-wide settings write dates: read in their order.
        {"M/d/yyyy", u'/', QStringLiteral("03.04.2021"), EncodeDate(2021, 4, 3)},
    };
    for (const Case &c : cases) {
        const TDateTime got = TextToDateDefFmt(c.text, def, settingsFor(c.format, c.separator));
        EXPECT_EQ(show(got), show(c.expected)) << c.format << " \"" << c.text.toStdString() << "\"";
    }
    // The overload without settings takes the order and the century window from the program-wide
    // ones set above.
    EXPECT_EQ(show(TextToDateDef(QStringLiteral("3.4.21"), def)), show(EncodeDate(2021, 4, 3)));
}

TEST(TextToDateDef, TwoDigitYearsWrittenAsTheProgramWritesThemUseTheWindow)
{
    // Only a text that is exactly the written form of a date takes the quick road, and a form
    // with two-digit years must still land in the right century.
    TFormatSettings german = settingsFor("dd.MM.yy", u'.');
    ScopedGlobalSettings global(german);
    // "03.04.21" matches dd.MM.yy character for character, so it is such a written form. A default
    // of 0 lies far from both expected dates.
    EXPECT_EQ(show(TextToDateDef(QStringLiteral("03.04.21"), 0)), show(EncodeDate(2021, 4, 3)));
    EXPECT_EQ(show(TextToDateDef(QStringLiteral("03.04.75"), 0)), show(EncodeDate(1975, 4, 3)));
}

TEST(FormatDateText, WritesTheShortDateFormat)
{
    // The separator differs from the slash in the pictures on purpose. An unquoted / is replaced
    // by DateSeparator, giving 07-03-2024, while the quoted one in yyyy'/'MM is kept and gives
    // 2024/03.
    TFormatSettings s = settingsFor("dd/MM/yyyy", u'-');
    const QDate date(2024, 3, 7);
    struct Case
    {
        const char *format;
        const char *expected;
    } cases[] = {
        {"dd/MM/yyyy", "07-03-2024"},     {"d.M.yy", "7.3.24"},     {"ddd, d MMM yyyy", "Do, 7 Mar 2024"},
        {"d. MMMM yyyy", "7. März 2024"}, {"yyyy'/'MM", "2024/03"}, {"\"Tag\" d", "Tag 7"},
    };
    for (const Case &c : cases) {
        s.ShortDateFormat = QString::fromLatin1(c.format);
        // The expected texts are decoded as UTF-8 because of "März"; the pictures are plain ASCII,
        // for which Latin-1 is enough.
        EXPECT_EQ(FormatDateText(date, s), QString::fromUtf8(c.expected)) << c.format;
    }
}

TEST(ParseISO8601Date, ReadsBothFormsWithOffsets)
{
    struct Case
    {
        // The offset must follow the rules of the stamp's own year. Midnight UTC on 30 March is
        // 10:00 in Sydney in 2007 but 11:00 in 2008, and New York moves from 12:00 to 13:00
        // between 20 March 2006 and 20 March 2007.
        const char *zone;
        // Overflow is carried on: 24:00:00 becomes midnight of the next day, second 60 on New
        // Year's Eve becomes 1 January, and .9996 rounds up to the next full second. A leading
        // minus sign has no effect.
        const char *text;
        // True asks for the result in UTC, false for local time in the row's zone. 12:30+02:00 is
        // 10:30 UTC, and Berlin in winter adds one hour to give 11:30. A stamp without an offset
        // counts as UTC, so 123000 becomes 13:30 there.
        bool utc;
        QDateTime expected;
    } cases[] = {
        {"Europe/Berlin", "2024-03-10T12:30:00+02:00", true, QDateTime(QDate(2024, 3, 10), QTime(10, 30))},
        {"Europe/Berlin", "2024-03-10T12:30:00+02:00", false, QDateTime(QDate(2024, 3, 10), QTime(11, 30))},
        {"Europe/Berlin", "2024-07-10T12:30:00Z", false, QDateTime(QDate(2024, 7, 10), QTime(14, 30))},
        {"Europe/Berlin", "2024-03-10T24:00:00Z", true, QDateTime(QDate(2024, 3, 11), QTime(0, 0))},
        {"Europe/Berlin", "20240310T123000", true, QDateTime(QDate(2024, 3, 10), QTime(12, 30))},
        {"Europe/Berlin", "20240310T123000", false, QDateTime(QDate(2024, 3, 10), QTime(13, 30))},
        {"Europe/Berlin", "2024-03-10T12:30-05:00", true, QDateTime(QDate(2024, 3, 10), QTime(17, 30))},
        {"Europe/Berlin", "2024-03-10T12:30:00+05:30", true, QDateTime(QDate(2024, 3, 10), QTime(7, 0))},
        {"Europe/Berlin", "2024-03-10T1230-0130", true, QDateTime(QDate(2024, 3, 10), QTime(14, 0))},
        {"Europe/Berlin", "2024-03-10T12+01", true, QDateTime(QDate(2024, 3, 10), QTime(11, 0))},
        {"Europe/Berlin", "2024-03-10T12:30:00.5Z", true,
         QDateTime(QDate(2024, 3, 10), QTime(12, 30, 0, 500))},
        {"Europe/Berlin", "2024-03-10T12:30:00.9996", true, QDateTime(QDate(2024, 3, 10), QTime(12, 30, 1))},
        {"Europe/Berlin", "2024-12-31T23:59:60Z", true, QDateTime(QDate(2025, 1, 1), QTime(0, 0))},
        {"Europe/Berlin", "-2024-03-10", true, QDateTime(QDate(2024, 3, 10), QTime(0, 0))},
        {"Europe/Berlin", "20240310", false, QDateTime(QDate(2024, 3, 10), QTime(1, 0))},
        {"Europe/Berlin", "2024-03-10T12:30:00 UTC", true, QDateTime(QDate(2024, 3, 10), QTime(12, 30))},
        {"Australia/Sydney", "2024-12-01T00:00:00Z", false, QDateTime(QDate(2024, 12, 1), QTime(11, 0))},
        {"Australia/Sydney", "2024-07-01T00:00:00Z", false, QDateTime(QDate(2024, 7, 1), QTime(10, 0))},
        {"Australia/Sydney", "2007-03-30T00:00:00Z", false, QDateTime(QDate(2007, 3, 30), QTime(10, 0))},
        {"Australia/Sydney", "2008-03-30T00:00:00Z", false, QDateTime(QDate(2008, 3, 30), QTime(11, 0))},
        {"America/New_York", "2006-03-20T12:00:00-05:00", false, QDateTime(QDate(2006, 3, 20), QTime(12, 0))},
        {"America/New_York", "2007-03-20T12:00:00-05:00", false, QDateTime(QDate(2007, 3, 20), QTime(13, 0))},
    };
    for (const Case &c : cases) {
        // The zone has to be set before parsing, since the local result is worked out from it. It
        // is a local of the loop body, so each row gets its own.
        ScopedZone zone(c.zone);
        const TDateTime got = ParseISO8601Date(QString::fromLatin1(c.text), c.utc);
        EXPECT_EQ(show(got), c.expected.toString(Qt::ISODateWithMs)) << c.zone << " " << c.text;
    }
}

TEST(ParseISO8601Date, MalformedTextsNameTheirPart)
{
    struct Case
    {
        const char *text;
        const char *message; // empty: the conversion error of an impossible date or time
    } cases[] = {
        {"202", "Invalid date string: 202"},
        {"2024-xx-01", "Invalid date string: 2024-xx-01"},
        {"2024-03-", "Invalid date string: 2024-03-"},
        {"2024/03/01", "Invalid date string: 2024/03/01"},
        {"2024-03-10T12:x", "Invalid time string: 2024-03-10T12:x"},
        {"2024-03-10T", "Invalid time string: 2024-03-10T"},
        {"2024-03-10T12Z", "Invalid time string: 2024-03-10T12Z"},
        {"2024-03-10T12:30+x", "Invalid time string: 2024-03-10T12:30+x"},
        {"2024-03-10T12:30:00+02:x", "Invalid time Offset string: 2024-03-10T12:30:00+02:x"},
        {"2024-03-10T12:30:00+02/00", "Invalid time Offset string: 2024-03-10T12:30:00+02/00"},
        {"2024-13-01", ""},
        {"2024-00-01", ""},
        {"2024-03", ""},
        {"2024", ""},
        {"2023-02-29", ""},
        {"2024-03-10T25:00", ""},
        {"2024-03-10T12:60", ""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromLatin1(c.text);
        // Looks at the first character only: a terminating zero there means an empty message.
        if (*c.message) {
            // A try block is used instead of EXPECT_THROW because the message has to be compared
            // as well. It carries the whole input, not just the bad part.
            try {
                ParseISO8601Date(text, true);
                // Reached only if nothing was thrown; without it an accepted text would pass
                // unnoticed.
                ADD_FAILURE() << c.text << " was accepted";
            } catch (const EDateTimeException &e) {
                EXPECT_EQ(e.message(), QString::fromLatin1(c.message));
            }
        } else {
            // Stamps cut short after the year or the month, "2024" and "2024-03", end here too:
            // the missing parts are not filled in with 1.
            EXPECT_THROW(ParseISO8601Date(text, true), EConvertError) << c.text;
        }
    }
}

TEST(TextToDateDef, ReadsBackWhatEachLocaleWrites)
{
    // 1975 and 2049 lie in different centuries, so where a locale's short format has a two-digit
    // year, reading must restore the right one.
    const QDate dates[] = {QDate(2024, 3, 7), QDate(1975, 12, 31), QDate(2049, 1, 1)};
    for (const char *name : {"de_DE", "en_US", "en_GB", "fr_FR", "ja_JP", "hu_HU", "ko_KR"}) {
        const TFormatSettings s = TFormatSettings::FromLocale(QLocale(QString::fromLatin1(name)));
        // TextToDateDef takes no settings of its own, so the ones the text was written with have
        // to be the program-wide ones while it is read back.
        ScopedGlobalSettings global(s);
        EXPECT_EQ(s.LongMonthNames.size(), 12) << name;
        for (const QDate &date : dates) {
            const QString text = FormatDateText(date, s);
            // The default of 0 differs from all three dates, so a text that cannot be read shows
            // up as a mismatch.
            EXPECT_EQ(DateOf(TextToDateDef(text, 0)), date) << name << " \"" << text.toStdString() << "\"";
        }
    }
}

TEST(DateParsing, ArbitraryTextsFailOnlyInTheDocumentedWays)
{
    // Imports and web answers hand these parsers anything; a stray index or an unexpected
    // exception type would take an import down.
    ScopedGlobalSettings global(settingsFor("dd.MM.yyyy", u'.'));
    // Digits fill more than half of the places, so many texts get some way into a parser before
    // they go wrong.
    const QString alphabet = QStringLiteral("0123456789012345-:T+Z. ,/x\u00A0");
    quint32 seed = 12345;
    // A linear congruential generator. The unsigned product wraps modulo 2^32, which is well
    // defined, and the fixed start makes the 5000 texts the same on each run. The low bits of such
    // a generator repeat quickly, so the character is picked after shifting them away.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    const TDateTime def = -7.0;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        // Lengths run from 0 to 25, so the empty text is covered.
        for (quint32 n = next() % 26; n > 0; --n)
            text += alphabet.at(qsizetype((next() >> 8) % alphabet.size()));
        const TDateTime read = TextToDateDef(text, def);
        // The default comes back unchanged, so an exact comparison is enough; anything else must
        // be a real date.
        EXPECT_TRUE(read == def || DateOf(read).isValid()) << text.toStdString();
        try {
            // Even rounds ask for UTC, odd ones for local time, so both conversions meet the
            // random texts. The two handlers below accept the known exception types, and another
            // type would fail the test.
            const TDateTime iso = ParseISO8601Date(text, round % 2 == 0);
            EXPECT_TRUE(DateOf(iso).isValid()) << text.toStdString();
        } catch (const EDateTimeException &) {
        } catch (const EConvertError &) {
        }
    }
}

// The ISO and "7 Mar 1985" forms are read without the general reader; every day of a few years
// (and the days past each month's end) must read as the general reader reads them, and texts
// just off those forms still go to it.
TEST(TextToDateDef, QuickFormsReadAsTheGeneralReaderDoes)
{
    const TFormatSettings cLike = settingsFor("d MMM yyyy", u'/');
    ScopedGlobalSettings global(cLike);
    const TDateTime def = EncodeDate(1999, 9, 9);
    const QLocale c = QLocale::c();
    int checked = 0;
    // 1900 is no leap year although 4 divides it, while 2000 and 2024 are, so 29 February is tried
    // both as a valid and as an impossible day.
    for (int year : {1900, 1985, 2000, 2024})
        for (int month = 1; month <= 12; ++month)
            for (int day = 1; day <= 31; ++day) {
                const QString iso = QStringLiteral("%1-%2-%3")
                                        .arg(year, 4, 10, QChar(u'0'))
                                        .arg(month, 2, 10, QChar(u'0'))
                                        .arg(day, 2, 10, QChar(u'0'));
                const QString named = QStringLiteral("%1 %2 %3")
                                          .arg(day)
                                          .arg(c.monthName(month, QLocale::ShortFormat))
                                          .arg(year);
                QString slashed = iso;
                slashed.replace(u'-', u'/');
                for (const auto &[text, format] :
                     {std::pair{iso, "yyyy-MM-dd"}, std::pair{slashed, "yyyy/MM/dd"},
                      std::pair{named, "d MMM yyyy"}}) {
                    // Qt's own strict parser serves as the reference: it decides whether the day
                    // exists and which date is expected.
                    const QDate general = QDate::fromString(text, QLatin1String(format));
                    const TDateTime got = TextToDateDefFmt(text, def, cLike);
                    if (general.isValid()) {
                        EXPECT_EQ(show(got), show(DateToDateTime(general))) << text.toStdString();
                        ++checked;
                    } else {
                        // Days past the end of a month must give the default, not roll over into
                        // the next month.
                        EXPECT_EQ(show(got), show(def)) << text.toStdString();
                    }
                }
            }
    // Guards against a loop that compares nothing. The four years have 365 + 366 + 366 + 365 =
    // 1462 valid days, in three forms 4386 checks, just above the bound of 4380.
    EXPECT_GT(checked, 4 * 365 * 3);
    struct Case
    {
        // Each text misses a quick form by a little: a leading zero, a long month name, blanks
        // around it, one-digit parts, mixed separators, year 0, an unknown name or a trailing
        // letter. "7 March 1985" is read although the long names in these settings are German.
        QString text;
        TDateTime expected;
    } offForm[] = {
        {QStringLiteral("07 Mar 1985"), EncodeDate(1985, 3, 7)},
        {QStringLiteral("7 March 1985"), EncodeDate(1985, 3, 7)},
        {QStringLiteral(" 7 Mar 1985 "), EncodeDate(1985, 3, 7)},
        {QStringLiteral("2021-4-3"), def},
        {QStringLiteral("2021-04/03"), def},
        {QStringLiteral("0000-01-01"), def},
        {QStringLiteral("7 Xyz 1985"), def},
        {QStringLiteral("1985-03-07x"), def},
    };
    for (const Case &k : offForm)
        EXPECT_EQ(show(TextToDateDefFmt(k.text, def, cLike)), show(k.expected)) << k.text.toStdString();
}
