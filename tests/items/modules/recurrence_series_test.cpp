/*
 * Matches lists of dated rows against the dates of a repeat rule and checks which dates come out
 * as changed or deleted occurrences. The first test loads one daily rule of five dates and
 * compares the exceptions found for each table case, written out as one string. The second checks
 * how an occurrence's day and the head's period combine into a start and an end.
 */
#include "items/modules/recurrence_series.h"

#include "items/modules/recurrence.h"

#include <gtest/gtest.h>

namespace {

TDateTime Jan(int day, double hours = 0)
{
    return qrvl::EncodeDate(2026, 1, day) + hours / 24.0;
}

QString Describe(const std::vector<TSeriesException> &exceptions)
{
    QStringList parts;
    for (const TSeriesException &e : exceptions)
        parts << e.Key + u'=' + QString::number(e.Row);
    return parts.join(u' ');
}

TEST(RecurrenceSeriesTest, MissingDatesBecomeChangedOrDeletedOccurrences)
{
    TRepeatEnvironment saved = RepeatEnvironment();
    // The dates of a rule depend on today, so a fixed day is set while the rule loads and the
    // shared environment is put back right after.
    RepeatEnvironment().Today = [] { return Jan(1); };
    TRepeatInfo rule(nullptr);
    TRepeatInfo::TRow row;
    row.StartDate = Jan(1);
    row.RepeatType = rtDaily;
    row.OccurCount = 5;
    row.Number = 1;
    rule.LoadFromRow(row);
    RepeatEnvironment() = saved;

    struct Case
    {
        const char *name;
        std::vector<TSeriesRow> rows;
        const char *want;
    };
    // In the results the number after a date is the zero-based index into rows, and -1 marks a
    // date left without a row. In the fourth case 2, 3 and 4 January lack a plain row: the changed
    // rows 1 and 3 take the first two, and 4 January stays deleted.
    const Case cases[] = {
        {"complete series",
         {{Jan(1, 9), 1}, {Jan(2, 9), 1}, {Jan(3, 9), 1}, {Jan(4, 9), 1}, {Jan(5, 9), 1}},
         ""},
        {"one deleted", {{Jan(1, 9), 1}, {Jan(2, 9), 1}, {Jan(4, 9), 1}, {Jan(5, 9), 1}}, "20260103=-1"},
        {"one changed in place",
         {{Jan(1, 9), 1}, {Jan(2, 9), 1}, {Jan(3, 14), 2}, {Jan(4, 9), 1}, {Jan(5, 9), 1}},
         "20260103=2"},
        {"changed rows take missing dates in order, the rest are deleted",
         {{Jan(1, 9), 1}, {Jan(2, 10), 2}, {Jan(5, 9), 1}, {Jan(9, 9), 2}},
         "20260102=1 20260103=3 20260104=-1"},
        {"a changed row whose date kept its own row is no exception",
         {{Jan(1, 9), 1}, {Jan(2, 9), 1}, {Jan(2, 15), 2}, {Jan(3, 9), 1}, {Jan(4, 9), 1}, {Jan(5, 9), 1}},
         ""},
        {"head deleted too", {{Jan(2, 9), 1}, {Jan(3, 9), 1}, {Jan(4, 9), 1}, {Jan(5, 9), 1}}, "20260101=-1"},
        {"a changed row in place keeps its date though a deleted date lies before it",
         {{Jan(1, 9), 1}, {Jan(3, 11), 2}, {Jan(4, 9), 2}, {Jan(5, 9), 1}},
         "20260102=1 20260104=2 20260103=-1"},
        {"a row moved onto a missing date at another time does not keep it",
         {{Jan(1, 9), 1}, {Jan(3, 10), 2}, {Jan(4, 9), 1}, {Jan(5, 9), 1}},
         "20260102=1 20260103=-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Describe(MatchSeriesExceptions(rule, c.rows)), QString::fromLatin1(c.want));
    }
}

TEST(RecurrenceSeriesTest, OccurrenceKeepsTheHeadsTimeAndDuration)
{
    const TOccurrencePeriod p = OccurrencePeriod(Jan(10), Jan(1, 9.5), Jan(1, 11));
    EXPECT_NEAR(p.StartTime, Jan(10, 9.5), 1e-9);
    EXPECT_NEAR(p.EndTime, Jan(10, 11), 1e-9);
    // An end past midnight stays one day later: 23:00 to 01:00 moved to 10 January ends on 11
    // January.
    const TOccurrencePeriod night = OccurrencePeriod(Jan(10), Jan(1, 23), Jan(2, 1));
    EXPECT_NEAR(night.EndTime, Jan(11, 1), 1e-9);
}

} // namespace
