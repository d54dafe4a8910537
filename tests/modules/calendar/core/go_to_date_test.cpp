/*
 * Checks the arithmetic that turns an amount of days, weeks, months or years into a date, and a
 * picked date back into an amount. The two directions have to agree, so a move computed from a
 * picked date is applied again and must return that date. Further tests cover the amount as typed
 * text, the move remembered after confirming, and the pairing of view modes with list entries.
 * Dates are mostly compared as ISO text, which ignores the time of day.
 */
#include "modules/calendar/core/go_to_date.h"

#include "modules/calendar/core/calendar_dates.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace CalendarView;

namespace {

TDateTime goToTestDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// Cuts off the time before formatting, so two values on the same day compare equal and a failure
// prints a readable date instead of a day number.
QString goToTestText(TDateTime D)
{
    return qrvl::DateOf(D).toString(Qt::ISODate);
}

TEST(GoToDateTest, DateFromTheMove)
{
    struct Case
    {
        const char *Name;
        TDateTime Origin;
        TGoToMove Move;
        TDateTime Expected;
    };
    const TDateTime origin = goToTestDate(2024, 3, 15);
    // The last member of a move turns it backwards, so amounts here stay positive: {gpDays, 10,
    // true} takes 15 March to 5 March. A month or year move into a shorter month lands on its last
    // day, and results out of range stop at 1.0 or MaxCalendarDate().
    const Case cases[] = {
        {"no move", origin, {gpDays, 0, false}, origin},
        {"days later", origin, {gpDays, 20, false}, goToTestDate(2024, 4, 4)},
        {"days earlier", origin, {gpDays, 10, true}, goToTestDate(2024, 3, 5)},
        {"weeks later", origin, {gpWeeks, 2, false}, goToTestDate(2024, 3, 29)},
        {"weeks earlier", origin, {gpWeeks, 3, true}, goToTestDate(2024, 2, 23)},
        {"a month from 31 January",
         goToTestDate(2024, 1, 31),
         {gpMonths, 1, false},
         goToTestDate(2024, 2, 29)},
        {"months earlier keep the day", origin, {gpMonths, 5, true}, goToTestDate(2023, 10, 15)},
        {"a year from 29 February",
         goToTestDate(2024, 2, 29),
         {gpYears, 1, false},
         goToTestDate(2025, 2, 28)},
        {"past the last date", origin, {gpYears, 100000, false}, MaxCalendarDate()},
        {"weeks past the last date", origin, {gpWeeks, 100000, false}, MaxCalendarDate()},
        {"before the first date", origin, {gpYears, 100000, true}, 1.0},
        {"days before the first date", goToTestDate(1900, 1, 5), {gpDays, 10, true}, 1.0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(goToTestText(GoToDateFromAmount(c.Origin, c.Move)), goToTestText(c.Expected)) << c.Name;
}

TEST(GoToDateTest, PickedDateBecomesADayMove)
{
    const TDateTime origin = goToTestDate(2024, 3, 15);
    struct Case
    {
        const char *Name;
        TDateTime Picked;
        TGoToMove Expected;
    };
    // A picked date becomes a move in days whatever the distance. 15 April with a time of 0.75 is
    // 31 days after 15 March, 16 in March plus 15 in April; the time does not round it up to 32.
    const Case cases[] = {
        {"ten days before", goToTestDate(2024, 3, 5), {gpDays, 10, true}},
        {"the origin itself", origin, {gpDays, 0, false}},
        {"a later day with a time", goToTestDate(2024, 4, 15) + 0.75, {gpDays, 31, false}},
    };
    for (const Case &c : cases) {
        const TGoToMove move = GoToAmountFromDate(origin, c.Picked);
        EXPECT_EQ(move, c.Expected) << c.Name;
        // Date and move stay in step both ways.
        EXPECT_EQ(goToTestText(GoToDateFromAmount(origin, move)), goToTestText(c.Picked)) << c.Name;
    }
}

TEST(GoToDateTest, OriginAndAmountEdit)
{
    // Zero is raised to the first date, and 45000.7 is cut to its day rather than rounded to
    // 45001.
    EXPECT_EQ(GoToOrigin(0), 1.0);
    EXPECT_EQ(GoToOrigin(45000.7), 45000.0);
    // Shown text and counted value are separate results: 200000 stays as typed but counts as
    // GoToMaxAmount, and x stays visible while counting as 0.
    const struct
    {
        QString Text;
        QString Shown;
        int Value;
    } cases[] = {
        {"", "0", 0}, {"   ", "0", 0}, {"12", "12", 12}, {"200000", "200000", GoToMaxAmount}, {"x", "x", 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(GoToAmountText(c.Text), c.Shown) << c.Text.toStdString();
        EXPECT_EQ(GoToAmountValue(c.Text), c.Value) << c.Text.toStdString();
    }
    // A cleared amount brings the date back to the origin.
    const TDateTime origin = GoToOrigin(goToTestDate(2024, 3, 15) + 0.4);
    EXPECT_EQ(GoToDateFromAmount(origin, {gpWeeks, GoToAmountValue(""), false}), origin);
}

TEST(GoToDateTest, RememberedMoveIsProposedAgain)
{
    const TGoToMemory fresh;
    EXPECT_EQ(GoToProposedMove(fresh), (TGoToMove{gpDays, 0, false}));
    const TGoToMove moves[] = {{gpWeeks, 2, false}, {gpMonths, 3, true}, {gpYears, 0, false}};
    for (const TGoToMove &m : moves)
        EXPECT_EQ(GoToProposedMove(GoToConfirmedMemory(m)), m);
    EXPECT_EQ(GoToConfirmedMemory({gpMonths, 3, true}).Amount, -3);
    // Two weeks later proposed from a later current date lands two weeks after it.
    const TGoToMove proposed = GoToProposedMove(GoToConfirmedMemory({gpWeeks, 2, false}));
    EXPECT_EQ(goToTestText(GoToDateFromAmount(GoToOrigin(goToTestDate(2024, 6, 1) + 0.5), proposed)),
              goToTestText(goToTestDate(2024, 6, 15)));
}

TEST(GoToDateTest, ViewEntriesAndModes)
{
    // Mode 10 is listed between modes 1 and 2, so from entry 3 on the entry number is one above
    // its mode. Neither number can stand in for the other.
    const struct
    {
        int Mode;
        int Entry;
    } pairs[] = {{0, 0}, {1, 1}, {10, 2}, {2, 3}, {3, 4}, {4, 5}};
    for (const auto &p : pairs) {
        EXPECT_EQ(GoToEntryOfMode(p.Mode), p.Entry) << p.Mode;
        EXPECT_EQ(GoToModeOfEntry(p.Entry), p.Mode) << p.Entry;
    }

    // Seven names go in and six come out: Preview is dropped, which makes Table entry 5, the one
    // paired with mode 4 above.
    QTemporaryDir dir;
    activateCalendarTestLanguage(dir, "3809=Day|Week|Week agenda|Month|Year|Preview|Table\n");
    EXPECT_EQ(GoToShowInEntries(), (QStringList{"Day", "Week", "Week agenda", "Month", "Year", "Table"}));
}

} // namespace
