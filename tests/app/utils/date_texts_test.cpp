/*
 * Checks the exact wording of dates, periods, durations, reminders and counts. The texts depend on
 * global state: the active language file, Qt's default locale and DisplayFormats. The fixture
 * loads the language once, use() switches the other two together, and TearDown puts them back to
 * the C locale and default formats. Two tests go further and compare FormatDateTimePicture with
 * what QLocale writes afresh, across repeated calls, changes of locale and days on which the
 * clocks change.
 */
#include "app/utils/date_texts.h"

#include "app/core/language.h"
#include "tests/common/test_support.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cstdlib>
#include <ctime>
#include <string>

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Has to stay in the global namespace, next to QString: GoogleTest finds it by argument-dependent
// lookup. Without it a failed comparison would list the single characters instead of the text.
void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace {

// The en dash that joins the two ends of a range, with no blanks around it. It is built from its
// code, so it does not depend on the encoding of the source.
const QString Dash = QString(QChar(0x2013));

// One language setting: the locale whose names and long date format are used, and the program's
// own pictures (empty: taken from the locale).
struct Setting
{
    // Used only to label failures.
    const char *name;
    QLocale locale;
    TDisplayFormats formats;
};

class DateTextsTest : public ::testing::Test
{
protected:
    // Runs once before the first test of the fixture. The words stay English for the DE setting as
    // well, which changes only date names, order and pictures.
    static void SetUpTestSuite()
    {
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }
    // Runs after each test, failed ones included, so a locale or FirstDay set in one test cannot
    // reach the next.
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        DisplayFormats = TDisplayFormats();
    }
    // Locale and formats are replaced together, since texts can draw on both; changing one alone
    // would mix two settings.
    void use(const Setting &s)
    {
        QLocale::setDefault(s.locale);
        DisplayFormats = s.formats;
    }
};

const Setting US{"en_US",
                 QLocale(QLocale::English, QLocale::UnitedStates),
                 {"M/d/yyyy", "", "h:mm AMPM", "h:mm tt", true, 6}};
const Setting UK{"en_GB",
                 QLocale(QLocale::English, QLocale::UnitedKingdom),
                 {"dd/MM/yyyy", "", "HH:mm", "HH:mm", true, 0}};
const Setting DE{
    "de_DE", QLocale(QLocale::German, QLocale::Germany), {"dd.MM.yyyy", "", "HH:mm", "HH:mm", false, 0}};

} // namespace

TEST_F(DateTextsTest, CalendarTitlesFollowTheLocaleOrderWithoutWeekdays)
{
    struct Case
    {
        const Setting *setting;
        // An end of 0 means there is none, and the title names the start alone. The time of day
        // does not count: an end half a day after the start still gives a single day.
        TDateTime start, end;
        // What both ends share is written once, at the place the locale gives it: the year in
        // "January 29–February 4, 2024", month and year in "5–12 January 2024". In German the
        // first day also loses its dot when the month is shared, but keeps it in "26. Februar–3.
        // März 2024".
        QString expected;
    } cases[] = {
        {&US, EncodeDate(2024, 1, 12), 0, "January 12, 2024"},
        {&US, EncodeDate(2024, 1, 12), EncodeDate(2024, 1, 12) + 0.5, "January 12, 2024"},
        {&US, EncodeDate(2024, 1, 5), EncodeDate(2024, 1, 12), "January 5" + Dash + "12, 2024"},
        {&US, EncodeDate(2024, 1, 29), EncodeDate(2024, 2, 4), "January 29" + Dash + "February 4, 2024"},
        {&US, EncodeDate(2023, 12, 28), EncodeDate(2024, 1, 3),
         "December 28, 2023" + Dash + "January 3, 2024"},
        {&UK, EncodeDate(2024, 1, 5), EncodeDate(2024, 1, 12), "5" + Dash + "12 January 2024"},
        {&UK, EncodeDate(2024, 1, 5), EncodeDate(2024, 2, 3), "5 January" + Dash + "3 February 2024"},
        {&DE, EncodeDate(2024, 3, 5), EncodeDate(2024, 3, 12), "5" + Dash + "12. März 2024"},
        {&DE, EncodeDate(2024, 2, 26), EncodeDate(2024, 3, 3), "26. Februar" + Dash + "3. März 2024"},
        {&DE, EncodeDate(2024, 12, 30), EncodeDate(2025, 1, 5),
         "30. Dezember 2024" + Dash + "5. Januar 2025"},
    };
    for (const Case &c : cases) {
        use(*c.setting);
        EXPECT_EQ(CalendarPeriodTitle(c.start, c.end), c.expected)
            << c.setting->name << " long format " << QLocale().dateFormat(QLocale::LongFormat).toStdString();
    }
}

TEST_F(DateTextsTest, PeriodsLeaveOutWhatStartAndEndShare)
{
    const TDateTime day = EncodeDate(2024, 5, 6);
    const TDateTime nine = day + EncodeTime(9, 0);
    struct Case
    {
        const Setting *setting;
        // A start of 0 leaves only the end, and an end before the start leaves only the start.
        TDateTime start, end;
        const char *format;
        // On one day the date is written once and only the time is repeated, with AM kept at both
        // ends. When both ends fall on midnight the times are left out, so two days from 6 May
        // give just the two dates.
        QString expected;
    } cases[] = {
        {&UK, nine, day + EncodeTime(10, 30), "dd/MM/yyyy HH:mm", "06/05/2024 09:00" + Dash + "10:30"},
        {&US, nine, day + EncodeTime(10, 30), "M/d/yyyy h:mm tt", "5/6/2024 9:00 AM" + Dash + "10:30 AM"},
        {&UK, nine, day + 1 + EncodeTime(8, 0), "dd/MM/yyyy HH:mm",
         "06/05/2024 09:00" + Dash + "07/05/2024 08:00"},
        {&DE, day, day + 2, "dd.MM.yyyy HH:mm", "06.05.2024" + Dash + "08.05.2024"},
        {&DE, day, day, "dd.MM.yyyy HH:mm", "06.05.2024"},
        {&DE, nine, day, "dd.MM.yyyy HH:mm", "06.05.2024 09:00"},
        {&DE, 0, day + 2, "dd.MM.yyyy HH:mm", "08.05.2024"},
    };
    for (const Case &c : cases) {
        use(*c.setting);
        EXPECT_EQ(FormatPeriod(c.start, c.end, c.format), c.expected) << c.setting->name << " " << c.format;
    }
}

TEST_F(DateTextsTest, DurationsAndIntervalsInWords)
{
    use(UK);
    // A TDateTime counts in days, so a minute is 1/1440 and 2 + 5 * minute means two days and five
    // minutes.
    const TDateTime minute = 1.0 / 1440;
    struct Case
    {
        TDateTime span;
        bool compact;
        // Zero parts at the end are dropped, as in "2 hours", but a zero between two others stays,
        // as in "2 days 0 hours 5 minutes". The sign is ignored. Three times one hour may not be
        // exactly 3/24 in floating point, and must still read "3 hours" rather than a minute less.
        QString expected;
    } cases[] = {
        {0, false, "0 minutes"},
        {0, true, "0:00"},
        {minute, false, "1 minute"},
        {90 * minute, false, "1 hour 30 minutes"},
        {-90 * minute, false, "1 hour 30 minutes"},
        {120 * minute, false, "2 hours"},
        {1, false, "1 day"},
        {1, true, "1 day"},
        {2 + 5 * minute, false, "2 days 0 hours 5 minutes"},
        {3 + 3 * 60 * minute, true, "3 days 3:00"},
        {1 + 65 * minute, true, "1 day 1:05"},
        {EncodeTime(1, 0) * 3, false, "3 hours"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DurationToText(c.span, c.compact), c.expected) << c.span << (c.compact ? " compact" : "");

    const TDateTime start = EncodeDate(2024, 1, 1) + EncodeTime(22, 0);
    // The flag decides what happens to full days. One day and 75 minutes is 24:00 + 1:15 = 25:15
    // when hours run on, and "1 day 1:15" when days are split off.
    EXPECT_EQ(IntervalToText(start, start + 1 + 75 * minute, true), "25:15");
    EXPECT_EQ(IntervalToText(start, start + 1 + 75 * minute, false), "1 day 1:15");
    // A value of 0 at either end means that no time is set, so there is no interval to name.
    EXPECT_EQ(IntervalToText(0, start, true), "");
    EXPECT_EQ(IntervalToText(start, 0, false), "");
}

TEST_F(DateTextsTest, AllDayRemindersNameTheDayAndTime)
{
    struct Case
    {
        const Setting *setting;
        int minutes; // lead time before midnight at the start of the day
        // 840 minutes before midnight is 14 hours, so 10:00 on the day before; 2280 = 1440 + 840
        // is 10:00 two days before. 9480 = 6 * 1440 + 840 falls on the seventh day before and
        // reads "one week". Negative values lie on the day itself. Zero and whole days get the
        // plain duration wording without a clock time.
        QString expected;
    } cases[] = {
        {&UK, -600, "on the day at 10:00"},
        {&UK, 840, "one day before at 10:00"},
        {&UK, 360, "one day before at 18:00"},
        {&UK, 2280, "two days before at 10:00"},
        {&UK, 3720, "three days before at 10:00"},
        {&UK, 9480, "one week before at 10:00"},
        {&US, 360, "one day before at 6:00 PM"},
        {&UK, 0, "0 minutes"},
        {&UK, 5 * 1440, "5 days"},
    };
    for (const Case &c : cases) {
        use(*c.setting);
        // The divisor is a floating-point number because an integer division would turn 360
        // minutes into 0 days.
        EXPECT_EQ(AllDayReminderText(c.minutes / 1440.0), c.expected) << c.minutes;
    }
}

TEST_F(DateTextsTest, CountsTakeTheSingularUpToOne)
{
    struct Case
    {
        // The kind selects the noun: 2 gives notes, 4 to-dos and 7 messages. A count of 0 takes
        // the singular, "0 note".
        int count, kind;
        QString expected;
    } cases[] = {
        {0, 2, "0 note"}, {1, 2, "1 note"}, {2, 2, "2 notes"}, {12, 7, "12 messages"}, {1, 4, "1 to-do"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ItemCountText(c.count, c.kind), c.expected);
    EXPECT_EQ(CountWithLabel(3, 0), "3 contacts");
}

TEST_F(DateTextsTest, WeekStartFollowsTheFirstDaySetting)
{
    // The added 0.75 is 18:00. The expected values are whole days, so the time has to be cut off
    // as well as the weekday moved back.
    const TDateTime sunday = EncodeDate(2024, 3, 10) + 0.75;
    struct Case
    {
        // Counts from Monday as 0, so 5 is Saturday and 6 is Sunday.
        int firstDay;
        TDateTime date, expected;
    } cases[] = {
        {0, sunday, EncodeDate(2024, 3, 4)},                 // Monday six days before
        {0, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 4)}, // a Monday starts its own week
        {6, sunday, EncodeDate(2024, 3, 10)},                // weeks from Sunday
        {6, EncodeDate(2024, 3, 16), EncodeDate(2024, 3, 10)},
        {5, EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 9)}, // Saturday start, a Friday
    };
    for (const Case &c : cases) {
        // Only this field is changed.
        DisplayFormats.FirstDay = c.firstDay;
        EXPECT_EQ(WeekStartDate(c.date), c.expected) << c.firstDay;
    }
}

TEST_F(DateTextsTest, PicturesKeepQuotedTextAndLettersQtWouldTakeForFields)
{
    use(US);
    const TDateTime t = EncodeDate(2024, 7, 4) + EncodeTime(15, 7);
    // Inside quotes the letters of "at" must come out as they are, although Qt has date-time
    // fields written with a and t. The tt outside the quotes is the AM/PM marker.
    EXPECT_EQ(FormatDateTimePicture("'at' h:mm tt", t), "at 3:07 PM");
    EXPECT_EQ(FormatDateTimePicture("yyyy-MM-dd 'T'HH:mm", t), "2024-07-04 T15:07");
    EXPECT_EQ(FormatDateTimePicture("dddd, d. MMM yy", t), "Thursday, 4. Jul 24");
    // The result follows the locale passed in, with its two-digit year, not the M/d/yyyy set by
    // use(US).
    EXPECT_EQ(LocaleShortDatePickerFormat(QLocale(QLocale::English, QLocale::UnitedStates)), "M/d/yy");
}

TEST_F(DateTextsTest, TimeAndDayPicturesWriteTheirTextsInTheLocaleInUse)
{
    // Times of day and days are written once per picture and locale and then taken again: the
    // same texts as written afresh, on any day and at any time, after a change of locale too.
    const QString pictures[] = {"h:mm tt",        "HH:mm:ss", "'at' h:mm", "h:mm AMPM", "dd h:mm",
                                "ddd dd.MM.yyyy", "dddd",     "d MMM yy",  "'day' d"};
    const TDateTime days[] = {EncodeDate(2024, 7, 4), EncodeDate(2026, 1, 1), EncodeDate(1999, 12, 31)};
    // The US locale comes twice with Korean in between, so texts kept from one locale would show
    // up after the switch in either direction.
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates),
                               QLocale(QLocale::Korean, QLocale::SouthKorea),
                               QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        // The second round asks for the same texts again and so reaches those already written in
        // the first.
        for (int round = 0; round < 2; ++round)
            for (const QString &picture : pictures)
                for (TDateTime day : days)
                    for (int minute : {0, 7, 59, 12 * 60, 15 * 60 + 7, 23 * 60 + 59}) {
                        // Minutes become a fraction of a day; 15 * 60 + 7 is 15:07. The list holds
                        // midnight, noon and the last minute of the day.
                        const TDateTime value = day + minute / (24.0 * 60);
                        // The reference goes straight through QLocale and keeps nothing between
                        // calls.
                        const QString fresh = QLocale().toString(qrvl::DateTimeToQDateTime(value),
                                                                 QtFormatFromPicture(picture));
                        EXPECT_EQ(FormatDateTimePicture(picture, value), fresh)
                            << locale.name().toStdString() << ' ' << picture.toStdString() << ' ' << minute;
                    }
    }
    QLocale::setDefault(QLocale(QLocale::Korean, QLocale::SouthKorea));
    // The loops above would also pass if both sides ignored the locale. These two checks prove
    // that Korean really gives other texts.
    EXPECT_NE(FormatDateTimePicture("h:mm tt", EncodeDate(2024, 7, 4) + EncodeTime(15, 7)), "3:07 PM");
    EXPECT_NE(FormatDateTimePicture("dddd", EncodeDate(2024, 7, 4)), "Thursday");

    // Without pictures of the program's own, the locale's formats, as the locale changes.
    DisplayFormats = TDisplayFormats();
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        EXPECT_EQ(ProgramShortDateFormat(), PictureFromQtFormat(locale.dateFormat(QLocale::ShortFormat)));
        EXPECT_EQ(ProgramLongDateFormat(), PictureFromQtFormat(locale.dateFormat(QLocale::LongFormat)));
        EXPECT_EQ(ProgramTimeFormat(), PictureFromQtFormat(locale.timeFormat(QLocale::ShortFormat)));
    }
    // For the same reason the two locales must have different short date formats, or the loop
    // above would show nothing about a change.
    EXPECT_NE(PictureFromQtFormat(locales[0].dateFormat(QLocale::ShortFormat)),
              PictureFromQtFormat(locales[1].dateFormat(QLocale::ShortFormat)));
}

TEST_F(DateTextsTest, AbsoluteReminderTimesEndInOneSecond)
{
    const TDateTime day = EncodeDate(2024, 5, 6);
    struct Case
    {
        TDateTime value;
        bool flagged;
        // Seconds are cut down to a full ten and never rounded up: 23:59:59.999 becomes 23:59:50
        // and stays on its day. Milliseconds do not affect the flag, as 1.400 seconds still ends
        // in one.
        TDateTime truncated;
    } cases[] = {
        {day + EncodeTime(9, 15, 31), true, day + EncodeTime(9, 15, 30)},
        {day + EncodeTime(9, 15, 30), false, day + EncodeTime(9, 15, 30)},
        {day + EncodeTime(9, 15, 1, 400), true, day + EncodeTime(9, 15, 0)},
        {day + EncodeTime(23, 59, 59, 999), false, day + EncodeTime(23, 59, 50)},
        {day + EncodeTime(0, 0, 11), true, day + EncodeTime(0, 0, 10)},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(SecondsEndInOne(c.value), c.flagged) << c.value;
        // Dates near 45000 carry small rounding errors in a double. The tolerance of 1e-9 days is
        // under a tenth of a millisecond, far less than the ten seconds at stake.
        EXPECT_NEAR(TruncateToTenSeconds(c.value), c.truncated, 1e-9) << c.value;
    }
}

namespace {

// Sets the TZ setting for the test's time and gives the old one back.
class DateTextsZone
{
public:
    // The old value is copied into a string because setenv may change or free what getenv pointed
    // to. tzset then makes the C library take up the new zone.
    explicit DateTextsZone(const char *Zone)
    {
        if (const char *old = std::getenv("TZ"))
            m_old = old;
        m_hadOld = std::getenv("TZ") != nullptr;
        ::setenv("TZ", Zone, 1);
        ::tzset();
    }
    // A TZ that was not set before has to be removed again rather than set to an empty text.
    ~DateTextsZone()
    {
        if (m_hadOld)
            ::setenv("TZ", m_old.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::string m_old;
    // Kept apart from m_old since a TZ that is set but empty is not the same as none at all.
    bool m_hadOld = false;
};

} // namespace

TEST_F(DateTextsTest, TimesAroundClockChangesReadAsTheirLocalTime)
{
    use(US);
    // Every few minutes of the days the clocks change, in zones moving them by an hour, by half an
    // hour, by a whole day and by a POSIX rule; Skipped: whether the local time moves a skipped
    // wall time, so that its text differs from the plain date and time.
    const struct
    {
        const char *Zone;
        QDate Day;
        // Apia needs three days: it left out 30 December 2011 altogether, so the run starts on the
        // 29th and ends on the 31st.
        int Days;
        bool Skipped;
    } changes[] = {
        {"Europe/Berlin", QDate(2026, 3, 29), 1, true},
        {"Europe/Berlin", QDate(2026, 10, 25), 1, false},
        {"America/New_York", QDate(2026, 3, 8), 1, true},
        {"America/New_York", QDate(2026, 11, 1), 1, false},
        {"Australia/Lord_Howe", QDate(2026, 4, 5), 1, false},
        {"Australia/Lord_Howe", QDate(2026, 10, 4), 1, true},
        {"Pacific/Apia", QDate(2011, 12, 29), 3, true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", QDate(2026, 3, 29), 1, true},
        {"CET-1CEST,M3.5.0,M10.5.0/3", QDate(2026, 10, 25), 1, false},
        {"UTC", QDate(2026, 3, 29), 1, false},
        // Outside the years the zone data is trusted for.
        {"Europe/Berlin", QDate(1950, 4, 16), 1, false},
        {"Europe/Berlin", QDate(2040, 3, 25), 1, true},
    };
    // The last picture shows no time, so it reveals a move only when the date changes with it.
    const QString pictures[] = {"yyyy-MM-dd HH:mm:ss", "d MMM yyyy h:mm tt", "h:mm:ss tt", "ddd d MMM"};
    for (const auto &c : changes) {
        // Set before any value is converted, and put back at the end of each pass.
        const DateTextsZone zone(c.Zone);
        int moved = 0;
        for (int minute = 0; minute < c.Days * 24 * 60; minute += 5) {
            // Splits the running minute into a day and a time: minute 1500 is one day on and 60
            // minutes, so 01:00 of the second day. The parts are wall-clock values and may name a
            // time that the zone skips.
            const TDateTime value = qrvl::DateTimeFromParts(c.Day.addDays(minute / (24 * 60)),
                                                            QTime(0, 0).addSecs(minute % (24 * 60) * 60));
            for (const QString &picture : pictures) {
                const QString format = QtFormatFromPicture(picture);
                const QString local = QLocale().toString(qrvl::DateTimeToQDateTime(value), format);
                EXPECT_EQ(FormatDateTimePicture(picture, value), local)
                    << c.Zone << ' ' << minute << ' ' << picture.toStdString();
                // UTC has no clock changes, so it gives the plain date and time. Each text that
                // differs from it adds one to the count.
                moved += local != QLocale().toString(qrvl::DateTimeToQDateTime(value, Qt::UTC), format);
            }
        }
        // When clocks go back an hour is repeated but no wall time is missing, so those rows
        // expect no moved text at all. Where clocks go forward at least one must differ, which
        // proves that the run really met the gap.
        EXPECT_EQ(moved > 0, c.Skipped) << c.Zone << ' ' << c.Day.toString(Qt::ISODate).toStdString();
    }
}
