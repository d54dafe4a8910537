#pragma once

// What the restore-target pickers and the date-range box decide without a display: the lines of
// the calendar list (account headers and the calendars offered under them), where a click on a
// header lands, when OK may be pressed, the container that OK hands back (a typed name wins over
// the selected line and is stored at once), and how the two dates of a range keep a day apart.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

class TAccountList;
class TCalendarList;
class TDB;
class TNoteList;
class TTreeInfoList;

namespace TrashPick {

// One line of the calendar list: an account header (idCalendar 0) or a calendar under it.
struct TCalendarChoiceLine
{
    QString Text;
    qint32 idCalendar = 0;
    bool operator==(const TCalendarChoiceLine &) const = default;
};
struct TCalendarChoices
{
    QList<TCalendarChoiceLine> Lines;
    // The pre-selected calendar's line; -1 when it is not offered.
    int Selected = -1;
};
// For each account in the list's order, its writable calendars and the pre-selected one (even
// when read-only), headed by the account's name. Calendars of unknown accounts are not offered.
TCalendarChoices CalendarChoices(const TAccountList &Accounts, const TCalendarList &Calendars,
                                 qint32 Preselected);
// The line a click on Clicked selects: a header hands on to the calendar below it.
int CalendarLineAfterClick(const QList<TCalendarChoiceLine> &Lines, int Clicked);

// OK needs a chosen line or a typed name.
bool PickerOKEnabled(bool HasChosenLine, const QString &TypedName);

// The container OK hands back: with a typed name (trimmed, not empty) a new container of the
// loaded list, placed last and stored now, named so; else Chosen.
qint64 ChosenOrNewContainer(TTreeInfoList &Loaded, const QString &TypedName, qint64 Chosen);
qint32 ChosenOrNewCalendar(TCalendarList &Loaded, const QString &TypedName, qint32 Chosen);
// A note: a new one goes into the tree idTree.
qint64 ChosenOrNewNote(TNoteList &Notes, const QString &TypedName, qint32 idTree, qint64 Chosen);

// The first date stays at least one day before the second: moving one date too close to (or past)
// the other moves the other to a day away from it.
struct TDateRange
{
    TDateTime From = 0;
    TDateTime To = 0;
    bool operator==(const TDateRange &) const = default;
};
TDateRange RangeAfterFromChanged(TDateRange Range);
TDateRange RangeAfterToChanged(TDateRange Range);
// The whole days of the two dates: the time of day dropped.
TDateRange WholeDays(TDateRange Range);

} // namespace TrashPick
