/*
 * Checks the conversion between rule text and TRepeatInfo in both directions:
 * ParseVCalendarRecurrence reads the FREQ= form and the older vCalendar words,
 * FormatICalRecurrence writes a rule out. The table tests compare single fields or the whole text;
 * the round trip tests write a rule, read it into a second one and compare settings and dates. The
 * parser changes the rule it is given, so a start date is set before reading, and the day, week
 * and month fields a text does not name keep the values derived from that date. The fixture holds
 * today fixed and puts the shared repeat environment back after each test. The last test hands the
 * written rules to outside programs and compares their dates with ours.
 */
#include "exchange/importexport/icalendar/rrule_text.h"

#include "items/modules/base_task.h"
#include "items/modules/recurrence.h"

#include "app/core/exception.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/common/test_support.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

TDateTime D(int y, int m, int d)
{
    return qrvl::EncodeDate(y, m, d);
}

// Bits of a week mask, Monday lowest. The week day fields use plain numbers 1 to 7 instead, so
// Friday is 16 in a mask but 5 as a week day; the tables below hold both kinds side by side.
constexpr int Mo = 1, Tu = 2, We = 4, Th = 8, Fr = 16, Sa = 32, Su = 64;

// The fields a rule text can set, for comparing a read rule with the expected one.
struct Fields
{
    TRepeatType type;
    int number;
    TRepeatEndType endType;
    int count;     // checked for retOccurrence
    TDateTime end; // checked for retDate
    int day, mask, weekNumber, weekDay, month;
};

// Compares with EXPECT rather than ASSERT, so one run reports every field that differs. The count
// and the end date are compared only for the end type that uses them; for the other end types the
// 0 in a table is a filler, not an expected value.
void ExpectFields(const TRepeatInfo &rule, const Fields &want)
{
    EXPECT_EQ(rule.RepeatType(), want.type);
    EXPECT_EQ(rule.Number(), want.number);
    EXPECT_EQ(rule.RepeatEndType(), want.endType);
    if (want.endType == retOccurrence) {
        EXPECT_EQ(rule.OccurCount(), want.count);
    }
    if (want.endType == retDate) {
        EXPECT_EQ(rule.EndDate(), want.end);
    }
    EXPECT_EQ(rule.Day(), want.day);
    EXPECT_EQ(rule.WeekMask(), want.mask);
    EXPECT_EQ(rule.WeekNumber(), want.weekNumber);
    EXPECT_EQ(rule.WeekDay(), want.weekDay);
    EXPECT_EQ(rule.Month(), want.month);
}

class RRuleText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // RepeatEnvironment gives a reference to shared state. The whole of it is copied here, so
        // a test may replace any hook, as the working days test does, and TearDown still puts
        // everything back for the tests that follow.
        m_saved = RepeatEnvironment();
        RepeatEnvironment().Today = [] { return D(2026, 12, 13); };
    }
    void TearDown() override { RepeatEnvironment() = m_saved; }

    // A rule whose start is Wednesday 15 May 2024: derived fields are day 15, Wednesday, week 3, May.
    static void Start(TRepeatInfo &rule, TDateTime start = D(2024, 5, 15)) { rule.SetStartDate(start); }

private:
    TRepeatEnvironment m_saved;
};

TEST_F(RRuleText, StandardRulesAreRead)
{
    // An UNTIL ending in Z is turned into a local date. 20301231T000000Z is 31 December in UTC,
    // but already 30 December west of it, so the expected dates hold only with the zone fixed.
    const qrvltest::ScopedZone zone("UTC");
    struct Case
    {
        const char *text;
        Fields want;
    };
    // What a text does not name stays as the start date gave it: day 15, Wednesday, week 3, May.
    // BYDAY=-1FR becomes week 5, which stands for the last one, and sets the mask as well as the
    // week day. Of the lists in BYMONTH=2,8 and BYMONTHDAY=29,30 the first value counts. The
    // unknown day XX is passed over, an interval that is no number becomes 1, and a count that is
    // no number leaves the rule without an end. Keys such as interval and until may be in lower
    // case, and a space separates parts as a semicolon does.
    const Case cases[] = {
        {"FREQ=WEEKLY;BYDAY=MO,WE,FR;INTERVAL=2;COUNT=10",
         {rtWeekly, 2, retOccurrence, 10, 0, 15, Mo | We | Fr, 3, 3, 5}},
        {"FREQ=MONTHLY;BYDAY=-1FR", {rtMonthly2, 1, retNoEnd, 0, 0, 15, Fr, 5, 5, 5}},
        {"FREQ=YEARLY;BYMONTH=3;BYDAY=2TU;UNTIL=20301231T000000Z",
         {rtYearly2, 1, retDate, 0, D(2030, 12, 31), 15, Tu, 2, 2, 3}},
        {"FREQ=MONTHLY;BYMONTHDAY=-1", {rtMonthly1, 1, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
        {"FREQ=MONTHLY;BYDAY=+2TU;INTERVAL=3", {rtMonthly2, 3, retNoEnd, 0, 0, 15, Tu, 2, 2, 5}},
        {"FREQ=YEARLY;BYMONTH=2,8;BYMONTHDAY=29,30", {rtYearly1, 1, retNoEnd, 0, 0, 29, We, 3, 3, 2}},
        {"FREQ=DAILY;interval=4;until=20240601", {rtDaily, 4, retDate, 0, D(2024, 6, 1), 15, We, 3, 3, 5}},
        {"FREQ=DAILY INTERVAL=2", {rtDaily, 2, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
        {"FREQ=WEEKLY;BYDAY=XX,TU", {rtWeekly, 1, retNoEnd, 0, 0, 15, Tu, 3, 3, 5}},
        {"FREQ=DAILY;INTERVAL=x;COUNT=y", {rtDaily, 1, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
        // The interval field is one byte: larger intervals are held at 255 instead of wrapping.
        {"FREQ=DAILY;INTERVAL=255", {rtDaily, 255, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
        {"FREQ=DAILY;INTERVAL=256", {rtDaily, 255, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
        {"FREQ=WEEKLY;INTERVAL=1000", {rtWeekly, 255, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // A new rule for each case, so that no field set by an earlier text can make a later one
        // pass.
        TRepeatInfo rule(nullptr);
        Start(rule);
        ParseVCalendarRecurrence(QString::fromLatin1(c.text), rule);
        ExpectFields(rule, c.want);
    }
}

TEST_F(RRuleText, UnknownFrequenciesChangeNothing)
{
    // Unlike interval and until, FREQ and its value must be in capitals: freq=daily is not taken
    // for a rule. A text without any frequency, an empty one and an unknown vCalendar letter are
    // ignored in the same way.
    for (const char *text : {"FREQ=HOURLY;INTERVAL=2", "freq=daily", "INTERVAL=2", "", "Q1 #3"}) {
        SCOPED_TRACE(text);
        TRepeatInfo rule(nullptr);
        Start(rule);
        // A monthly type and a count of 7 are put in first, so a parser that reset the rule before
        // giving up would show in the comparison. StreamRecord compares the stored form as a whole
        // instead of field by field.
        rule.SetRepeatType(rtMonthly2);
        rule.SetOccurCount(7);
        const QByteArray before = rule.StreamRecord();
        ParseVCalendarRecurrence(QString::fromLatin1(text), rule);
        EXPECT_EQ(rule.StreamRecord(), before);
    }
}

TEST_F(RRuleText, RulesAreWrittenInTheirOrder)
{
    const qrvltest::ScopedZone zone("UTC");
    struct Case
    {
        TRepeatType type;
        int number, day, mask, weekNumber, weekDay, month;
        TRepeatEndType endType;
        int count;
        TDateTime end;
        const char *want;
    };
    // The whole text is compared, so the order of the parts counts: a weekly rule puts BYDAY
    // before FREQ, the others put it last. INTERVAL=1 is written for the weekly and monthly rules
    // here but left out for yearly ones and for working days. Week 5 is written as -1, and an
    // empty mask gives no BYDAY at all.
    const Case cases[] = {
        {rtWeekly, 2, 15, Mo | We, 3, 3, 5, retOccurrence, 10, 0,
         "BYDAY=MO,WE;FREQ=WEEKLY;COUNT=10;INTERVAL=2"},
        {rtMonthly1, 1, 15, We, 3, 3, 5, retDate, 0, D(2024, 12, 31),
         "FREQ=MONTHLY;UNTIL=20241231T235959Z;INTERVAL=1;BYMONTHDAY=15"},
        {rtYearly2, 1, 15, We, 2, 2, 3, retNoEnd, 0, 0, "FREQ=YEARLY;BYMONTH=3;BYDAY=2TU"},
        {rtMonthly2, 1, 15, We, 5, 5, 5, retNoEnd, 0, 0, "FREQ=MONTHLY;INTERVAL=1;BYDAY=-1FR"},
        {rtWorkDays, 1, 15, We, 3, 3, 5, retOccurrence, 3, 0, "BYDAY=MO,TU,WE,TH,FR;FREQ=WEEKLY;COUNT=3"},
        {rtWeekly, 1, 15, 0, 3, 3, 5, retNoEnd, 0, 0, "FREQ=WEEKLY;INTERVAL=1"},
        // A day that shorter months lack falls on their last day: the last of the days from 28.
        {rtYearly1, 1, 29, We, 3, 3, 2, retNoEnd, 0, 0, "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=28,29;BYSETPOS=-1"},
        {rtMonthly1, 2, 31, We, 3, 3, 5, retNoEnd, 0, 0,
         "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=28,29,30,31;BYSETPOS=-1"},
        {rtMonthly1, 1, 28, We, 3, 3, 5, retNoEnd, 0, 0, "FREQ=MONTHLY;INTERVAL=1;BYMONTHDAY=28"},
        {rtYearly1, 2, 15, We, 3, 3, 6, retNoEnd, 0, 0, "FREQ=YEARLY;BYMONTH=6;INTERVAL=2;BYMONTHDAY=15"},
        {rtYearly2, 3, 15, We, 1, 1, 9, retNoEnd, 0, 0, "FREQ=YEARLY;BYMONTH=9;INTERVAL=3;BYDAY=1MO"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        TRepeatInfo rule(nullptr);
        TRepeatInfo::TRow row;
        row.StartDate = D(2024, 5, 15);
        row.RepeatType = c.type;
        row.RepeatEndType = c.endType;
        row.OccurCount = c.count;
        row.EndDate = c.end;
        row.Number = c.number;
        row.Day = c.day;
        row.WeekMask = c.mask;
        row.WeekNumber = c.weekNumber;
        row.WeekDay = c.weekDay;
        row.Month = c.month;
        // LoadFromRow takes the fields as they are and does not derive them from the start date.
        // That is how a rule starting on 15 May can hold day 29 in February, as the BYSETPOS cases
        // need.
        rule.LoadFromRow(row);
        EXPECT_EQ(FormatICalRecurrence(rule), QString::fromLatin1(c.want));
    }
}

// The end is the last second of the local end date, as UTC: east of UTC it lands on the same day,
// west of UTC on the next, and it reads back to the same date in every zone.
TEST_F(RRuleText, UntilIsTheLocalEndOfDayInUTC)
{
    struct Case
    {
        const char *zone;
        const char *until;
    };
    // Traced from 23:59:59 local time on 31 December 2024: Berlin is one hour ahead, so 22:59:59
    // UTC; Los Angeles is eight hours behind, so 07:59:59 on 1 January; Kiritimati is fourteen
    // ahead, 09:59:59 on the 31st; Pago Pago is eleven behind, 10:59:59 on the 1st.
    const Case cases[] = {{"UTC", "UNTIL=20241231T235959Z"},
                          {"Europe/Berlin", "UNTIL=20241231T225959Z"},
                          {"America/Los_Angeles", "UNTIL=20250101T075959Z"},
                          {"Pacific/Kiritimati", "UNTIL=20241231T095959Z"},
                          {"Pacific/Pago_Pago", "UNTIL=20250101T105959Z"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        // The zone must stay in force for both the writing and the reading below, since each
        // converts between local time and UTC.
        const qrvltest::ScopedZone zone(c.zone);
        TRepeatInfo rule(nullptr);
        Start(rule);
        rule.SetRepeatType(rtMonthly1);
        // Setting the end date is enough to have UNTIL written; the end type is not set separately
        // here.
        rule.SetEndDate(D(2024, 12, 31));
        const QString text = FormatICalRecurrence(rule);
        EXPECT_TRUE(text.contains(QLatin1String(c.until))) << text.toStdString();
        TRepeatInfo back(nullptr);
        Start(back);
        ParseVCalendarRecurrence(text, back);
        EXPECT_EQ(back.RepeatEndType(), retDate);
        EXPECT_EQ(back.EndDate(), D(2024, 12, 31));
    }
}

// Every repeat type written and read back, in zones on both sides of UTC.
// The working days are the user's: a rule on them names the days the dates fall on.
TEST_F(RRuleText, WorkDaysAreTheUsersOwn)
{
    // Friday is left out and Saturday added, so a fixed Monday to Friday list could not pass.
    // TearDown takes this hook away again.
    RepeatEnvironment().WorkDays = [] { return Mo | Tu | We | Th | Sa; };
    TRepeatInfo rule(nullptr);
    Start(rule);
    rule.SetRepeatType(rtWorkDays);
    rule.SetOccurCount(6);
    EXPECT_EQ(FormatICalRecurrence(rule), QStringLiteral("BYDAY=MO,TU,WE,TH,SA;FREQ=WEEKLY;COUNT=6"));
    TRepeatInfo back(nullptr);
    Start(back);
    // The rule comes back as a weekly one on the same days, so the dates are compared and not the
    // type. From Wednesday 15 May 2024 they are 15, 16, 18, 20, 21 and 22 May, with Friday the
    // 17th skipped.
    ParseVCalendarRecurrence(FormatICalRecurrence(rule), back);
    // ASSERT, because the loop below asks for six dates by index.
    ASSERT_EQ(back.DateCount(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(back.Dates(i), rule.Dates(i)) << i;
}

TEST_F(RRuleText, WrittenRulesReadBackToTheSameSettings)
{
    for (const char *zoneName : {"UTC", "Europe/Berlin", "America/Los_Angeles", "Pacific/Kiritimati"}) {
        const qrvltest::ScopedZone zone(zoneName);
        // Walks the repeat types as numbers, so it relies on them having consecutive values from
        // rtDaily to rtWorkDays. A type added between the two is picked up here and may need its
        // own settings below.
        for (int type = rtDaily; type <= rtWorkDays; ++type) {
            for (TRepeatEndType end : {retOccurrence, retDate, retNoEnd}) {
                SCOPED_TRACE(std::string(zoneName) + " type " + std::to_string(type) + " end " +
                             std::to_string(end));
                TRepeatInfo rule(nullptr);
                // The 31st is a day many months lack, so the monthly rule takes the form
                // BYMONTHDAY=28,29,30,31;BYSETPOS=-1. Reading must give day 31 back from it, not
                // the first number of the list.
                Start(rule, D(2024, 1, 31));
                rule.SetRepeatType(TRepeatType(type));
                if (type == rtWeekly)
                    rule.SetWeekMask(Tu | Sa | Su);
                if (type == rtMonthly2 || type == rtYearly2) {
                    // Week 5 with week day 3 is the last Wednesday, and 31 January 2024 is one, so
                    // the series begins on a day of its own rule.
                    rule.SetWeekNumber(5);
                    rule.SetWeekDay(3);
                }
                // The working day and yearly types keep the interval they have. It is compared
                // after reading all the same, which covers rules whose text carries no INTERVAL.
                if (type != rtWorkDays && type != rtYearly1 && type != rtYearly2)
                    rule.SetNumber(3);
                if (end == retOccurrence)
                    rule.SetOccurCount(12);
                else if (end == retDate)
                    rule.SetEndDate(D(2027, 6, 30));
                else
                    rule.SetRepeatEndType(retNoEnd);

                TRepeatInfo back(nullptr);
                Start(back, D(2024, 1, 31));
                ParseVCalendarRecurrence(FormatICalRecurrence(rule), back);
                // Rule text has no word for working days. They are written as a weekly rule with
                // the days named, and so read back as rtWeekly with the mask Monday to Friday.
                const TRepeatType wantType = type == rtWorkDays ? rtWeekly : TRepeatType(type);
                EXPECT_EQ(back.RepeatType(), wantType);
                EXPECT_EQ(back.Number(), rule.Number());
                EXPECT_EQ(back.RepeatEndType(), rule.RepeatEndType());
                if (end == retOccurrence) {
                    EXPECT_EQ(back.OccurCount(), 12);
                }
                if (end == retDate) {
                    EXPECT_EQ(back.EndDate(), D(2027, 6, 30));
                }
                if (type == rtWorkDays) {
                    EXPECT_EQ(back.WeekMask(), Mo | Tu | We | Th | Fr);
                }
                if (type == rtWeekly) {
                    EXPECT_EQ(back.WeekMask(), Tu | Sa | Su);
                }
                EXPECT_EQ(back.Day(), rule.Day());
                EXPECT_EQ(back.Month(), rule.Month());
                if (type == rtMonthly2 || type == rtYearly2) {
                    EXPECT_EQ(back.WeekNumber(), 5);
                    EXPECT_EQ(back.WeekDay(), 3);
                }
                if (type != rtWorkDays) {
                    // Without this an empty series would pass, as the loop below would compare
                    // nothing.
                    ASSERT_GT(rule.DateCount(), 0);
                    for (int i = 0; i < rule.DateCount(); ++i)
                        ASSERT_EQ(back.Dates(i), rule.Dates(i)) << i;
                }
            }
        }
    }
}

TEST_F(RRuleText, VCalendarRulesAreRead)
{
    struct Case
    {
        const char *text;
        Fields want;
    };
    // In this form #0 means no end. LD is the last day, 31 for May, and 2- the second from the
    // end, so 30. 1- FR gives week 5, and unlike BYDAY it leaves the mask at Wednesday. Day 60 in
    // YD1 60 is 1 March, counted as 31 + 28 = 59 days before it. DX has no number and gets
    // interval 1; the negative count in #-2 ends up as 10.
    const Case cases[] = {
        {"W2 MO WE #10", {rtWeekly, 2, retOccurrence, 10, 0, 15, Mo | We, 3, 3, 5}},
        {"MD1 LD #0", {rtMonthly1, 1, retNoEnd, 0, 0, 31, We, 3, 3, 5}},
        {"MD2 2- #3", {rtMonthly1, 2, retOccurrence, 3, 0, 30, We, 3, 3, 5}},
        {"MD1 7 #0", {rtMonthly1, 1, retNoEnd, 0, 0, 7, We, 3, 3, 5}},
        {"MP1 1- FR 20241231", {rtMonthly2, 1, retDate, 0, D(2024, 12, 31), 15, We, 5, 5, 5}},
        {"MP2 2+ TU #0", {rtMonthly2, 2, retNoEnd, 0, 0, 15, We, 2, 2, 5}},
        {"YM1 6 #2", {rtYearly1, 1, retOccurrence, 2, 0, 15, We, 3, 3, 6}},
        {"YD1 60 #0", {rtYearly1, 1, retNoEnd, 0, 0, 1, We, 3, 3, 3}},
        {"D1 #0", {rtDaily, 1, retNoEnd, 0, 0, 15, We, 3, 3, 5}},
        {"DX #4", {rtDaily, 1, retOccurrence, 4, 0, 15, We, 3, 3, 5}},
        {"W1 #-2", {rtWeekly, 1, retOccurrence, 10, 0, 15, We, 3, 3, 5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        TRepeatInfo rule(nullptr);
        Start(rule);
        ParseVCalendarRecurrence(QString::fromLatin1(c.text), rule);
        ExpectFields(rule, c.want);
    }

    // D1 without an end word changes only the type and the interval.
    TRepeatInfo rule(nullptr);
    Start(rule);
    rule.SetRepeatType(rtWeekly);
    rule.SetOccurCount(5);
    // The weekly type set above must give way to daily, while the count of 5 has to survive
    // because the text says nothing about an end.
    ParseVCalendarRecurrence(QStringLiteral("D3"), rule);
    EXPECT_EQ(rule.RepeatType(), rtDaily);
    EXPECT_EQ(rule.Number(), 3);
    EXPECT_EQ(rule.RepeatEndType(), retOccurrence);
    EXPECT_EQ(rule.OccurCount(), 5);
}

TEST_F(RRuleText, ConversionErrorsReachTheCaller)
{
    // One rule serves all the calls. What it holds after a throw is not checked, so callers cannot
    // take from this test that a failed read leaves it unchanged.
    TRepeatInfo rule(nullptr);
    Start(rule);
    EXPECT_THROW(ParseVCalendarRecurrence(QStringLiteral("FREQ=DAILY;UNTIL=2024AB31"), rule), EConvertError);
    EXPECT_THROW(ParseVCalendarRecurrence(QStringLiteral("D1 2024AB31"), rule), EConvertError);
    EXPECT_THROW(ParseVCalendarRecurrence(QStringLiteral("YM1 June #0"), rule), EConvertError);
    // The position 1- must be followed by a week day. The missing word is reported as a list
    // error, not as a conversion error like the bad dates and the bad month.
    EXPECT_THROW(ParseVCalendarRecurrence(QStringLiteral("MP1 1-"), rule), EListError);
    // A date text that is too short is no error, while one of full length with letters in it is.
    // RRuleDateDef makes this difference by giving its default for the short text.
    EXPECT_NO_THROW(ParseVCalendarRecurrence(QStringLiteral("FREQ=DAILY;UNTIL=2024"), rule));
}

TEST(RRuleHelpers, SmallFunctions)
{
    EXPECT_EQ(FirstCommaValue(QStringLiteral("3,4")), QStringLiteral("3"));
    EXPECT_EQ(FirstCommaValue(QStringLiteral("12")), QStringLiteral("12"));
    EXPECT_EQ(RRuleDayNumber(QStringLiteral("MO")), 1);
    EXPECT_EQ(RRuleDayNumber(QStringLiteral("SU")), 7);
    // Day names match only as two capital letters; -1 stands for no such day.
    EXPECT_EQ(RRuleDayNumber(QStringLiteral("mo")), -1);
    EXPECT_EQ(RRuleDayNumber(QStringLiteral("MON")), -1);
    // The 5 is just a recognisable default: four digits are too few for a date, so it comes back
    // unchanged. In the last call the month would be 13, which throws instead of falling back.
    EXPECT_EQ(RRuleDateDef(QStringLiteral("2024"), 5), 5);
    EXPECT_EQ(RRuleDateDef(QStringLiteral("20240315T120000Z"), 5), D(2024, 3, 15));
    EXPECT_THROW(RRuleDateDef(QStringLiteral("20241315"), 5), EConvertError);
}

// Our rule text, expanded by outside implementations, gives the dates of the rule it was written
// from, for the rules both sides read alike.
struct Oracle
{
    // Becomes the suffix of the test's name, where gtest allows only letters, digits and
    // underscores, and it must differ between the readers.
    const char *name;
    // Empty when the reader was not built; the test then skips itself.
    QString program;
    QStringList arguments;
};

// Inherits the fixture, so the fixed today also holds for the rules expanded here.
class RRuleOracle : public RRuleText, public ::testing::WithParamInterface<Oracle>
{
};

Oracle DateutilOracle()
{
    return {"dateutil",
            QStringLiteral("/usr/bin/python3"),
            {qrvltest::sourceDir() + QStringLiteral("/tests/items/modules/rrule_oracle.py")}};
}

Oracle LibicalOracle()
{
#ifdef QRVL_ICAL_ORACLE
    return {"libical", QStringLiteral(QRVL_ICAL_ORACLE), {}};
#else
    return {"libical", QString(), {}};
#endif
}

INSTANTIATE_TEST_SUITE_P(Oracles, RRuleOracle, ::testing::Values(DateutilOracle(), LibicalOracle()),
                         [](const ::testing::TestParamInfo<Oracle> &info) {
                             return std::string(info.param.name);
                         });

TEST_P(RRuleOracle, ExportedRulesExpandToOurDates)
{
    if (GetParam().program.isEmpty())
        GTEST_SKIP() << "libical headers are missing (tools/install-deps.sh)";
    // The series starts at 09:00 UTC and the rule ends at 23:59:59 of its end date in the local
    // zone. With UTC as that zone an end on 1 March 2026 still includes that day's 09:00 entry, as
    // our own expansion does.
    const qrvltest::ScopedZone zone("UTC");
    struct Case
    {
        TRepeatType type;
        TDateTime start;
        int number, day, mask, weekNumber, weekDay, month;
        TRepeatEndType endType;
        int count;
        TDateTime end;
    };
    // Each start is itself a date of its rule, such as 13 January 2026, the second Tuesday. The
    // standard leaves the result undefined for a start outside the rule, so outside readers could
    // not be compared there. A yearly 29 February falls on 28 February 2025 and returns to the
    // 29th in 2028.
    const Case cases[] = {
        {rtDaily, D(2026, 1, 10), 3, 10, 0, 0, 0, 1, retOccurrence, 20, 0},
        {rtDaily, D(2026, 2, 20), 1, 20, 0, 0, 0, 2, retDate, 0, D(2026, 3, 1)},
        {rtWeekly, D(2026, 1, 5), 2, 5, Mo | We, 0, 0, 1, retOccurrence, 10, 0},
        {rtWeekly, D(2026, 3, 3), 1, 3, Tu | Th | Su, 0, 0, 3, retDate, 0, D(2026, 5, 31)},
        {rtWorkDays, D(2026, 6, 1), 1, 1, 0, 0, 0, 6, retOccurrence, 15, 0},
        {rtMonthly1, D(2026, 1, 15), 1, 15, 0, 0, 0, 1, retOccurrence, 14, 0},
        {rtMonthly1, D(2026, 2, 10), 3, 10, 0, 0, 0, 2, retDate, 0, D(2028, 12, 31)},
        {rtMonthly2, D(2026, 1, 13), 1, 13, 0, 2, 2, 1, retOccurrence, 12, 0},
        {rtMonthly2, D(2026, 3, 30), 1, 30, 0, 5, 1, 3, retOccurrence, 12, 0},
        {rtYearly1, D(2026, 3, 15), 1, 15, 0, 0, 0, 3, retOccurrence, 10, 0},
        {rtYearly2, D(2026, 11, 26), 1, 26, 0, 4, 4, 11, retOccurrence, 10, 0},
        {rtYearly2, D(2026, 9, 7), 1, 7, 0, 1, 1, 9, retDate, 0, D(2035, 12, 31)},
        // Days that shorter months lack, and intervals of years.
        {rtMonthly1, D(2026, 1, 31), 1, 31, 0, 0, 0, 1, retOccurrence, 14, 0},
        {rtMonthly1, D(2026, 1, 30), 2, 30, 0, 0, 0, 1, retDate, 0, D(2028, 6, 30)},
        {rtMonthly1, D(2026, 3, 29), 1, 29, 0, 0, 0, 3, retOccurrence, 24, 0},
        {rtYearly1, D(2024, 2, 29), 1, 29, 0, 0, 0, 2, retOccurrence, 9, 0},
        {rtYearly1, D(2026, 3, 15), 2, 15, 0, 0, 0, 3, retOccurrence, 5, 0},
        {rtYearly2, D(2026, 11, 26), 3, 26, 0, 4, 4, 11, retOccurrence, 4, 0},
    };
    QStringList blocks;
    std::vector<QStringList> ours;
    for (const Case &c : cases) {
        TRepeatInfo rule(nullptr);
        TRepeatInfo::TRow row;
        row.StartDate = c.start;
        row.RepeatType = c.type;
        row.RepeatEndType = c.endType;
        row.OccurCount = c.count;
        row.EndDate = c.end;
        row.Number = c.number;
        row.Day = c.day;
        row.WeekMask = c.mask;
        row.WeekNumber = c.weekNumber;
        row.WeekDay = c.weekDay;
        row.Month = c.month;
        rule.LoadFromRow(row);
        QStringList dates;
        // Dates gives 0 past the last date, which is what ends this loop, for rules with a count
        // as well as with an end date.
        for (int i = 0; rule.Dates(i) != 0; ++i)
            dates << RepeatDateKey(rule.Dates(i));
        // The dates and the text blocks are added in the order of the cases, so one index serves
        // all three lists below.
        ours.push_back(dates);
        // The series starts at 09:00 UTC, so the UTC end of the rule is comparable.
        blocks << QStringLiteral("DTSTART:") + RepeatDateKey(c.start) + QStringLiteral("T090000Z\nRRULE:") +
                      FormatICalRecurrence(rule);
    }
    QProcess process;
    process.start(GetParam().program, GetParam().arguments);
    ASSERT_TRUE(process.waitForStarted());
    // An empty line separates the blocks, and the program answers with one line of dates joined by
    // commas for each.
    process.write(blocks.join(QStringLiteral("\n\n")).toUtf8());
    // Tells the program that its input is complete; one that reads to the end of its input would
    // otherwise wait until the time runs out.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    const QStringList expected =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Empty lines were dropped in the split, so a rule that expands to nothing shows up here as a
    // missing line. Going on would pair the later rules with the wrong answers.
    ASSERT_EQ(expected.size(), qsizetype(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(blocks[qsizetype(i)].toStdString());
        EXPECT_FALSE(ours[i].isEmpty());
        EXPECT_EQ(ours[i].join(u','), expected[qsizetype(i)]);
    }
}

} // namespace
