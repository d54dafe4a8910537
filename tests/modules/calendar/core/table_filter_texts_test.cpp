/*
 * Checks the date range a relative period covers, the amount typed for it, and the texts shown
 * around the table's filter. Ranges are tested on fixed dates without a language. The texts run in
 * a fixture that activates a small language first, so their expected strings depend on its
 * entries.
 */
#include "modules/calendar/core/table_filter_texts.h"

#include "modules/calendar/core/calendar_dates.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

TDateTime tableTestDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

TEST(TableFilterTextsTest, RelativePeriodRange)
{
    struct Case
    {
        const char *Name;
        TRelativePeriod Period;
        TDateTime Today;
        TLoadedRange Expected;
    };
    // The 0.6 is a time of day that must not leak into the whole-day limits expected below.
    const TDateTime today = tableTestDate(2024, 3, 31) + 0.6;
    const TDateTime day = tableTestDate(2024, 3, 31);
    // Period values are direction (1 forward, 0 back), amount and unit (0 days, 1 months, 2
    // years); To is the day after the last one. 31 March plus 30 days is 30 April, so To is 1 May.
    // One month back from 31 March stops at 29 February.
    const Case cases[] = {
        {"next 30 days", {1, 30, 0}, today, {day, tableTestDate(2024, 5, 1)}},
        {"last 30 days", {0, 30, 0}, today, {tableTestDate(2024, 3, 1), day + 1}},
        {"next month from the 31st", {1, 1, 1}, today, {day, tableTestDate(2024, 5, 1)}},
        {"last month from the 31st", {0, 1, 1}, today, {tableTestDate(2024, 2, 29), day + 1}},
        {"next two years", {1, 2, 2}, today, {day, tableTestDate(2026, 4, 1)}},
        {"amount 0 is today", {1, 0, 0}, today, {day, day + 1}},
        {"far future clamps", {1, 900, 2}, today, {day, MaxCalendarDate()}},
        {"far past clamps", {0, 200, 2}, today, {1.0, day + 1}},
        {"days into the past clamp", {0, 100000, 0}, today, {1.0, day + 1}},
    };
    for (const Case &c : cases) {
        const TLoadedRange r = RelativePeriodRange(c.Period, c.Today);
        EXPECT_EQ(r.From, c.Expected.From) << c.Name;
        EXPECT_EQ(r.To, c.Expected.To) << c.Name;
    }
    const struct
    {
        const char *Text;
        int Amount;
    } amounts[] = {{"12", 12}, {" 7 ", 7}, {"-3", 0}, {"", 0}, {"ten", 0}};
    for (const auto &a : amounts)
        EXPECT_EQ(RelativePeriodAmount(a.Text), a.Amount) << a.Text;
}

class TableFilterTextsLanguageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Static because QTemporaryDir deletes its directory when destroyed, which for a plain
        // local would be before the first test runs.
        static QTemporaryDir dir;
        activateCalendarTestLanguage(dir, "994=Show the %s\n995=past|future\n904=a|b|days|months|years\n"
                                          "8841=Nothing\n8842=%d shown\n1925=Filtered\n");
    }
};

TEST_F(TableFilterTextsLanguageTest, DurationBar)
{
    // Direction 1 picks the second word of 995 and unit 0 the third of 904; the lead is the part
    // of 994 before its %s.
    const struct
    {
        TRelativePeriod Period;
        TDurationBarTexts Expected;
    } cases[] = {
        {{1, 30, 0}, {"Show the future", "future", true, "Show the ", "30", "days"}},
        {{0, 2, 2}, {"Show the past", "past", true, "Show the ", "2", "years"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DurationBarTexts(c.Period), c.Expected) << c.Expected.Lead.toStdString();
}

TEST_F(TableFilterTextsLanguageTest, FoundLabelAndFilterIndicator)
{
    // While loading, a count of 0 says nothing yet, so no label appears; a nonzero count is shown
    // at once.
    const struct
    {
        const char *Name;
        QString Search;
        bool Loading;
        int Count;
        TFoundLabel Expected;
    } cases[] = {
        {"no search", "", false, 3, {}},
        {"found", "lunch", false, 3, {true, false, "3 shown"}},
        {"nothing found", "lunch", false, 0, {true, true, "Nothing"}},
        {"rebuild without items yet", "lunch", true, 0, {}},
        {"rebuild with items", "lunch", true, 2, {true, false, "2 shown"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FoundLabel(c.Search, c.Loading, c.Count), c.Expected) << c.Name;

    const TFilterIndicator filtered{82, "Filtered"};
    EXPECT_EQ(FilterIndicator(false, false, false, false), (TFilterIndicator{11, {}}));
    EXPECT_EQ(FilterIndicator(true, false, false, false), filtered);
    EXPECT_EQ(FilterIndicator(false, true, false, false), filtered);
    EXPECT_EQ(FilterIndicator(false, false, true, false), filtered);
    EXPECT_EQ(FilterIndicator(false, false, false, true), filtered);
}

} // namespace
