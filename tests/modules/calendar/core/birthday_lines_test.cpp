/*
 * Checks which birthday lines are listed for a given day, what text they carry and how high their
 * list gets. BirthdayLines receives the entries, the current date and a flag that hides private
 * ones, and the tests compare its lines by text and contact id. The window is today and the two
 * days after it. The fixture sets the month names and the word for years globally, because the
 * texts are built from them; the height test needs neither and stands outside the fixture.
 */
#include "modules/calendar/core/birthday_lines.h"

#include "app/core/datetime_format.h"
#include "calendar_test_language.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// The value counts days, so a test adds a fraction for the time of day: + 0.75 is 18:00.
TDateTime bdayDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

TBirthdayEntry bdayEntry(qint64 ID, const char *Name, TDateTime Date, bool Private = false,
                         bool AtBottom = true, const char *Field = "Birthday")
{
    // The values are matched by position: their order is that of the entry's members, not of this
    // function's parameters, and has to follow the struct.
    return {ID, Private, QString::fromUtf8(Name), QString::fromUtf8(Field), Date, AtBottom};
}

class BirthdayLinesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static keeps the directory until the program ends; a plain local would remove it on
        // return, before the first test runs.
        static QTemporaryDir dir;
        // Supplies the "yrs" that the expected ages end in.
        activateCalendarTestLanguage(dir, "224=yrs\n");
    }
    void SetUp() override
    {
        // The format settings are shared by the whole process, so the previous ones are kept for
        // TearDown. The expected texts need English month names whatever the system's locale is.
        saved = qrvl::GlobalFormatSettings();
        qrvl::GlobalFormatSettings().LongMonthNames = {
            QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
    }
    void TearDown() override { qrvl::GlobalFormatSettings() = saved; }
    qrvl::TFormatSettings saved;
};

// The window starts on 17 June 2026, so Dan on the 20th gets no line, and Bob's year 1900 gives
// him no age. Ann and Eve share a day and keep their list order, 1 before 5.
TEST_F(BirthdayLinesTest, TodayThenTomorrowThenTheDayAfterWithTextsAndAges)
{
    // List order is not day order: the days decide first, the list only within a day.
    const QList<TBirthdayEntry> entries = {
        bdayEntry(3, "Cleo Day", bdayDate(1990, 6, 19)),
        bdayEntry(1, "Ann Lee", bdayDate(1980, 6, 17)),
        bdayEntry(4, "Dan Far", bdayDate(1975, 6, 20)),
        bdayEntry(2, "Bob Ray", bdayDate(1900, 6, 18)),
        bdayEntry(5, "Eve Wed", bdayDate(2001, 6, 17), false, true, "Anniversary"),
    };
    const QList<TBirthdayLine> expected = {
        {QStringLiteral("17 June:  Ann Lee Birthday  (46 yrs)"), 1},
        {QStringLiteral("17 June:  Eve Wed Anniversary  (25 yrs)"), 5},
        {QStringLiteral("18 June:  Bob Ray Birthday"), 2},
        // Counted from the current date: two days short of 36 years still round to 36.
        {QStringLiteral("19 June:  Cleo Day Birthday  (36 yrs)"), 3},
    };
    // The current moment is 18:00, and today's entries must still match.
    EXPECT_EQ(BirthdayLines(entries, bdayDate(2026, 6, 17) + 0.75, false), expected);
}

TEST_F(BirthdayLinesTest, WhichEntriesShowAndWhichAgeTheyCarry)
{
    struct Case
    {
        const char *Name;
        TBirthdayEntry Entry;
        TDateTime Current;
        bool HidePrivate;
        const char *Text; // empty: no line
    };
    // An entry matches by month and day, but not before its own date has come: with 2 March 2026
    // as today, one dated 4 March 2026 shows and one of 2027 does not. The age is left out for
    // years up to 1900 and when it comes to 0. 29 February is not moved in a common year: from 28
    // February 2027 the window runs to 2 March without meeting it.
    const Case cases[] = {
        {"year 1900 has no age", bdayEntry(1, "A", bdayDate(1900, 3, 2)), bdayDate(2026, 3, 2), false,
         "2 March:  A Birthday"},
        {"year 1899 has no age", bdayEntry(1, "A", bdayDate(1899, 3, 2)), bdayDate(2026, 3, 2), false,
         "2 March:  A Birthday"},
        {"year 1901 has one", bdayEntry(1, "A", bdayDate(1901, 3, 2)), bdayDate(2026, 3, 2), false,
         "2 March:  A Birthday  (125 yrs)"},
        {"next year's date is not yet", bdayEntry(1, "A", bdayDate(2027, 3, 2)), bdayDate(2026, 3, 2), false,
         ""},
        {"tomorrow, but a year early", bdayEntry(1, "A", bdayDate(2027, 12, 31)), bdayDate(2026, 12, 30),
         false, ""},
        {"the date itself, age 0", bdayEntry(1, "A", bdayDate(2026, 3, 2)), bdayDate(2026, 3, 2), false,
         "2 March:  A Birthday"},
        {"the day after tomorrow is the date itself", bdayEntry(1, "A", bdayDate(2026, 3, 4)),
         bdayDate(2026, 3, 2), false, "4 March:  A Birthday"},
        {"three days on is too far", bdayEntry(1, "A", bdayDate(1980, 3, 5)), bdayDate(2026, 3, 2), false,
         ""},
        {"the day before is gone", bdayEntry(1, "A", bdayDate(1980, 3, 1)), bdayDate(2026, 3, 2), false, ""},
        {"over the year's end", bdayEntry(1, "A", bdayDate(1980, 1, 1)), bdayDate(2025, 12, 30), false,
         "1 January:  A Birthday  (46 yrs)"},
        {"private while shown", bdayEntry(1, "A", bdayDate(1980, 3, 2), true), bdayDate(2026, 3, 2), false,
         "2 March:  A Birthday  (46 yrs)"},
        {"private while hidden", bdayEntry(1, "A", bdayDate(1980, 3, 2), true), bdayDate(2026, 3, 2), true,
         ""},
        {"public while private hidden", bdayEntry(1, "A", bdayDate(1980, 3, 2)), bdayDate(2026, 3, 2), true,
         "2 March:  A Birthday  (46 yrs)"},
        {"field not shown at the bottom", bdayEntry(1, "A", bdayDate(1980, 3, 2), false, false),
         bdayDate(2026, 3, 2), false, ""},
        // 20 years and 5 leap days are 7305 days, 20.01 years of 365 days.
        {"a little over rounds down", bdayEntry(1, "A", bdayDate(2006, 3, 2)), bdayDate(2026, 3, 2), false,
         "2 March:  A Birthday  (20 yrs)"},
        {"29 February in a common year", bdayEntry(1, "A", bdayDate(1980, 2, 29)), bdayDate(2027, 2, 28),
         false, ""},
        {"29 February in a leap year", bdayEntry(1, "A", bdayDate(1980, 2, 29)), bdayDate(2028, 2, 28), false,
         "29 February:  A Birthday  (48 yrs)"},
    };
    for (const Case &c : cases) {
        const QList<TBirthdayLine> lines = BirthdayLines({c.Entry}, c.Current, c.HidePrivate);
        if (!*c.Text) {
            // On an empty list value(0) gives a default line, so the message needs no size check.
            EXPECT_TRUE(lines.isEmpty()) << c.Name << ": " << lines.value(0).Text.toStdString();
            continue;
        }
        // Has to stop the test, because indexing an empty list below would be out of range.
        ASSERT_EQ(lines.size(), 1) << c.Name;
        EXPECT_EQ(lines[0].Text, QString::fromUtf8(c.Text)) << c.Name;
        EXPECT_EQ(lines[0].idContact, c.Entry.idContact) << c.Name;
    }
}

TEST_F(BirthdayLinesTest, AgeRoundsTheDaysOverThreeHundredSixtyFive)
{
    // Lines one or two days ahead already carry the coming age: the years are rounded, not
    // completed.
    struct Case
    {
        TDateTime Date;
        TDateTime Current;
        const char *Age;
    };
    // The second case is the one that tells rounding from cutting off: 3.997 would be cut to 3,
    // while 45.02 and 100.07 give the same number either way.
    const Case cases[] = {
        // Two days before the 45th birthday: 16434 days (11 leap days) are 45.02 years.
        {bdayDate(1980, 6, 19), bdayDate(2025, 6, 17), "45"},
        // Two days before the 4th: 1459 days are 3.997 years.
        {bdayDate(2021, 6, 19), bdayDate(2025, 6, 17), "4"},
        // The day before the 100th: 36524 days (25 leap days) are 100.07 years.
        {bdayDate(1925, 6, 18), bdayDate(2025, 6, 17), "100"},
    };
    for (const Case &c : cases) {
        const QList<TBirthdayLine> lines = BirthdayLines({bdayEntry(1, "A", c.Date)}, c.Current, false);
        ASSERT_EQ(lines.size(), 1);
        // The opening bracket belongs to the match, so an age of 44 cannot pass for 4.
        EXPECT_TRUE(lines[0].Text.endsWith(QStringLiteral("(%1 yrs)").arg(QLatin1String(c.Age))))
            << lines[0].Text.toStdString();
    }
}

TEST(BirthdayListHeightTest, UpToThreeLinesAndTheFrame)
{
    struct Case
    {
        int Lines, Height;
    };
    // With 20 per line and 4 for the frame, two lines take 2 * 20 + 4 = 44. From three lines on
    // the height stays at 64, and no lines take 0, without a frame.
    const Case cases[] = {{0, 0}, {1, 24}, {2, 44}, {3, 64}, {4, 64}, {12, 64}};
    for (const Case &c : cases)
        EXPECT_EQ(BirthdayListHeight(20, c.Lines), c.Height) << c.Lines;
}

} // namespace
