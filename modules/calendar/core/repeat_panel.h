#pragma once

// The event editor's recurrence panel without the widgets: what the panel shows of a rule and
// what is enabled, what its handlers write into the rule. The window copies the rule into a
// TRepeatRule, applies the answers to its controls with their change signals held (the panel's
// own refresh writes into the rule only what an answer says) and writes the changed fields back.
// The summary line's text is the rule's own description; the panel only says when it shows.
// QtCore only.

#include "app/core/datetime.h"

#include <QString>

namespace CalendarView {

// The rule kinds and end kinds, numbered as the stored rule numbers them.
enum TRepeatKind { rkDaily, rkWeekly, rkMonthly1, rkMonthly2, rkYearly1, rkYearly2, rkWorkDays };
enum TRepeatEnd { reOccurrence, reDate, reNoEnd };

// The panel's interval and count range. A rule made in the full recurrence dialog may hold more
// (interval up to 255, up to 4000 occurrences): the range then widens to the rule's value, so the
// panel neither shows a false number nor cuts the series when the value is read back.
inline constexpr int RepeatPanelMax = 250;
// The expiry picker's value until the editor has loaded its event.
inline constexpr TDateTime RepeatPanelNotLoaded = 1.0;
// The count a rule without an end starts from when the user gives it one.
inline constexpr int RepeatDefaultOccurrences = 10;

struct TRepeatRule
{
    TDateTime StartDate = 0;
    int RepeatType = rkDaily;
    int RepeatEndType = reOccurrence;
    int OccurCount = RepeatDefaultOccurrences;
    TDateTime EndDate = 0;
    int Number = 1;
    int Day = 0;
    int WeekMask = 0; // bit 0 Monday … bit 6 Sunday
    int Month = 0;
    bool operator==(const TRepeatRule &) const = default;
};

// The panel can show the rule whole: daily; weekly on the start's weekday alone; monthly on the
// start's day; yearly on the start's day and month. The start is the rule's own first date, or
// Start while the rule has none.
bool RepeatRuleIsSimple(const TRepeatRule &Rule, TDateTime Start);

// The kind entry of a rule kind and the kind an entry writes (-1 for no entry: unchanged).
int RepeatKindEntry(int RepeatType);
int RepeatKindOfEntry(int Entry, int Current);
int RepeatEndEntry(int RepeatEndType);
int RepeatEndOfEntry(int Entry);

// The end controls for the rule's end kind, and what the end choice writes.
struct TRepeatEndView
{
    TRepeatRule Rule;
    // The rule differs from the one given: write OccurCount, then EndDate, then RepeatEndType.
    bool RuleChanged = false;
    bool ExpiresVisible = false;
    TDateTime Expires = 0;
    bool OccurVisible = false;
    int Occurrences = 1;
    int OccurMax = RepeatPanelMax;
};
// Entry of the end combo: 0 no end, 1 on a date, 2 after a count. Giving an end to a rule without
// one starts the count at 10. A date end without a usable date (none, or before the rule's start)
// takes FallbackEnd (the last date of the rule as it stands; the start when that is 0), so the
// picker never shows, and the rule never keeps, an end before its first date.
TRepeatEndView RepeatEndChosen(const TRepeatRule &Rule, int Entry, TDateTime FallbackEnd);

struct TRepeatPanelInput
{
    // ExpiresDTP's value: RepeatPanelNotLoaded until the editor has loaded its event.
    TDateTime ExpiresValue = RepeatPanelNotLoaded;
    bool HasRule = true;
    TRepeatRule Rule;
    // The start date picker's date.
    TDateTime Start = 0;
    bool EditSeries = true;
    // RepeatCB is ticked.
    bool Repeats = false;
    TDateTime FallbackEnd = 0;
};

struct TRepeatPanelView
{
    // False before the editor has loaded its event: the panel is left alone.
    bool Apply = false;
    // The children of the panel (one level); the panel itself stays enabled.
    bool ChildrenEnabled = false;
    bool RepeatEnabled = false;
    bool AdvancedEnabled = false;
    int KindEntry = 0;
    int Interval = 1;
    int IntervalMax = RepeatPanelMax;
    int EndEntry = 0;
    // End.RuleChanged: the refresh mended a date end without a usable date; the window writes it
    // and counts it as a change of the rule, so that the mend is stored.
    TRepeatEndView End;
    bool SummaryVisible = false;
};
TRepeatPanelView UpdateRepeatPanel(const TRepeatPanelInput &Input);

// Interval and kind changed (RepeatInfoChange).
struct TRepeatKindChange
{
    bool Apply = false;
    // A kind different from the rule's: its setter derives the other fields from the start.
    int RepeatType = rkDaily;
    int Number = 1;
    // FModified and FRepeatModified.
    bool Modified = false;
};
TRepeatKindChange RepeatKindChanged(bool Loaded, bool KindEnabled, const TRepeatRule &Rule, int KindEntry,
                                    int Interval);

// RepeatCB switched by the user.
struct TRepeatSwitch
{
    // Ticked: the rule is derived anew from the start (interval 1, regeneration off), then the
    // panel is refreshed.
    bool ResetRule = false;
    bool RefreshPanel = false;
    // Cleared: the controls go back to their defaults. The rule itself is left as it is (the store
    // drops it while the box is clear), so ticking the box again keeps the series' end.
    bool ResetControls = false;
    int Interval = 1;
    int KindEntry = 0;
    TDateTime Expires = 0;
    bool ChildrenEnabled = false;
    bool RepeatEnabled = false;
    bool SummaryVisible = false;
    bool Modified = true;
};
TRepeatSwitch RepeatSwitched(bool Ticked, bool EditSeries, TDateTime StartDate);

// The text an interval or count edit shows on leaving it: its value clamped to 1 … Max; a text that
// is no number shows the position it had.
int RepeatEditExitValue(const QString &Text, int Position, int Max);

// After the full recurrence dialog: a single event or the series head moves its start to the rule's
// first date; an occurrence row keeps its own.
bool RepeatAdvancedMovesStart(qint64 idParent, qint64 idItem);

} // namespace CalendarView
