#pragma once

// The event editor's reminder rows without the widgets: how many rows, in which order, which row
// has a delete button, where the focus goes, what a chosen lead-time entry writes into the
// reminder's time, what the "another time" box is opened with and what its answer writes. The
// window keeps the reminder objects and the combos; it reads the combos into TReminderEntry values
// and applies the answers. The combo's own entries come from FillReminderOffsets, which takes the
// row's LeadDays. QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

#include <vector>

namespace CalendarView {

inline constexpr int ReminderRowsMax = 5;

// The selected entry of a row's lead-time combo: entry 0 is "no reminder"; the lead-time entries
// carry their lead in whole seconds; the last entry ("another time") carries none.
struct TReminderEntry
{
    int Index = 0;
    bool HasLead = false;
    qint64 LeadSeconds = 0;
};

struct TReminderRowsInput
{
    // The reminders' times in list order (0 = no time).
    std::vector<TDateTime> Times;
    // Write-back: the rows' selected entries, by reminder in list order. A reminder past the end
    // (one just added, without a row yet) keeps its time.
    bool WriteBack = false;
    std::vector<TReminderEntry> Entries;
    // The new combos take the focus (a reminder was added).
    bool Focus = false;
    // The editor's start: the start date alone for an all-day event.
    TDateTime Start = 0;
};

struct TReminderRow
{
    int Reminder = 0;
    // Start − Time in days, 0 without a time: the lead FillReminderOffsets shows.
    TDateTime LeadDays = 0;
    bool DeleteButton = false;
};

struct TReminderRowsPlan
{
    // The list was empty: one reminder with time 0 is added first, so there is always a row.
    bool AddReminder = false;
    // The reminders' times after the write-back, in list order (with the added one).
    std::vector<TDateTime> Times;
    // Top to bottom, the order the window creates them: the last reminder first, the first lowest.
    std::vector<TReminderRow> Rows;
    // Index into Rows of the combo left with the focus, -1 when the focus stays where it is.
    int FocusRow = -1;
    // Index into Rows of the combo the reminders caption focuses: the first reminder's.
    int CaptionRow = 0;
    bool AddButtonVisible = true;
};

TReminderRowsPlan RebuildReminderRows(const TReminderRowsInput &Input);

// What a row's entry makes of its reminder's time: entry 0 (or none) clears it, a lead-time entry
// counts back from the start, an entry without a lead keeps the time as it is.
TDateTime ReminderTimeFromEntry(TDateTime Start, TDateTime Time, const TReminderEntry &Entry);

// A user's choice of an entry (ReminderCBChange).
struct TReminderChoice
{
    TDateTime Time = 0;
    // A reminder changed: the editor asks about it on close.
    bool Modified = false;
    // The usage event "ReminderTime" with the lead in whole minutes as its value.
    bool PostUsage = false;
    QString UsageValue;
};
// The "another time" entry is left to ReminderAskValues: choosing it changes nothing here, so the
// change signal that comes before the click cannot turn the reminder into one at the start.
TReminderChoice ReminderEntryChosen(TDateTime Start, TDateTime Time, const TReminderEntry &Entry,
                                    bool Updating);

// What the lead-time box opens with for a reminder.
struct TReminderAsk
{
    TDateTime LeadDays = 0;
    TDateTime Exact = 0;
    bool ExactChosen = false;
};
// StartDate is the start date picker's value, Start the editor's start.
TReminderAsk ReminderAskValues(TDateTime Start, TDateTime StartDate, TDateTime Time);
// The reminder's time after the box was confirmed: a lead counts back from the start; an exact
// time is kept to tens of seconds plus one second, the mark of an exact time.
TDateTime ReminderTimeFromAnswer(TDateTime Start, TDateTime LeadDays, TDateTime Exact);

// The drop-down list's width for the entries' text widths: wide enough for the longest text,
// never more than twice the combo.
int ReminderDropDownWidth(int ComboWidth, const QList<int> &TextWidths);

// After a row's reminder was deleted.
struct TReminderDeletion
{
    bool AddButtonVisible = true;
    // Whether the remaining rows keep their delete buttons.
    bool DeleteButtons = false;
    // A deletion is a change of the reminders: closing without saving asks, as for any other.
    bool Modified = true;
};
TReminderDeletion ReminderDeleted(int RemindersLeft);

// Adding is possible below the row limit (the button is hidden at it, a shortcut must not pass it).
bool ReminderAddAllowed(int Reminders);

} // namespace CalendarView
