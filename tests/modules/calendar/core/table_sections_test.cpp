/*
 * Checks how events are sorted into the date sections of a calendar table, from the day arithmetic
 * up to the section rows on screen. A day and a week setting give the boundary days, those days
 * with an event's start and completion give a section kind, and the kinds of the rows give the
 * grouping. The kind number ties the parts together: it is the bit in the collapsed mask, the
 * offset in the row kind and the key to the caption. Hand-worked tables cover the edges, while a
 * sweep over many days and a random comparison cover combinations that tables would miss.
 */
#include "modules/calendar/core/table_sections.h"

#include "modules/calendar/core/calendar_dates.h"

#include "calendar_test_language.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace CalendarView;

namespace {

// Adds the time to the day number as a fraction of a day, so noon lies 0.5 past midnight. Without
// a time the result is midnight, the form that the expected boundary days need.
TDateTime sectionsDate(int y, int m, int d, int hour = 0, int minute = 0)
{
    return qrvl::EncodeDate(y, m, d) + qrvl::EncodeTime(hour, minute);
}

// The expected values are, in order, the day itself without its time, the first day of its week,
// the first of the next month and the first of the month after that. Wednesday 13 March 2024 at
// 15:30 gives 13 March, 11 March, 1 April and 1 May.
TEST(TableSectionsTest, DaysOfToday)
{
    const struct
    {
        const char *Name;
        TDateTime Today;
        // 0 starts the week on Monday and 6 on Sunday. Sunday 17 March 2024 therefore belongs to
        // the week of 11 March in one case and begins its own week in another.
        int FirstDay;
        TTableSectionDays Expected;
    } cases[] = {
        {"Wednesday, Monday weeks",
         sectionsDate(2024, 3, 13, 15, 30),
         0,
         {sectionsDate(2024, 3, 13), sectionsDate(2024, 3, 11), sectionsDate(2024, 4, 1),
          sectionsDate(2024, 5, 1)}},
        {"Sunday, Monday weeks",
         sectionsDate(2024, 3, 17),
         0,
         {sectionsDate(2024, 3, 17), sectionsDate(2024, 3, 11), sectionsDate(2024, 4, 1),
          sectionsDate(2024, 5, 1)}},
        {"Sunday, Sunday weeks",
         sectionsDate(2024, 3, 17),
         6,
         {sectionsDate(2024, 3, 17), sectionsDate(2024, 3, 17), sectionsDate(2024, 4, 1),
          sectionsDate(2024, 5, 1)}},
        {"31 January into a short February",
         sectionsDate(2023, 1, 31, 8),
         0,
         {sectionsDate(2023, 1, 31), sectionsDate(2023, 1, 30), sectionsDate(2023, 2, 1),
          sectionsDate(2023, 3, 1)}},
        {"December into the next year",
         sectionsDate(2024, 12, 20),
         0,
         {sectionsDate(2024, 12, 20), sectionsDate(2024, 12, 16), sectionsDate(2025, 1, 1),
          sectionsDate(2025, 2, 1)}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TableSectionDays(c.Today, c.FirstDay), c.Expected) << c.Name;
}

// Ranges overlap, so the expected kinds follow a precedence: completion comes first, then a
// missing date, then the start against today, tomorrow, this week, next week and the month
// boundaries. Monday 18 March seen from Sunday the 17th lies in next week, yet it is expected as
// tomorrow.
TEST(TableSectionsTest, KindOfAnEvent)
{
    struct Case
    {
        const char *Name;
        TDateTime Today;
        int FirstDay;
        // 0 means that the event has no date.
        TDateTime Start;
        // 100 is complete; the values -1, 0, 50 and 99 used here count as open. 101 is neither,
        // and gives tskNone even with a start of today.
        int Completion;
        int Expected;
    };
    // Wednesday 13 March 2024: the week runs 11 to 17 March, next week 18 to 24.
    const TDateTime wed = sectionsDate(2024, 3, 13, 10);
    // Sunday 17 March 2024 with Monday weeks: the day after tomorrow is already next week.
    const TDateTime sun = sectionsDate(2024, 3, 17, 22);
    // Monday 29 April 2024: W + 14 (13 May) lies past the next month's first day, a Wednesday.
    const TDateTime lateMon = sectionsDate(2024, 4, 29, 9);
    // W is the first day of the current week. For 13 March with Sunday weeks W is 10 March, so 17
    // March equals W + 7 and is next week, while Monday weeks still count it as this week. For 29
    // April W is the 29th itself, so 1 May lies before W + 7 (6 May) and is this week although it
    // is in the next month.
    const Case cases[] = {
        {"started yesterday, open", wed, 0, sectionsDate(2024, 3, 12, 23, 59), -1, tskOverdue},
        {"started last year", wed, 0, sectionsDate(2023, 6, 1), 50, tskOverdue},
        {"today at midnight", wed, 0, sectionsDate(2024, 3, 13), 0, tskToday},
        {"today before now", wed, 0, sectionsDate(2024, 3, 13, 8), -1, tskToday},
        {"today late", wed, 0, sectionsDate(2024, 3, 13, 23, 59), 99, tskToday},
        {"tomorrow at midnight", wed, 0, sectionsDate(2024, 3, 14), -1, tskTomorrow},
        {"tomorrow late", wed, 0, sectionsDate(2024, 3, 14, 23, 59), -1, tskTomorrow},
        {"day after tomorrow", wed, 0, sectionsDate(2024, 3, 15), -1, tskThisWeek},
        {"last day of the week", wed, 0, sectionsDate(2024, 3, 17, 23, 59), -1, tskThisWeek},
        {"next week's first day", wed, 0, sectionsDate(2024, 3, 18), -1, tskNextWeek},
        {"next week's last day", wed, 0, sectionsDate(2024, 3, 24, 12), -1, tskNextWeek},
        {"from W + 14", wed, 0, sectionsDate(2024, 3, 25), -1, tskLaterThisMonth},
        {"end of the month", wed, 0, sectionsDate(2024, 3, 31, 23, 59), -1, tskLaterThisMonth},
        {"next month's first day", wed, 0, sectionsDate(2024, 4, 1), -1, tskNextMonth},
        {"next month's last day", wed, 0, sectionsDate(2024, 4, 30, 23), -1, tskNextMonth},
        {"month after next", wed, 0, sectionsDate(2024, 5, 1), -1, tskLater},
        {"far ahead", wed, 0, sectionsDate(2030, 1, 1), 0, tskLater},
        {"Sunday weeks move this week on", wed, 6, sectionsDate(2024, 3, 17), -1, tskNextWeek},
        {"Sunday: day after tomorrow is next week", sun, 0, sectionsDate(2024, 3, 19), -1, tskNextWeek},
        {"Sunday: next week ends", sun, 0, sectionsDate(2024, 3, 24, 23), -1, tskNextWeek},
        {"Sunday: tomorrow", sun, 0, sectionsDate(2024, 3, 18, 9), -1, tskTomorrow},
        {"next month before W + 14 is this week", lateMon, 0, sectionsDate(2024, 5, 1), -1, tskThisWeek},
        {"next month before W + 14 is next week", lateMon, 0, sectionsDate(2024, 5, 12, 23), -1, tskNextWeek},
        {"next month from W + 14", lateMon, 0, sectionsDate(2024, 5, 13), -1, tskNextMonth},
        {"rest of this month is tomorrow", lateMon, 0, sectionsDate(2024, 4, 30), -1, tskTomorrow},
        {"no date, no completion", wed, 0, 0, -1, tskNoDate},
        {"no date, half done", wed, 0, 0, 50, tskNoDate},
        {"completed in the past", wed, 0, sectionsDate(2024, 3, 1), 100, tskCompleted},
        {"completed today", wed, 0, sectionsDate(2024, 3, 13, 10), 100, tskCompleted},
        {"completed later", wed, 0, sectionsDate(2024, 8, 1), 100, tskCompleted},
        {"completed without a date", wed, 0, 0, 100, tskCompleted},
        {"completion beyond 100", wed, 0, sectionsDate(2024, 3, 13), 101, tskNone},
    };
    for (const Case &c : cases) {
        const TTableSectionDays days = TableSectionDays(c.Today, c.FirstDay);
        EXPECT_EQ(SectionKindOf(c.Start, c.Completion, days), c.Expected) << c.Name;
        // Goes one past the valid kinds at either end. The k >= 0 part keeps the expectation false
        // for -1 even in the row whose expected kind is tskNone.
        for (int k = -1; k <= TableSectionKindCount; ++k)
            EXPECT_EQ(EventFallsInSectionKind(c.Start, c.Completion, days, k), k >= 0 && k == c.Expected)
                << c.Name << ", kind " << k;
    }
}

// Every dated, undated, open and complete event over many todays and both week settings falls in
// exactly one rule, and that rule is the kind the chain gives.
TEST(TableSectionsTest, KindsAreDisjointAndCoverEveryEvent)
{
    // The sweep runs from 1 December 2023 to 2 February 2025, so it passes two year changes and
    // the 29 days of February 2024.
    const TDateTime first = sectionsDate(2023, 12, 1);
    const int completions[] = {-1, 0, 99, 100};
    for (int day = 0; day < 430; ++day) {
        // Moves the start of the week, so that W + 7 and W + 14 fall on different sides of the
        // month boundaries for the same today.
        for (const int firstDay : {0, 2, 6}) {
            // 0.4 of a day is 9:36, so the boundary days come out right only if the time of today
            // is dropped.
            const TDateTime today = first + day + 0.4;
            const TTableSectionDays days = TableSectionDays(today, firstDay);
            int seenKinds = 0;
            // Reaches from 4 days before today to 70 days after it. The first of the month after
            // next is at most 62 days away, as from 1 July to 1 September, so the upper end always
            // gets into tskLater.
            for (int half = -8; half <= 140; ++half) {
                // Starts on the half day and a minute before it, to catch each edge from both sides.
                for (const TDateTime start : {WholeDay(today) + half * 0.5,
                                              WholeDay(today) + half * 0.5 - 1.0 / qrvl::MinutesPerDay}) {
                    for (const int c : completions) {
                        // The rules are asked one by one and counted, because SectionKindOf
                        // returns a single kind and could not reveal two rules that accept the
                        // same event, or none.
                        int holding = 0;
                        int held = tskNone;
                        for (int k = 0; k < TableSectionKindCount; ++k)
                            if (EventFallsInSectionKind(start, c, days, k)) {
                                ++holding;
                                held = k;
                            }
                        // ASSERT rather than EXPECT: a broken rule would otherwise repeat its
                        // failure for a great many combinations.
                        ASSERT_EQ(holding, 1)
                            << "today " << today << " start " << start << " completion " << c;
                        ASSERT_EQ(SectionKindOf(start, c, days), held)
                            << "today " << today << " start " << start;
                        // Collects one bit for each kind met under this today and week setting;
                        // the checks after the sweep read it.
                        seenKinds |= 1 << held;
                    }
                }
            }
            // Kind 8 only comes from undated events; every dated kind but the ones that can be
            // empty (this week, later this month) is met within the swept range.
            const int alwaysMet = (1 << tskOverdue) | (1 << tskToday) | (1 << tskTomorrow) |
                                  (1 << tskNextWeek) | (1 << tskNextMonth) | (1 << tskLater) |
                                  (1 << tskCompleted);
            ASSERT_EQ(seenKinds & alwaysMet, alwaysMet) << "today " << today;
            // The earliest start is in late November 2023, so no start here is 0, the value for an
            // undated event.
            ASSERT_EQ(seenKinds & (1 << tskNoDate), 0);
            // A Sunday with Monday weeks leaves this week empty.
            if (firstDay == 0 && WeekDayPosition(today, 0) == 7) {
                // On that Sunday W + 7 is already tomorrow, so the days after tomorrow begin
                // inside next week and nothing is left for this week.
                ASSERT_EQ(seenKinds & (1 << tskThisWeek), 0) << "today " << today;
            }
            // W + 14 at or after the next month's first day leaves later this month empty.
            if (days.WeekStart + 14 >= days.NextMonth) {
                // For 29 April 2024 with Monday weeks W + 14 is 13 May, past 1 May. Next week then
                // runs over the month's end and no day of April remains.
                ASSERT_EQ(seenKinds & (1 << tskLaterThisMonth), 0) << "today " << today;
            }
        }
    }
    // The sweep has no undated events, so they are checked separately. Any boundary days will do,
    // since a start of 0 is not compared with them.
    const TTableSectionDays days = TableSectionDays(first, 0);
    for (const int c : {-1, 0, 99})
        EXPECT_EQ(SectionKindOf(0, c, days), tskNoDate);
    // Completion outranks the missing date, so a finished event without a date goes to the
    // completed section.
    EXPECT_EQ(SectionKindOf(0, 100, days), tskCompleted);
}

// A section row carries 100 plus its kind, so 100 to 109 are section rows. The values 99 and 110
// test both edges, and the others stand for rows that are not sections.
TEST(TableSectionsTest, RowKinds)
{
    const struct
    {
        int RowKind;
        int Kind;
    } cases[] = {{100, tskOverdue}, {108, tskNoDate}, {109, tskCompleted}, {99, tskNone},
                 {110, tskNone},    {0, tskNone},     {1, tskNone},        {200, tskNone}};
    for (const auto &c : cases)
        EXPECT_EQ(SectionKindOfRow(c.RowKind), c.Kind) << c.RowKind;
    // The two conversions must undo each other for every kind, or a row would be read back as a
    // different section.
    for (int k = 0; k < TableSectionKindCount; ++k)
        EXPECT_EQ(SectionKindOfRow(SectionRowKind(k)), k);
    // A kind outside the range gives -1, which lies outside 100 to 109 and so can't be taken for a
    // section row.
    EXPECT_EQ(SectionRowKind(tskNone), -1);
    EXPECT_EQ(SectionRowKind(10), -1);
}

// Bit k of the mask is set while kind k is collapsed. Next week is kind 4, so collapsing it in an
// empty mask gives 16, and expanding it in 16 | 1 | 512 leaves 1 | 512. Bits that belong to no
// kind must survive a write.
TEST(TableSectionsTest, CollapsedMask)
{
    const struct
    {
        const char *Name;
        int Mask;
        int Kind;
        bool Collapsed;
        int Expected;
    } writes[] = {
        {"collapse next week", 0, tskNextWeek, true, 16},
        {"expand next week clears bit 4 only", 16 | 1 | 512, tskNextWeek, false, 1 | 512},
        {"collapse again keeps the mask", 16, tskNextWeek, true, 16},
        {"expand an expanded kind", 2, tskOverdue, false, 2},
        {"collapse completed", 0, tskCompleted, true, 512},
        {"unknown bits kept", 1 << 12, tskToday, true, (1 << 12) | 2},
        {"kind outside leaves the mask", 5, 10, true, 5},
        {"negative kind leaves the mask", 5, -1, false, 5},
        {"kind far outside", 5, 40, true, 5},
    };
    for (const auto &w : writes)
        EXPECT_EQ(SetSectionKindCollapsed(w.Mask, w.Kind, w.Collapsed), w.Expected) << w.Name;

    // Includes negative kinds and kinds from 32 up, where shifting an int by the kind would be
    // undefined. The range therefore has to be tested before the shift, and such kinds read as
    // expanded.
    for (int k = -2; k < 40; ++k) {
        const int mask = SetSectionKindCollapsed(0, k, true);
        const bool inRange = k >= 0 && k < TableSectionKindCount;
        EXPECT_EQ(SectionKindCollapsed(mask, k), inRange) << k;
        // -1 has every bit set, so this shows that expanding clears the bit of k whatever else the
        // mask holds.
        EXPECT_FALSE(SectionKindCollapsed(SetSectionKindCollapsed(-1, k, false), k)) << k;
        // Even with every bit set, a kind outside the range must not read as collapsed.
        EXPECT_EQ(SectionKindCollapsed(-1, k), inRange) << k;
        for (int other = 0; other < TableSectionKindCount; ++other)
            if (other != k) {
                // For a k outside the range the mask stays 0, so this also shows that such a write
                // collapses no real kind.
                EXPECT_FALSE(SectionKindCollapsed(mask, other)) << k << " " << other;
            }
    }
}

class TableSectionsCaptionTest : public ::testing::Test
{
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests share one
    // language setup.
    static void SetUpTestSuite()
    {
        // Static, because a QTemporaryDir removes its folder when destroyed; a plain local would
        // take the folder away before the tests run.
        static QTemporaryDir dir;
        // The pieces are split at the bars and counted from 0, so Today is piece 1 and Overdue
        // piece 11. p0 and p8 are fillers: kinds 0 and 8 take pieces 11 and 10, and a lookup by
        // bare kind number would show a filler. The last two bytes are a lower-case a with umlaut
        // in UTF-8.
        activateCalendarTestLanguage(dir, "1962=p0|Today|Tomorrow|This week|Next week|Later this month|"
                                          "Next month|Later|p8|Completed|No date|Overdue \xc3\xa4\n");
    }
};

// Captions are in upper case, including the letter outside ASCII, and a collapsed section adds its
// row count in brackets. Kinds outside the range give an empty text, without a count even when
// collapsed.
TEST_F(TableSectionsCaptionTest, Captions)
{
    const struct
    {
        int Kind;
        bool Collapsed;
        int Rows;
        QString Expected;
    } cases[] = {
        {tskOverdue, false, 3, QStringLiteral(u"OVERDUE \u00c4")},
        {tskOverdue, true, 3, QStringLiteral(u"OVERDUE \u00c4 (3)")},
        {tskToday, false, 1, "TODAY"},
        {tskTomorrow, false, 1, "TOMORROW"},
        {tskThisWeek, false, 1, "THIS WEEK"},
        {tskNextWeek, true, 12, "NEXT WEEK (12)"},
        {tskLaterThisMonth, false, 1, "LATER THIS MONTH"},
        {tskNextMonth, false, 1, "NEXT MONTH"},
        {tskLater, true, 1, "LATER (1)"},
        {tskNoDate, false, 1, "NO DATE"},
        {tskCompleted, true, 250, "COMPLETED (250)"},
        {tskNone, false, 1, ""},
        {10, true, 1, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SectionCaption(c.Kind, c.Collapsed, c.Rows), c.Expected) << c.Kind;
    // Only three kinds need a check of their own here, as the captions above already show the
    // pieces of the others by their text.
    EXPECT_EQ(SectionCaptionPiece(tskOverdue), 11);
    EXPECT_EQ(SectionCaptionPiece(tskNoDate), 10);
    EXPECT_EQ(SectionCaptionPiece(tskCompleted), 9);
    EXPECT_EQ(SectionCaptionPiece(tskNone), -1);
}

// ---- grouping

TTableSectionRow sectionsEvent(int Kind)
{
    // The second member is the AddNew flag, so this is an ordinary event row.
    return {Kind, false};
}

// Has no kind and is flagged as the add-new row, so grouping must leave it outside the sections.
const TTableSectionRow sectionsAddNew{tskNone, true};

// The gathering as the table once did it on its tree: kind by kind, each matching row moved to
// the end of its section and the walk started again from the first row.
TTableSectionGrouping sectionsGatherByRestart(const QList<TTableSectionRow> &Rows, bool Grouped)
{
    // A node is either a table row, with Row set and no children, or a section, with Row left at
    // -1 and the rows moved into it as Children.
    struct Node
    {
        int Row = -1;
        int Section = tskNone;
        QList<int> Children;
    };
    QList<Node> root;
    for (int i = 0; i < Rows.size(); ++i)
        root.append({i, tskNone, {}});
    // A table with one row is not grouped, and the add-new row counts: add-new plus one event
    // makes two rows and does get a section.
    if (Grouped && Rows.size() > 1) {
        // Leaves out 8, the kind of undated events. They never move, and so end up unsectioned
        // ahead of the sections.
        for (const int k : {0, 1, 2, 3, 4, 5, 6, 7, 9}) {
            // Index of the section in root, or -1 until the first match, so a kind without rows
            // creates no section.
            int section = -1;
            bool moved = true;
            while (moved) {
                moved = false;
                for (int i = 0; i < root.size() && !moved; ++i) {
                    // A copy, not a reference: appending to root and removing from it below may
                    // move or destroy the element while node.Row is still needed.
                    const Node node = root[i];
                    // Rows inside sections are below their own section and never match another.
                    if (node.Row < 0 || Rows[node.Row].AddNew || Rows[node.Row].Kind != k)
                        continue;
                    if (section < 0) {
                        root.append({-1, k, {}});
                        section = root.size() - 1;
                    }
                    root[section].Children.append(node.Row);
                    root.removeAt(i);
                    // Sections are appended behind the remaining rows, so the removed row stood
                    // before its section and the index drops by one. With rows of kinds 9 and 0,
                    // kind 0 puts its section at index 2; removing row 1 shifts it to 1.
                    --section;
                    moved = true;
                }
            }
        }
    }
    // Splits the walked list back into rows that stayed and sections, each in the order in which
    // it stands in root.
    TTableSectionGrouping result;
    for (const Node &node : root) {
        if (node.Row >= 0)
            result.Unsectioned.append(node.Row);
        else
            result.Sections.append({node.Section, node.Children});
    }
    return result;
}

// Row numbers in the expected values are positions in the input list. In the nine-row case the
// add-new row 0 and the undated rows 3 and 6 stay, and the sections follow in kind order, each
// keeping the input order of its rows.
TEST(TableSectionsGroupingTest, Cases)
{
    struct Case
    {
        const char *Name;
        QList<TTableSectionRow> Rows;
        bool Grouped;
        TTableSectionGrouping Expected;
    };
    const Case cases[] = {
        {"empty table", {}, true, {}},
        {"a lone event stays unsectioned", {sectionsEvent(tskToday)}, true, {{0}, {}}},
        {"a lone add-new row", {sectionsAddNew}, true, {{0}, {}}},
        {"add-new row and one event make two rows",
         {sectionsAddNew, sectionsEvent(tskToday)},
         true,
         {{0}, {{tskToday, {1}}}}},
        {"grouping off",
         {sectionsAddNew, sectionsEvent(tskLater), sectionsEvent(tskOverdue)},
         false,
         {{0, 1, 2}, {}}},
        {"all complete: one section",
         {sectionsEvent(tskCompleted), sectionsEvent(tskCompleted), sectionsEvent(tskCompleted)},
         true,
         {{}, {{tskCompleted, {0, 1, 2}}}}},
        {"kinds in kind order, rows in their old order, undated rows ahead",
         {sectionsAddNew, sectionsEvent(tskCompleted), sectionsEvent(tskLater), sectionsEvent(tskNoDate),
          sectionsEvent(tskOverdue), sectionsEvent(tskLater), sectionsEvent(tskNoDate),
          sectionsEvent(tskOverdue), sectionsEvent(tskNextWeek)},
         true,
         {{0, 3, 6}, {{tskOverdue, {4, 7}}, {tskNextWeek, {8}}, {tskLater, {2, 5}}, {tskCompleted, {1}}}}},
        {"rows of no kind stay",
         {sectionsEvent(tskNone), sectionsEvent(tskToday), sectionsEvent(42)},
         true,
         {{0, 2}, {{tskToday, {1}}}}},
        {"an add-new row keeps its place among the rows that stay",
         {sectionsEvent(tskNoDate), sectionsAddNew, sectionsEvent(tskToday)},
         true,
         {{0, 1}, {{tskToday, {2}}}}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TableSectionGrouping(c.Rows, c.Grouped), c.Expected) << c.Name;
        // Holds the slow gathering to the same hand-written results, so that it can serve as the
        // reference in the random test.
        EXPECT_EQ(sectionsGatherByRestart(c.Rows, c.Grouped), c.Expected) << c.Name << " (restart walk)";
    }
}

TEST(TableSectionsGroupingTest, SameOrderAsGatheringByRestart)
{
    // The fixed seed repeats the same engine output on each run, so a failing round can be
    // reproduced.
    std::mt19937 random(1962);
    // Starts at -1 so that rows without a section kind are mixed in.
    std::uniform_int_distribution<int> kindOf(-1, TableSectionKindCount - 1);
    // Small sizes matter too: tables of no rows or one row take the ungrouped path.
    std::uniform_int_distribution<int> sizeOf(0, 40);
    std::bernoulli_distribution addNewFirst(0.7);
    for (int round = 0; round < 500; ++round) {
        QList<TTableSectionRow> rows;
        if (addNewFirst(random))
            rows.append(sectionsAddNew);
        const int n = sizeOf(random);
        for (int i = 0; i < n; ++i)
            rows.append(sectionsEvent(kindOf(random)));
        const TTableSectionGrouping grouped = TableSectionGrouping(rows, true);
        ASSERT_EQ(grouped, sectionsGatherByRestart(rows, true)) << "round " << round;
        // Every row appears exactly once.
        QList<int> seen = grouped.Unsectioned;
        for (const TTableSection &s : grouped.Sections) {
            // A section exists only because some row needed it, so an empty one is an error.
            ASSERT_FALSE(s.Rows.isEmpty());
            seen += s.Rows;
        }
        // After sorting, the row numbers must read 0, 1, 2 and so on; a lost row shows in the size
        // and a doubled one breaks the sequence.
        std::sort(seen.begin(), seen.end());
        ASSERT_EQ(seen.size(), rows.size());
        for (int i = 0; i < seen.size(); ++i)
            ASSERT_EQ(seen[i], i);
    }
}

// ---- geometry

TEST(TableSectionsGeometryTest, RowLayout)
{
    const struct
    {
        const char *Name;
        QRect Row;
        bool Expanded;
        bool Tahoma;
        int Ppi;
        // The first rectangle is given by width and keeps the right edge of the row: 24 + 476 is
        // 500. The last is given by two corners, both of which belong to a QRect, so (7, 43) to
        // (23, 59) covers 17 by 17 pixels. The point lies one pixel lower when expanded, 45
        // against 44 and, at 144 dpi, 106 against 105.
        TSectionRowLayout Expected;
    } cases[] = {
        {"expanded at 96 dpi",
         QRect(0, 40, 500, 24),
         true,
         false,
         96,
         {QRect(24, 40, 476, 19), QPoint(6, 45), QRect(QPoint(7, 43), QPoint(23, 59))}},
        {"collapsed at 96 dpi",
         QRect(0, 40, 500, 24),
         false,
         false,
         96,
         {QRect(24, 40, 476, 19), QPoint(6, 44), QRect(QPoint(7, 43), QPoint(23, 59))}},
        {"Tahoma at 96 dpi moves nothing",
         QRect(0, 40, 500, 24),
         true,
         true,
         96,
         {QRect(24, 40, 476, 19), QPoint(6, 45), QRect(QPoint(7, 43), QPoint(23, 59))}},
        // 144 dpi: halves round to even, 22.5 to 22 and 7.5 to 8.
        {"expanded at 144 dpi",
         QRect(10, 100, 400, 36),
         true,
         false,
         144,
         {QRect(39, 100, 371, 28), QPoint(17, 106), QRect(QPoint(13, 104), QPoint(37, 128))}},
        {"collapsed at 144 dpi",
         QRect(10, 100, 400, 36),
         false,
         false,
         144,
         {QRect(39, 100, 371, 28), QPoint(17, 105), QRect(QPoint(13, 104), QPoint(37, 128))}},
        {"Tahoma at 144 dpi sits a pixel lower",
         QRect(10, 100, 400, 36),
         true,
         true,
         144,
         {QRect(39, 100, 371, 28), QPoint(17, 107), QRect(QPoint(13, 104), QPoint(37, 128))}},
        // 120 dpi: 12.5 rounds to 12.
        {"collapsed at 120 dpi",
         QRect(0, 0, 300, 30),
         false,
         false,
         120,
         {QRect(26, 0, 274, 24), QPoint(6, 5), QRect(QPoint(5, 4), QPoint(25, 24))}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SectionRowLayout(c.Row, c.Expanded, c.Tahoma, c.Ppi), c.Expected) << c.Name;
}

TEST(TableSectionsGeometryTest, GlyphBoxImageAndHeight)
{
    // No resolution is passed, and the hits below fit the box expected at 96 dpi.
    const QRect box = SectionRowLayout(QRect(0, 40, 500, 24), true, false).GlyphBox;
    // Both corners count as hits, so x = 23 is inside and x = 24 is the first miss on the right.
    const struct
    {
        QPoint Mouse;
        bool Hit;
    } hits[] = {{{7, 43}, true},  {{23, 59}, true},  {{15, 50}, true},  {{24, 50}, false},
                {{6, 50}, false}, {{10, 42}, false}, {{10, 60}, false}, {{200, 50}, false}};
    for (const auto &h : hits)
        EXPECT_EQ(SectionGlyphBoxHit(box, h.Mouse), h.Hit) << h.Mouse.x() << "," << h.Mouse.y();

    // The image index is 2 for the first flag plus 1 for the second, so the four combinations use
    // 0 to 3 without a gap.
    EXPECT_EQ(SectionGlyphImage(false, false), 0);
    EXPECT_EQ(SectionGlyphImage(false, true), 1);
    EXPECT_EQ(SectionGlyphImage(true, false), 2);
    EXPECT_EQ(SectionGlyphImage(true, true), 3);
    // The row is 2 higher than the given height, or 4 higher when the flag is set.
    EXPECT_EQ(SectionRowHeight(20, false), 22);
    EXPECT_EQ(SectionRowHeight(20, true), 24);
}

} // namespace
