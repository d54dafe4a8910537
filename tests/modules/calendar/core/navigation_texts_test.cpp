/*
 * Checks the period caption, week label and back and forward hints that NavigationTexts builds for
 * the calendar views. Each test fills TNavigationInput values, often by copying one and changing a
 * few fields, pairs them with the expected TNavigationTexts and hands the table to navTestExpect.
 * The fixture supplies what the texts depend on besides the input: a small language file, the
 * default QLocale and the global DisplayFormats. The last two are shared by the whole process, so
 * they are set before each test and reset after it, while the language is activated once for the
 * suite.
 */
#include "modules/calendar/core/navigation_texts.h"

#include "app/utils/date_texts.h"
#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace CalendarView;

namespace {

TDateTime navTestDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// Lead is the finished phrase, with the %s of the language text already replaced, and the target
// period follows on a second line after CR LF.
QString navTestHint(const char *Lead, const QString &Target)
{
    return QString::fromUtf8(Lead) + QStringLiteral("\r\n") + Target;
}

struct NavTestCase
{
    const char *Name;
    TNavigationInput In;
    TNavigationTexts Expected;
};

// Taking the array by reference lets N be deduced from the table, so a new case needs no count.
// The checks are EXPECT, so a failed case does not stop the later ones, and Name tells which row
// it was.
template <size_t N> void navTestExpect(const NavTestCase (&Cases)[N])
{
    for (const NavTestCase &c : Cases) {
        const TNavigationTexts t = NavigationTexts(c.In);
        EXPECT_EQ(t.Period, c.Expected.Period) << c.Name;
        EXPECT_EQ(t.WeekLabel, c.Expected.WeekLabel) << c.Name;
        EXPECT_EQ(t.PrevHint, c.Expected.PrevHint) << c.Name;
        EXPECT_EQ(t.NextHint, c.Expected.NextHint) << c.Name;
    }
}

class NavigationTextsTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static because QTemporaryDir deletes its directory when destroyed; a plain local would
        // be gone before the first test ran.
        static QTemporaryDir dir;
        // Text 944 holds the step words parted by bars, and one of them replaces the %s of 942 or
        // 943. The last word, step, serves lengths that are none of the others, such as three days
        // or six months.
        activateCalendarTestLanguage(dir, "825=Week\n942=Back one %s to\n943=On one %s to\n"
                                          "944=day|week|month|year|step\n");
    }
    void SetUp() override
    {
        // Pins the language of names such as "March", so the expected texts do not depend on the
        // settings of the machine.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
        DisplayFormats = TDisplayFormats();
        DisplayFormats.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        DisplayFormats = TDisplayFormats();
    }
};

TEST_F(NavigationTextsTest, DayAndWeekViews)
{
    TNavigationInput day;
    day.Mode = 0;
    day.UseSystem = false;
    // 31 has the five low bits set, for Monday to Friday, and 127 all seven. 8 March 2024 is a
    // Friday, so the forward hint skips the weekend to Monday 11 March, while the back hint is
    // Thursday 7 March.
    day.VisibleDays = 31;
    day.LoadedFrom = navTestDate(2024, 3, 8);
    TNavigationInput dayTitles = day;
    dayTitles.UseSystem = true;
    TNavigationInput noPlanner = day;
    noPlanner.HasActivePlanner = false;
    TNavigationInput workWeek;
    workWeek.Mode = 1;
    workWeek.UseSystem = false;
    workWeek.VisibleDays = 31;
    // Five days are shown but the hints move by seven: 4 to 8 March goes on to 11 to 15 March.
    workWeek.WeekViewDays = 5;
    workWeek.LoadedFrom = navTestDate(2024, 3, 4);
    TNavigationInput threeDays = workWeek;
    threeDays.VisibleDays = 127;
    // Here the move equals the shown length: 4 to 6 March goes back to 1 to 3 March.
    threeDays.WeekViewDays = 3;
    TNavigationInput twoWeeks = workWeek;
    twoWeeks.VisibleDays = 127;
    twoWeeks.WeekViewDays = 14;
    twoWeeks.LoadedFrom = navTestDate(2024, 12, 23);
    const NavTestCase cases[] = {
        {"day, short dates",
         day,
         {"08/03/2024", "Week 10", navTestHint("Back one day to", "07/03/2024"),
          navTestHint("On one day to", "11/03/2024")}},
        {"day, long titles",
         dayTitles,
         {"8 March 2024", "Week 10", navTestHint("Back one day to", "7 March 2024"),
          navTestHint("On one day to", "11 March 2024")}},
        {"day without a planner", noPlanner, {}},
        {"work week",
         workWeek,
         {"04/03/2024\u201308/03/2024", "Week 10",
          navTestHint("Back one week to", "26/02/2024\u201301/03/2024"),
          navTestHint("On one week to", "11/03/2024\u201315/03/2024")}},
        {"three days",
         threeDays,
         {"04/03/2024\u201306/03/2024", "Week 10",
          navTestHint("Back one step to", "01/03/2024\u201303/03/2024"),
          navTestHint("On one step to", "07/03/2024\u201309/03/2024")}},
        {"two weeks across the year end",
         twoWeeks,
         {"23/12/2024\u201305/01/2025", "Week 52\u20131",
          navTestHint("Back one step to", "09/12/2024\u201322/12/2024"),
          navTestHint("On one step to", "06/01/2025\u201319/01/2025")}},
    };
    navTestExpect(cases);
}

TEST_F(NavigationTextsTest, MonthYearTableAndAgenda)
{
    TNavigationInput month;
    month.Mode = 2;
    month.Current = navTestDate(2024, 3, 15);
    month.MonthDate = navTestDate(2024, 2, 26);
    month.LoadedFrom = month.MonthDate;
    // LoadedTo is the first day after the period. 26 February plus 42 days is 8 April, so the last
    // day shown is 7 April and the label ends with week 14, not 15.
    month.LoadedTo = month.MonthDate + 42;
    TNavigationInput marchApril = month;
    marchApril.MonthDate = navTestDate(2024, 3, 11);
    marchApril.LoadedFrom = marchApril.MonthDate;
    marchApril.LoadedTo = navTestDate(2024, 4, 22);
    marchApril.MonthViewWeeks = 6;
    TNavigationInput decJan = month;
    decJan.Current = navTestDate(2024, 12, 20);
    decJan.MonthDate = navTestDate(2024, 12, 9);
    decJan.LoadedFrom = decJan.MonthDate;
    decJan.LoadedTo = navTestDate(2025, 1, 20);
    TNavigationInput year;
    year.Mode = 3;
    year.Current = navTestDate(2024, 5, 10);
    year.LoadedFrom = navTestDate(2024, 1, 1);
    TNavigationInput halfYear = year;
    halfYear.YearViewMonths = 6;
    halfYear.Current = navTestDate(2024, 10, 15);
    // Six months from October reach March 2025, hence two years in the caption. The step back
    // covers April to September 2024 and the step on the same months of 2025, so each hint names
    // one year.
    halfYear.LoadedFrom = navTestDate(2024, 10, 1);
    TNavigationInput halfYearSpring = halfYear;
    halfYearSpring.Current = navTestDate(2024, 3, 15);
    halfYearSpring.LoadedFrom = navTestDate(2024, 3, 1);
    TNavigationInput table;
    table.Mode = 4;
    table.UseSystem = false;
    table.LoadedFrom = navTestDate(2024, 3, 4);
    table.LoadedTo = navTestDate(2024, 3, 11);
    TNavigationInput tableNine = table;
    tableNine.LoadedTo = navTestDate(2024, 3, 13);
    TNavigationInput tableRelative = table;
    tableRelative.FilterType = 1;
    TNavigationInput agenda;
    agenda.Mode = 10;
    agenda.UseSystem = false;
    // The caption runs seven days from this Wednesday, 6 to 12 March, but the hints name whole
    // calendar weeks, so the one on starts at Monday 11 March and overlaps the caption.
    agenda.AgendaDate = navTestDate(2024, 3, 6);
    TNavigationInput agendaSunday = agenda;
    // Days count from Monday as 0, so 6 is Sunday and both hinted weeks begin a day earlier than
    // in the case above.
    agendaSunday.FirstDay = 6;
    const NavTestCase cases[] = {
        {"month starting in the previous month's last week",
         month,
         {"March 2024", "Week 9\u201314", navTestHint("Back one month to", "February 2024"),
          navTestHint("On one month to", "April 2024")}},
        {"month across two months",
         marchApril,
         {"March \u2013 April 2024", "Week 11\u201316", navTestHint("Back one month to", "February 2024"),
          navTestHint("On one month to", "April 2024")}},
        {"month across the year end",
         decJan,
         {"December 2024 \u2013 January 2025", "Week 50\u20133",
          navTestHint("Back one month to", "November 2024"), navTestHint("On one month to", "January 2025")}},
        {"twelve months",
         year,
         {"2024", "", navTestHint("Back one year to", "2023"), navTestHint("On one year to", "2025")}},
        {"six months from October",
         halfYear,
         {"2024\u20132025", "", navTestHint("Back one step to", "2024"),
          navTestHint("On one step to", "2025")}},
        {"six months from March",
         halfYearSpring,
         {"2024", "", navTestHint("Back one step to", "2023\u20132024"),
          navTestHint("On one step to", "2024\u20132025")}},
        {"table of one week", table, {"04/03/2024\u201310/03/2024", "Week 10", "", ""}},
        {"table of nine days", tableNine, {"04/03/2024\u201312/03/2024", "Week 10\u201311", "", ""}},
        {"table with a relative period", tableRelative, {}},
        {"week agenda",
         agenda,
         {"06/03/2024\u201312/03/2024", "Week 10",
          navTestHint("Back one week to", "26/02/2024\u201303/03/2024"),
          navTestHint("On one week to", "11/03/2024\u201317/03/2024")}},
        {"week agenda, weeks from Sunday",
         agendaSunday,
         {"06/03/2024\u201312/03/2024", "Week 10",
          navTestHint("Back one week to", "25/02/2024\u201302/03/2024"),
          navTestHint("On one week to", "10/03/2024\u201316/03/2024")}},
    };
    navTestExpect(cases);
}

} // namespace
