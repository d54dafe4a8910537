/*
 * Translates between a recurrence rule and the controls that show it, as pure functions that keep
 * nothing between calls. UpdateRepeatPanel computes a whole refresh and hands the end section to
 * RepeatEndChosen, which also answers a new choice of end, so both paths fill in and clamp values
 * alike. Combo entries and stored kinds pass through paired mappings, and results start from
 * struct defaults that stand for "do nothing".
 */
#include "modules/calendar/core/repeat_panel.h"

#include "modules/calendar/core/calendar_dates.h"

#include <QDate>

#include <algorithm>

namespace CalendarView {

namespace {

// The result is at least RepeatPanelMax, so std::clamp from 1 up to it always has ordered bounds,
// even when the rule holds 0 or a negative number.
int repeatPanelRange(int Value)
{
    return std::max(RepeatPanelMax, Value);
}

} // namespace

bool RepeatRuleIsSimple(const TRepeatRule &Rule, TDateTime Start)
{
    const QDate start = qrvl::DateOf(WholeDay(Rule.StartDate != 0 ? Rule.StartDate : Start));
    switch (Rule.RepeatType) {
    case rkDaily:
        return true;
    case rkWeekly:
        // Qt counts Monday as 1 and the mask has Monday in bit 0: a Wednesday start needs exactly
        // 1 << 2 = 4, and a mask with a second day fails the equality.
        return Rule.WeekMask == 1 << (start.dayOfWeek() - 1);
    case rkMonthly1:
        return Rule.Day == start.day();
    case rkYearly1:
        return Rule.Day == start.day() && Rule.Month == start.month();
    default:
        return false;
    }
}

int RepeatKindEntry(int RepeatType)
{
    switch (RepeatType) {
    case rkWeekly:
        return 1;
    case rkMonthly1:
    // Two kinds share this entry, so the mapping loses detail: rkMonthly2 shows as entry 2, but
    // RepeatKindOfEntry turns entry 2 into rkMonthly1.
    case rkMonthly2:
        return 2;
    case rkYearly1:
    case rkYearly2:
        return 3;
    default:
        return 0;
    }
}

int RepeatKindOfEntry(int Entry, int Current)
{
    static const int kinds[] = {rkDaily, rkWeekly, rkMonthly1, rkYearly1};
    return Entry >= 0 && Entry < int(std::size(kinds)) ? kinds[Entry] : Current;
}

int RepeatEndEntry(int RepeatEndType)
{
    // The combo lists the end kinds in reverse: reNoEnd (2) is entry 0, reDate (1) entry 1,
    // reOccurrence (0) entry 2. The same subtraction undoes itself in RepeatEndOfEntry.
    return 2 - std::clamp(RepeatEndType, 0, 2);
}

int RepeatEndOfEntry(int Entry)
{
    return 2 - std::clamp(Entry, 0, 2);
}

TRepeatEndView RepeatEndChosen(const TRepeatRule &Rule, int Entry, TDateTime FallbackEnd)
{
    TRepeatEndView view;
    TRepeatRule &rule = view.Rule;
    rule = Rule;
    Entry = std::clamp(Entry, 0, 2);
    // Has to look at the old end kind before it is overwritten below. The default count is set for
    // a date end too, not just for a count end.
    if (Entry != 0 && rule.RepeatEndType == reNoEnd) {
        rule.OccurCount = RepeatDefaultOccurrences;
        rule.RepeatEndType = reOccurrence;
    }
    rule.RepeatEndType = RepeatEndOfEntry(Entry);
    if (rule.RepeatEndType == reDate) {
        const TDateTime first = WholeDay(rule.StartDate);
        // With a first day of 100 and an EndDate of 90, a FallbackEnd of 95 gives 100 and one of
        // 130 gives 130.
        if (rule.EndDate == 0 || WholeDay(rule.EndDate) < first) {
            const TDateTime fallback = WholeDay(FallbackEnd);
            rule.EndDate = FallbackEnd == 0 || fallback < first ? first : fallback;
        }
        view.ExpiresVisible = true;
        view.Expires = rule.EndDate;
    } else if (rule.RepeatEndType == reOccurrence) {
        view.OccurVisible = true;
        view.OccurMax = repeatPanelRange(rule.OccurCount);
        // Only the shown number is clamped; the rule keeps its own count, so a stored 0 shows as 1
        // without raising RuleChanged.
        view.Occurrences = std::clamp(rule.OccurCount, 1, view.OccurMax);
    }
    view.RuleChanged = !(rule == Rule);
    return view;
}

TRepeatPanelView UpdateRepeatPanel(const TRepeatPanelInput &Input)
{
    TRepeatPanelView view;
    if (Input.ExpiresValue == RepeatPanelNotLoaded || !Input.HasRule)
        return view;
    view.Apply = true;
    const TRepeatRule &rule = Input.Rule;
    const bool editable = RepeatRuleIsSimple(rule, Input.Start) && Input.EditSeries && Input.Repeats;
    view.ChildrenEnabled = editable;
    view.RepeatEnabled = Input.EditSeries;
    view.AdvancedEnabled = Input.EditSeries && Input.Repeats;
    view.KindEntry = RepeatKindEntry(rule.RepeatType);
    view.IntervalMax = repeatPanelRange(rule.Number);
    view.Interval = std::clamp(rule.Number, 1, view.IntervalMax);
    view.EndEntry = RepeatEndEntry(rule.RepeatEndType);
    // The entry comes from the rule's own end kind, so a rule without an end stays at entry 0 and
    // is not given the default count here.
    view.End = RepeatEndChosen(rule, view.EndEntry, Input.FallbackEnd);
    view.SummaryVisible = Input.Repeats;
    return view;
}

TRepeatKindChange RepeatKindChanged(bool Loaded, bool KindEnabled, const TRepeatRule &Rule, int KindEntry,
                                    int Interval)
{
    TRepeatKindChange change;
    if (!Loaded || !KindEnabled)
        return change;
    change.Apply = true;
    change.RepeatType = RepeatKindOfEntry(KindEntry, Rule.RepeatType);
    // Typing 300 gives 250 for a rule with interval 1, but 255 for a rule that already holds 255.
    change.Number = std::clamp(Interval, 1, repeatPanelRange(Rule.Number));
    change.Modified = true;
    return change;
}

TRepeatSwitch RepeatSwitched(bool Ticked, bool EditSeries, TDateTime StartDate)
{
    TRepeatSwitch sw;
    if (Ticked) {
        sw.ResetRule = true;
        sw.RefreshPanel = true;
        return sw;
    }
    sw.ResetControls = true;
    sw.Expires = StartDate;
    sw.RepeatEnabled = EditSeries;
    return sw;
}

int RepeatEditExitValue(const QString &Text, int Position, int Max)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    // Text too large for an int fails the conversion as well and falls back to Position, which is
    // clamped too. The inner max keeps the bounds ordered when Max is below 1.
    return std::clamp(ok ? value : Position, 1, std::max(1, Max));
}

bool RepeatAdvancedMovesStart(qint64 idParent, qint64 idItem)
{
    return idParent == 0 || idParent == idItem;
}

} // namespace CalendarView
