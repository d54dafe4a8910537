/*
 * Checks how the table's search setting, duration box and range pickers behave. A menu position
 * gives a setting, the setting gives a field, and the field picks the event text a term is matched
 * against. The picker tests share one case type and compare the returned change with the range
 * expected after it; the Load flag only reports that loading is needed. Prompts and menus are
 * tested in a fixture that activates a small language first.
 */
#include "modules/calendar/core/table_search_rules.h"

#include "modules/calendar/core/calendar_dates.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

TDateTime tableSearchTestDate(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

TEST(TableSearchRulesTest, SearchFieldsAndMenu)
{
    // The order fixes the settings: the field at index i has setting -(i + 1) and menu position i
    // + 3. Field 211 at index 2 is therefore setting -3 at position 5, and moving it in the list
    // would change what a stored -3 means.
    EXPECT_EQ(TableSearchFields(), (QList<int>{204, 205, 211, 203, 207, 206, 299, 218}));
    const struct
    {
        int Position;
        int FindField;
        int Field;
    } entries[] = {{2, 0, 0},    {3, -1, 204}, {4, -2, 205}, {5, -3, 211}, {6, -4, 203},
                   {7, -5, 207}, {8, -6, 206}, {9, -7, 299}, {10, -8, 218}};
    for (const auto &e : entries) {
        EXPECT_EQ(TableSearchFindFieldOf(e.Position), e.FindField) << e.Position;
        EXPECT_EQ(TableSearchMenuPosition(e.FindField), e.Position) << e.Position;
        EXPECT_EQ(TableSearchField(e.FindField), e.Field) << e.Position;
    }
    // A setting no entry has searches everything and checks "all fields".
    for (int bad : {1, 5, -9, -100}) {
        EXPECT_EQ(TableSearchField(bad), 0) << bad;
        EXPECT_EQ(TableSearchMenuPosition(bad), TableSearchFirstEntry) << bad;
    }
}

TEST(TableSearchRulesTest, EventMatchesSearchTerm)
{
    // Field 208 is not among the searched fields; its text is here to show that an all-fields
    // search leaves it out.
    const QMap<int, QString> event{
        {204, QStringLiteral("14.05.2026 10:00")},
        {205, QStringLiteral("14.05.2026 11:30")},
        {211, QStringLiteral("Room Blue")},
        {203, QStringLiteral("Business")},
        {207, QStringLiteral("40%")},
        {206, QStringLiteral("Quarterly review")},
        {299, QStringLiteral("Work calendar")},
        {218, QStringLiteral("planning, budget")},
        {208, QStringLiteral("hidden notes text")},
    };
    // A term matches as part of a text, whatever the letter case: WORK CAL is found in "Work
    // calendar". A negative setting narrows the search to one field, -1 to 204 and -6 to 206.
    const struct
    {
        const char *Name;
        int FindField;
        const char *Term;
        bool Matches;
    } cases[] = {
        {"all fields: title", 0, "REVIEW", true},
        {"all fields: location", 0, "BLUE", true},
        {"all fields: tags", 0, "BUDGET", true},
        {"all fields: calendar", 0, "WORK CAL", true},
        {"all fields: end time", 0, "11:30", true},
        {"all fields: a field that is not searched", 0, "NOTES", false},
        {"all fields: nowhere", 0, "ZEBRA", false},
        {"lower-case term still matches", 0, "review", true},
        {"start only: its date", -1, "14.05", true},
        {"start only: the end's time is not searched", -1, "11:30", false},
        {"start only: the title is not searched", -1, "REVIEW", false},
        {"title only", -6, "QUARTERLY", true},
        {"title only: the location is not searched", -6, "BLUE", false},
        {"tags only", -8, "PLANNING", true},
        {"empty term matches", -3, "", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EventMatchesSearchTerm(event, c.FindField, QString::fromUtf8(c.Term)), c.Matches) << c.Name;

    // A field the event has no text for matches nothing but the empty term.
    EXPECT_FALSE(EventMatchesSearchTerm({}, -3, QStringLiteral("A")));
}

TEST(TableSearchRulesTest, AmountBox)
{
    // The week view's day count joins the day list at its numeric place, 10 between 7 and 14,
    // unless it is 0 or already there, as 7 is. Months and years ignore it.
    const struct
    {
        const char *Name;
        int Units;
        int WeekViewDays;
        QStringList Expected;
    } lists[] = {
        {"days with 10", 0, 10, {"7", "10", "14", "30", "90", "180", "360"}},
        {"days with 7", 0, 7, {"7", "14", "30", "90", "180", "360"}},
        {"days with 5 first", 0, 5, {"5", "7", "14", "30", "90", "180", "360"}},
        {"days with 400 last", 0, 400, {"7", "14", "30", "90", "180", "360", "400"}},
        {"days with 0", 0, 0, {"7", "14", "30", "90", "180", "360"}},
        {"months", 1, 10, {"1", "2", "3", "4", "6", "9", "12"}},
        {"years", 2, 10, {"1", "2", "3", "5", "10"}},
    };
    for (const auto &l : lists)
        EXPECT_EQ(TableDurationAmounts(l.Units, l.WeekViewDays), l.Expected) << l.Name;

    // Empty text steps up to 1 as if it were 0, and a step down stops at 0, also for a negative
    // number or a word.
    const struct
    {
        const char *Text;
        bool Up;
        const char *Expected;
    } steps[] = {{"0", true, "1"}, {"0", false, "0"}, {"30", false, "29"}, {"30", true, "31"},
                 {"", true, "1"},  {"x", false, "0"}, {"-4", false, "0"}};
    for (const auto &s : steps)
        EXPECT_EQ(TableDurationAmountStepped(QString::fromUtf8(s.Text), s.Up), QString::fromUtf8(s.Expected))
            << s.Text << (s.Up ? " up" : " down");

    // Codes 8 and 13 are Backspace and Return: the first passes so the text can be edited, the
    // second applies the amount. 0x0663 is a digit in Unicode but not one of 0 to 9, so a general
    // Unicode digit test would wrongly let it through.
    const struct
    {
        QChar C;
        TTableAmountChar Expected;
    } chars[] = {{QLatin1Char('0'), tacPasses},  {QLatin1Char('9'), tacPasses},
                 {QChar(8), tacPasses},          {QChar(13), tacApplies},
                 {QLatin1Char('a'), tacRefused}, {QLatin1Char('-'), tacRefused},
                 {QLatin1Char(' '), tacRefused}, {QChar(0x0663), tacRefused}};
    for (const auto &c : chars)
        EXPECT_EQ(TableDurationAmountChar(c.C), c.Expected) << int(c.C.unicode());

    // The first argument is the current type, the second the chosen one; choosing the current type
    // again gives 0.
    EXPECT_EQ(TableFilterTypeToggled(2, 2), 0);
    EXPECT_EQ(TableFilterTypeToggled(0, 2), 2);
    EXPECT_EQ(TableFilterTypeToggled(1, 2), 2);
    EXPECT_EQ(TableFilterTypeToggled(1, 1), 0);
    EXPECT_EQ(TableFilterTypeToggled(2, 1), 1);
}

// One change of a range picker and what it should give.
struct TableSearchPickerCase
{
    const char *Name;
    // From is the first day and To the day after the last, so a single day d is {d, d + 1}.
    TLoadedRange Range;
    bool Ticked;
    // May carry a time of day, which the resulting range must drop.
    TDateTime Shown;
    bool DroppedDown;
    bool Load;
    TLoadedRange Expected;
};

TEST(TableSearchRulesTest, FromPicker)
{
    const TDateTime may1 = tableSearchTestDate(2026, 5, 1);
    const TDateTime may10 = tableSearchTestDate(2026, 5, 10);
    const TDateTime jun1 = tableSearchTestDate(2026, 6, 1);
    const TDateTime jul1 = tableSearchTestDate(2026, 7, 1);
    // A removed lower limit is the value 1.0, so unticking a second time changes nothing and needs
    // no load. A start of 1 July lies past the end of 1 June, so the end moves to 2 July and one
    // day is left.
    const TableSearchPickerCase cases[] = {
        {"unticked removes the lower limit", {may1, jun1}, false, may10, false, true, {1.0, jun1}},
        {"unticked again keeps it removed", {1.0, jun1}, false, may10, false, false, {1.0, jun1}},
        {"ticked again takes the shown day", {1.0, jun1}, true, may10 + 0.4, false, true, {may10, jun1}},
        {"same day does nothing", {may10, jun1}, true, may10, false, false, {may10, jun1}},
        {"dropped down waits for the close-up", {may1, jun1}, true, may10, true, false, {may1, jun1}},
        {"start past the end moves the end", {may1, jun1}, true, jul1, false, true, {jul1, jul1 + 1}},
    };
    for (const auto &c : cases) {
        const TTableRangeChange r = TableFromPickerChanged(c.Range, c.Ticked, c.Shown, c.DroppedDown);
        EXPECT_EQ(r.Load, c.Load) << c.Name;
        EXPECT_EQ(r.Range, c.Expected) << c.Name;
        // Only a date limit sets the end picker's lowest date and is remembered.
        EXPECT_EQ(r.SetToLowest, c.Load && c.Ticked) << c.Name;
        EXPECT_EQ(r.StoreSettings, c.Load && c.Ticked) << c.Name;
    }
}

TEST(TableSearchRulesTest, ToPicker)
{
    const TDateTime may1 = tableSearchTestDate(2026, 5, 1);
    const TDateTime may10 = tableSearchTestDate(2026, 5, 10);
    const TDateTime jun1 = tableSearchTestDate(2026, 6, 1);
    // To is exclusive, so the day after the last calendar date still includes that date.
    const TDateTime unlimited = MaxCalendarDate() + 1;
    // Ticking adds one day to the shown one: 10 May gives a To of 11 May. With 0.7 of a day added
    // the result is the same, so nothing is loaded. A day beyond the last date stops at the
    // unlimited value.
    const TableSearchPickerCase cases[] = {
        {"unticked removes the upper limit", {may1, jun1}, false, may10, false, true, {may1, unlimited}},
        {"unticked again keeps it removed", {may1, unlimited}, false, may10, false, false, {may1, unlimited}},
        {"ticked again includes the shown day",
         {may1, unlimited},
         true,
         may10,
         false,
         true,
         {may1, may10 + 1}},
        {"same last day does nothing", {may1, may10 + 1}, true, may10 + 0.7, false, false, {may1, may10 + 1}},
        {"dropped down waits for the close-up", {may1, jun1}, true, may10, true, false, {may1, jun1}},
        {"end before the start moves the start", {may10, jun1}, true, may1, false, true, {may1, may1 + 1}},
        {"a shown day past the last date clamps",
         {may1, jun1},
         true,
         unlimited + 30,
         false,
         true,
         {may1, unlimited}},
    };
    for (const auto &c : cases) {
        const TTableRangeChange r = TableToPickerChanged(c.Range, c.Ticked, c.Shown, c.DroppedDown);
        EXPECT_EQ(r.Load, c.Load) << c.Name;
        EXPECT_EQ(r.Range, c.Expected) << c.Name;
        // Unlike the start picker, this one leaves the other picker's lowest date alone, even when
        // the start moves.
        EXPECT_FALSE(r.SetToLowest) << c.Name;
        EXPECT_EQ(r.StoreSettings, c.Load && c.Ticked) << c.Name;
    }
}

class TableSearchRulesLanguageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir dir;
        activateCalendarTestLanguage(dir, "209=Search in\n208=all fields\n1918=Start\n225=Tags\n"
                                          "904=a|b|days|months|years\n995=past|future\n");
    }
};

TEST_F(TableSearchRulesLanguageTest, PromptAndPeriodMenu)
{
    // A shortcut, when there is one, follows in angle brackets after two spaces. Setting 7 has no
    // entry, so its prompt falls back to all fields.
    EXPECT_EQ(TableSearchPrompt(0, QString()), QStringLiteral("Search in all fields"));
    EXPECT_EQ(TableSearchPrompt(-1, QStringLiteral("Ctrl+F")), QStringLiteral("Search in Start  <Ctrl+F>"));
    EXPECT_EQ(TableSearchPrompt(-8, QString()), QStringLiteral("Search in Tags"));
    EXPECT_EQ(TableSearchPrompt(7, QString()), QStringLiteral("Search in all fields"));

    // Tag 2 lists the units and marks the period's third value; tag 1 lists the directions and
    // marks its first. The first two entries of 904 are left out, which makes unit 0 days and unit
    // 1 months.
    const struct
    {
        const char *Name;
        int Tag;
        TRelativePeriod Period;
        TTableDurationMenu Expected;
    } menus[] = {
        {"units, months", 2, {1, 30, 1}, {{"days", "months", "years"}, 1}},
        {"units, days", 2, {1, 30, 0}, {{"days", "months", "years"}, 0}},
        {"direction, past", 1, {0, 30, 2}, {{"past", "future"}, 0}},
        {"direction, future", 1, {1, 30, 2}, {{"past", "future"}, 1}},
    };
    for (const auto &m : menus)
        EXPECT_EQ(TableDurationMenu(m.Tag, m.Period), m.Expected) << m.Name;
}

} // namespace
