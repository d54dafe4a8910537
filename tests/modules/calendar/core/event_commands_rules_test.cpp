/*
 * Checks the rules behind commands on selected events: deleting with its confirmation and series
 * questions, ending a series, building update statements, and shifting dates on paste. Most tests
 * loop over named cases and open a SCOPED_TRACE, so a failure reports the case. The series test
 * differs in that its steps share one answers object and must run in order, since each decision
 * depends on what was recorded before. Dates are numbers counted in days, which is why shifts are
 * compared as plain numbers.
 */
#include "modules/calendar/core/event_commands_rules.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// The year is fixed and the time defaults to midnight, which the paste rules read as a day without
// a time.
TDateTime evRulesAt(int Month, int Day, int Hour = 0, int Minute = 0)
{
    return qrvl::EncodeDate(2031, Month, Day) + qrvl::EncodeTime(Hour, Minute);
}

TEST(EventCommandsRulesTest, DeleteConfirmation)
{
    struct Case
    {
        const char *Name;
        const char *Editable;
        const char *All;
        TDeleteConfirmation Want;
    };
    // The two lists are compared as sets of ids: order, blanks and empty entries do not count. Two
    // empty lists ask for nothing, although an empty editable list beside a filled one means that
    // all are read-only.
    const Case cases[] = {
        {"all editable", "3001,3002", "3002,3001", dcNone},
        {"one read-only", "3001", "3001,3002", dcSomeReadOnly},
        {"all read-only", "", "3001,3002", dcAllReadOnly},
        {"blanks and empties", " 3001,,3002 ", "3001,3002", dcNone},
        {"nothing selected", "", "", dcNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(DeleteConfirmationOf(QString::fromLatin1(c.Editable), QString::fromLatin1(c.All)), c.Want);
    }
}

TEST(EventCommandsRulesTest, HeadsFirstAndSeveralSeries)
{
    // 10 heads series 10, 21 and 22 are occurrences of series 20, 5 a single event.
    const std::vector<TDeleteEvent> events = {{21, 20}, {5, 0}, {10, 10}, {22, 20}, {20, 20}};
    const std::vector<TDeleteEvent> ordered = DeleteProcessingOrder(events);
    std::vector<qint64> ids;
    for (const TDeleteEvent &e : ordered)
        ids.push_back(e.idItem);
    // An event is a head when its id equals its series id. Heads 10 and 20 move to the front and
    // the others follow, both groups keeping the order they came in: 21, 5, 22.
    EXPECT_EQ(ids, (std::vector<qint64>{10, 20, 21, 5, 22}));
    EXPECT_TRUE(DeleteSpansSeveralSeries(events));
    // Two occurrences of series 20 count as one series, and series 0 marks a single event that
    // belongs to none.
    EXPECT_FALSE(DeleteSpansSeveralSeries({{21, 20}, {22, 20}, {5, 0}}));
    EXPECT_FALSE(DeleteSpansSeveralSeries({{5, 0}, {6, 0}}));
}

TEST(EventCommandsRulesTest, SeriesAnswersOfOneCommand)
{
    using A = TSeriesDeleteAnswers;
    struct Step
    {
        qint64 Series;
        A::TStep WantStep;
        // Compared only when the step does not ask; on sdAsk the value in the table is ignored.
        int WantMode;
        // Adding 100 means apply to all: 101 is mode 1 for this series and for the later ones, and
        // Record hands back the mode without the 100.
        int Answer;     // recorded when asked
        bool WholeGone; // the whole series went after this step
    };
    struct Case
    {
        const char *Name;
        std::vector<Step> Steps;
    };
    // In the fourth case 102 answers series 1 with mode 2 and is kept, so series 2 uses mode 2
    // unasked. Once series 2 is marked deleted, its next occurrence is skipped instead of being
    // deleted again.
    const Case cases[] = {
        {"two series asked twice",
         {{1, A::sdAsk, 0, 0, false}, {1, A::sdUse, 0, 0, false}, {2, A::sdAsk, 0, 1, false}}},
        {"apply to all answers the second series",
         {{1, A::sdAsk, 0, 101, false}, {2, A::sdUse, 1, 0, false}, {3, A::sdUse, 1, 0, false}}},
        {"whole series skips its other occurrences",
         {{1, A::sdAsk, 0, 2, true}, {1, A::sdSkip, 2, 0, false}}},
        {"apply to all with the whole series",
         {{1, A::sdAsk, 0, 102, true}, {2, A::sdUse, 2, 0, true}, {2, A::sdSkip, 2, 0, false}}},
        {"without the box the next series is asked",
         {{1, A::sdAsk, 0, 1, false}, {2, A::sdAsk, 0, 0, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Created anew for each case, because a kept apply-to-all answer would silence the
        // questions of the next one.
        A answers;
        int index = 0;
        for (const Step &s : c.Steps) {
            SCOPED_TRACE(index++);
            const A::TDecision d = answers.DecisionFor(s.Series);
            // Asserted rather than expected, because the following steps build on this one and
            // would report misleading failures. It leaves the whole test, so the remaining cases
            // do not run either.
            ASSERT_EQ(d.Step, s.WantStep);
            if (d.Step == A::sdAsk)
                EXPECT_EQ(answers.Record(s.Series, s.Answer), s.Answer % 100);
            else
                EXPECT_EQ(d.Mode, s.WantMode);
            // Marking comes after the decision, as the deletion would, so it affects the next step
            // for this series and not the current one.
            if (s.WholeGone)
                answers.MarkDeleted(s.Series);
        }
    }
}

// Only mode 1 on the head changes, since everything from the head onwards is the whole series.
// Mode 0 on the head still means that one occurrence.
TEST(EventCommandsRulesTest, FollowingOnTheHeadIsTheWholeSeries)
{
    EXPECT_EQ(EffectiveDeleteMode(1, true), 2);
    EXPECT_EQ(EffectiveDeleteMode(1, false), 1);
    EXPECT_EQ(EffectiveDeleteMode(0, true), 0);
    EXPECT_EQ(EffectiveDeleteMode(2, false), 2);
}

TEST(EventCommandsRulesTest, SeriesRuleEndsTheDayBefore)
{
    const TDateTime occurrence = evRulesAt(5, 14, 9, 30);
    struct Case
    {
        const char *Name;
        TSeriesRuleEnd Rule;
        bool Want;
    };
    // Only end type 1 uses the date. An end at midnight on 14 May lies before the occurrence at
    // 09:30, yet the rule still needs ending, so the comparison has to go by day and not by time.
    const Case cases[] = {
        {"no end", {2, 0}, true},
        {"by count", {0, 0}, true},
        {"ends later", {1, evRulesAt(6, 1)}, true},
        {"ends on the occurrence's day", {1, evRulesAt(5, 14)}, true},
        {"ended before", {1, evRulesAt(5, 13)}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(SeriesRuleNeedsEnd(c.Rule, occurrence), c.Want);
    }
    // The occurrence on 14 May at 09:30 gives an end of 13 May at midnight, with the time dropped.
    // Asking again on the ended rule must say no, so a second pass changes nothing.
    const TSeriesRuleEnd ended = EndedSeriesRule(occurrence);
    EXPECT_EQ(ended.EndType, 1);
    EXPECT_EQ(ended.EndDate, evRulesAt(5, 13));
    EXPECT_FALSE(SeriesRuleNeedsEnd(ended, occurrence));
}

TEST(EventCommandsRulesTest, StatementsCarryTheValueTwice)
{
    // The value appears once as the new value and once in the where clause, so a row that already
    // holds it is not touched and keeps its LastChanged.
    const auto priority = PriorityStatements(-2);
    EXPECT_EQ(priority.first,
              QStringLiteral("update TaskEditView set LastChanged=current_timestamp,Priority=-2 "
                             "where idTask=:P0 and Priority<>-2"));
    EXPECT_EQ(priority.second,
              QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,Priority=-2 "
                             "where idToDo=:P0 and Priority<>-2"));
    const auto category = CategoryStatements(117);
    EXPECT_TRUE(category.first.contains(QStringLiteral("Category=117 where idTask=:P0 and Category<>117")));
    EXPECT_TRUE(category.second.contains(QStringLiteral("Category=117 where idToDo=:P0 and Category<>117")));
}

TEST(EventCommandsRulesTest, CompletionClampAndStamp)
{
    struct Case
    {
        int Value;
        int Clamped;
        const char *Contains;
    };
    // Values are held between -1 and 100 before they go into the statement: 250 becomes 100 and
    // -1003 becomes -1. Reaching 100 also stamps Completed.
    const Case cases[] = {
        {100, 100, "Completion=100,Completed=current_timestamp where idTask=:P0 and Completion<>100"},
        {250, 100, "Completed=current_timestamp"},
        {40, 40, "Completion=40 where idTask=:P0 and Completion<>40"},
        {-1, -1, "Completion=-1 where"},
        {-1003, -1, "Completion=-1 where"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(ClampCompletion(c.Value), c.Clamped);
        EXPECT_TRUE(EventCompletionStatement(c.Value).contains(QString::fromLatin1(c.Contains)))
            << EventCompletionStatement(c.Value).toStdString();
    }
    // Below 100 the statement must not mention the stamp at all; the search text does not match
    // the column name Completion.
    EXPECT_FALSE(EventCompletionStatement(40).contains(QStringLiteral("Completed")));
}

TEST(EventCommandsRulesTest, PasteShift)
{
    struct Case
    {
        const char *Name;
        TDateTime Earliest;
        TDateTime At;
        bool AllDay;
        TDateTime Want;
    };
    // 2031-05-12 is a Monday.
    const Case cases[] = {
        {"all-day Monday onto Thursday with a time", evRulesAt(5, 12), evRulesAt(5, 15, 14, 30), true, 3},
        {"all-day Monday onto Thursday", evRulesAt(5, 12), evRulesAt(5, 15), true, 3},
        {"timed onto a day cell keeps its time", evRulesAt(5, 12, 9), evRulesAt(5, 15), false, 3},
        {"timed onto a time", evRulesAt(5, 12, 9), evRulesAt(5, 15, 14, 30), false,
         evRulesAt(5, 15, 14, 30) - evRulesAt(5, 12, 9)},
        {"backwards", evRulesAt(5, 15, 9), evRulesAt(5, 12), false, -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Times are fractions of a day, so sums carry rounding errors; the tolerance is under a
        // tenth of a millisecond.
        EXPECT_NEAR(PasteShift(c.Earliest, c.At, c.AllDay), c.Want, 1e-9);
    }
}

TEST(EventCommandsRulesTest, PastedToDoTimes)
{
    struct Case
    {
        const char *Name;
        // 0 stands for no date, in the input as well as in the result.
        TDateTime Start, End, CalStart, CalEnd, At;
        bool InTable, AllDayOnly;
        TDateTime WantStart, WantEnd;
    };
    // A to-do at 09:00 to 11:00 dropped on 16:00 becomes 16:00 to 18:00, while a bare day keeps
    // the hours. With only a due date the start stays 0 and the end moves. In the table a dated
    // to-do is left as it is, but an undated one still gets the target as its start. AllDayOnly
    // cuts both ends to midnight of the target day.
    const Case cases[] = {
        {"no dates gets the target as start", 0, 0, 0, 0, evRulesAt(5, 15), false, false, evRulesAt(5, 15),
         0},
        {"no dates in the table too", 0, 0, 0, 0, evRulesAt(5, 15, 10), true, false, evRulesAt(5, 15, 10), 0},
        {"dated keeps length and time of day", evRulesAt(5, 1, 9), evRulesAt(5, 1, 11), evRulesAt(5, 1, 9),
         evRulesAt(5, 1, 11), evRulesAt(5, 15), false, false, evRulesAt(5, 15, 9), evRulesAt(5, 15, 11)},
        {"dated onto a time", evRulesAt(5, 1, 9), evRulesAt(5, 1, 11), evRulesAt(5, 1, 9),
         evRulesAt(5, 1, 11), evRulesAt(5, 15, 16), false, false, evRulesAt(5, 15, 16), evRulesAt(5, 15, 18)},
        {"due date only", 0, evRulesAt(5, 2, 17), evRulesAt(5, 2, 17), evRulesAt(5, 2, 17), evRulesAt(5, 15),
         false, false, 0, evRulesAt(5, 15, 17)},
        {"table keeps dated", evRulesAt(5, 1, 9), evRulesAt(5, 1, 11), evRulesAt(5, 1, 9),
         evRulesAt(5, 1, 11), evRulesAt(5, 15), true, false, evRulesAt(5, 1, 9), evRulesAt(5, 1, 11)},
        {"all-day cut", evRulesAt(5, 1, 9), evRulesAt(5, 1, 11), evRulesAt(5, 1, 9), evRulesAt(5, 1, 11),
         evRulesAt(5, 15, 16), false, true, evRulesAt(5, 15), evRulesAt(5, 15)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TPastedToDoTimes t =
            PastedToDoTimes(c.Start, c.End, c.CalStart, c.CalEnd, c.At, c.InTable, c.AllDayOnly);
        EXPECT_NEAR(t.Start, c.WantStart, 1e-9);
        EXPECT_NEAR(t.End, c.WantEnd, 1e-9);
    }
}

TEST(EventCommandsRulesTest, SavedItemLinkTitleEscapes)
{
    // Both arguments are escaped, the address as well as the title: an unescaped quote would end
    // the href attribute early, and angle brackets in a title would be read as markup instead of
    // shown.
    EXPECT_EQ(SavedItemLinkTitle(QStringLiteral("qrvl:task/3001"), QStringLiteral("Budget")),
              QStringLiteral("<a href=\"qrvl:task/3001\">Budget</a>"));
    EXPECT_EQ(SavedItemLinkTitle(QStringLiteral("x\"><script>"), QStringLiteral("<b>A & B</b>")),
              QStringLiteral("<a href=\"x&quot;&gt;&lt;script&gt;\">&lt;b&gt;A &amp; B&lt;/b&gt;</a>"));
}

} // namespace
