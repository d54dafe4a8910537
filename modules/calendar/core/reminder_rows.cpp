/*
 * Computes the reminder rows and the times behind them, leaving it to the caller to apply the
 * results. RebuildReminderRows first writes the combos' entries into the times, then makes sure
 * that one reminder exists, and builds the rows last, so their leads match the updated times. A
 * single choice in a combo uses the same ReminderTimeFromEntry. Another time is opened with
 * ReminderAskValues and comes back through ReminderTimeFromAnswer.
 */
#include "modules/calendar/core/reminder_rows.h"

#include "app/utils/date_texts.h"
#include "modules/calendar/core/calendar_dates.h"

#include <algorithm>

namespace CalendarView {

namespace {

TDateTime reminderLeadDays(TDateTime Start, TDateTime Time)
{
    // Without this check a time of 0 would turn the whole start value into the lead.
    return Time == 0 ? 0 : Start - Time;
}

} // namespace

TReminderRowsPlan RebuildReminderRows(const TReminderRowsInput &Input)
{
    TReminderRowsPlan plan;
    plan.Times = Input.Times;
    if (Input.WriteBack)
        for (size_t i = 0; i < plan.Times.size() && i < Input.Entries.size(); ++i)
            plan.Times[i] = ReminderTimeFromEntry(Input.Start, plan.Times[i], Input.Entries[i]);
    if (plan.Times.empty()) {
        plan.AddReminder = true;
        plan.Times.push_back(0);
    }
    const int count = int(plan.Times.size());
    // Three reminders give rows for 2, 1 and 0, so the first reminder's row has index 2.
    for (int i = count - 1; i >= 0; --i)
        plan.Rows.push_back({i, reminderLeadDays(Input.Start, plan.Times[size_t(i)]), count > 1});
    // Each new combo takes the focus as it is made, so the last one made, the first reminder's,
    // keeps it.
    plan.CaptionRow = count - 1;
    plan.FocusRow = Input.Focus ? count - 1 : -1;
    plan.AddButtonVisible = ReminderAddAllowed(count);
    return plan;
}

TDateTime ReminderTimeFromEntry(TDateTime Start, TDateTime Time, const TReminderEntry &Entry)
{
    if (Entry.Index <= 0)
        return 0;
    if (!Entry.HasLead)
        return Time;
    // The lead becomes a fraction of a day: 3600 seconds are 1/24.
    return Start - double(Entry.LeadSeconds) / qrvl::SecondsPerDay;
}

TReminderChoice ReminderEntryChosen(TDateTime Start, TDateTime Time, const TReminderEntry &Entry,
                                    bool Updating)
{
    TReminderChoice choice;
    choice.Time = Time;
    if (Entry.Index > 0 && !Entry.HasLead)
        return choice;
    choice.Time = ReminderTimeFromEntry(Start, Time, Entry);
    choice.Modified = true;
    choice.PostUsage = !Updating && Entry.Index > 0;
    // Minutes are cut, not rounded: 90 seconds give "1".
    if (choice.PostUsage)
        choice.UsageValue = QString::number(Entry.LeadSeconds / 60);
    return choice;
}

TReminderAsk ReminderAskValues(TDateTime Start, TDateTime StartDate, TDateTime Time)
{
    TReminderAsk ask;
    ask.LeadDays = reminderLeadDays(Start, Time);
    ask.ExactChosen = Time != 0 && SecondsEndInOne(Time);
    // Without an exact time the box proposes the picker's day at the start's time of day.
    ask.Exact =
        ask.ExactChosen ? TruncateToTenSeconds(Time) : WholeDay(StartDate) + (Start - WholeDay(Start));
    return ask;
}

TDateTime ReminderTimeFromAnswer(TDateTime Start, TDateTime LeadDays, TDateTime Exact)
{
    if (Exact == 0)
        return Start - LeadDays;
    // 09:15:37 becomes 09:15:31, the ending SecondsEndInOne looks for when the box opens again.
    return TruncateToTenSeconds(Exact) + 1.0 / qrvl::SecondsPerDay;
}

int ReminderDropDownWidth(int ComboWidth, const QList<int> &TextWidths)
{
    int width = ComboWidth;
    // With a combo of 100, a text of 85 still fits, 90 widens the list to 115, and 190 asks for
    // 215 but is held to 200.
    for (const int text : TextWidths)
        if (text + 15 > width)
            width = text + 25;
    return std::min(width, 2 * ComboWidth);
}

TReminderDeletion ReminderDeleted(int RemindersLeft)
{
    TReminderDeletion deletion;
    deletion.AddButtonVisible = ReminderAddAllowed(RemindersLeft);
    deletion.DeleteButtons = RemindersLeft > 1;
    return deletion;
}

bool ReminderAddAllowed(int Reminders)
{
    return Reminders < ReminderRowsMax;
}

} // namespace CalendarView
