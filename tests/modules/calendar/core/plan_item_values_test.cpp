/*
 * Checks how the facts of an event or to-do become the values a planner item shows, and how such
 * items are ordered. Most tests fill a TEventPlanFacts, pass it with the display settings through
 * PlanItemFromEventValues and compare single fields of the result, leaving the other facts at
 * their defaults. The ordering tests work on PlanItemOrderKey and PlanItemOrder directly. The two
 * halves meet in the manual index, which becomes ForcedOrder in an item and the first part of the
 * key in a comparison.
 */
#include "modules/calendar/core/plan_item_values.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace CalendarView;

namespace {

// The shift applies to a timed item that starts exactly at midnight. An all-day item keeps its
// start, and one millisecond past midnight is already left alone.
TEST(PlanItemValuesTest, MidnightStartIsShiftedOnlyForTimedItems)
{
    struct Case
    {
        const char *Name;
        TDateTime Start;
        bool AllDay;
        TDateTime Expected;
    };
    const TDateTime day = qrvl::EncodeDate(2024, 3, 4);
    // A TDateTime counts in days, so one millisecond is the fraction 1 / MSecsPerDay.
    const TDateTime oneMs = 1.0 / qrvl::MSecsPerDay;
    const Case cases[] = {
        {"timed at midnight", day, false, day + PlanMidnightShift},
        {"all-day at midnight", day, true, day},
        {"timed at noon", day + 0.5, false, day + 0.5},
        {"timed a millisecond after midnight", day + oneMs, false, day + oneMs},
    };
    for (const Case &c : cases) {
        TEventPlanFacts e;
        e.CalendarStartTime = c.Start;
        // The end lies at midnight too, and must come through unshifted even where the start is
        // moved.
        e.CalendarEndTime = day + 1;
        e.AllDay = c.AllDay;
        const TPlanItemValues p = PlanItemFromEventValues(e, {});
        EXPECT_EQ(p.StartTime, c.Expected) << c.Name;
        EXPECT_EQ(p.EndTime, day + 1) << c.Name;
        EXPECT_EQ(p.AllDayEvent, c.AllDay) << c.Name;
    }
    // The shift must keep the item inside its first day and not reach a full millisecond.
    EXPECT_GT(PlanMidnightShift, 0);
    EXPECT_LT(PlanMidnightShift, oneMs);
}

// The rows test both edges of each band. From 1 to 100 the icon equals 16 + Completion / 25 in
// whole numbers: 24 gives 16, 25 gives 17 and 100 gives 20. Zero has an icon of its own, 37, and
// -1 gives none.
TEST(PlanItemValuesTest, CompletionGivesOneIcon)
{
    const struct
    {
        int Completion;
        QList<int> Icons;
    } cases[] = {
        {-1, {}},   {0, {37}},  {1, {16}},  {10, {16}}, {24, {16}}, {25, {17}},
        {49, {17}}, {50, {18}}, {74, {18}}, {75, {19}}, {99, {19}}, {100, {20}},
    };
    for (const auto &c : cases) {
        TEventPlanFacts e;
        e.Completion = c.Completion;
        const TPlanItemValues p = PlanItemFromEventValues(e, {});
        EXPECT_EQ(p.Icons, c.Icons) << c.Completion;
        EXPECT_EQ(p.Completion, c.Completion);
    }
}

TEST(PlanItemValuesTest, IconsFollowTheFixedOrder)
{
    TEventPlanFacts e;
    e.SubscriptionCalendar = true;
    e.IsToDo = true;
    e.PriorityIcon = 5;
    e.Completion = 30;
    e.ReminderTime = 45000.25;
    e.HasAttachments = true;
    e.AccessIcon = 41;
    e.RecurrenceIcon = 0; // a recurrence icon may be index 0
    // Priority 5 and access 41 pass through as given, and completion 30 becomes 17. Index 0
    // appears twice as a real image, so the finished list must not be filtered for zeros.
    EXPECT_EQ(PlanItemFromEventValues(e, {}).Icons, (QList<int>{38, 22, 5, 17, 36, 0, 41, 0}));

    // Index 0 of priority and access means no icon.
    TEventPlanFacts plain;
    plain.PriorityIcon = 0;
    plain.AccessIcon = 0;
    // Recurrence marks "no icon" with -1 because 0 is a valid image there. The empty result also
    // proves that the untouched defaults, completion and reminder among them, add no icon.
    plain.RecurrenceIcon = -1;
    EXPECT_TRUE(PlanItemFromEventValues(plain, {}).Icons.isEmpty());
}

// The first setting rules events and the second to-dos; 0 takes the calendar's name and colour, 1
// those of the category. The chosen source is not replaced by the other: an uncoloured calendar
// gives an empty band although category 7 has a colour. An idCategory of 0 means no category, even
// when a name and colour are filled in.
TEST(PlanItemValuesTest, CategoryBandByDisplaySetting)
{
    struct Case
    {
        const char *Name;
        bool IsToDo;
        TPlanItemSettings Settings;
        quint32 CalendarColor;
        qint64 idCategory;
        quint32 CategoryColor;
        QList<TPlanCategory> Expected;
    };
    const TPlanCategory calendar{"Work", 0x00AA00};
    const TPlanCategory category{"Travel", 0x0000CC};
    const Case cases[] = {
        {"events by calendar", false, {0, 1, true}, 0x00AA00, 7, 0x0000CC, {calendar}},
        {"uncoloured calendar falls back to nothing", false, {0, 1, true}, PlanNoColor, 7, 0x0000CC, {}},
        {"events by category", false, {1, 1, true}, 0x00AA00, 7, 0x0000CC, {category}},
        {"no category", false, {1, 1, true}, 0x00AA00, 0, 0x0000CC, {}},
        {"uncoloured category", false, {1, 1, true}, 0x00AA00, 7, PlanNoColor, {}},
        {"to-dos follow their own setting", true, {1, 0, true}, 0x00AA00, 7, 0x0000CC, {calendar}},
        {"to-dos by category while events by calendar",
         true,
         {0, 1, true},
         0x00AA00,
         7,
         0x0000CC,
         {category}},
    };
    for (const Case &c : cases) {
        TEventPlanFacts e;
        e.IsToDo = c.IsToDo;
        e.CalendarName = calendar.Name;
        e.CalendarColor = c.CalendarColor;
        e.idCategory = c.idCategory;
        e.CategoryName = category.Name;
        e.CategoryColor = c.CategoryColor;
        EXPECT_EQ(PlanItemFromEventValues(e, c.Settings).Categories, c.Expected) << c.Name;
    }
}

// Busy needs Exclusive and an item that is not a to-do. The corner button shows image 1 when there
// is a location for the map and -1 otherwise.
TEST(PlanItemValuesTest, ItemFieldsFromTheEvent)
{
    struct Case
    {
        const char *Name;
        bool IsToDo;
        bool Exclusive;
        QString LocationForMap;
        bool AllDaySort;
        TPlanBusy Busy;
        int Corner;
        int ForcedOrder;
    };
    const Case cases[] = {
        {"exclusive event", false, true, "Main St 1", true, TPlanBusy::Busy, 1, 0},
        {"free event in manual order", false, false, "", false, TPlanBusy::Free, -1, 4},
        {"to-do is never busy", true, true, "", false, TPlanBusy::Free, -1, 4},
    };
    for (const Case &c : cases) {
        TEventPlanFacts e;
        e.IsToDo = c.IsToDo;
        e.Exclusive = c.Exclusive;
        e.LocationForMap = c.LocationForMap;
        // Comes out as ForcedOrder 4, or as 0 when the third setting is on, so that manual
        // positions lose their effect.
        e.Index = 4;
        e.SubjectHTML = "<b>Meeting</b>";
        e.Location = "Room 2";
        e.TextHTML = "notes";
        e.FullText = "Meeting\nRoom 2";
        e.ReadOnly = true;
        e.Color = 0x123456;
        const TPlanItemValues p = PlanItemFromEventValues(e, {1, 1, c.AllDaySort});
        EXPECT_EQ(p.BusyStatus, c.Busy) << c.Name;
        EXPECT_EQ(p.CornerButtonImageIndex, c.Corner) << c.Name;
        EXPECT_EQ(p.ForcedOrder, c.ForcedOrder) << c.Name;
        EXPECT_EQ(p.IsToDo, c.IsToDo) << c.Name;
        EXPECT_EQ(p.Title, e.SubjectHTML);
        EXPECT_EQ(p.Location, e.Location);
        EXPECT_EQ(p.Notes, e.TextHTML);
        EXPECT_EQ(p.Hint, e.FullText);
        EXPECT_TRUE(p.ReadOnly);
        EXPECT_EQ(p.Color, 0x123456u);
    }
}

struct PlanOrderItem
{
    QString Title;
    int Index;
};

// Passing 0 for each index under AllDaySort mirrors the ForcedOrder of 0 that items get with that
// setting, which leaves the title to decide.
QStringList planOrderSorted(const QList<PlanOrderItem> &Items, bool AllDaySort)
{
    struct Keyed
    {
        TPlanOrderKey Key;
        QString Title;
    };
    std::vector<Keyed> keyed;
    for (const PlanOrderItem &i : Items)
        keyed.push_back({PlanItemOrderKey(AllDaySort ? 0 : i.Index, i.Title), i.Title});
    // The test for less than zero gives false for equal keys, as std::sort requires. That sort
    // does not keep the order of equal items, so the titles in a list must differ by more than
    // case.
    std::sort(keyed.begin(), keyed.end(),
              [](const Keyed &a, const Keyed &b) { return PlanItemOrder(a.Key, b.Key) < 0; });
    QStringList titles;
    for (const Keyed &k : keyed)
        titles << k.Title;
    return titles;
}

// Titles compare without case and with numbers by value: "item 9" comes before "Item 10", though
// character by character 1 would precede 9. With the manual index, "apple pie" leads through its 0
// and "zebra" follows with 1; without it, "zebra" drops to the end.
TEST(PlanItemValuesTest, OrderByManualIndexThenTitle)
{
    const QList<PlanOrderItem> items = {
        {"zebra", 1}, {"Apple", 2}, {"banana", 2}, {"apple pie", 0}, {"Item 10", 3}, {"item 9", 3},
    };
    EXPECT_EQ(planOrderSorted(items, false),
              (QStringList{"apple pie", "zebra", "Apple", "banana", "item 9", "Item 10"}));
    EXPECT_EQ(planOrderSorted(items, true),
              (QStringList{"Apple", "apple pie", "banana", "item 9", "Item 10", "zebra"}));
}

TEST(PlanItemValuesTest, OrderComparesBothWays)
{
    const TPlanOrderKey a = PlanItemOrderKey(0, "alpha");
    const TPlanOrderKey b = PlanItemOrderKey(0, "ALPHA");
    const TPlanOrderKey c = PlanItemOrderKey(0, "beta");
    // The index is compared before the title and may be negative, so "zulu" at -1 goes ahead of
    // "alpha" at 0.
    const TPlanOrderKey early = PlanItemOrderKey(-1, "zulu");
    EXPECT_EQ(PlanItemOrder(a, b), 0);
    EXPECT_EQ(PlanItemOrder(a, c), -1);
    // Swapping the arguments must flip the sign, otherwise the sort would see contradicting
    // answers for one pair.
    EXPECT_EQ(PlanItemOrder(c, a), 1);
    EXPECT_EQ(PlanItemOrder(early, a), -1);
    EXPECT_EQ(PlanItemOrder(a, early), 1);
}

} // namespace
