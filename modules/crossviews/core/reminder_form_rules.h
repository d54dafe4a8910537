#pragma once

// What the reminders window decides without a display: the due text of a row and the snooze box's
// choices with the recently used durations. Plain functions over values.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace RemSched {

// "in 30 minutes"-style text of an item starting at Start and ending at End, seen at Now: whole
// days to Start (whole-day items count days only), else hours, else minutes; "Today" for day 0,
// "Now" while the item runs, the overdue wording once it started.
QString FormatDueIn(TDateTime Start, TDateTime End, TDateTime Now);

struct TSnoozeChoice
{
    QString Text;
    // Length in whole minutes; 0 for a recent entry that is not a number and for the last entry,
    // which asks for another time.
    int Minutes = 0;
};
// The snooze box's items: the first three recent durations (minutes as text, most recent first),
// the fixed durations whose text is not listed yet, then the entry that asks for another time.
std::vector<TSnoozeChoice> SnoozeChoices(const QStringList &LastReminders);
// How many recent entries head the list (the separator is drawn above the next item).
int RecentChoiceCount(const QStringList &LastReminders);
// Minutes to the front of the recent durations (moved when present).
void PushRecentDuration(QStringList &LastReminders, int Minutes);
// The recent durations as stored when the window hides: the first three, comma-separated.
QString StoredRecentDurations(const QStringList &LastReminders);

} // namespace RemSched
