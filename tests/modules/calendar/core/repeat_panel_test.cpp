/*
 * Checks the rules of a panel that edits how an event repeats. UpdateRepeatPanel turns a rule and
 * the state of the editor into what the panel shows and enables, using RepeatRuleIsSimple's idea
 * of a rule that the panel can express by itself. RepeatKindChanged, RepeatEndChosen and
 * RepeatSwitched go the other way and turn user input into changes. Nothing may be applied before
 * the controls are loaded, and a value that the panel cannot normally show must survive being
 * shown.
 */
#include "modules/calendar/core/repeat_panel.h"

#include <gtest/gtest.h>

using namespace CalendarView;

namespace {

// Tuesday 14 May 2024, the second Tuesday of the month.
const TDateTime repPanStart = qrvl::EncodeDate(2024, 5, 14);

// The day, weekday and month all agree with the start date. A test can then spoil one field and
// know that this field alone made the rule differ. The end date and the count are left for the
// tests to set.
TRepeatRule repPanRule(int Kind, int EndType = reNoEnd)
{
    TRepeatRule rule;
    rule.StartDate = repPanStart;
    rule.RepeatType = Kind;
    rule.RepeatEndType = EndType;
    rule.Number = 1;
    rule.Day = 14;
    rule.WeekMask = 1 << 1; // Tuesday
    rule.Month = 5;
    return rule;
}

TRepeatPanelInput repPanInput(const TRepeatRule &Rule, bool EditSeries = true, bool Repeats = true)
{
    TRepeatPanelInput input;
    // Any real date here tells the panel that its controls are loaded. With RepeatPanelNotLoaded
    // instead, UpdateRepeatPanel would refuse to apply anything.
    input.ExpiresValue = repPanStart;
    input.Rule = Rule;
    input.Start = repPanStart;
    input.EditSeries = EditSeries;
    input.Repeats = Repeats;
    return input;
}

TEST(RepeatPanelTest, SimpleRules)
{
    struct Case
    {
        const char *Name;
        TRepeatRule Rule;
        bool Simple;
        // The default lets most cases leave out the picker date, which then equals the rule's
        // start.
        TDateTime Picker = repPanStart;
    };
    const TDateTime april30 = qrvl::EncodeDate(2024, 4, 30);
    TRepeatRule twoDays = repPanRule(rkWeekly);
    // This keeps the Tuesday bit and adds the next one. The start's own weekday is still included,
    // so it is the second weekday that makes the rule too rich for the panel.
    twoDays.WeekMask = 0b0000110;
    TRepeatRule otherDay = repPanRule(rkMonthly1);
    otherDay.Day = 15;
    TRepeatRule otherMonth = repPanRule(rkYearly1);
    otherMonth.Month = 6;
    TRepeatRule noStart = repPanRule(rkMonthly1);
    // A start of 0 means that the rule has no first date yet, so it is measured against the
    // picker. Day 14 matches 14 May but not 30 April.
    noStart.StartDate = 0;
    TRepeatRule headStart = repPanRule(rkMonthly1);
    // The rule's own first date comes before the picker. Day 31 matches 31 January; measured
    // against the picked 30 April it would wrongly count as an unusual rule.
    headStart.StartDate = qrvl::EncodeDate(2024, 1, 31);
    headStart.Day = 31;
    const Case cases[] = {
        {"daily", repPanRule(rkDaily), true},
        {"weekly on the start's weekday", repPanRule(rkWeekly), true},
        {"weekly on two weekdays", twoDays, false},
        {"monthly on the start's day", repPanRule(rkMonthly1), true},
        {"monthly on another day", otherDay, false},
        {"second Tuesday of the month", repPanRule(rkMonthly2), false},
        {"yearly on the start's day", repPanRule(rkYearly1), true},
        {"yearly in another month", otherMonth, false},
        {"yearly by weekday", repPanRule(rkYearly2), false},
        {"work days", repPanRule(rkWorkDays), false},
        {"a new rule counts from the picker", noStart, true},
        {"a new rule on another day than the picker", noStart, false, april30},
        // Opened on its 30 April occurrence: the rule still counts from its own first date.
        {"day 31 seen from a shorter month", headStart, true, april30},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RepeatRuleIsSimple(c.Rule, c.Picker), c.Simple) << c.Name;
}

TEST(RepeatPanelTest, WhatThePanelShowsAndEnables)
{
    struct Case
    {
        const char *Name;
        TRepeatPanelInput Input;
        bool Children;
        bool RepeatBox;
        bool Advanced;
        int Kind;
        int EndEntry;
        bool Summary;
    };
    // Kind entries run daily 0, weekly 1, monthly 2, yearly 3, and end entries none 0, date 1,
    // count 2. A rule that is not simple still shows its nearest kind, but its controls are locked
    // and just the repeat box and the advanced button stay usable. A single occurrence locks those
    // two as well, yet keeps the summary, which goes only when the event does not repeat.
    const Case cases[] = {
        {"weekly series, editable", repPanInput(repPanRule(rkWeekly)), true, true, true, 1, 0, true},
        {"second Tuesday: entry 2, only the advanced button",
         repPanInput(repPanRule(rkMonthly2, reOccurrence)), false, true, true, 2, 2, true},
        {"yearly by weekday shows entry 3", repPanInput(repPanRule(rkYearly2)), false, true, true, 3, 0,
         true},
        {"work days show entry 0", repPanInput(repPanRule(rkWorkDays, reDate)), false, true, true, 0, 1,
         true},
        {"one occurrence of a series", repPanInput(repPanRule(rkDaily), false, true), false, false, false, 0,
         0, true},
        {"not repeating", repPanInput(repPanRule(rkDaily), true, false), false, true, false, 0, 0, false},
    };
    for (const Case &c : cases) {
        const TRepeatPanelView view = UpdateRepeatPanel(c.Input);
        EXPECT_TRUE(view.Apply) << c.Name;
        EXPECT_EQ(view.ChildrenEnabled, c.Children) << c.Name;
        EXPECT_EQ(view.RepeatEnabled, c.RepeatBox) << c.Name;
        EXPECT_EQ(view.AdvancedEnabled, c.Advanced) << c.Name;
        EXPECT_EQ(view.KindEntry, c.Kind) << c.Name;
        EXPECT_EQ(view.EndEntry, c.EndEntry) << c.Name;
        EXPECT_EQ(view.SummaryVisible, c.Summary) << c.Name;
    }

    TRepeatPanelInput early = repPanInput(repPanRule(rkDaily));
    // Two separate conditions hold the update back: controls that are not loaded yet and an input
    // without a rule. Each is broken here on its own, with the rest of the input good.
    early.ExpiresValue = RepeatPanelNotLoaded;
    EXPECT_FALSE(UpdateRepeatPanel(early).Apply);
    TRepeatPanelInput noRule = repPanInput(repPanRule(rkDaily));
    noRule.HasRule = false;
    EXPECT_FALSE(UpdateRepeatPanel(noRule).Apply);
}

TEST(RepeatPanelTest, RuleValuesBeyondThePanelRangeStay)
{
    TRepeatRule rule = repPanRule(rkDaily, reOccurrence);
    // Both numbers lie above the panel's usual limit. The upper limits therefore rise to 255 and
    // 365 for this rule, because a control held to the usual limit would cut the value and change
    // the rule just by showing it.
    rule.Number = 255;
    rule.OccurCount = 365;
    const TRepeatPanelView view = UpdateRepeatPanel(repPanInput(rule));
    EXPECT_EQ(view.Interval, 255);
    EXPECT_EQ(view.IntervalMax, 255);
    EXPECT_TRUE(view.End.OccurVisible);
    EXPECT_EQ(view.End.Occurrences, 365);
    EXPECT_EQ(view.End.OccurMax, 365);
    EXPECT_FALSE(view.End.RuleChanged);
    // Changing the kind reads the interval back unchanged.
    const TRepeatKindChange change = RepeatKindChanged(true, true, rule, 1, view.Interval);
    EXPECT_EQ(change.Number, 255);
    EXPECT_EQ(change.RepeatType, rkWeekly);

    TRepeatRule plain = repPanRule(rkDaily, reOccurrence);
    plain.OccurCount = 12;
    const TRepeatPanelView small = UpdateRepeatPanel(repPanInput(plain));
    // Small values leave the limits at the usual maximum, so raising them is the exception and not
    // the rule.
    EXPECT_EQ(small.IntervalMax, RepeatPanelMax);
    EXPECT_EQ(small.End.OccurMax, RepeatPanelMax);
    EXPECT_EQ(small.End.Occurrences, 12);
}

TEST(RepeatPanelTest, EditsShowTheClampedValueOnLeaving)
{
    struct Case
    {
        const char *Text;
        int Position;
        int Max;
        int Expected;
    };
    // Numbers are held between 1 and Max, with blanks around them ignored: "0" and "-4" give 1,
    // and "300" gives 250, or 255 if the limit was raised. Empty text and "x" are no numbers, so
    // the control's last position comes back, 7 and 3 here.
    const Case cases[] = {
        {"300", 7, 250, 250}, {"", 7, 250, 7},  {" 12 ", 7, 250, 12},   {"0", 7, 250, 1},
        {"-4", 7, 250, 1},    {"x", 3, 250, 3}, {"300", 255, 255, 255},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RepeatEditExitValue(QString::fromLatin1(c.Text), c.Position, c.Max), c.Expected) << c.Text;
    // The rule's own interval is 1 here, so the usual limit applies and 300 is cut to 250. In the
    // test above, a rule that already held 255 kept it.
    EXPECT_EQ(RepeatKindChanged(true, true, repPanRule(rkDaily), 0, 300).Number, 250);
}

TEST(RepeatPanelTest, EndOfTheSeries)
{
    // The tenth Tuesday counted from 14 May: nine weeks, or 63 days, later.
    const TDateTime lastOfTen = qrvl::EncodeDate(2024, 7, 16);
    struct Case
    {
        const char *Name;
        int EndType;
        TDateTime EndDate;
        int OccurCount;
        int Entry;
        TDateTime Fallback;
        int NewEnd;
        int NewCount;
        TDateTime NewEndDate;
        bool Expires;
        bool Occur;
    };
    // Leaving "no end" sets the count to 10, even if a date is chosen, while a rule that already
    // had an end keeps its 3. An end date counts only from the start onwards. Otherwise the
    // fallback is used, and if that is too early as well, the start itself. Choosing no end leaves
    // the date and the count in the rule.
    const Case cases[] = {
        {"after a count from no end starts at 10", reNoEnd, 0, 3, 2, lastOfTen, reOccurrence, 10, 0, false,
         true},
        {"count kept when it had one", reOccurrence, 0, 3, 2, lastOfTen, reOccurrence, 3, 0, false, true},
        {"on a date shows the rule's date", reOccurrence, qrvl::EncodeDate(2024, 9, 1), 3, 1, lastOfTen,
         reDate, 3, qrvl::EncodeDate(2024, 9, 1), true, false},
        {"on a date without one takes the last date", reNoEnd, 0, 3, 1, lastOfTen, reDate, 10, lastOfTen,
         true, false},
        {"an end before the start is not kept", reDate, qrvl::EncodeDate(1899, 12, 31), 3, 1, 0, reDate, 3,
         repPanStart, true, false},
        {"a fallback before the start gives the start", reDate, 0, 3, 1, qrvl::EncodeDate(2024, 1, 1), reDate,
         3, repPanStart, true, false},
        {"no end", reDate, qrvl::EncodeDate(2024, 9, 1), 3, 0, lastOfTen, reNoEnd, 3,
         qrvl::EncodeDate(2024, 9, 1), false, false},
    };
    for (const Case &c : cases) {
        TRepeatRule rule = repPanRule(rkWeekly, c.EndType);
        rule.EndDate = c.EndDate;
        rule.OccurCount = c.OccurCount;
        // The rule goes in unchanged and a new one comes back in the view, so the two can be
        // compared below.
        const TRepeatEndView view = RepeatEndChosen(rule, c.Entry, c.Fallback);
        EXPECT_EQ(view.Rule.RepeatEndType, c.NewEnd) << c.Name;
        EXPECT_EQ(view.Rule.OccurCount, c.NewCount) << c.Name;
        EXPECT_EQ(view.Rule.EndDate, c.NewEndDate) << c.Name;
        EXPECT_EQ(view.ExpiresVisible, c.Expires) << c.Name;
        EXPECT_EQ(view.OccurVisible, c.Occur) << c.Name;
        // The date and the count are checked only where their control is visible; a hidden
        // control's value has no agreed meaning here.
        if (c.Expires) {
            EXPECT_EQ(view.Expires, c.NewEndDate) << c.Name;
        }
        if (c.Occur) {
            EXPECT_EQ(view.Occurrences, c.NewCount) << c.Name;
        }
        // The flag has to agree with a real comparison of the two rules. If it were set too often,
        // merely showing a rule would count as an edit; if too seldom, a mended end would be lost.
        EXPECT_EQ(view.RuleChanged, !(view.Rule == rule)) << c.Name;
    }

    // A new event whose remembered end kind is a date: the refresh mends the missing end date.
    TRepeatPanelInput input = repPanInput(repPanRule(rkDaily, reDate));
    // The rule asks for a date but has none, so the fallback must fill it in both the shown date
    // and the returned rule.
    input.FallbackEnd = lastOfTen;
    const TRepeatPanelView view = UpdateRepeatPanel(input);
    EXPECT_TRUE(view.End.RuleChanged);
    EXPECT_EQ(view.End.Expires, lastOfTen);
    EXPECT_EQ(view.End.Rule.EndDate, lastOfTen);
    // A rule with a good end is shown as it is.
    TRepeatRule good = repPanRule(rkDaily, reDate);
    good.EndDate = lastOfTen;
    EXPECT_FALSE(UpdateRepeatPanel(repPanInput(good)).End.RuleChanged);
}

TEST(RepeatPanelTest, KindAndIntervalChanges)
{
    struct Case
    {
        const char *Name;
        bool Loaded;
        bool Enabled;
        int Entry;
        bool Apply;
        int Kind;
    };
    // The starting rule is monthly, which is why entry -1 ends as rkMonthly1. In the two refused
    // cases the kind is a filler, since it is not compared when Apply is false.
    const Case cases[] = {
        {"before the load", false, true, 1, false, rkDaily},
        {"kind combo disabled", true, false, 1, false, rkDaily},
        {"weekly", true, true, 1, true, rkWeekly},
        {"monthly writes the day of the month", true, true, 2, true, rkMonthly1},
        {"yearly writes the day and month", true, true, 3, true, rkYearly1},
        {"no entry keeps the kind", true, true, -1, true, rkMonthly1},
    };
    for (const Case &c : cases) {
        const TRepeatKindChange change =
            RepeatKindChanged(c.Loaded, c.Enabled, repPanRule(rkMonthly1), c.Entry, 3);
        EXPECT_EQ(change.Apply, c.Apply) << c.Name;
        // A refused change must not mark the event as modified either, or filling the controls
        // would look like an edit by the user.
        EXPECT_EQ(change.Modified, c.Apply) << c.Name;
        if (c.Apply) {
            EXPECT_EQ(change.RepeatType, c.Kind) << c.Name;
            EXPECT_EQ(change.Number, 3) << c.Name;
        }
    }
}

TEST(RepeatPanelTest, RepeatBoxOnAndOff)
{
    // Switching on resets the rule and then has the panel refreshed from it, so the controls need
    // no reset of their own. Switching off does the opposite: the controls go back to daily with
    // interval 1, and the rule is not reset.
    const TRepeatSwitch on = RepeatSwitched(true, true, repPanStart);
    EXPECT_TRUE(on.ResetRule);
    EXPECT_TRUE(on.RefreshPanel);
    EXPECT_FALSE(on.ResetControls);
    EXPECT_TRUE(on.Modified);

    for (const bool editSeries : {true, false}) {
        // Half a day is added so that the start has a time of day, noon, which must come back
        // unchanged in Expires.
        const TRepeatSwitch off = RepeatSwitched(false, editSeries, repPanStart + 0.5);
        EXPECT_FALSE(off.ResetRule);
        EXPECT_TRUE(off.ResetControls);
        EXPECT_EQ(off.Interval, 1);
        EXPECT_EQ(off.KindEntry, 0);
        EXPECT_EQ(off.Expires, repPanStart + 0.5);
        EXPECT_FALSE(off.ChildrenEnabled);
        // The box itself stays usable only while the series is edited, so that the user can switch
        // it on again.
        EXPECT_EQ(off.RepeatEnabled, editSeries);
        EXPECT_FALSE(off.SummaryVisible);
        EXPECT_TRUE(off.Modified);
    }
}

TEST(RepeatPanelTest, AdvancedDialogMovesTheStartOfHeadsOnly)
{
    // The first number names the head that the event belongs to. With 0 or the event's own number
    // the event is a head and its start moves; 40 against 42 is an occurrence of another event,
    // whose start stays.
    EXPECT_TRUE(RepeatAdvancedMovesStart(0, 42));
    EXPECT_TRUE(RepeatAdvancedMovesStart(42, 42));
    EXPECT_FALSE(RepeatAdvancedMovesStart(40, 42));
}

} // namespace
