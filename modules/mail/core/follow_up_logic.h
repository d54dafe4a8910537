#pragma once

// What the follow-up flags of messages decide without a display: the commands of the follow-up
// submenus (each item's tag is minus its caption's text number), the dates each command gives on a
// day, the item checked for a due date, the reminder that moves with the due date, the date rules
// of the follow-up dialog, the to-do title that links back to the message and the banner's text.
// Dates are whole days; weeks begin on Monday whatever the calendar's first day is. QtCore only.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace MailFollowUp {

enum TFollowUpCommand : int {
    // No item: a completed follow-up opens again (the follow-up column of a completed one).
    fcReopen = 0,
    fcToday = -4702,
    fcTomorrow = -4703,
    fcThisWeek = -4704,
    fcNextWeek = -4705,
    fcNoDate = -4706,
    fcCustom = -4707,
    fcSetReminder = -4708,
    fcComplete = -4715,
    fcClearFlag = -4716,
};

// A submenu item: its command, its names in the toolbar's and the list's submenu, whether it may
// carry a check mark and whether a separator stands before it.
struct TFollowUpMenuItem
{
    TFollowUpCommand Command;
    const char *Name;
    const char *ContextName;
    bool Checkable;
    bool SeparatorBefore;
};
// In menu order.
const std::vector<TFollowUpMenuItem> &FollowUpMenuItems();
// Null for a tag that names no item (reopen included).
const TFollowUpMenuItem *FollowUpMenuItemOf(int Tag);
// The caption's text number.
inline int FollowUpCaptionText(TFollowUpCommand Command)
{
    return -int(Command);
}
// A command the dialog comes before.
inline bool FollowUpAsksFirst(TFollowUpCommand Command)
{
    return Command == fcCustom || Command == fcSetReminder;
}

// A click on a message's follow-up picture: none (-2) flags it for today, a completed one (100)
// opens again, any other is completed.
TFollowUpCommand FollowUpClickCommand(int FollowUpValue);

// The Monday of the day's week (the day's date part).
TDateTime FollowUpWeekMonday(TDateTime Day);

struct TFollowUpDates
{
    TDateTime Start = 0;
    TDateTime Due = 0;
    bool operator==(const TFollowUpDates &) const = default;
};
// The start and due date a command sets on Today; commands that set no dates (this week from
// Friday on, custom, set reminder, complete, reopen, clear flag) give Current back.
TFollowUpDates FollowUpCommandDates(TFollowUpCommand Command, TDateTime Today, TFollowUpDates Current);

// The item checked in a submenu for one follow-up (fcReopen: none). A completed one checks
// "complete"; otherwise the first date item in menu order whose range holds the due date.
TFollowUpCommand FollowUpCheckedCommand(TDateTime Due, int Completion, TDateTime Today);

// The reminder after the due date moved from PreviousDue to Due: by the same days when it has a
// time, the previous due date and the end are set and the due date changed; else unchanged.
TDateTime FollowUpShiftedReminder(TDateTime Reminder, TDateTime PreviousDue, TDateTime EndTime,
                                  TDateTime Due);

// The follow-up dialog's dates: a date's value stays while its check box is off.
struct TFollowDialogDates
{
    TDateTime Start = 0;
    bool StartOn = false;
    TDateTime Due = 0;
    bool DueOn = false;
    TDateTime ReminderDate = 0;
    // Days from the due date to the reminder date.
    int ReminderDays = 0;
    bool operator==(const TFollowDialogDates &) const = default;
};
// The start date changed: the due date is never before it, the reminder keeps its distance.
TFollowDialogDates FollowStartChanged(TFollowDialogDates Dates);
// The due date changed (or its box): off takes the start off too; on, the start is never after
// it; the reminder keeps its distance.
TFollowDialogDates FollowDueChanged(TFollowDialogDates Dates);
// The reminder date changed: its distance to the due date is remembered.
TFollowDialogDates FollowReminderDateChanged(TFollowDialogDates Dates);

// The to-do's title: the flag text, then a link to the message's item URL around the subject.
// Title and link target are written in the item's markup, so that whatever a subject or a flag
// text holds stays text.
QString FollowUpTitle(const QString &FlagText, const QString &Link, const QString &Subject);
// The flag text of a title (as plain text); false when the title has no link part.
bool FollowUpFlagTextOfTitle(const QString &TitleHTML, QString &FlagText);
// The default flag text.
QString FollowUpDefaultFlagText();
// The flag texts of the dialog's list.
QStringList FollowUpFlagTexts();

// What the banner over the preview tells of a follow-up to-do.
struct TFollowUpBannerFacts
{
    QString TitleHTML;
    int Completion = 0;
    TDateTime Completed = 0;
    TDateTime Start = 0;
    TDateTime Due = 0;
    TDateTime Reminder = 0;
};
// The flag text and "."; for a completed one when it was completed, else the start, due and
// reminder that are set. Dates in the long date format, times in the short time format.
QString FollowUpBannerText(const TFollowUpBannerFacts &Facts);

} // namespace MailFollowUp
