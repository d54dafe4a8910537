// The trash window's decisions as tables: date sections from a fixed Thursday for either week
// start, the value sections' captions and remembered keys, the kind and Modified filters and the
// search over one column or all of them.

#include "modules/crossviews/core/trash_form_rules.h"

#include <QDate>
#include <QLocale>
#include <QMap>

#include <gtest/gtest.h>
#include <vector>

namespace {

using namespace TrashRules;
using qrvl::DateToDateTime;
using qrvl::EncodeDate;

// The expected captions are English words such as MONDAY and AUGUST, so each test runs under a
// fixed US English default locale. That default belongs to the whole process, and TearDown puts
// the system locale back so that later tests don't inherit it.
class TrashFormRulesTest : public ::testing::Test
{
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }
};

const QDate trtThursday(2026, 10, 15);

// Steps back a day at a time and returns Today itself when it already is the first day. For 15
// October 2026 that gives the 12th for a Monday start and the 11th for a Sunday start. Today must
// be a valid date: dayOfWeek() of an invalid one is 0, which equals no FirstDay, so the loop would
// not end.
QDate trtWeekStart(const QDate &Today, Qt::DayOfWeek FirstDay)
{
    QDate start = Today;
    while (start.dayOfWeek() != FirstDay)
        start = start.addDays(-1);
    return start;
}

struct DateSectionCase
{
    const char *Name;
    QDate Today;
    Qt::DayOfWeek FirstDay;
    QDate Day;
    // 0 and 1 are today and yesterday. The weekday sections are numbered by days back, so from a
    // Thursday Tuesday is 2, Monday 3 and Sunday 4. Last week is 7, and the older ranges follow up
    // to 14.
    int Section;
    const char *Caption;
};

TEST_F(TrashFormRulesTest, DaysFallIntoTheirSectionsForEitherWeekStart)
{
    // The same day can change section with the week start. Sunday the 11th is section 4 when the
    // week began that day, but 7 when the week began on Monday the 12th. 16 days back is 29
    // September, which lies in the week two before the current one for either start: 28 September
    // to 4 October, or 27 September to 3 October.
    const DateSectionCase cases[] = {
        {"today", trtThursday, Qt::Monday, trtThursday, 0, "TODAY"},
        {"today, week from Sunday", trtThursday, Qt::Sunday, trtThursday, 0, "TODAY"},
        {"yesterday", trtThursday, Qt::Monday, trtThursday.addDays(-1), 1, "YESTERDAY"},
        {"yesterday, week from Sunday", trtThursday, Qt::Sunday, trtThursday.addDays(-1), 1, "YESTERDAY"},
        {"Monday of this week", trtThursday, Qt::Monday, QDate(2026, 10, 12), 3, "MONDAY"},
        {"Monday, week from Sunday", trtThursday, Qt::Sunday, QDate(2026, 10, 12), 3, "MONDAY"},
        {"Tuesday", trtThursday, Qt::Monday, QDate(2026, 10, 13), 2, "TUESDAY"},
        {"Sunday within a week from Sunday", trtThursday, Qt::Sunday, QDate(2026, 10, 11), 4, "SUNDAY"},
        {"Sunday before a week from Monday", trtThursday, Qt::Monday, QDate(2026, 10, 11), 7, "LAST WEEK"},
        {"16 days ago", trtThursday, Qt::Monday, trtThursday.addDays(-16), 8, "TWO WEEKS AGO"},
        {"16 days ago, week from Sunday", trtThursday, Qt::Sunday, trtThursday.addDays(-16), 8,
         "TWO WEEKS AGO"},
        {"20 days ago", trtThursday, Qt::Monday, trtThursday.addDays(-20), 9, "THREE WEEKS AGO"},
        {"two months back", trtThursday, Qt::Monday, QDate(2026, 8, 20), 12, "AUGUST"},
        {"three months back", trtThursday, Qt::Monday, QDate(2026, 7, 2), 13, "JULY"},
        {"half a year ago", trtThursday, Qt::Monday, trtThursday.addMonths(-6), 14, "OLDER"},
        {"half a year ago, week from Sunday", trtThursday, Qt::Sunday, trtThursday.addMonths(-6), 14,
         "OLDER"},
        // A Monday as the week's first day leaves no weekday section before it.
        {"the day before a Monday", QDate(2026, 10, 12), Qt::Monday, QDate(2026, 10, 11), 1, "YESTERDAY"},
        {"two days before a Monday", QDate(2026, 10, 12), Qt::Monday, QDate(2026, 10, 10), 7, "LAST WEEK"},
    };
    for (const DateSectionCase &c : cases) {
        const TSectionBounds bounds =
            DateSectionBounds(DateToDateTime(c.Today), DateToDateTime(trtWeekStart(c.Today, c.FirstDay)));
        // A time of day late in the evening still counts as that day.
        const int section = DateSectionOf(bounds, DateToDateTime(c.Day) + 0.9);
        EXPECT_EQ(section, c.Section) << c.Name;
        // The caption needs today's date as well as the section, because weekday and month names
        // are relative: section 12 reads AUGUST only when seen from October.
        EXPECT_EQ(DateSectionCaption(section, DateToDateTime(c.Today)), QLatin1String(c.Caption)) << c.Name;
    }
}

struct GroupedCase
{
    bool InGroups;
    int SortField;
    bool Grouped;
    bool DateKind;
};

TEST_F(TrashFormRulesTest, SortingBySubjectTurnsTheSectionsOff)
{
    // The sign of the sort field makes no difference to the answers: 405 and -405 both turn the
    // sections off. The last row switches grouping off while sorting by a date field, so the field
    // still counts as a date kind although nothing is grouped.
    const GroupedCase cases[] = {
        {true, -404, true, true},  {true, 402, true, true},    {true, 403, true, true},
        {true, 405, false, false}, {true, -405, false, false}, {true, 406, true, false},
        {true, 401, true, false},  {true, 407, true, false},   {false, -404, false, true},
    };
    for (const GroupedCase &c : cases) {
        EXPECT_EQ(IsGrouped(c.InGroups, c.SortField), c.Grouped) << c.SortField << " " << c.InGroups;
        EXPECT_EQ(IsDateKind(SortFieldKind(c.SortField)), c.DateKind) << c.SortField;
    }
}

TEST_F(TrashFormRulesTest, ValueSectionsHaveCaptionsKeysAndCounts)
{
    // Surrounding blanks are dropped before the text is upper-cased, and a value of blanks alone
    // gets the NONE section instead of an empty caption.
    EXPECT_EQ(ValueSectionCaption(QStringLiteral("  Home/Recipes ")), QStringLiteral("HOME/RECIPES"));
    EXPECT_EQ(ValueSectionCaption(QStringLiteral("   ")), QStringLiteral("NONE"));
    // The key joins the kind number and the finished caption, so it holds the upper-cased text and
    // not the value as stored.
    EXPECT_EQ(ValueSectionKey(6, ValueSectionCaption(QStringLiteral("Work"))), QStringLiteral("6=WORK"));
    EXPECT_EQ(SectionCaptionWithCount(QStringLiteral("TODAY"), true, 3), QStringLiteral("TODAY (3)"));
    EXPECT_EQ(SectionCaptionWithCount(QStringLiteral("TODAY"), false, 3), QStringLiteral("TODAY"));

    // Each row is handed the text Garden, but only kind 6 may return it. Kind 1 answers from the
    // item type alone, with groups and note pages named after their module, and kind 7 from the
    // attachment flag alone.
    const struct
    {
        int Kind;
        TItemType Type;
        bool Attached;
        const char *Value;
    } values[] = {
        {1, itContGroup, false, "Contacts"},  {1, itNoteTab, false, "Notes"},
        {1, itTask, false, "Calendar"},       {1, itToDo, false, "To-dos"},
        {1, itPassGroup, false, "Passwords"}, {7, itNote, true, "With attachments"},
        {7, itNote, false, "No attachments"}, {6, itNote, true, "Garden"},
    };
    for (const auto &v : values)
        EXPECT_EQ(GroupValueText(v.Kind, v.Type, QStringLiteral("Garden"), v.Attached),
                  QLatin1String(v.Value))
            << v.Kind << " " << int(v.Type);
}

TEST_F(TrashFormRulesTest, CollapsedBitsAreSetAndClearedPerSection)
{
    // One int carries the collapsed state of the date sections, and 0 means none is collapsed.
    // Clearing section 8 must leave section 0 as it was, which is why two are set before one is
    // cleared.
    int bits = 0;
    bits = WithDateSectionCollapsed(bits, 8, true);
    bits = WithDateSectionCollapsed(bits, 0, true);
    EXPECT_TRUE(DateSectionCollapsed(bits, 8));
    EXPECT_TRUE(DateSectionCollapsed(bits, 0));
    EXPECT_FALSE(DateSectionCollapsed(bits, 1));
    bits = WithDateSectionCollapsed(bits, 8, false);
    EXPECT_FALSE(DateSectionCollapsed(bits, 8));
    EXPECT_TRUE(DateSectionCollapsed(bits, 0));
    EXPECT_TRUE(IsSectionKind(DateSectionKind + OlderSection));
    EXPECT_TRUE(IsSectionKind(ValueSectionKind));
    EXPECT_FALSE(IsSectionKind(0));
    // The date kinds run from DateSectionKind up to, but not including, DateSectionKind +
    // DateSectionCount. ValueSectionKind must not take that first number past the end, or this
    // check and the one for ValueSectionKind could not both hold.
    EXPECT_FALSE(IsSectionKind(DateSectionKind + DateSectionCount));
}

TEST_F(TrashFormRulesTest, GroupsAndPagesPassTheirModulesKindFilter)
{
    // An empty filter lets every type through. Otherwise the type is looked up under its module's
    // number, so a contact group passes {0}, a note page {2} and a password group {10}.
    const struct
    {
        QList<int> Filter;
        TItemType Type;
        bool Passes;
    } cases[] = {
        {{}, itPassGroup, true},   {{0}, itContGroup, true}, {{2}, itNoteTab, true},
        {{10}, itPassGroup, true}, {{0}, itNote, false},     {{2, 4}, itTask, false},
        {{2, 4}, itToDo, true},    {{3}, itTask, true},      {{10}, itContact, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassesKindFilter(c.Filter, c.Type), c.Passes) << int(c.Type);
}

TEST_F(TrashFormRulesTest, AKindClickKeepsTheLastKindAndAllKindsEmptyTheFilter)
{
    // The length of this list is how the rule knows that everything is ticked. Ticking 3 on top of
    // {0, 2, 4, 10} makes five of five, and the filter becomes empty again.
    const QList<int> all{0, 2, 3, 4, 10};
    const struct
    {
        const char *Name;
        QList<int> Filter;
        int Number;
        bool Tick;
        // Order matters here: a newly ticked kind goes to the end, so {4} plus 2 is {4, 2}.
        // Unticking the only kind left changes nothing, since an empty list would mean all kinds.
        QList<int> After;
    } cases[] = {
        {"untick from all", {}, 3, false, {0, 2, 4, 10}},      {"untick one of two", {2, 4}, 2, false, {4}},
        {"untick the last kind", {4}, 4, false, {4}},          {"tick one more", {4}, 2, true, {4, 2}},
        {"tick the last missing", {0, 2, 4, 10}, 3, true, {}},
    };
    for (const auto &c : cases) {
        // An empty filter shows every box ticked, so the click has to start from the full list.
        // Starting from the empty one, unticking 3 would have nothing to remove.
        QList<int> ticked = c.Filter.isEmpty() ? all : c.Filter;
        // As vectors: Qt compares an emptied list with an empty one by a memcmp given a null pointer.
        const QList<int> after = KindFilterAfterClick(c.Filter, c.Number, c.Tick, ticked, int(all.size()));
        EXPECT_EQ(std::vector<int>(after.cbegin(), after.cend()),
                  std::vector<int>(c.After.cbegin(), c.After.cend()))
            << c.Name;
    }
}

TEST_F(TrashFormRulesTest, TheModifiedFilterEndIsExclusive)
{
    const TDateTime from = DateToDateTime(QDate(2026, 10, 1));
    const TDateTime to = DateToDateTime(QDate(2026, 10, 10));
    // Two zeros mean no filter, so any date passes. The end is midnight at the start of 10
    // October, which makes the 9th the last day let in; 0.0001 of a day is about nine seconds
    // either side of a bound.
    const struct
    {
        TDateTime From, To, Changed;
        bool Passes;
    } cases[] = {
        {0, 0, 12345.5, true}, {from, to, from, true},      {from, to, to - 0.0001, true},
        {from, to, to, false}, {from, to, to + 0.5, false}, {from, to, from - 0.0001, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PassesModifiedFilter(c.From, c.To, c.Changed), c.Passes) << c.Changed;
}

TEST_F(TrashFormRulesTest, ModifiedMenuRangesAndTheTickedItem)
{
    const TDateTime today = DateToDateTime(trtThursday);
    // 14:24 on that day. The ranges below still begin and end at midnight, so the time of day must
    // be cut off first.
    const TDateTime now = today + 0.6;
    const struct
    {
        int Item;
        TDayRange Range;
    } cases[] = {
        {1, {today, today + 1}},
        {2, {today - 7, today + 1}},
        {3, {today - 30, today + 1}},
        {4, {EncodeDate(2026, 1, 1), today + 1}},
        {5, {EncodeDate(2025, 1, 1), EncodeDate(2026, 1, 1)}},
    };
    // Each range is checked both ways: the item yields the range, and the range leads back to the
    // item. A change to one function without the other leaves the menu with the wrong tick or
    // none.
    for (const auto &c : cases) {
        EXPECT_EQ(ModifiedMenuRange(c.Item, now), c.Range) << c.Item;
        EXPECT_EQ(ModifiedMenuItemOf(c.Range.From, c.Range.To, now), c.Item) << c.Item;
    }
    // 0 and -1 must stay apart: 0 is a range that fits no menu item, -1 is no range at all.
    EXPECT_EQ(ModifiedMenuItemOf(today - 3, today, now), 0) << "a custom range";
    EXPECT_EQ(ModifiedMenuItemOf(0, 0, now), -1) << "no filter";
}

TEST_F(TrashFormRulesTest, TheSearchLooksInTheChosenColumnOrInAllOfThem)
{
    // Each search word occurs in one column only, so a hit shows which column was read.
    const QMap<int, QString> columns{
        {401, QStringLiteral("kindword")},         {402, QStringLiteral("01/02/2026 10:00")},
        {403, QStringLiteral("03/04/2026 11:00")}, {404, QStringLiteral("05/06/2026 12:00")},
        {405, QStringLiteral("Garden plan")},      {406, QStringLiteral("Home/Ideas")},
        {407, QStringLiteral("photo.jpg")}};
    const auto text = [&](int Field) { return columns.value(Field); };
    // FindField -1 to -5 stand for columns 402 to 406, and 0 searches those five together. Columns
    // 401 and 407 are left out, so kindword and photo find nothing. Case is ignored, and NOT
    // rejects Garden plan because it also contains plan.
    const struct
    {
        const char *Query;
        int FindField;
        bool Matches;
    } cases[] = {
        {"garden", 0, true},
        {"garden", -4, true},
        {"garden", -5, false},
        {"ideas", 0, true},
        {"ideas", -5, true},
        {"ideas", -4, false},
        {"05/06", 0, true},
        {"05/06", -3, true},
        {"05/06", -1, false},
        {"01/02", -1, true},
        {"03/04", -2, true},
        {"photo", 0, false},
        {"kindword", 0, false},
        {"garden OR nothing", -4, true},
        {"garden NOT plan", 0, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MatchesSearch(QLatin1String(c.Query), c.FindField, text), c.Matches)
            << c.Query << " in " << c.FindField;
}

} // namespace
