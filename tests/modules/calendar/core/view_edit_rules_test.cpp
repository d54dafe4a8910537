/*
 * Checks the rules behind editing in the calendar views: which double clicks count, how a moved or
 * resized event changes its series, and how the hints are worded. The rules are plain functions of
 * their arguments, so the tests need no window or database; for series rows only the query text is
 * examined. Times are day numbers with the time as a fraction, so comparisons after arithmetic
 * allow a tiny difference. The hint tests pass in their own date and time formats, which keeps the
 * expected texts independent of the locale.
 */
#include "modules/calendar/core/view_edit_rules.h"

#include <QDate>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

using namespace CalendarView;

namespace {

// All dates lie in March 2031, so the day number alone tells how far apart two times are.
TDateTime viewEditAt(int Day, int Hour, int Minute = 0)
{
    return qrvl::EncodeDate(2031, 3, Day) + qrvl::EncodeTime(Hour, Minute);
}

// A click is ignored up to and including 1000 counts after the last one. Unsigned subtraction
// handles the counter wrap: 300 minus 0xFFFFFF00 is 556, still within the pause, while 2000 gives
// 2256. A last value of 0 means that none was handled, otherwise 500 would be ignored.
TEST(ViewEditRulesTest, DoubleClickPause)
{
    struct Case
    {
        const char *Name;
        quint32 Now;
        quint32 Last;
        bool Ignored;
    };
    const Case cases[] = {
        {"none handled yet", 500, 0, false},
        {"right after", 20500, 20000, true},
        {"exactly the pause", 21000, 20000, true},
        {"just after the pause", 21001, 20000, false},
        {"long after", 90000, 20000, false},
        {"across the counter wrap", 300, 0xFFFFFF00u, true},
        {"across the wrap, too late", 2000, 0xFFFFFF00u, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewEditDblClickIgnored(c.Now, c.Last), c.Ignored) << c.Name;
}

TEST(ViewEditRulesTest, DoubleClickAction)
{
    EXPECT_EQ(ViewEditDblClickAction(0), vdcNewInSlot);
    EXPECT_EQ(ViewEditDblClickAction(1), vdcEditItem);
    EXPECT_EQ(ViewEditDblClickAction(2), vdcNone);
}

// The series path needs both an occurrence, Repeating 1, and a real change of start or end. A
// difference of 2.9e-9 days is about a quarter of a millisecond and comes from drawing, so it must
// not count, while one minute must.
TEST(ViewEditRulesTest, SeriesPath)
{
    const TDateTime s = viewEditAt(3, 9), e = viewEditAt(3, 10);
    struct Case
    {
        const char *Name;
        int Repeating;
        TDateTime NewStart, NewEnd;
        bool Series;
    };
    const Case cases[] = {
        {"occurrence moved", 1, s + 1, e + 1, true},
        {"occurrence resized", 1, s, e + 0.5 / 24, true},
        {"occurrence not moved", 1, s, e, false},
        {"occurrence only drawn a hair later", 1, s + 2.9e-9, e, false},
        {"occurrence moved a minute", 1, s + 1.0 / 1440, e + 1.0 / 1440, true},
        {"single event moved", 0, s + 1, e + 1, false},
        {"changed occurrence moved", 2, s + 1, e + 1, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ViewEditTakesSeriesPath(c.Repeating, s, e, c.NewStart, c.NewEnd), c.Series) << c.Name;
}

// An empty query means that no other rows are touched. From the head, the following events are the
// whole series, so the restriction by start falls away.
TEST(ViewEditRulesTest, SeriesRowsByScope)
{
    struct Case
    {
        const char *Name;
        TViewEditSeriesScope Scope;
        bool Head;
        bool HasSQL;
        bool FromStart;
    };
    const Case cases[] = {
        {"occurrence only", vssOccurrence, false, false, false},
        {"following of an occurrence", vssFollowing, false, true, true},
        {"following of the head is the series", vssFollowing, true, true, false},
        {"whole series", vssSeries, false, true, false},
        {"whole series from the head", vssSeries, true, true, false},
    };
    for (const Case &c : cases) {
        const TViewEditSeriesRows rows = ViewEditSeriesRowsQuery(c.Scope, c.Head);
        EXPECT_EQ(!rows.SQL.isEmpty(), c.HasSQL) << c.Name;
        EXPECT_EQ(rows.FromStart, c.FromStart) << c.Name;
        // The parameter and the flag must agree, since FromStart tells whether the query has a :P1
        // to fill.
        EXPECT_EQ(rows.SQL.contains(QLatin1String(":P1")), c.FromStart) << c.Name;
        if (c.HasSQL) {
            // Repeating 2 marks an occurrence that was changed on its own; the query leaves such
            // rows out so that they keep their own times.
            EXPECT_TRUE(rows.SQL.contains(QLatin1String("Repeating<>2"))) << c.Name;
        }
    }
}

// The start and the end of the row each move by their own difference between before and after.
// With the end going from 10:00 to 11:30, the row a week later keeps its 9:00 start and ends at
// 11:30.
TEST(ViewEditRulesTest, MovedRow)
{
    const TViewEditPeriod before{viewEditAt(3, 9), viewEditAt(3, 10)};
    const TViewEditPeriod row{viewEditAt(10, 9), viewEditAt(10, 10)};
    struct Case
    {
        const char *Name;
        TViewEditPeriod After;
        TViewEditPeriod Want;
    };
    const Case cases[] = {
        {"a day and an hour later",
         {viewEditAt(4, 10), viewEditAt(4, 11)},
         {viewEditAt(11, 10), viewEditAt(11, 11)}},
        {"end resized",
         {viewEditAt(3, 9), viewEditAt(3, 11, 30)},
         {viewEditAt(10, 9), viewEditAt(10, 11, 30)}},
        {"start resized", {viewEditAt(3, 8), viewEditAt(3, 10)}, {viewEditAt(10, 8), viewEditAt(10, 10)}},
    };
    for (const Case &c : cases) {
        const TViewEditPeriod got = ViewEditMovedRow(row, before, c.After);
        // The tolerance is under a tenth of a millisecond; fractions of a day are not exact in
        // binary, so strict equality could fail.
        EXPECT_NEAR(got.Start, c.Want.Start, 1e-9) << c.Name;
        EXPECT_NEAR(got.End, c.Want.End, 1e-9) << c.Name;
    }
}

// What counts is the difference between the two dates, not the time passed. From 23:30 to 0:30 is
// one hour, but the date changes, so the rule start moves a whole day.
TEST(ViewEditRulesTest, RuleStartFollowsTheHeadsDate)
{
    const TDateTime rule = qrvl::EncodeDate(2031, 3, 3);
    struct Case
    {
        const char *Name;
        TDateTime Before, After, Want;
    };
    const Case cases[] = {
        {"an hour later, same day", viewEditAt(3, 9), viewEditAt(3, 10), rule},
        {"a day and an hour later", viewEditAt(3, 9), viewEditAt(4, 10), rule + 1},
        {"an hour later past midnight", viewEditAt(3, 23, 30), viewEditAt(4, 0, 30), rule + 1},
        {"two days earlier", viewEditAt(3, 9), viewEditAt(1, 9), rule - 2},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ViewEditRuleStartDate(rule, c.Before, c.After), c.Want) << c.Name;
}

TEST(ViewEditRulesTest, StoredTimeDropsTheMidnightShift)
{
    const TDateTime shift = 2.8935185185185185e-9; // as a midnight start is drawn
    struct Case
    {
        const char *Name;
        TDateTime Plan;
        TDateTime Want;
    };
    const Case cases[] = {
        {"midnight start", viewEditAt(3, 0) + shift, viewEditAt(3, 0)},
        {"midnight start moved an hour", viewEditAt(3, 1) + shift, viewEditAt(3, 1)},
        {"a quarter past nine", viewEditAt(3, 9, 15), viewEditAt(3, 9, 15)},
    };
    // The tolerance is smaller than the shift, so a result that still contains the shift fails.
    for (const Case &c : cases)
        EXPECT_NEAR(ViewEditStoredTime(c.Plan), c.Want, 1e-10) << c.Name;
    // One second past midnight is a real time and must not be rounded away with the shift.
    EXPECT_GT(std::fabs(ViewEditStoredTime(viewEditAt(3, 0) + 1.0 / 86400) - viewEditAt(3, 0)), 1e-6);
}

// Only the day of the target date is used: 15:00 on the 1st still puts the 23:00 event at 23:00.
// The length is kept, so the end may fall on a later day.
TEST(ViewEditRulesTest, PeriodOnAnotherDate)
{
    struct Case
    {
        const char *Name;
        TViewEditPeriod Item;
        TDateTime Date;
        TViewEditPeriod Want;
    };
    const Case cases[] = {
        {"timed, later",
         {viewEditAt(3, 9), viewEditAt(3, 10, 30)},
         viewEditAt(7, 0),
         {viewEditAt(7, 9), viewEditAt(7, 10, 30)}},
        {"over midnight, earlier",
         {viewEditAt(3, 23), viewEditAt(4, 1)},
         viewEditAt(1, 15),
         {viewEditAt(1, 23), viewEditAt(2, 1)}},
        {"all-day of two days",
         {viewEditAt(3, 0), viewEditAt(5, 0)},
         viewEditAt(10, 0),
         {viewEditAt(10, 0), viewEditAt(12, 0)}},
    };
    for (const Case &c : cases) {
        const TViewEditPeriod got = ViewEditPeriodOnDate(c.Date, c.Item);
        EXPECT_NEAR(got.Start, c.Want.Start, 1e-9) << c.Name;
        EXPECT_NEAR(got.End, c.Want.End, 1e-9) << c.Name;
    }
}

TEST(ViewEditRulesTest, SeriesQuestionCutsTheTitle)
{
    const QString format = QStringLiteral("Move \"%1\"?");
    EXPECT_EQ(ViewEditSeriesQuestion(format, QStringLiteral("Standup")), QStringLiteral("Move \"Standup\"?"));
    const QString longTitle = QStringLiteral("A very long weekly planning meeting title");
    // The title is cut between words and marked with three dots, and the rest of the question
    // stays whole.
    const QString asked = ViewEditSeriesQuestion(format, longTitle);
    EXPECT_FALSE(asked.contains(longTitle));
    EXPECT_TRUE(asked.contains(QStringLiteral("A very long weekly planning...")));
    // A title with a %-sign stays as it is.
    EXPECT_EQ(ViewEditSeriesQuestion(format, QStringLiteral("100% %2")), QStringLiteral("Move \"100% %2\"?"));
}

// Plain numeric texts, so the expectations read at a glance.
TViewEditHintFormats viewEditFormats()
{
    const auto date = [](TDateTime T) {
        const QDate d = qrvl::DateOf(T);
        return QStringLiteral("%1.%2").arg(d.day()).arg(d.month());
    };
    const auto time = [](TDateTime T) {
        // Rounds to the nearest minute, because a fraction stored slightly low would otherwise
        // show 9:00 as 8:59.
        const int minutes = int(std::lround((T - std::floor(T)) * 1440));
        return QStringLiteral("%1:%2").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    // The third format captures the other two by value, as the local lambdas are gone once the
    // function returns.
    return {date, time, [date, time](TDateTime T) { return date(T) + u' ' + time(T); }};
}

// The end of an all-day item is exclusive, so 3 to 6 March reads 3.3 to 5.3 and a single day shows
// one date. Timed items show dates only if they cross midnight.
TEST(ViewEditRulesTest, MoreItemsHint)
{
    const TViewEditHintFormats f = viewEditFormats();
    const QList<TViewEditHintItem> kinds = {
        {viewEditAt(3, 0), viewEditAt(4, 0), true, QStringLiteral("Holiday")},
        {viewEditAt(3, 0), viewEditAt(6, 0), true, QStringLiteral("Trip")},
        {viewEditAt(3, 9), viewEditAt(3, 10, 30), false, QStringLiteral("Call")},
        {viewEditAt(3, 22), viewEditAt(4, 2), false, QStringLiteral("Night")},
    };
    EXPECT_EQ(ViewEditMoreItemsHint(kinds, f, QStringLiteral("Click for all")),
              QStringLiteral("3.3 Holiday\r\n3.3\u20135.3 Trip\r\n9:00\u201310:30 Call\r\n"
                             "3.3 22:00\u20134.3 2:00 Night\r\n\r\nClick for all"));
    // Without items the footer is dropped as well, so there is no hint at all.
    EXPECT_TRUE(ViewEditMoreItemsHint({}, f, QStringLiteral("Click for all")).isEmpty());

    struct Case
    {
        int Count;
        int Lines; // item lines shown
        bool More;
    };
    // Seven items are the most that fit. With the eighth, a line of three dots replaces whatever
    // is left over.
    for (const Case c : {Case{7, 7, false}, Case{8, 7, true}, Case{9, 7, true}}) {
        QList<TViewEditHintItem> items;
        for (int i = 0; i < c.Count; ++i)
            items.append({viewEditAt(3, 8 + i), viewEditAt(3, 9 + i), false, QStringLiteral("E%1").arg(i)});
        const QStringList lines =
            ViewEditMoreItemsHint(items, f, QStringLiteral("F")).split(QStringLiteral("\r\n"));
        // The 2 stands for the blank line and the footer, so eight items give 7 + 1 + 2 = 10
        // lines.
        ASSERT_EQ(lines.size(), c.Lines + (c.More ? 1 : 0) + 2) << c.Count;
        // Item i starts at 8 + i, so the last one shown, number 6, reads 14:00 to 15:00.
        EXPECT_EQ(lines.at(c.Lines - 1),
                  QStringLiteral("%1:00\u2013%2:00 E%3").arg(7 + c.Lines).arg(8 + c.Lines).arg(c.Lines - 1));
        EXPECT_EQ(lines.contains(QStringLiteral("...")), c.More) << c.Count;
        EXPECT_EQ(lines.last(), QStringLiteral("F"));
    }
}

// Follows the same rules for exclusive ends and for dates across midnight, but with blanks around
// the dash.
TEST(ViewEditRulesTest, SelectionHint)
{
    const TViewEditHintFormats f = viewEditFormats();
    EXPECT_EQ(ViewEditSelectionHint(viewEditAt(3, 0), viewEditAt(6, 0), true, f),
              QStringLiteral("3.3 \u2013 5.3"));
    EXPECT_EQ(ViewEditSelectionHint(viewEditAt(3, 9), viewEditAt(3, 11), false, f),
              QStringLiteral("9:00 \u2013 11:00"));
    EXPECT_EQ(ViewEditSelectionHint(viewEditAt(3, 23), viewEditAt(4, 1), false, f),
              QStringLiteral("3.3 23:00 \u2013 4.3 1:00"));
}

} // namespace
