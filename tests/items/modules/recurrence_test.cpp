/*
 * Checks the dates that repeat rules yield, the fields their setters derive, their stream record
 * and their description. Rules are loaded from rows under a pinned today and a pinned work-day
 * mask, which the fixture puts back after each test. Two tables go to outside expanders, run as
 * separate processes that read the same rules in standard notation: in one the dates must agree,
 * in the other they must differ. The remaining tests need no outside program and cover list
 * bounds, repaired or damaged values and change notifications.
 */
#include "items/modules/recurrence.h"

#include "app/core/datetime_format.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "tests/common/test_support.h"

#include <QByteArray>
#include <QLocale>
#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace {

TDateTime D(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

QStringList DateKeys(const TRepeatInfo &rule)
{
    QStringList keys;
    // Dates gives 0 for an index past the end, so the list is walked until the first 0 and needs
    // no count.
    for (int i = 0; rule.Dates(i) != 0; ++i)
        keys << RepeatDateKey(rule.Dates(i));
    return keys;
}

// Stands in for the item that owns a rule and counts how often the rule reports a change, so that
// tests can tell a real change from a setter call without effect.
class CountingOwner : public TRepeatInfoOwner
{
public:
    qint64 RepeatOwnerId() const override { return 42; }
    TDateTime RepeatOwnerStartTime() const override { return Start; }
    TDateTime RepeatOwnerEndTime() const override { return End; }
    void RepeatOwnerChanged() override { ++Changes; }
    TDateTime Start = 0;
    TDateTime End = 0;
    int Changes = 0;
};

// Rules are computed against a fixed today so that the 20-year horizon does not move.
class RecurrenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The environment is shared by all rules in the process, so it must be saved before the
        // lines below replace its callbacks; TearDown writes this copy back.
        m_saved = RepeatEnvironment();
        RepeatEnvironment().Today = [] { return D(2026, 12, 13); };
        // The mask uses the weekday bits defined below: 31 = 1 + 2 + 4 + 8 + 16, Monday to Friday.
        RepeatEnvironment().WorkDays = [] { return 31; };
    }
    void TearDown() override { RepeatEnvironment() = m_saved; }

    // Fills a row and loads it the way a stored rule is loaded, without going through the setters
    // and what they derive. Fields that a rule type has no use for can stay at their zero
    // defaults.
    static void Load(TRepeatInfo &rule, TRepeatType type, TDateTime start, TRepeatEndType endType, int count,
                     TDateTime end, int number = 1, int day = 0, int mask = 0, int weekNumber = 0,
                     int weekDay = 0, int month = 0)
    {
        TRepeatInfo::TRow row;
        row.StartDate = start;
        row.RepeatType = type;
        row.RepeatEndType = endType;
        row.OccurCount = count;
        row.EndDate = end;
        row.Number = number;
        row.Day = day;
        row.WeekMask = mask;
        row.WeekNumber = weekNumber;
        row.WeekDay = weekDay;
        row.Month = month;
        rule.LoadFromRow(row);
    }

private:
    TRepeatEnvironment m_saved;
};

// Bits for the week mask, so that days can be combined: Mo | We is 5. The weekDay field of the
// tables is a plain number instead, from 1 for Monday to 7 for Sunday.
constexpr int Mo = 1, Tu = 2, We = 4, Th = 8, Fr = 16, Sa = 32, Su = 64;

// One rule written twice: as the fields of a row and as the standard's text. Both halves must be
// edited together, since the tests compare the dates of one with the dates of the other.
struct RuleCase
{
    const char *name;
    TRepeatType type;
    TDateTime start;
    TRepeatEndType endType;
    // Read together with endType: the tables give a count with retOccurrence, an end with retDate,
    // and leave the other at 0.
    int count;
    TDateTime end;
    int number, day, mask, weekNumber, weekDay, month;
    // The same rule in the calendar-standard notation.
    const char *rrule;
};

// An outside expander of calendar-standard rules: blocks of "DTSTART:" and "RRULE:" lines on its
// input, one line of dates per block on its output.
struct Oracle
{
    const char *name;
    // Becomes part of the generated test name, where GoogleTest takes only letters, digits and
    // underscores; the hyphen in python3-dateutil would not be accepted there.
    const char *testName;
    QString program;
    QStringList arguments;
};

Oracle DateutilOracle()
{
    return {"python3-dateutil",
            "dateutil",
            QStringLiteral("/usr/bin/python3"),
            {qrvltest::sourceDir() + QStringLiteral("/tests/items/modules/rrule_oracle.py")}};
}

Oracle LibicalOracle()
{
#ifdef QRVL_ICAL_ORACLE
    return {"libical", "libical", QStringLiteral(QRVL_ICAL_ORACLE), {}};
#else
    // The empty program is what the fixture's SetUp looks for in order to skip the tests of this
    // expander.
    return {"libical", "libical", QString(), {}};
#endif
}

// Expands each standard rule with the outside implementation (one process for the whole table).
QStringList ExpandWithOracle(const Oracle &oracle, const QStringList &blocks)
{
    QProcess process;
    process.start(oracle.program, oracle.arguments);
    // The checks in this function are EXPECT and not ASSERT because a failing ASSERT returns
    // without a value, which a function with a result cannot do.
    EXPECT_TRUE(process.waitForStarted()) << oracle.name << " is needed: tools/install-deps.sh";
    process.write(blocks.join(QStringLiteral("\n\n")).toUtf8());
    // The expander sees the end of its input only once this channel is closed; without it a
    // program that reads to the end would wait until the timeout.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    // Dropping empty parts removes the piece after the last line break. It would also drop the
    // line of a rule without dates and shift the following ones, so callers compare the number of
    // lines with their table before they index it.
    return QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

class RecurrenceOracleTest : public RecurrenceTest, public ::testing::WithParamInterface<Oracle>
{
protected:
    void SetUp() override
    {
        // The base runs first even when the test is then skipped: TearDown still follows a skipped
        // SetUp and needs the saved environment to put back.
        RecurrenceTest::SetUp();
        // Only a build without the library's headers lacks this expander; the install script
        // brings them, so test machines always run it.
        if (GetParam().program.isEmpty())
            GTEST_SKIP() << GetParam().name
                         << " is not installed (tools/install-deps.sh); its comparison is skipped";
    }
};

// Every TEST_P below runs once per expander, so a rule has to agree with two independent
// implementations where both are present.
INSTANTIATE_TEST_SUITE_P(Oracles, RecurrenceOracleTest, ::testing::Values(DateutilOracle(), LibicalOracle()),
                         [](const ::testing::TestParamInfo<Oracle> &info) { return info.param.testName; });

// Gives for the first rule of the table below the two lines DTSTART:20260110 and
// RRULE:FREQ=DAILY;INTERVAL=3;COUNT=20. The start comes from the same field that the rule is
// loaded with, so the two sides cannot start on different days.
QString Block(const RuleCase &c)
{
    return QStringLiteral("DTSTART:") + RepeatDateKey(c.start) + QStringLiteral("\nRRULE:") +
           QString::fromLatin1(c.rrule);
}

// Where the program's rules agree with the calendar standard the dates must be the same.
TEST_P(RecurrenceOracleTest, RulesThatFollowTheStandardGiveTheOracleDates)
{
    // Intervals count whole periods from the one that holds the start. Day 5 every 2 months from
    // 20 January 2026 has missed 5 January, so the first date is 5 March and not 5 February. Work
    // days every other week from Wednesday 3 June 2026 give 3, 4 and 5 June and go on from Monday
    // 15 June. WKST=MO makes the standard's weeks begin on Monday too, which decides which weeks
    // an interval skips.
    const RuleCase cases[] = {
        {"daily every 3 days", rtDaily, D(2026, 1, 10), retOccurrence, 20, 0, 3, 0, 0, 0, 0, 0,
         "FREQ=DAILY;INTERVAL=3;COUNT=20"},
        {"daily until a date", rtDaily, D(2026, 2, 20), retDate, 0, D(2026, 3, 1), 1, 0, 0, 0, 0, 0,
         "FREQ=DAILY;UNTIL=20260301"},
        {"daily across a leap day", rtDaily, D(2028, 2, 25), retOccurrence, 10, 0, 2, 0, 0, 0, 0, 0,
         "FREQ=DAILY;INTERVAL=2;COUNT=10"},
        {"every other week Mon+Wed", rtWeekly, D(2026, 1, 5), retOccurrence, 10, 0, 2, 0, Mo | We, 0, 0, 0,
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,WE;WKST=MO;COUNT=10"},
        {"weekly Tue+Thu+Sun", rtWeekly, D(2026, 3, 3), retOccurrence, 15, 0, 1, 0, Tu | Th | Su, 0, 0, 0,
         "FREQ=WEEKLY;BYDAY=TU,TH,SU;WKST=MO;COUNT=15"},
        {"every third week Fri-Sun", rtWeekly, D(2026, 5, 1), retOccurrence, 12, 0, 3, 0, Fr | Sa | Su, 0, 0,
         0, "FREQ=WEEKLY;INTERVAL=3;BYDAY=FR,SA,SU;WKST=MO;COUNT=12"},
        {"weekly starting before its day", rtWeekly, D(2026, 4, 7), retDate, 0, D(2026, 6, 30), 1, 0, Fr, 0,
         0, 0, "FREQ=WEEKLY;BYDAY=FR;WKST=MO;UNTIL=20260630"},
        {"work days", rtWorkDays, D(2026, 6, 1), retOccurrence, 15, 0, 1, 0, 0, 0, 0, 0,
         "FREQ=WEEKLY;BYDAY=MO,TU,WE,TH,FR;WKST=MO;COUNT=15"},
        {"work days every other week", rtWorkDays, D(2026, 6, 3), retOccurrence, 12, 0, 2, 0, 0, 0, 0, 0,
         "FREQ=WEEKLY;INTERVAL=2;BYDAY=MO,TU,WE,TH,FR;WKST=MO;COUNT=12"},
        {"monthly on the 15th", rtMonthly1, D(2026, 1, 15), retOccurrence, 14, 0, 1, 15, 0, 0, 0, 0,
         "FREQ=MONTHLY;BYMONTHDAY=15;COUNT=14"},
        {"every third month on the 10th", rtMonthly1, D(2026, 2, 10), retDate, 0, D(2028, 12, 31), 3, 10, 0,
         0, 0, 0, "FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=10;UNTIL=20281231"},
        {"monthly on the 5th, start after it", rtMonthly1, D(2026, 1, 20), retOccurrence, 6, 0, 2, 5, 0, 0, 0,
         0, "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=5;COUNT=6"},
        {"second Tuesday", rtMonthly2, D(2026, 1, 13), retOccurrence, 12, 0, 1, 0, 0, 2, 2, 0,
         "FREQ=MONTHLY;BYDAY=+2TU;COUNT=12"},
        {"first Sunday every 2 months", rtMonthly2, D(2026, 2, 1), retOccurrence, 10, 0, 2, 0, 0, 1, 7, 0,
         "FREQ=MONTHLY;INTERVAL=2;BYDAY=+1SU;COUNT=10"},
        {"week 5 is the last weekday", rtMonthly2, D(2026, 3, 30), retOccurrence, 12, 0, 1, 0, 0, 5, 1, 0,
         "FREQ=MONTHLY;BYDAY=-1MO;COUNT=12"},
        {"yearly on 15 March", rtYearly1, D(2026, 3, 15), retOccurrence, 10, 0, 1, 15, 0, 0, 0, 3,
         "FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=15;COUNT=10"},
        {"every other year on 31 December", rtYearly1, D(2026, 12, 31), retOccurrence, 5, 0, 2, 31, 0, 0, 0,
         12, "FREQ=YEARLY;INTERVAL=2;BYMONTH=12;BYMONTHDAY=31;COUNT=5"},
        {"fourth Thursday of November", rtYearly2, D(2026, 11, 26), retOccurrence, 10, 0, 1, 0, 0, 4, 4, 11,
         "FREQ=YEARLY;BYMONTH=11;BYDAY=+4TH;COUNT=10"},
        {"first Monday of September until", rtYearly2, D(2026, 9, 7), retDate, 0, D(2035, 12, 31), 1, 0, 0, 1,
         1, 9, "FREQ=YEARLY;BYMONTH=9;BYDAY=+1MO;UNTIL=20351231"},
    };
    QStringList blocks;
    for (const RuleCase &c : cases)
        blocks << Block(c);
    const QStringList expected = ExpandWithOracle(GetParam(), blocks);
    // Lines and cases are paired by position, so a missing line must stop the test before the loop
    // indexes past the end or compares the wrong rules.
    ASSERT_EQ(expected.size(), qsizetype(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const RuleCase &c = cases[i];
        SCOPED_TRACE(c.name);
        TRepeatInfo rule(nullptr);
        Load(rule, c.type, c.start, c.endType, c.count, c.end, c.number, c.day, c.mask, c.weekNumber,
             c.weekDay, c.month);
        const QStringList got = DateKeys(rule);
        EXPECT_FALSE(got.isEmpty());
        EXPECT_EQ(got.join(u','), expected[qsizetype(i)]);
    }
}

// The program keeps one date in every period where the standard would skip one; users rely on it
// and stored series were made this way.
TEST_P(RecurrenceOracleTest, DeliberateDeviationsFromTheStandard)
{
    // Holds the rule, the reason that is shown when the case fails, and the dates that the program
    // must keep giving.
    struct Deviation
    {
        RuleCase rule;
        const char *reason;
        const char *ours;
    };
    // For day 31 the standard's five dates are 31 January, March, May, July and August 2026, as
    // the shorter months are skipped. The program gives five months in a row, January to May, with
    // 28 February and 30 April among them.
    const Deviation cases[] = {
        {{"day 31", rtMonthly1, D(2026, 1, 31), retOccurrence, 5, 0, 1, 31, 0, 0, 0, 0,
          "FREQ=MONTHLY;BYMONTHDAY=31;COUNT=5"},
         "a monthly day past the month's end falls on its last day instead of skipping the month",
         "20260131,20260228,20260331,20260430,20260531"},
        {{"29 February", rtYearly1, D(2024, 2, 29), retOccurrence, 5, 0, 1, 29, 0, 0, 0, 2,
          "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=5"},
         "a yearly 29 February falls on 28 February in common years instead of every fourth year",
         "20240229,20250228,20260228,20270228,20280229"},
        {{"week 5", rtMonthly2, D(2026, 3, 30), retOccurrence, 5, 0, 1, 0, 0, 5, 1, 0,
          "FREQ=MONTHLY;BYDAY=+5MO;COUNT=5"},
         "week number 5 is the last such weekday, so months with four of them are not skipped",
         "20260330,20260427,20260525,20260629,20260727"},
        {{"yearly week 5", rtYearly2, D(2026, 8, 31), retOccurrence, 3, 0, 1, 0, 0, 5, 1, 8,
          "FREQ=YEARLY;BYMONTH=8;BYDAY=+5MO;COUNT=3"},
         "the same for yearly rules: the last Monday of August every year",
         "20260831,20270830,20280828"},
    };
    QStringList blocks;
    for (const Deviation &c : cases)
        blocks << Block(c.rule);
    const QStringList standard = ExpandWithOracle(GetParam(), blocks);
    ASSERT_EQ(standard.size(), qsizetype(std::size(cases)));

    for (size_t i = 0; i < std::size(cases); ++i) {
        const RuleCase &c = cases[i].rule;
        SCOPED_TRACE(cases[i].reason);
        TRepeatInfo rule(nullptr);
        Load(rule, c.type, c.start, c.endType, c.count, c.end, c.number, c.day, c.mask, c.weekNumber,
             c.weekDay, c.month);
        EXPECT_EQ(DateKeys(rule).join(u','), QString::fromLatin1(cases[i].ours));
        // Guards the table itself: a row that the standard agrees with belongs to the table above.
        EXPECT_NE(standard[qsizetype(i)], QString::fromLatin1(cases[i].ours));
    }
}

TEST_F(RecurrenceTest, DateListIsBounded)
{
    struct Bound
    {
        const char *name;
        TRepeatType type;
        TDateTime start;
        TRepeatEndType endType;
        int count;
        int wantDates;
        TDateTime wantLast; // 0: not checked
        // With an end by count the requested number stays as it was, even if fewer dates fit: 5000
        // stays 5000 with 4000 dates. Without an end it becomes the number of dates made.
        int wantCount;      // OccurCount after the rebuild
    };
    // Several limits apply and the nearest one ends the list. A daily rule reaches 4000 dates in
    // December 2036, before the horizon. The monthly rule runs from January 2026 to 13 December
    // 2046, 240 months after the pinned today: 12 + 240 = 252 dates. The yearly rule from 1905
    // ends in 2035, which makes 131 dates with both ends counted. The one from 1876 yields its
    // first date in 1900 and its last in 2030.
    const Bound cases[] = {
        {"5000 wanted gives 4000", rtDaily, D(2026, 1, 1), retOccurrence, 5000, 4000, D(2026, 1, 1) + 3999,
         5000},
        {"none wanted", rtDaily, D(2026, 1, 1), retOccurrence, 0, 0, 0, 0},
        {"negative count is stored as 0", rtDaily, D(2026, 1, 1), retOccurrence, -3, 0, 0, 0},
        {"daily without end stops at 4000", rtDaily, D(2026, 1, 1), retNoEnd, 0, 4000, D(2026, 1, 1) + 3999,
         4000},
        {"monthly without end stops 240 months after today", rtMonthly1, D(2026, 1, 13), retNoEnd, 0, 252,
         D(2046, 12, 13), 252},
        {"first date beyond the horizon", rtDaily, D(2047, 1, 1), retOccurrence, 10, 0, 0, 10},
        {"yearly series stops 130 years after its first date", rtYearly1, D(1905, 5, 1), retOccurrence, 200,
         131, D(2035, 5, 1), 200},
        {"a start before 1900 counts from 31 December 1899", rtYearly1, D(1876, 5, 1), retOccurrence, 200,
         131, D(2030, 5, 1), 200},
    };
    for (const Bound &c : cases) {
        SCOPED_TRACE(c.name);
        TRepeatInfo rule(nullptr);
        // Day and month are taken from the start, so one call serves the daily, monthly and yearly
        // cases.
        const QDate start = qrvl::DateOf(c.start);
        Load(rule, c.type, c.start, c.endType, c.count, 0, 1, start.day(), 0, 0, 0, start.month());
        EXPECT_EQ(rule.DateCount(), c.wantDates);
        if (c.wantLast != 0) {
            EXPECT_EQ(rule.Dates(rule.DateCount() - 1), c.wantLast);
            // One step past the last date must give 0, because DateKeys relies on it to stop.
            EXPECT_EQ(rule.Dates(rule.DateCount()), 0);
        }
        EXPECT_EQ(rule.OccurCount(), c.wantCount);
        if (c.endType == retNoEnd) {
            // A rule without an end still reports an end date: the last date that the bounds let
            // through.
            EXPECT_EQ(rule.EndDate(), c.wantLast);
        }
    }
}

TEST_F(RecurrenceTest, EndDateBeforeStartIsRepaired)
{
    TRepeatInfo rule(nullptr);
    Load(rule, rtDaily, D(2026, 3, 10), retDate, 0, D(2026, 3, 1));
    // The end lies nine days before the start, so it is replaced by one that gives ten dates: 10
    // March + 9 days = 19 March.
    EXPECT_EQ(rule.EndDate(), D(2026, 3, 19));
    EXPECT_EQ(rule.DateCount(), 10);
    EXPECT_EQ(rule.OccurCount(), 10);
}

TEST_F(RecurrenceTest, NewRuleStartsFromDayOneAndKeepsNoStart)
{
    TRepeatInfo rule(nullptr);
    EXPECT_EQ(rule.StartDate(), 0);
    EXPECT_EQ(rule.OccurCount(), 10);
    EXPECT_EQ(rule.RepeatType(), rtDaily);
    ASSERT_EQ(rule.DateCount(), 10);
    // Without a start the dates are counted from day number 1, so the list is filled while
    // StartDate still gives 0. A caller cannot tell from the list alone that no start was set.
    EXPECT_EQ(rule.Dates(0), 1);
    EXPECT_EQ(rule.Dates(9), 10);
    // A negative index is answered with 0 like one past the end.
    EXPECT_EQ(rule.Dates(-1), 0);
}

TEST_F(RecurrenceTest, StartDateSettersDeriveAndRotate)
{
    CountingOwner owner;
    TRepeatInfo rule(&owner);
    // The first start fills all fields that any rule type may need, and its time of day is
    // dropped. 14 January 2026 is the second Wednesday of its month, hence week number 2 and
    // weekday 3.
    rule.SetStartDate(D(2026, 1, 14) + 0.75); // a Wednesday, 18:00
    EXPECT_EQ(rule.StartDate(), D(2026, 1, 14));
    EXPECT_EQ(rule.Day(), 14);
    EXPECT_EQ(rule.WeekMask(), We);
    EXPECT_EQ(rule.WeekNumber(), 2);
    EXPECT_EQ(rule.WeekDay(), 3);
    EXPECT_EQ(rule.Month(), 1);
    EXPECT_EQ(owner.Changes, 0) << "the first start only derives the rule";

    rule.SetRepeatType(rtWeekly);
    EXPECT_EQ(rule.WeekMask(), We);
    // From here on the mask moves with the start, as in a ring of seven bits: two days back turns
    // 4 into 1, one more day back wraps 1 round to 64, and a day forward from Sunday wraps 64 back
    // to 1. A shift by seven days leaves it as it is.
    rule.SetStartDate(D(2026, 1, 12)); // two days back: the Wednesday rule becomes a Monday rule
    EXPECT_EQ(rule.WeekMask(), Mo);
    rule.SetStartDate(D(2026, 1, 11)); // one day earlier: Sunday
    EXPECT_EQ(rule.WeekMask(), Su);
    EXPECT_EQ(rule.Dates(0), D(2026, 1, 11));
    rule.SetStartDate(D(2026, 1, 18)); // seven days later keeps the weekday
    EXPECT_EQ(rule.WeekMask(), Su);
    rule.SetStartDate(D(2026, 1, 19)); // Sunday moved one day on comes back as Monday
    EXPECT_EQ(rule.WeekMask(), Mo);
    EXPECT_GT(owner.Changes, 0);

    const int before = owner.Changes;
    // The dropped time leaves the same day, so the owner must not be told of a change.
    rule.SetStartDate(D(2026, 1, 19) + 0.5); // same day
    EXPECT_EQ(owner.Changes, before);
}

TEST_F(RecurrenceTest, EndSettersChooseTheEndType)
{
    CountingOwner owner;
    TRepeatInfo rule(&owner);
    rule.SetStartDate(D(2026, 5, 1));
    // Setting an end switches the rule to end by date and derives the count: 1 to 7 May are 7
    // daily dates. Setting the count then switches it back and derives the end: 3 dates end on 3
    // May.
    rule.SetEndDate(D(2026, 5, 7) + 0.3);
    EXPECT_EQ(rule.RepeatEndType(), retDate);
    EXPECT_EQ(rule.EndDate(), D(2026, 5, 7));
    EXPECT_EQ(rule.OccurCount(), 7);
    rule.SetOccurCount(3);
    EXPECT_EQ(rule.RepeatEndType(), retOccurrence);
    EXPECT_EQ(rule.EndDate(), D(2026, 5, 3));
    // One notification for each of the two end setters; the first start gave none.
    EXPECT_EQ(owner.Changes, 2);
}

TEST_F(RecurrenceTest, StreamRecordRoundTripsAndRejectsOtherSizes)
{
    TRepeatInfo rule(nullptr);
    // Loads a value into the unused fields as well, such as day 9 and a Tuesday mask, so that the
    // round trip also covers what this rule type does not need.
    Load(rule, rtMonthly2, D(2026, 3, 30), retDate, 0, D(2027, 1, 1), 2, 9, Tu, 5, 1, 3);
    rule.SetRegenerate(4);
    const QByteArray record = rule.StreamRecord();
    ASSERT_EQ(record.size(), RepeatStreamRecordSize);
    // Fixed positions are checked besides the round trip: if writer and reader both moved a field,
    // the copy would still match, but records written before would be read wrongly.
    EXPECT_EQ(quint8(record[0]), rtMonthly2);
    EXPECT_EQ(quint8(record[1]), retDate);
    EXPECT_EQ(quint8(record[14]), 2);
    EXPECT_EQ(quint8(record[17]), 5);
    EXPECT_EQ(quint8(record[20]), 4);

    TRepeatInfo copy(nullptr);
    copy.LoadStreamRecord(record);
    EXPECT_EQ(copy.StreamRecord(), record);
    EXPECT_EQ(DateKeys(copy), DateKeys(rule));
    // A record of another length is refused with an exception and not read in part.
    EXPECT_THROW(copy.LoadStreamRecord(record.left(31)), EConvertError);

    TRepeatInfo assigned(nullptr);
    assigned.Assign(rule);
    EXPECT_EQ(assigned.StreamRecord(), record);
}

TEST_F(RecurrenceTest, RegeneratingToDoStartsOnTheAskedDay)
{
    TToDoRepeatInfo todo(nullptr);
    TRepeatInfo event(nullptr);
    // The two rules differ only in their class. The start is a Wednesday while the mask asks for
    // Mondays, so the asked day is itself no date of the weekly pattern.
    for (TRepeatInfo *rule : {static_cast<TRepeatInfo *>(&todo), &event}) {
        Load(*rule, rtWeekly, D(2026, 1, 7), retOccurrence, 3, 0, 1, 7, Mo);
        rule->SetRegenerate(2);
    }
    // The regenerating to-do takes the asked Wednesday itself. The event keeps to its mask and
    // goes on to Monday 12 January, although it has the same regenerate value.
    EXPECT_EQ(todo.FirstOccurrenceFrom(D(2026, 1, 7)), D(2026, 1, 7));
    EXPECT_EQ(event.FirstOccurrenceFrom(D(2026, 1, 7)), D(2026, 1, 12));
}

TEST_F(RecurrenceTest, DescriptionUsesTheLanguageTexts)
{
    // The active language is shared by the process, so the test starts from the reset state and
    // resets it again at the end.
    ResetLanguages();
    const int index =
        RegisterLanguageFile(qrvltest::sourceDir() + QStringLiteral("/resources/languages/English.lng"));
    ASSERT_GE(index, 0);
    ActivateLanguage(index);
    qrvl::GlobalFormatSettings() =
        qrvl::TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Pins how dates are written in the expected texts, whatever the locale of the machine is.
    qrvl::GlobalFormatSettings().ShortDateFormat = QStringLiteral("yyyy-MM-dd");

    TRepeatInfo weekly(nullptr);
    // The end in the text is the last computed date: two weeks apart on Monday and Wednesday gives
    // 5, 7, 19 and 21 January.
    Load(weekly, rtWeekly, D(2026, 1, 5), retOccurrence, 4, 0, 2, 5, Mo | We);
    EXPECT_EQ(weekly.ToString(),
              "Occurs every 2 week(s) on Monday, Wednesday. Effective 2026-01-05 until 2026-01-21");

    TRepeatInfo yearly(nullptr);
    Load(yearly, rtYearly2, D(2026, 11, 26), retNoEnd, 0, 0, 1, 26, 0, 4, 4, 11);
    EXPECT_EQ(yearly.ToString(), "Occurs every fourth Thursday of November. No end date");

    TRepeatInfo monthly(nullptr);
    // The text keeps the stored day 31 while the end shows the date really used in February, the
    // 28th.
    Load(monthly, rtMonthly1, D(2026, 1, 31), retOccurrence, 2, 0, 1, 31);
    EXPECT_EQ(monthly.ToString(), "Occurs every 1 month(s) on day 31. Effective 2026-01-31 until 2026-02-28");

    TRepeatInfo regenerating(nullptr);
    Load(regenerating, rtWeekly, D(2026, 1, 5), retNoEnd, 0, 0, 1, 5, Mo);
    // With a regenerate value the text speaks of weeks after completion; the interval 1, the
    // Monday mask and the missing end no longer appear in it.
    regenerating.SetRegenerate(3);
    EXPECT_EQ(regenerating.ToString(), "Recurs 3 week(s) after completion");
    ResetLanguages();
}

TEST_F(RecurrenceTest, StoredJunkStillGivesBoundedDates)
{
    // Values a damaged row or stream may hold: interval 0, weekday 9, month 14, no weekday bits.
    TRepeatInfo rule(nullptr);
    // An interval of 0 would never get past the first date, so it is read as 1 and the second date
    // is 2 January.
    Load(rule, rtDaily, D(2026, 1, 1), retNoEnd, 0, 0, 0);
    EXPECT_EQ(rule.Number(), 1);
    EXPECT_EQ(rule.Dates(1), D(2026, 1, 2));
    // Which days come out is left open here; the rule must only give the wanted number of dates,
    // with the second after the first.
    Load(rule, rtMonthly2, D(2026, 1, 1), retOccurrence, 3, 0, 1, 0, 0, 9, 9, 0);
    EXPECT_EQ(rule.DateCount(), 3);
    EXPECT_LT(rule.Dates(0), rule.Dates(1));
    // Month 14 and day 40 are brought back into range as December and 31.
    Load(rule, rtYearly1, D(2026, 1, 1), retOccurrence, 3, 0, 1, 40, 0, 0, 0, 14);
    EXPECT_EQ(rule.Dates(0), D(2026, 12, 31));
    // A weekly rule without weekday bits has no day to stop on and gives consecutive days instead.
    Load(rule, rtWeekly, D(2026, 1, 1), retOccurrence, 3, 0, 1, 0, 0);
    EXPECT_EQ(DateKeys(rule).join(u','), "20260101,20260102,20260103");
}

} // namespace
